#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Texts of the house windows that come from other players or from servers.
namespace housing_text {

/// Another player's text as it was typed: the interface's markup bar becomes a broken bar, so that no colour or link
/// code takes effect, and control characters become spaces.
std::string Plain(std::string_view text);

enum class ServantCommand { Lock, Unlock, Say, Whisper, System, Emote };

/// A servant line of an NPC script: "<talk id> <command> <text>".
struct ServantLine {
    std::int32_t talkId = 0;
    ServantCommand command = ServantCommand::Say;
    std::string_view text; ///< the rest of the line, without its leading blanks
};

/// Nothing for a line without a number and a known command.
std::optional<ServantLine> SplitServantLine(std::string_view line);

} // namespace housing_text
