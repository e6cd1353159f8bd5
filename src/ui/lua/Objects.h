#pragma once

// The Lua table of a widget. The registry holds it under the widget's address. Main thread only.

#include <string>

class CUiLayout;
struct lua_State;

/// The field of the table that holds the address. Scripts can write it: see CUiLayout::FromAddress.
inline constexpr const char* kUiLuaAddressField = "_uilua.lightuserdate";
inline constexpr std::size_t kUiLuaAddressFieldLength = std::char_traits<char>::length(kUiLuaAddressField);

/// Pushes the widget's table, and answers whether it had to be made.
bool UiLuaCreateObject(lua_State* lua, CUiLayout* widget);
/// Pushes the table, or nil for null and for a widget that has none.
void UiLuaPushObject(lua_State* lua, const CUiLayout* widget);
/// Parts the table from the widget. Scripts may keep it.
void UiLuaReleaseObject(lua_State* lua, const CUiLayout* widget);

/// Pushes the text as UTF-8, or nil for null.
void PushWideText(lua_State* lua, const char16_t* text);
