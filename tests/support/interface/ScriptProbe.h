#pragma once

// What the interface tests ask of the one Lua state: what a listener frame wrote down, what an expression returns,
// and a world interface loaded as entering the world loads it.

#include "game/interface/InterfaceManager.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <string_view>

/// The text of the global, which then becomes nil; empty when it held none. A listener frame's handler appends to
/// "heard" what it hears, so each look gives what was heard since the last.
inline std::string TakeGlobalText(lua_State* lua, const char* name = "heard")
{
    lua_getglobal(lua, name);
    const char* value = lua_tostring(lua, -1);
    std::string text = value != nullptr ? value : "";
    lua_pop(lua, 1);
    lua_pushnil(lua);
    lua_setglobal(lua, name);
    return text;
}

/// Runs the expression list and gives what it returns, each value through tostring and joined by blanks; the error
/// after "error: " when it fails.
inline std::string CallLua(lua_State* lua, const std::string& text)
{
    const std::string chunk = "return (function(...) local s = {} for i = 1, select('#', ...) do "
                              "s[i] = tostring((select(i, ...))) end return table.concat(s, ' ') end)(" +
                              text + ")";
    if (luaL_dostring(lua, chunk.c_str()) != 0) {
        std::string error = lua_tostring(lua, -1);
        lua_pop(lua, 1);
        return "error: " + error;
    }
    std::string result = lua_tostring(lua, -1);
    lua_pop(lua, 1);
    return result;
}

/// The layout of a frame "Listener" that registers for the events, named in one text and parted by blanks, and
/// runs the handler for each, with `event` and the `arg` globals set.
inline std::string ListenerLayout(std::string_view events, std::string_view onEvent)
{
    return R"(<Ui><Frame name="Listener"><Scripts>
  <OnLoad>for name in string.gmatch(")" +
           std::string(events) + R"(", "%S+") do this:RegisterEvent(name) end</OnLoad>
  <OnEvent>)" +
           std::string(onEvent) +
           R"(</OnEvent>
</Scripts></Frame></Ui>)";
}

/// The world interface with all its files and the saved variables, in world mode.
inline void LoadWorldInterface(InterfaceManager& manager)
{
    EXPECT_TRUE(manager.LoadWorldUi());
    manager.SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && manager.LoadNextFiles() < 1.0f; ++step) {
    }
    EXPECT_TRUE(manager.LoadVariables());
}
