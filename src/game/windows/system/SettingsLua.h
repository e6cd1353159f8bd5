#pragma once

// Numbers from the settings windows' scripts, made safe before they reach an integer or a stored setting.

#include <cstdint>

struct lua_State;

/// The argument as a whole number: truncated, saturated to 32 bits, and 0 when it is no number or not finite.
std::int32_t SettingsLuaInt(lua_State* lua, int index);
/// The argument as a float; nothing is stored from it when it is not finite (`finite` false).
float SettingsLuaFloat(lua_State* lua, int index, bool& finite);
/// Calls the global function `function` with the globals named in `globals` (or the number `number` after them when
/// `withNumber`), protected; the error is dropped. Whether it ran; its first result, when there is one and `result`
/// is given, as a whole number.
bool SettingsCallScript(lua_State* lua, const char* function, const char* firstGlobal, const char* secondGlobal,
                        const double* number, std::int32_t* result);
