#include "game/windows/system/SettingsLua.h"

#include "engine/core/LuaChunk.h"

#include <lua.hpp>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

std::int32_t SaturatedInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    value = std::trunc(value);
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t SettingsLuaInt(lua_State* lua, int index)
{
    return lua_isnumber(lua, index) ? SaturatedInt(lua_tonumber(lua, index)) : 0;
}

float SettingsLuaFloat(lua_State* lua, int index, bool& finite)
{
    const double value = lua_isnumber(lua, index) ? lua_tonumber(lua, index) : 0.0;
    finite = std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
    return finite ? static_cast<float>(value) : 0.0f;
}

bool SettingsCallScript(lua_State* lua, const char* function, const char* firstGlobal, const char* secondGlobal,
                        const double* number, std::int32_t* result)
{
    if (lua == nullptr)
        return false;
    const int top = lua_gettop(lua);
    lua_getglobal(lua, function);
    if (!lua_isfunction(lua, -1)) {
        lua_settop(lua, top);
        return false;
    }
    int arguments = 0;
    for (const char* global : {firstGlobal, secondGlobal}) {
        if (global != nullptr) {
            lua_getglobal(lua, global);
            ++arguments;
        }
    }
    if (number != nullptr) {
        lua_pushnumber(lua, *number);
        ++arguments;
    }
    const bool ran = SkLua_ProtectedCall(lua, arguments, 1) == 0;
    if (ran && result != nullptr)
        *result = SettingsLuaInt(lua, -1);
    lua_settop(lua, top);
    return ran;
}
