#include "ui/lua/Objects.h"

#include "platform/text/Unicode.h"

#include <lua.hpp>

namespace {

void PushKey(lua_State* lua, const CUiLayout* widget)
{
    lua_pushlightuserdata(lua, const_cast<CUiLayout*>(widget));
}

} // namespace

bool UiLuaCreateObject(lua_State* lua, CUiLayout* widget)
{
    PushKey(lua, widget);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    if (lua_istable(lua, -1))
        return false;
    lua_pop(lua, 1);
    lua_createtable(lua, 0, 1);
    lua_pushstring(lua, kUiLuaAddressField);
    PushKey(lua, widget);
    lua_rawset(lua, -3);
    PushKey(lua, widget);
    lua_pushvalue(lua, -2);
    lua_rawset(lua, LUA_REGISTRYINDEX);
    return true;
}

void UiLuaPushObject(lua_State* lua, const CUiLayout* widget)
{
    if (!widget) {
        lua_pushnil(lua);
        return;
    }
    PushKey(lua, widget);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    if (!lua_istable(lua, -1)) {
        lua_pop(lua, 1);
        lua_pushnil(lua);
    }
}

void UiLuaReleaseObject(lua_State* lua, const CUiLayout* widget)
{
    if (!lua || !widget)
        return;
    PushKey(lua, widget);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    if (lua_istable(lua, -1)) {
        lua_pushstring(lua, kUiLuaAddressField);
        lua_pushnil(lua);
        lua_rawset(lua, -3);
    }
    lua_pop(lua, 1);
    PushKey(lua, widget);
    lua_pushnil(lua);
    lua_rawset(lua, LUA_REGISTRYINDEX);
}

void PushWideText(lua_State* lua, const char16_t* text)
{
    if (!text) {
        lua_pushnil(lua);
        return;
    }
    const std::string narrow = platform::Utf16ToUtf8(text);
    lua_pushlstring(lua, narrow.data(), narrow.size());
}
