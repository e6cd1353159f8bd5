#include "engine/core/Numeric.h"
#include "ui/lua/BindingsDetail.h"
#include "ui/lua/LuaTable.h"
#include "ui/lua/Objects.h"
#include "ui/widgets/Frame.h"

#include <array>

namespace {

CUiLayout& Layout(lua_State* lua)
{
    return *UiLuaCheckObject(lua, 1);
}

CUiFrame& Frame(lua_State* lua)
{
    return UiLuaSelf<CUiFrame>(lua, UiIsFrameKind);
}

float Number(lua_State* lua, int index)
{
    return static_cast<float>(luaL_checknumber(lua, index));
}

float OptNumber(lua_State* lua, int index, float fallback)
{
    return lua_isnumber(lua, index) ? static_cast<float>(lua_tonumber(lua, index)) : fallback;
}

std::size_t AnchorIndex(lua_State* lua)
{
    if (!lua_isnumber(lua, 2))
        return 0;
    // Negative counts as 0, and what is no number or too large for an index finds no anchor.
    return FloatToInt<std::size_t>(lua_tonumber(lua, 2));
}

// Layout

int GetName(lua_State* lua)
{
    const std::string& name = Layout(lua).GetName();
    if (name.empty())
        return 0;
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

int GetParent(lua_State* lua)
{
    UiLuaPushObject(lua, Layout(lua).GetParent());
    return 1;
}

int GetSize(lua_State* lua)
{
    const CSkVector2 size = Layout(lua).GetSize();
    return UiLuaPushNumbers(lua, {size.x, size.y});
}

int GetRealSize(lua_State* lua)
{
    const CSkVector2 size = Layout(lua).GetRealSize();
    return UiLuaPushNumbers(lua, {size.x, size.y});
}

int GetWidth(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetWidth()});
}

int GetHeight(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetHeight()});
}

int GetPos(lua_State* lua)
{
    const CSkVector2 position = Layout(lua).GetPos();
    return UiLuaPushNumbers(lua, {position.x, position.y});
}

int GetTop(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetScreenPos().y});
}

int GetBottom(lua_State* lua)
{
    const CUiLayout& widget = Layout(lua);
    return UiLuaPushNumbers(lua, {widget.GetScreenPos().y + widget.GetRealSize().y});
}

int GetLeft(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetScreenPos().x});
}

int GetRight(lua_State* lua)
{
    const CUiLayout& widget = Layout(lua);
    return UiLuaPushNumbers(lua, {widget.GetScreenPos().x + widget.GetRealSize().x});
}

int GetCenter(lua_State* lua)
{
    const CUiLayout& widget = Layout(lua);
    const CSkVector2 center = widget.GetScreenPos() + widget.GetRealSize() * 0.5f;
    return UiLuaPushNumbers(lua, {center.x, center.y});
}

int SetSize(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    const float width = Number(lua, 2);
    const float height = Number(lua, 3);
    widget.SetSize(width, height, true);
    return 0;
}

int SetWidth(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    widget.SetWidth(Number(lua, 2));
    return 0;
}

int SetHeight(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    widget.SetHeight(Number(lua, 2));
    return 0;
}

int SetPos(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    const float x = Number(lua, 2);
    const float y = Number(lua, 3);
    widget.SetPos(x, y);
    return 0;
}

int SetAnchor(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    const UiAnchor anchor = UiLuaReadAnchor(lua, widget);
    widget.SetAnchor(anchor);
    return 0;
}

int ClearAllAnchors(lua_State* lua)
{
    Layout(lua).ClearAllAnchors();
    return 0;
}

int GetAnchor(lua_State* lua)
{
    const CUiLayout& widget = Layout(lua);
    const UiAnchor* anchor = widget.GetAnchor(AnchorIndex(lua));
    if (!anchor) {
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        lua_pushnil(lua);
        return 2 + 1 + UiLuaPushNumbers(lua, {0.0, 0.0});
    }
    const char* point = UiAnchorPointName(anchor->point);
    const char* relativePoint = UiAnchorPointName(anchor->relativePoint);
    lua_pushstring(lua, point ? point : "TOPLEFT");
    lua_pushstring(lua, relativePoint ? relativePoint : (point ? point : "TOPLEFT"));
    UiLuaPushObject(lua, anchor->relativeTo);
    return 3 + UiLuaPushNumbers(lua, {anchor->offsetX, anchor->offsetY});
}

int GetAnchorOffset(lua_State* lua)
{
    const CUiLayout& widget = Layout(lua);
    const UiAnchor* anchor = widget.GetAnchor(AnchorIndex(lua));
    return anchor ? UiLuaPushNumbers(lua, {anchor->offsetX, anchor->offsetY}) : UiLuaPushNumbers(lua, {0.0, 0.0});
}

int IsVisible(lua_State* lua)
{
    const CUiLayout& widget = Layout(lua);
    lua_pushboolean(lua, widget.IsVisible(lua_toboolean(lua, 2) != 0));
    return 1;
}

int Show(lua_State* lua)
{
    Layout(lua).SetVisible(true);
    return 0;
}

int Hide(lua_State* lua)
{
    Layout(lua).SetVisible(false);
    return 0;
}

int SetColor(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    const float red = Number(lua, 2);
    const float green = Number(lua, 3);
    const float blue = Number(lua, 4);
    widget.SetColor(ClampToUnit(red), ClampToUnit(green), ClampToUnit(blue));
    return 0;
}

int GetColor(lua_State* lua)
{
    const UiColor& color = Layout(lua).GetColor();
    return UiLuaPushNumbers(lua, {color.red, color.green, color.blue});
}

int SetAlpha(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    widget.SetAlpha(Number(lua, 2));
    return 0;
}

int GetAlpha(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetAlpha()});
}

int Moving(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    widget.Moving(OptNumber(lua, 2, 0.0f), OptNumber(lua, 3, 0.0f));
    return 0;
}

int SetScale(lua_State* lua)
{
    CUiLayout& widget = Layout(lua);
    widget.SetScale(Number(lua, 2));
    return 0;
}

int GetScale(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetScale()});
}

int GetRealScale(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {Layout(lua).GetRealScale()});
}

// Frame

int Locked(lua_State* lua)
{
    Frame(lua).Locked();
    return 0;
}

int Unlocked(lua_State* lua)
{
    Frame(lua).Unlocked();
    return 0;
}

int Enable(lua_State* lua)
{
    Frame(lua).SetEnable(true);
    return 0;
}

int Disable(lua_State* lua)
{
    Frame(lua).SetEnable(false);
    return 0;
}

int IsEnable(lua_State* lua)
{
    lua_pushboolean(lua, Frame(lua).IsEnable());
    return 1;
}

int SetID(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.SetID(UiLuaCheckInt(lua, 2));
    return 0;
}

int GetID(lua_State* lua)
{
    return UiLuaPushNumbers(lua, {static_cast<double>(Frame(lua).GetID())});
}

int SetLayers(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    const auto layer = static_cast<UiLayer>(UiLuaCheckInt(lua, 2));
    luaL_checktype(lua, 3, LUA_TTABLE);
    CUiLayout* region = UiLuaOptObject(lua, 3, UiIsRegionKind);
    frame.SetLayers(layer, region);
    return 0;
}

int RegisterEvent(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.RegisterEvent(luaL_checkstring(lua, 2));
    return 0;
}

int UnregisterEvent(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.UnregisterEvent(luaL_checkstring(lua, 2));
    return 0;
}

/// 0 for a name that is no button.
std::uint32_t ButtonMask(std::string_view name)
{
    constexpr std::array<const char*, 4> kNames = {"LeftButton", "RightButton", "MiddleButton", "OtherButton"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i])
            return 1u << i;
    }
    return 0;
}

int RegisterForDrag(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    std::uint32_t mask = 0;
    for (int i = 2; i <= lua_gettop(lua); ++i) {
        const std::uint32_t bit = ButtonMask(luaL_checkstring(lua, i));
        if (bit == 0)
            lua_error(lua);
        mask |= bit;
    }
    frame.RegisterForDrag(mask);
    return 0;
}

int RegisterForClicks(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    std::uint32_t mask = 0;
    for (int i = 2; i <= lua_gettop(lua); ++i) {
        const char* name = luaL_checkstring(lua, i);
        const std::uint32_t bit = ButtonMask(name);
        if (bit == 0)
            return luaL_error(lua, "[%s]RegisterForClicks argument %s is invalid", frame.GetName().c_str(), name);
        mask |= bit;
    }
    frame.RegisterForClicks(mask);
    return 0;
}

int SetBackdrop(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    // Without an argument the table read is the frame's own, whose fields normally hold none of these keys.
    const CLuaTable table(lua);
    UiBackdrop backdrop;
    // The defaults are swapped, and layouts have come to rely on that.
    backdrop.backgroundFile = table.GetString("bgFile", "Interface\\Tooltips\\Tooltip-Border");
    backdrop.edgeFile = table.GetString("edgeFile", "Interface\\Tooltips\\Tooltip-Background");
    CLuaTable copy(table);
    const CLuaTable insets = copy.GetSubTable("BackgroundInsets");
    backdrop.insets = {static_cast<float>(insets.GetInt("left")), static_cast<float>(insets.GetInt("top")),
                       static_cast<float>(insets.GetInt("right")), static_cast<float>(insets.GetInt("bottom"))};
    constexpr int kDefaultSize = 16;
    backdrop.edgeSize = static_cast<float>(table.GetInt("EdgeSize", kDefaultSize));
    backdrop.tileSize = static_cast<float>(table.GetInt("TileSize", kDefaultSize));
    frame.SetBackdrop(&backdrop);
    return 0;
}

int SetBackdropTileColor(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.SetBackdropTileColor(PackColor(UiLuaReadColor(lua, 2)));
    return 0;
}

int SetBackdropTileAlpha(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    if (lua_isnumber(lua, 2))
        frame.SetBackdropTileAlpha(static_cast<float>(lua_tonumber(lua, 2)));
    return 0;
}

int SetBackdropEdgeColor(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.SetBackdropEdgeColor(PackColor(UiLuaReadColor(lua, 2)));
    return 0;
}

int SetBackdropEdgeAlpha(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    if (lua_isnumber(lua, 2))
        frame.SetBackdropEdgeAlpha(static_cast<float>(lua_tonumber(lua, 2)));
    return 0;
}

int StartMoving(lua_State* lua)
{
    Frame(lua).StartMoving();
    return 0;
}

int StartSizing(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.StartSizing(UiParseAnchorPoint(luaL_checkstring(lua, 2)));
    return 0;
}

int StopMovingOrSizing(lua_State* lua)
{
    Frame(lua).StopMovingOrSizing();
    return 0;
}

int SetFrameStrata(lua_State* lua)
{
    constexpr std::array<const char*, 6> kNames = {"BACKGROUND", "LOW", "MEDIUM", "HIGH", "DIALOG", "TOOLTIP"};
    CUiFrame& frame = Frame(lua);
    const std::string_view name = luaL_checkstring(lua, 2);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            frame.SetFrameStrata(static_cast<UiStrata>(i));
            return 0;
        }
    }
    return lua_error(lua);
}

int SetFrameLevel(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.SetFrameLevel(UiLuaCheckInt(lua, 2));
    return 0;
}

int SetKeyboardEnable(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.SetKeyboardEnable(lua_toboolean(lua, 2) != 0);
    return 0;
}

int ResetFrameOrder(lua_State* lua)
{
    Frame(lua).ResetFrameOrder();
    return 0;
}

int SetParent(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    luaL_checktype(lua, 2, LUA_TTABLE);
    frame.SetParent(CUiFrame::From(UiLuaCheckObject(lua, 2)));
    return 0;
}

int IsInFrontOf(lua_State* lua)
{
    const CUiFrame& frame = Frame(lua);
    luaL_checktype(lua, 2, LUA_TTABLE);
    const CUiFrame* other = CUiFrame::From(UiLuaCheckObject(lua, 2));
    lua_pushboolean(lua, other && frame.IsInFrontOf(*other));
    return 1;
}

int SetScripts(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    const UiScript script = CUiFrame::GetScriptIndex(luaL_checkstring(lua, 2));
    std::size_t length = 0;
    const char* text = luaL_checklstring(lua, 3, &length);
    if (script != UiScript::None)
        frame.SetScript(script, {text, length});
    return 0;
}

int SetMouseEnable(lua_State* lua)
{
    CUiFrame& frame = Frame(lua);
    frame.SetMouseEnable(lua_toboolean(lua, 2) != 0);
    return 0;
}

} // namespace

const luaL_Reg kUiLuaLayoutMethods[] = {
    {"GetName", GetName},
    {"GetParent", GetParent},
    {"GetSize", GetSize},
    {"GetRealSize", GetRealSize},
    {"GetWidth", GetWidth},
    {"GetHeight", GetHeight},
    {"GetPos", GetPos},
    {"GetTop", GetTop},
    {"GetBottom", GetBottom},
    {"GetLeft", GetLeft},
    {"GetRight", GetRight},
    {"GetCenter", GetCenter},
    {"SetSize", SetSize},
    {"SetWidth", SetWidth},
    {"SetHeight", SetHeight},
    {"SetPos", SetPos},
    {"SetAnchor", SetAnchor},
    {"ClearAllAnchors", ClearAllAnchors},
    {"GetAnchor", GetAnchor},
    {"GetAnchorOffset", GetAnchorOffset},
    {"IsVisible", IsVisible},
    {"Show", Show},
    {"Hide", Hide},
    {"SetColor", SetColor},
    {"GetColor", GetColor},
    {"SetAlpha", SetAlpha},
    {"GetAlpha", GetAlpha},
    {"Moving", Moving},
    {"SetScale", SetScale},
    {"GetScale", GetScale},
    {"GetRealScale", GetRealScale},
    {nullptr, nullptr},
};

const luaL_Reg kUiLuaFrameMethods[] = {
    {"Locked", Locked},
    {"Unlocked", Unlocked},
    {"Enable", Enable},
    {"Disable", Disable},
    {"IsEnable", IsEnable},
    {"SetID", SetID},
    {"GetID", GetID},
    {"SetLayers", SetLayers},
    {"RegisterEvent", RegisterEvent},
    {"UnregisterEvent", UnregisterEvent},
    {"RegisterForDrag", RegisterForDrag},
    {"RegisterForClicks", RegisterForClicks},
    {"SetBackdrop", SetBackdrop},
    {"SetBackdropTileColor", SetBackdropTileColor},
    {"SetBackdropTileAlpha", SetBackdropTileAlpha},
    {"SetBackdropEdgeColor", SetBackdropEdgeColor},
    {"SetBackdropEdgeAlpha", SetBackdropEdgeAlpha},
    {"StartMoving", StartMoving},
    {"StartSizing", StartSizing},
    {"StopMovingOrSizing", StopMovingOrSizing},
    {"SetFrameStrata", SetFrameStrata},
    {"SetFrameLevel", SetFrameLevel},
    {"SetKeyboardEnable", SetKeyboardEnable},
    {"ResetFrameOrder", ResetFrameOrder},
    {"SetParent", SetParent},
    {"SetScripts", SetScripts},
    {"SetMouseEnable", SetMouseEnable},
    {"IsInFrontOf", IsInFrontOf},
    {nullptr, nullptr},
};
