#pragma once

// How the game's Lua functions read a number argument that counts or indexes something. A script can pass anything:
// nil, a table, NaN, an infinity or a number far beyond any index. Each of these reads as "no number", before any
// arithmetic, so that the function gives the same answer as for an index out of its range. A number is cut toward
// zero, as the Lua library does, and a text that reads as a number counts as that number, as it does in Lua.

#include <cstdint>
#include <optional>

struct lua_State;

/// The argument as a 32-bit integer; nothing for a missing argument, anything that is no number, and a number that is
/// not finite or whose whole part lies outside the 32-bit range. The range is symmetric: -2^31 is outside it, so that
/// subtracting 1 from a value or negating it never overflows.
std::optional<std::int32_t> UiLuaInteger(lua_State* lua, int index);

/// The same, or `fallback` for what has no such value.
std::int32_t UiLuaIntegerOr(lua_State* lua, int index, std::int32_t fallback);

/// The same with the 64-bit range, for ids and amounts that are 64 bits wide.
std::optional<std::int64_t> UiLuaInteger64(lua_State* lua, int index);

/// A position counted from 1 made 0-based; -1, which no list holds, for what has no value and for 0.
std::int32_t UiLuaZeroBased(lua_State* lua, int index);

/// An argument that must be a number, as luaL_checknumber has it: a Lua error for anything else. A number without a
/// 32-bit value gives `fallback`.
std::int32_t UiLuaCheckInteger(lua_State* lua, int index, std::int32_t fallback = 0);
