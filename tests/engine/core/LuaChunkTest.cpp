#include "engine/core/LuaChunk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <lua.hpp>

namespace {

using testing::HasSubstr;

class LuaChunk : public testing::Test {
protected:
    LuaChunk() { SkLua_OpenScriptLibraries(lua); }
    ~LuaChunk() override { lua_close(lua); }

    /// Runs text as the client runs a file and answers the error, or "" when it ran.
    std::string Run(std::string_view text, const char* name = "@Interface/Test.lua")
    {
        if (SkLua_LoadText(lua, text, name) != 0 || SkLua_ProtectedCall(lua, 0, 0) != 0) {
            std::string message = lua_tostring(lua, -1) ? lua_tostring(lua, -1) : "?";
            lua_pop(lua, 1);
            return message;
        }
        return {};
    }
    std::string Global(const char* name)
    {
        lua_getglobal(lua, name);
        std::string value = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : luaL_typename(lua, -1);
        lua_pop(lua, 1);
        return value;
    }

    lua_State* lua = luaL_newstate();
};

/// A chunk of the interpreter's own bytecode, as string.dump makes it.
std::string DumpedChunk(lua_State* lua)
{
    luaL_loadstring(lua, "ran = 'dumped'");
    std::string bytes;
    lua_dump(
        lua,
        [](lua_State*, const void* data, std::size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_pop(lua, 1);
    return bytes;
}

TEST_F(LuaChunk, PrecompiledChunksAreRefusedByTheLoaderAndByLoadAndLoadstring)
{
    const std::string dumped = DumpedChunk(lua);
    ASSERT_EQ(dumped.front(), '\x1b');
    EXPECT_EQ(Run(dumped, "@Interface/AddOns/Evil/Evil.lua"),
              "Interface/AddOns/Evil/Evil.lua: precompiled chunks are not accepted");
    EXPECT_EQ(Global("ran"), "nil");

    lua_pushlstring(lua, dumped.data(), dumped.size());
    lua_setglobal(lua, "dumped");
    EXPECT_EQ(Run(R"(
        local f, message = loadstring(dumped, "=evil")
        fromString = message
        local f2 = loadstring(string.dump(function() ran = 'dump' end))
        dumpRan = tostring(f2)
        local given = false
        local f3, message3 = load(function() if given then return nil end given = true return dumped end, "=pieces")
        fromLoad = message3
        local pieces = { "\27", "Lua" }
        local f4, message4 = load(function() return table.remove(pieces, 1) end)
        fromSplit = message4
    )"),
              "");
    EXPECT_EQ(Global("fromString"), "evil: precompiled chunks are not accepted");
    EXPECT_EQ(Global("dumpRan"), "nil");
    EXPECT_EQ(Global("fromLoad"), "pieces: precompiled chunks are not accepted");
    EXPECT_EQ(Global("fromSplit"), "(load): precompiled chunks are not accepted") << "a mark split over two pieces";
    EXPECT_EQ(Global("ran"), "nil");
    // Plain source still loads through both, and the chunk name shows in its errors.
    lua_pushliteral(lua, "return 3");
    lua_setglobal(lua, "plain");
    EXPECT_EQ(Run("good = loadstring('return 7')() + load(function() local p = plain plain = nil return p end)()"), "");
    EXPECT_EQ(Global("good"), "10");
    EXPECT_THAT(Run("x = = 1", "@Interface/Broken.lua"), HasSubstr("Interface/Broken.lua:1:"));
}

TEST_F(LuaChunk, ScriptsGetNoFilesProcessesOrModules)
{
    EXPECT_EQ(Run("kinds = type(dofile) .. type(loadfile) .. type(io) .. type(os) .. type(package) .. type(debug) .. "
                  "type(require) .. type(string.format) .. type(table.insert) .. type(math.floor) .. type(coroutine)"),
              "");
    EXPECT_EQ(Global("kinds"), "nilnilnilnilnilnilnilfunctionfunctionfunctiontable");
}

TEST_F(LuaChunk, AScriptThatRunsTooLongIsStoppedAndTheNextOneRuns)
{
    const auto previous = SkLua_SetRunLimit(std::chrono::milliseconds(50));
    // pcall inside the script does not let it go on: the stop is raised again at each check.
    for (const char* endless :
         {"while true do end", "while true do pcall(function() while true do end end) end",
          "local c = coroutine.wrap(function() while true do end end) c()",
          "coroutine.wrap(function() while true do pcall(function() while true do end end) end end)()"}) {
        SCOPED_TRACE(endless);
        EXPECT_THAT(Run(endless, "@Interface/Loop.lua"), HasSubstr("the script ran longer than 50 ms and was stopped"));
    }
    EXPECT_THAT(Run("local n = 0 for i = 1, 100000 do n = n + i end total = n"), "");
    EXPECT_EQ(Global("total"), "5000050000");
    // Nor can a script leave an endless finaliser behind for the collector to run after the script has returned.
    EXPECT_THAT(Run("local p = newproxy(true) getmetatable(p).__gc = function() while true do end end"),
                HasSubstr("newproxy"));
    lua_gc(lua, LUA_GCCOLLECT, 0);
    SkLua_SetRunLimit(previous);
}

} // namespace
