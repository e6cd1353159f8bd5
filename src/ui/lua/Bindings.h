#pragma once

// The method tables of the widgets in Lua, and what their methods share. A widget's table finds its widget through
// the field kUiLuaAddressField; each kind's metatable is its own __index and has its base kind's as its metatable,
// so that a derived kind answers the methods of its bases. Main thread only.

#include "ui/widgets/Layout.h"

struct lua_State;
struct luaL_Reg;

// Each makes the kind's metatable and fills it. A base kind is registered before the kinds derived from it.

void UiLuaRegisterLayout(lua_State* lua);
void UiLuaRegisterFontString(lua_State* lua);
void UiLuaRegisterTexture(lua_State* lua);
void UiLuaRegisterFrame(lua_State* lua);
void UiLuaRegisterModel(lua_State* lua);
void UiLuaRegisterButton(lua_State* lua);
void UiLuaRegisterCheckButton(lua_State* lua);
void UiLuaRegisterRadioButton(lua_State* lua);
void UiLuaRegisterEditBox(lua_State* lua);
void UiLuaRegisterListBox(lua_State* lua);
void UiLuaRegisterSlider(lua_State* lua);
void UiLuaRegisterStatusBar(lua_State* lua);
void UiLuaRegisterMessageFrame(lua_State* lua);
void UiLuaRegisterScrollFrame(lua_State* lua);
void UiLuaRegisterTooltip(lua_State* lua);
void UiLuaRegisterWebbrowser(lua_State* lua);
/// All sixteen, in the order that lets each find its base.
void UiLuaRegisterWidgetTypes(lua_State* lua);

/// Adds methods to a kind's metatable, for the windows that implement some of them.
void UiLuaAddMethods(lua_State* lua, const char* metatableName, const luaL_Reg* methods);

/// The living widget of the table at `index`. Raises a Lua error for anything else, and never answers null.
CUiLayout* UiLuaCheckObject(lua_State* lua, int index);

/// "TOPLEFT" to "BOTTOMRIGHT", exactly; anything else is None.
UiPoint UiParseAnchorPoint(std::string_view name);
/// Null for None and for what is no point.
const char* UiAnchorPointName(UiPoint point);
/// Up to four numbers from `first`, each 1 when it is missing.
UiColor UiLuaReadColor(lua_State* lua, int first);
/// Arguments 2 to 5, in the order left, right, top, bottom, each 0 when it is missing.
SkRect UiLuaReadInsets(lua_State* lua);
/// The arguments of SetAnchor: point, relative point, relative-to widget or name, offsets.
UiAnchor UiLuaReadAnchor(lua_State* lua, const CUiLayout& widget);
/// Pushes the numbers, and answers how many.
int UiLuaPushNumbers(lua_State* lua, std::initializer_list<double> numbers);
/// Nil for a null text.
void UiLuaPushWide(lua_State* lua, const char16_t* text);
/// A string or a number as text; anything else is `fallback`.
std::string_view UiLuaOptText(lua_State* lua, int index, std::string_view fallback = {});
