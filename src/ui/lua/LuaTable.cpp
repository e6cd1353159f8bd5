#include "ui/lua/LuaTable.h"

#include "engine/core/Numeric.h"

#include <algorithm>
#include <cstdio>

#include <lua.hpp>

namespace {

/// The reference of the table that is the only value on the stack now, shared by every CLuaTable.
int g_currentTableRef = LUA_NOREF;

} // namespace

CLuaTable::CLuaTable(lua_State* lua, std::string name) : m_lua(lua), m_name(std::move(name)), m_ref(LUA_NOREF)
{
    if (!lua_istable(m_lua, -1))
        lua_createtable(m_lua, 0, 1);
    m_ref = luaL_ref(m_lua, LUA_REGISTRYINDEX);
    m_valid = m_ref != LUA_NOREF && m_ref != LUA_REFNIL;
}

CLuaTable::CLuaTable(const CLuaTable& other) : m_lua(other.m_lua), m_ref(LUA_NOREF), m_valid(false)
{
    if (other.PushTable()) {
        lua_pushvalue(m_lua, -1);
        m_ref = luaL_ref(m_lua, LUA_REGISTRYINDEX);
        m_valid = m_ref != LUA_NOREF && m_ref != LUA_REFNIL;
    }
}

CLuaTable::CLuaTable(lua_State* lua, std::string name, int reference)
    : m_lua(lua), m_name(std::move(name)), m_ref(reference), m_valid(reference != LUA_NOREF)
{}

CLuaTable::~CLuaTable()
{
    if (m_ref == LUA_NOREF)
        return;
    luaL_unref(m_lua, LUA_REGISTRYINDEX, m_ref);
    if (m_ref == g_currentTableRef) {
        lua_settop(m_lua, 0);
        g_currentTableRef = LUA_NOREF;
    }
}

bool CLuaTable::PushTable() const
{
    if (m_valid) {
        if (m_ref == LUA_NOREF || m_ref != g_currentTableRef) {
            lua_settop(m_lua, 0);
            lua_rawgeti(m_lua, LUA_REGISTRYINDEX, m_ref);
            if (lua_istable(m_lua, -1)) {
                g_currentTableRef = m_ref;
                return true;
            }
            m_valid = false;
        } else if (lua_gettop(m_lua) >= 1 && lua_istable(m_lua, -1)) {
            return true;
        } else {
            std::printf("Internal Error: CLuaTable::PushTable() = %s\n", m_name.c_str());
        }
    }
    g_currentTableRef = LUA_NOREF;
    lua_settop(m_lua, 0);
    return false;
}

bool CLuaTable::KeepUnlessNil() const
{
    if (!lua_isnil(m_lua, -1))
        return true;
    lua_pop(m_lua, 1);
    return false;
}

bool CLuaTable::GetByIndex(int index) const
{
    if (!PushTable())
        return false;
    lua_pushinteger(m_lua, index);
    lua_gettable(m_lua, -2);
    return KeepUnlessNil();
}

bool CLuaTable::GetField(const char* key) const
{
    if (!PushTable())
        return false;
    lua_getfield(m_lua, -1, key);
    return KeepUnlessNil();
}

int CLuaTable::GetTypeByIndex(int index) const
{
    if (!GetByIndex(index))
        return -1;
    const int type = lua_type(m_lua, -1);
    lua_pop(m_lua, 1);
    return type;
}

int CLuaTable::GetInt(const char* key, int defaultValue) const
{
    if (!GetField(key))
        return defaultValue;
    const int value = lua_type(m_lua, -1) == LUA_TNUMBER ? FloatToInt(lua_tonumber(m_lua, -1)) : defaultValue;
    lua_pop(m_lua, 1);
    return value;
}

std::string CLuaTable::GetString(const char* key, std::string_view defaultText) const
{
    if (!GetField(key))
        return std::string(defaultText);
    std::string value(defaultText);
    if (lua_type(m_lua, -1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(m_lua, -1, &length);
        value.assign(text, length);
    }
    lua_pop(m_lua, 1);
    return value;
}

void CLuaTable::SetNumber(const char* key, int value)
{
    if (!PushTable())
        return;
    lua_pushnumber(m_lua, value);
    lua_setfield(m_lua, -2, key);
}

CLuaTable CLuaTable::TakeSubTable(std::string name)
{
    // The stack holds the table and the key.
    lua_pushvalue(m_lua, -1);
    lua_gettable(m_lua, -3);
    if (!lua_istable(m_lua, -1)) {
        lua_pop(m_lua, 1);
        lua_pushvalue(m_lua, -1);
        lua_createtable(m_lua, 0, 0);
        lua_rawset(m_lua, -4);
        lua_gettable(m_lua, -2);
    } else {
        lua_remove(m_lua, -2);
    }
    const int reference = luaL_ref(m_lua, LUA_REGISTRYINDEX);
    // Like every operation, this one leaves no table current.
    lua_settop(m_lua, 0);
    g_currentTableRef = LUA_NOREF;
    return CLuaTable(m_lua, std::move(name), reference);
}

CLuaTable CLuaTable::GetSubTable(int index)
{
    std::string name = m_name + "[" + std::to_string(index) + "]";
    if (!PushTable())
        return CLuaTable(m_lua, std::move(name), LUA_NOREF);
    lua_pushinteger(m_lua, index);
    return TakeSubTable(std::move(name));
}

CLuaTable CLuaTable::GetSubTable(const char* key)
{
    std::string name = m_name + "." + key;
    if (!PushTable())
        return CLuaTable(m_lua, std::move(name), LUA_NOREF);
    lua_pushstring(m_lua, key);
    return TakeSubTable(std::move(name));
}

bool CLuaTable::GetIntKeys(std::vector<int>& keys) const
{
    if (!PushTable())
        return false;
    lua_pushnil(m_lua);
    while (lua_next(m_lua, -2) != 0) {
        lua_pop(m_lua, 1);
        if (lua_type(m_lua, -1) == LUA_TNUMBER)
            keys.push_back(FloatToInt(lua_tonumber(m_lua, -1)));
    }
    std::sort(keys.begin(), keys.end());
    return true;
}
