#pragma once

// What the movement, role value and melee combat modules share: the game main object, sprites by id, localised
// texts, debug lines, chat lines and world events with their arguments. Main thread only.

#include "util/Format.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

class CGameMain;
class CRoleSprite;

namespace world_packets {

/// Null before the game main object exists.
CGameMain* Game();
/// Null without the game main object or a sprite of that id.
CRoleSprite* FindSprite(std::int32_t GItemID);
CRoleSprite* PlayerSprite();
bool IsPlayer(std::int32_t GItemID);

/// The text of a string key in the current language; empty without the database or the key.
std::string Text(std::string_view key);

/// A debug line of a level (0 errors, 2 traces), through the checked formatter, as every packet module writes one.
void DebugLineList(int level, std::string_view format, FormatArguments arguments);
template <class... Values>
void DebugLine(int level, std::string_view format, const Values&... values)
{
    DebugLineList(level, format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}

/// A line for the chat window, on a channel key such as "CHAT_MSG_SYSTEM", with an empty sender.
void ChatLine(std::string_view channel, std::string_view text);

/// A value for one of the Lua globals arg1, arg2, ... of an event.
using EventArgument = std::variant<std::int64_t, double, std::string_view>;

/// Sets arg1, arg2, ... and raises the event on the world interface; nothing without the interface's Lua state.
void WorldEvent(std::string_view event, std::initializer_list<EventArgument> arguments = {});

/// Whether the interface manager has its Lua state, which every event needs.
bool HasLua();

} // namespace world_packets
