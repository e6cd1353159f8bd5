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

/// The name the interface knows a guild house war state by: "Appointment", "Prepare", "Failed", "Fight",
/// "FightEnd_Even", "FightEnd_Win" or "FightEnd_Lost" for 1 to 4 and 6 to 8, "None" for any other value, and
/// "Disable" for every value while the war is switched off.
const char* WarStateName(std::int32_t state, bool warEnabled);

/// The result of a war in the ladder's history: 0 won, 1 lost, 2 even, "None" for any other value.
const char* WarResultName(std::int32_t result);

/// A date of the ladder's history, in days from 1 January 1900, as "month/day/year hour:minute" with two digits
/// each, rounded to the nearest second; empty for a date before 1900, after 9999 or that is no number.
std::string WarDate(float days);

} // namespace housing_text
