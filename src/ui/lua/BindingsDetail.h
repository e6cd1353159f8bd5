#pragma once

// For the files that hold the method tables.

#include "engine/core/Numeric.h"
#include "ui/lua/Bindings.h"

#include <lua.hpp>

/// Raises the Lua error of a widget of the wrong kind: its value is whatever the stack holds on top.
[[noreturn]] void UiLuaRaiseWrongKind(lua_State* lua);

/// The widget of the first argument, which must be a `Widget` or derive from it.
template <class Widget>
Widget& UiLuaSelf(lua_State* lua, bool (*accepts)(UiKind))
{
    CUiLayout* widget = UiLuaCheckObject(lua, 1);
    if (!accepts(widget->GetKind()))
        UiLuaRaiseWrongKind(lua);
    return *static_cast<Widget*>(widget);
}

/// A widget argument of a given kind, or null when the argument is nil or missing.
CUiLayout* UiLuaOptObject(lua_State* lua, int index, bool (*accepts)(UiKind));

/// The living widget of this state whose table the argument is, or null for anything else; raises nothing.
CUiLayout* UiLuaToObject(lua_State* lua, int index);

/// A number argument cut to an int toward zero. A script's numbers are doubles: one beyond the int range stops at
/// its end rather than wrapping onto a valid index.
inline int UiLuaCheckInt(lua_State* lua, int index)
{
    return FloatToInt(luaL_checknumber(lua, index));
}

/// The same for an argument that may be missing, or be no number.
inline int UiLuaOptInt(lua_State* lua, int index, int fallback)
{
    return lua_isnumber(lua, index) ? FloatToInt(lua_tonumber(lua, index)) : fallback;
}

inline bool UiIsAnyKind(UiKind)
{
    return true;
}
inline bool UiIsFrameKind(UiKind kind)
{
    return kind >= UiKind::Frame;
}
inline bool UiIsRegionKind(UiKind kind)
{
    return kind == UiKind::FontString || kind == UiKind::Texture;
}
template <UiKind Kind>
bool UiIsKind(UiKind kind)
{
    return kind == Kind;
}
inline bool UiIsButtonKind(UiKind kind)
{
    return kind == UiKind::Button || kind == UiKind::CheckButton || kind == UiKind::RadioButton;
}
inline bool UiIsCheckButtonKind(UiKind kind)
{
    return kind == UiKind::CheckButton || kind == UiKind::RadioButton;
}

extern const luaL_Reg kUiLuaLayoutMethods[];
extern const luaL_Reg kUiLuaFrameMethods[];
extern const luaL_Reg kUiLuaFontStringMethods[];
extern const luaL_Reg kUiLuaTextureMethods[];
extern const luaL_Reg kUiLuaButtonMethods[];
extern const luaL_Reg kUiLuaCheckButtonMethods[];
extern const luaL_Reg kUiLuaRadioButtonMethods[];
extern const luaL_Reg kUiLuaEditBoxMethods[];
extern const luaL_Reg kUiLuaListBoxMethods[];
extern const luaL_Reg kUiLuaMessageFrameMethods[];
extern const luaL_Reg kUiLuaWebbrowserMethods[];
extern const luaL_Reg kUiLuaScrollFrameMethods[];
extern const luaL_Reg kUiLuaSliderMethods[];
extern const luaL_Reg kUiLuaStatusBarMethods[];
extern const luaL_Reg kUiLuaModelMethods[];
extern const luaL_Reg kUiLuaTooltipMethods[];
