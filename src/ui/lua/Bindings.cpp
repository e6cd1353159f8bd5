#include "ui/lua/Bindings.h"

#include "platform/text/Unicode.h"
#include "ui/lua/BindingsDetail.h"
#include "ui/lua/Objects.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::array<const char*, 9> kPointNames = {"TOPLEFT", "TOP",        "TOPRIGHT", "LEFT",       "CENTER",
                                                    "RIGHT",   "BOTTOMLEFT", "BOTTOM",   "BOTTOMRIGHT"};

constexpr luaL_Reg kNoMethods[] = {{nullptr, nullptr}};

void Register(lua_State* lua, const char* name, const char* baseName, const luaL_Reg* methods)
{
    luaL_newmetatable(lua, name);
    if (baseName) {
        luaL_getmetatable(lua, baseName);
        lua_setmetatable(lua, -2);
    }
    lua_pushvalue(lua, -1);
    lua_setfield(lua, -2, "__index");
    luaL_register(lua, nullptr, methods);
    lua_pop(lua, 1);
}

} // namespace

void UiLuaRegisterLayout(lua_State* lua)
{
    Register(lua, "_uiLua.Layout", nullptr, kUiLuaLayoutMethods);
}
void UiLuaRegisterFontString(lua_State* lua)
{
    Register(lua, "_uiLua.FontString", "_uiLua.Layout", kUiLuaFontStringMethods);
}
void UiLuaRegisterTexture(lua_State* lua)
{
    Register(lua, "_uiLua.Texture", "_uiLua.Layout", kUiLuaTextureMethods);
}
void UiLuaRegisterFrame(lua_State* lua)
{
    Register(lua, "_uiLua.Frame", "_uiLua.Layout", kUiLuaFrameMethods);
}
void UiLuaRegisterModel(lua_State* lua)
{
    Register(lua, "_uiLua.Model", "_uiLua.Frame", kUiLuaModelMethods);
}
void UiLuaRegisterButton(lua_State* lua)
{
    Register(lua, "_uiLua.Button", "_uiLua.Frame", kUiLuaButtonMethods);
}
void UiLuaRegisterCheckButton(lua_State* lua)
{
    Register(lua, "_uiLua.CheckButton", "_uiLua.Button", kUiLuaCheckButtonMethods);
}
void UiLuaRegisterRadioButton(lua_State* lua)
{
    Register(lua, "_uiLua.RadioButton", "_uiLua.CheckButton", kUiLuaRadioButtonMethods);
}
void UiLuaRegisterEditBox(lua_State* lua)
{
    Register(lua, "_uiLua.EditBox", "_uiLua.Frame", kUiLuaEditBoxMethods);
}
void UiLuaRegisterListBox(lua_State* lua)
{
    Register(lua, "_uiLua.ListBox", "_uiLua.Frame", kUiLuaListBoxMethods);
}
void UiLuaRegisterSlider(lua_State* lua)
{
    Register(lua, "_uiLua.Slider", "_uiLua.Frame", kUiLuaSliderMethods);
}
void UiLuaRegisterStatusBar(lua_State* lua)
{
    Register(lua, "_uiLua.StatusBar", "_uiLua.Frame", kUiLuaStatusBarMethods);
}
void UiLuaRegisterMessageFrame(lua_State* lua)
{
    Register(lua, "_uiLua.MessageFrame", "_uiLua.Frame", kUiLuaMessageFrameMethods);
}
void UiLuaRegisterScrollFrame(lua_State* lua)
{
    Register(lua, "_uiLua.ScrollFrame", "_uiLua.Frame", kUiLuaScrollFrameMethods);
}
void UiLuaRegisterTooltip(lua_State* lua)
{
    Register(lua, "_uiLua.Tooltip", "_uiLua.Frame", kUiLuaTooltipMethods);
}
void UiLuaRegisterWebbrowser(lua_State* lua)
{
    Register(lua, "_uiLua.Webbrowser", "_uiLua.Frame", kUiLuaWebbrowserMethods);
}

void UiLuaRegisterWidgetTypes(lua_State* lua)
{
    for (void (*registerKind)(lua_State*) :
         {UiLuaRegisterLayout, UiLuaRegisterFontString, UiLuaRegisterTexture, UiLuaRegisterFrame, UiLuaRegisterModel,
          UiLuaRegisterButton, UiLuaRegisterCheckButton, UiLuaRegisterRadioButton, UiLuaRegisterEditBox,
          UiLuaRegisterListBox, UiLuaRegisterSlider, UiLuaRegisterStatusBar, UiLuaRegisterMessageFrame,
          UiLuaRegisterScrollFrame, UiLuaRegisterTooltip, UiLuaRegisterWebbrowser})
        registerKind(lua);
}

void UiLuaAddMethods(lua_State* lua, const char* metatableName, const luaL_Reg* methods)
{
    luaL_getmetatable(lua, metatableName);
    if (lua_istable(lua, -1))
        luaL_register(lua, nullptr, methods);
    lua_pop(lua, 1);
}

CUiLayout* UiLuaCheckObject(lua_State* lua, int index)
{
    luaL_checktype(lua, index, LUA_TTABLE);
    lua_pushlstring(lua, kUiLuaAddressField, kUiLuaAddressFieldLength);
    lua_rawget(lua, index);
    if (lua_isnil(lua, -1))
        lua_error(lua);
    // Scripts can write the field, so the address counts only when it is a widget's that lives and that has its
    // table in this state: the widgets of another interface are not this script's to touch. A living widget knows the
    // state of its table, which answers at once for every method called from that state's own thread; the registry
    // is asked for the rest.
    CUiLayout* widget =
        lua_type(lua, -1) == LUA_TLIGHTUSERDATA ? CUiLayout::FromAddress(lua_touserdata(lua, -1)) : nullptr;
    if (widget && widget->GetTableState() != lua) {
        lua_rawget(lua, LUA_REGISTRYINDEX);
        if (!lua_istable(lua, -1))
            widget = nullptr;
    }
    if (!widget)
        luaL_argerror(lua, 1, "expected");
    lua_pop(lua, 1);
    return widget;
}

void UiLuaRaiseWrongKind(lua_State* lua)
{
    lua_error(lua);
    // lua_error does not come back, though it is not declared so.
    std::abort();
}

CUiLayout* UiLuaToObject(lua_State* lua, int index)
{
    if (!lua_istable(lua, index))
        return nullptr;
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(lua) + index + 1;
    lua_pushlstring(lua, kUiLuaAddressField, kUiLuaAddressFieldLength);
    lua_rawget(lua, index);
    CUiLayout* widget =
        lua_type(lua, -1) == LUA_TLIGHTUSERDATA ? CUiLayout::FromAddress(lua_touserdata(lua, -1)) : nullptr;
    if (widget && widget->GetTableState() != lua) {
        lua_rawget(lua, LUA_REGISTRYINDEX);
        if (!lua_istable(lua, -1))
            widget = nullptr;
    }
    lua_pop(lua, 1);
    return widget;
}

CUiLayout* UiLuaOptObject(lua_State* lua, int index, bool (*accepts)(UiKind))
{
    if (lua_isnoneornil(lua, index))
        return nullptr;
    CUiLayout* widget = UiLuaCheckObject(lua, index);
    if (!accepts(widget->GetKind()))
        luaL_argerror(lua, index, "a widget of another kind");
    return widget;
}

UiPoint UiParseAnchorPoint(std::string_view name)
{
    for (std::size_t i = 0; i < kPointNames.size(); ++i) {
        if (name == kPointNames[i])
            return static_cast<UiPoint>(i + 1);
    }
    return UiPoint::None;
}

const char* UiAnchorPointName(UiPoint point)
{
    const auto code = static_cast<std::size_t>(point);
    return code >= 1 && code <= kPointNames.size() ? kPointNames[code - 1] : nullptr;
}

UiColor UiLuaReadColor(lua_State* lua, int first)
{
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int top = lua_gettop(lua);
    for (int i = 0; i < 4 && first + i <= top; ++i)
        channels[i] = static_cast<float>(luaL_checknumber(lua, first + i));
    return {channels[0], channels[1], channels[2], channels[3]};
}

SkRect UiLuaReadInsets(lua_State* lua)
{
    float values[4] = {};
    const int top = lua_gettop(lua);
    for (int i = 0; i < 4 && 2 + i <= top; ++i)
        values[i] = static_cast<float>(luaL_checknumber(lua, 2 + i));
    return {values[0], values[2], values[1], values[3]};
}

UiAnchor UiLuaReadAnchor(lua_State* lua, const CUiLayout& widget)
{
    UiAnchor anchor;
    const int count = lua_gettop(lua);
    anchor.point = UiParseAnchorPoint(luaL_checkstring(lua, 2));
    if (count >= 3)
        anchor.relativePoint = UiParseAnchorPoint(luaL_checkstring(lua, 3));
    if (count >= 4) {
        if (lua_type(lua, 4) == LUA_TSTRING)
            anchor.relativeTo = widget.FindObject(widget.ResolveName(lua_tostring(lua, 4)));
        else if (lua_istable(lua, 4))
            anchor.relativeTo = UiLuaCheckObject(lua, 4);
        else
            lua_error(lua);
    }
    if (count >= 5 && lua_isnumber(lua, 5))
        anchor.offsetX = static_cast<float>(lua_tonumber(lua, 5));
    if (count >= 6 && lua_isnumber(lua, 6))
        anchor.offsetY = static_cast<float>(lua_tonumber(lua, 6));
    return anchor;
}

int UiLuaPushNumbers(lua_State* lua, std::initializer_list<double> numbers)
{
    for (const double number : numbers)
        lua_pushnumber(lua, number);
    return static_cast<int>(numbers.size());
}

void UiLuaPushWide(lua_State* lua, const char16_t* text)
{
    PushWideText(lua, text);
}

std::string_view UiLuaOptText(lua_State* lua, int index, std::string_view fallback)
{
    if (!lua_isstring(lua, index))
        return fallback;
    // Lua writes a number with the C library's "%.14g", which takes a microsecond even for a count. A whole number of
    // up to fourteen digits reads the same written as an integer, so it is written here and stands in the number's
    // place, as Lua's own conversion leaves the string there.
    constexpr double kLargestPlain = 1e14;
    if (lua_type(lua, index) == LUA_TNUMBER) {
        const double number = lua_tonumber(lua, index);
        if (number == std::trunc(number) && std::abs(number) < kLargestPlain &&
            (number != 0 || !std::signbit(number))) {
            std::array<char, 24> digits{};
            const auto written =
                std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::int64_t>(number));
            lua_pushlstring(lua, digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
            lua_replace(lua, index < 0 && index > LUA_REGISTRYINDEX ? index - 1 : index);
        }
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(lua, index, &length);
    return {text, length};
}
