#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <cmath>

namespace {

/// The number cut toward zero, when it is finite and its whole part fits `Int`.
template <class Int>
std::optional<Int> WholePart(lua_State* lua, int index)
{
    if (!lua_isnumber(lua, index))
        return std::nullopt;
    const double value = std::trunc(lua_tonumber(lua, index));
    // Both bounds are exact doubles, -2^(N-1) and 2^(N-1), and neither is taken: the lowest integer has no
    // predecessor and no opposite, so that `value - 1` and `-value` hold for every value given. NaN fails both.
    const double bound = std::ldexp(1.0, sizeof(Int) * 8 - 1);
    if (!(value > -bound && value < bound))
        return std::nullopt;
    return static_cast<Int>(value);
}

} // namespace

std::optional<std::int32_t> UiLuaInteger(lua_State* lua, int index)
{
    return WholePart<std::int32_t>(lua, index);
}

std::int32_t UiLuaIntegerOr(lua_State* lua, int index, std::int32_t fallback)
{
    return UiLuaInteger(lua, index).value_or(fallback);
}

std::optional<std::int64_t> UiLuaInteger64(lua_State* lua, int index)
{
    return WholePart<std::int64_t>(lua, index);
}

std::int32_t UiLuaZeroBased(lua_State* lua, int index)
{
    const std::optional<std::int32_t> position = UiLuaInteger(lua, index);
    return position && *position > 0 ? *position - 1 : -1;
}

std::int32_t UiLuaCheckInteger(lua_State* lua, int index, std::int32_t fallback)
{
    luaL_checknumber(lua, index);
    return UiLuaIntegerOr(lua, index, fallback);
}
