#include "ui/lua/LuaTable.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

class LuaTables : public testing::Test {
protected:
    ~LuaTables() override { lua_close(lua); }

    /// A table made by Lua text, on top of the stack.
    CLuaTable FromText(const char* text, const char* name)
    {
        EXPECT_EQ(luaL_dostring(lua, text), 0);
        return CLuaTable(lua, name);
    }

    lua_State* lua = luaL_newstate();
};

TEST_F(LuaTables, ReadTypedValuesWithoutConverting)
{
    CLuaTable table = FromText("return { x = '5', n = 7.9, s = 'text', [3] = true }", "t");
    ASSERT_TRUE(table.IsValid());
    EXPECT_EQ(table.GetInt("x", 7), 7) << "a string is no number";
    EXPECT_EQ(table.GetInt("n"), 7);
    EXPECT_EQ(table.GetString("n", "none"), "none") << "a number is no string";
    EXPECT_EQ(table.GetString("s"), "text");
    EXPECT_EQ(table.GetTypeByIndex(3), LUA_TBOOLEAN);
    EXPECT_EQ(table.GetTypeByIndex(4), -1);
    table.SetNumber("written", 12);
    EXPECT_EQ(table.GetInt("written"), 12);
}

TEST_F(LuaTables, MakeMissingSubTablesAndSortIntegerKeys)
{
    CLuaTable table = FromText("return { [10] = 1, [2] = 2, c = 3 }", "root");
    CLuaTable third = table.GetSubTable(3);
    EXPECT_TRUE(third.IsValid());
    EXPECT_EQ(third.GetName(), "root[3]");
    EXPECT_EQ(table.GetTypeByIndex(3), LUA_TTABLE) << "made in place";
    CLuaTable named = table.GetSubTable("inner");
    EXPECT_EQ(named.GetName(), "root.inner");
    named.SetNumber("deep", 4);

    std::vector<int> keys;
    ASSERT_TRUE(table.GetIntKeys(keys));
    EXPECT_EQ(keys, (std::vector<int>{2, 3, 10}));
    EXPECT_EQ(table.GetSubTable("inner").GetInt("deep"), 4);
}

TEST_F(LuaTables, StartFromANewTableWhenTheTopIsNone)
{
    lua_pushnumber(lua, 1);
    CLuaTable table(lua, "fresh");
    EXPECT_TRUE(table.IsValid());
    EXPECT_EQ(table.GetInt("anything", -1), -1);
    EXPECT_EQ(lua_gettop(lua), 1) << "the table alone: the number went with the first push";

    // Two tables used in turn push their own each time.
    CLuaTable other = FromText("return { v = 2 }", "other");
    table.SetNumber("v", 1);
    EXPECT_EQ(other.GetInt("v"), 2);
    EXPECT_EQ(table.GetInt("v"), 1);

    CLuaTable copy(table);
    EXPECT_EQ(copy.GetInt("v"), 1) << "the copy refers to the same table";
    copy.SetNumber("v", 3);
    EXPECT_EQ(table.GetInt("v"), 3);
}

} // namespace
