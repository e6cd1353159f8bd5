#pragma once

// What the quest windows share: record lookups, the quest log, and small Lua helpers. Main thread only.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct GameObjDbStructEx;
struct QuestDetailBody;
struct NpcBody;
struct lua_State;
class RoleDataEx;

namespace questwin {

/// Quest records live from this id to kLastQuestId; quest NPCs and the NPCs that maps show in two ranges below.
constexpr std::int32_t kFirstQuestId = 420000;
constexpr std::int32_t kLastQuestId = 489999;
constexpr std::int32_t kQuestLogSize = 30;
constexpr std::int32_t kNpcQuestCount = 20;

RoleDataEx& Role();
/// Null unless the id is a quest record.
const GameObjDbStructEx* QuestRecord(std::int32_t questId);
/// Null unless the id is an NPC or quest NPC record.
const GameObjDbStructEx* NpcRecord(std::int32_t npcId);
/// The quest's entry of the log; -1 when it is not logged.
int QuestSlot(std::int32_t questId);
/// The text of a string-table key; empty when it has none.
std::string Text(std::string_view key);
/// Replaces every occurrence of `from`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
/// The icon of an object's image record; empty when it has none.
std::string ObjectIcon(const GameObjDbStructEx* record);

/// A number argument as an integer; `fallback` when it is no number or has no 32-bit value.
std::int64_t IntArgument(lua_State* lua, int argument, std::int64_t fallback = -1);
/// Sets the Lua global "arg<n>" to a number or a text.
void SetArg(lua_State* lua, int n, double value);
void SetArg(lua_State* lua, int n, std::string_view text);
int PushNumbers(lua_State* lua, std::initializer_list<double> numbers);
int PushText(lua_State* lua, std::string_view text);

/// Calls a Lua global with numbers and takes one result onto the stack; false, with the stack as it was, when there is
/// no such function or the call failed (its error reported).
bool CallGlobal(lua_State* lua, std::string_view name, std::initializer_list<double> arguments);

/// A system message and the same text as a system line of the chat.
void ShowSystemText(const std::string& text);

} // namespace questwin
