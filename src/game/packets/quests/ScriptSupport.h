#pragma once

// What the script module's handlers share: the player's role, records, texts, messages and events. Main thread only.

#include "game/packets/WorldModuleSupport.h"

#include <cstdint>
#include <string>
#include <string_view>

struct GameObjDbStructEx;
class PlayerRoleObject;

namespace script_support {

using world_packets::EventArgument;

constexpr std::int32_t kFirstQuestId = 420000;
constexpr std::int32_t kQuestBitCount = 8192;
constexpr int kDailyGroupCount = 20;
/// The daily group whose quests have pink marks and no counter.
constexpr std::int32_t kUncountedGroup = 3;
constexpr std::int32_t kGuildGroup = 1;
constexpr std::int32_t kDailyGroupLimit = 10;

PlayerRoleObject& Role();
const GameObjDbStructEx* Record(std::int32_t id);
/// A quest's record, null for an id whose record is no quest.
const GameObjDbStructEx* QuestRecord(std::int32_t id);
std::string QuestName(const GameObjDbStructEx* quest);

/// A message on the screen and in the chat, or in the chat alone.
void ScreenAndChat(const std::string& text);
void ChatOnly(const std::string& text);

/// Sets one of the Lua globals arg1, arg2, ... without raising anything; nothing without the Lua state.
void SetArg(int index, EventArgument value);
void Raise(std::string_view event);

/// Plays a sound on the interface channel, once, without a key.
void PlayInterfaceSound(const char* path);

/// Whether a path from the server stays below the folder that it is meant for: no absolute path, no drive and no
/// climbing out with "..".
bool IsContainedPath(std::string_view path);

} // namespace script_support
