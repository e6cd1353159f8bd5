#pragma once

// The guild module's state, shared by the files that implement the module. Nothing outside the module includes it.

#include "game/packets/social/Guild.h"
#include "util/Format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GuildModuleState {
    std::int32_t memberListExpected = 0;
    std::int32_t memberListGuildID = 0;
    std::vector<GuildMemberListEntry> memberList;
    /// The list went to the window since its count came.
    bool memberListDelivered = false;
    bool boardRequest = false;

    std::vector<GuildWarDeclaration> wars;

    std::int32_t auctionState = NetCli_Guild::kAuctionNone;
    std::int32_t auctionCrystal = 0;
    std::int32_t auctionPrice = 0;
    /// Numbers each auction dialog, so that the answer of an older one is known as such.
    std::int32_t auctionSerial = 0;
};

/// Inline: every packet of a member list of hundreds reaches it.
inline GuildModuleState& GuildModule()
{
    static GuildModuleState state;
    return state;
}

/// One line of the module in the debug message window.
void GuildDebugLine(std::string_view text);
/// Whether there is a debug message window to take the module's lines.
bool GuildDebugShown();
/// A line is formatted only when there is a window to take it.
template <class... Values>
void GuildDebug(std::string_view format, const Values&... values)
{
    if (GuildDebugShown())
        GuildDebugLine(FormatText(format, values...));
}
/// A "CHAT_MSG_SYSTEM" line with no sender.
void GuildSystemLine(std::string_view text);
/// The string table's text of the key.
std::string GuildText(std::string_view key);
