#include "ui/lua/BindingsDetail.h"
#include "ui/widgets/Tooltip.h"

#include <array>

namespace {

CUiTooltip& Tooltip(lua_State* lua)
{
    return UiLuaSelf<CUiTooltip>(lua, UiIsKind<UiKind::Tooltip>);
}

/// Three optional numbers from `first`, each 1 when it is missing or no number.
UiColor OptColor(lua_State* lua, int first)
{
    UiColor color;
    float* channels[] = {&color.red, &color.green, &color.blue};
    for (int i = 0; i < 3; ++i) {
        if (lua_isnumber(lua, first + i))
            *channels[i] = static_cast<float>(lua_tonumber(lua, first + i));
    }
    return color;
}

int AddLine(lua_State* lua)
{
    CUiTooltip& tooltip = Tooltip(lua);
    tooltip.AddLine(UiLuaOptText(lua, 2), OptColor(lua, 3), lua_toboolean(lua, 6) != 0, 0);
    return 0;
}

int AddDoubleLine(lua_State* lua)
{
    CUiTooltip& tooltip = Tooltip(lua);
    tooltip.AddDoubleLine(UiLuaOptText(lua, 2), UiLuaOptText(lua, 3), OptColor(lua, 4), OptColor(lua, 7));
    return 0;
}

int AddSeparator(lua_State* lua)
{
    Tooltip(lua).AddSeparator();
    return 0;
}

int SetOwner(lua_State* lua)
{
    constexpr std::array<const char*, 9> kAnchors = {"ANCHOR_TOPLEFT",    "ANCHOR_TOP",    "ANCHOR_TOPRIGHT",
                                                     "ANCHOR_LEFT",       "ANCHOR_CENTER", "ANCHOR_RIGHT",
                                                     "ANCHOR_BOTTOMLEFT", "ANCHOR_BOTTOM", "ANCHOR_BOTTOMRIGHT"};
    CUiTooltip& tooltip = Tooltip(lua);
    const int count = lua_gettop(lua);
    if (count < 2) {
        tooltip.SetOwner(nullptr, 1, 0.0f, 0.0f);
        return 0;
    }
    CUiLayout* owner = nullptr;
    if (lua_type(lua, 2) == LUA_TSTRING)
        owner = tooltip.FindObject(tooltip.ResolveName(lua_tostring(lua, 2)));
    else if (lua_istable(lua, 2))
        owner = UiLuaCheckObject(lua, 2);
    else
        return lua_error(lua);
    int point = 1;
    if (count >= 3) {
        const std::string_view name = luaL_checkstring(lua, 3);
        for (std::size_t i = 0; i < kAnchors.size(); ++i) {
            if (name == kAnchors[i])
                point = static_cast<int>(i) + 1;
        }
    }
    const float x = count >= 4 ? static_cast<float>(luaL_checknumber(lua, 4)) : 0.0f;
    const float y = count >= 5 ? static_cast<float>(luaL_checknumber(lua, 5)) : 0.0f;
    tooltip.SetOwner(owner, point, x, y);
    return 0;
}

int IsOwned(lua_State* lua)
{
    CUiTooltip& tooltip = Tooltip(lua);
    const CUiLayout* widget = UiLuaCheckObject(lua, 2);
    lua_pushboolean(lua, tooltip.GetOwner() == widget);
    return 1;
}

int ClearLines(lua_State* lua)
{
    Tooltip(lua).ClearLines();
    return 0;
}

int SetText(lua_State* lua)
{
    CUiTooltip& tooltip = Tooltip(lua);
    const UiWeak<CUiFrame> alive(&tooltip);
    tooltip.SetText(UiLuaOptText(lua, 2), OptColor(lua, 3), lua_toboolean(lua, 6) != 0);
    if (alive)
        tooltip.SetVisible(true);
    return 0;
}

int SetRTL(lua_State* lua)
{
    CUiTooltip& tooltip = Tooltip(lua);
    tooltip.SetRTL(lua_toboolean(lua, 2) != 0);
    return 0;
}

} // namespace

// The item tooltips of the game add their methods to this table.
const luaL_Reg kUiLuaTooltipMethods[] = {
    {"AddLine", AddLine}, {"AddDoubleLine", AddDoubleLine}, {"AddSeparator", AddSeparator}, {"SetOwner", SetOwner},
    {"IsOwned", IsOwned}, {"ClearLines", ClearLines},       {"SetText", SetText},           {"SetRTL", SetRTL},
    {nullptr, nullptr},
};
