#include "ui/lua/Arguments.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <optional>
#include <string>

namespace {

class ArgumentsTest : public ::testing::Test {
protected:
    ArgumentsTest() : lua(luaL_newstate()) { luaL_openlibs(lua); }
    ~ArgumentsTest() override { lua_close(lua); }

    /// Pushes the value of a Lua expression as the only argument.
    void Push(const std::string& expression)
    {
        lua_settop(lua, 0);
        ASSERT_EQ(luaL_dostring(lua, ("return " + expression).c_str()), 0) << expression;
        lua_settop(lua, 1);
    }

    lua_State* lua;
};

struct Case {
    const char* expression;
    std::optional<std::int32_t> integer;
    std::optional<std::int64_t> integer64;
};

TEST_F(ArgumentsTest, ReadsWholeNumbersAndRefusesWhatHasNone)
{
    const Case cases[] = {
        {"1", 1, 1},
        {"0", 0, 0},
        {"-7", -7, -7},
        {"2.9", 2, 2},
        {"-2.9", -2, -2},
        {"-0.5", 0, 0},
        {"'12'", 12, 12},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483647", -2147483647, -2147483647},
        {"-2147483648", std::nullopt, -2147483648LL},
        {"2147483647.5", 2147483647, 2147483647},
        {"-2147483647.5", -2147483647, -2147483647},
        {"2147483648", std::nullopt, 2147483648LL},
        {"-2147483649", std::nullopt, -2147483649LL},
        {"9.2e18", std::nullopt, 9200000000000000000LL},
        {"-9.2e18", std::nullopt, -9200000000000000000LL},
        {"9.3e18", std::nullopt, std::nullopt},
        {"-9.3e18", std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"-9223372036854775808", std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"0/0", std::nullopt, std::nullopt},
        {"1/0", std::nullopt, std::nullopt},
        {"-1/0", std::nullopt, std::nullopt},
        {"'1e300'", std::nullopt, std::nullopt},
        {"nil", std::nullopt, std::nullopt},
        {"{}", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"'three'", std::nullopt, std::nullopt},
        {"string.rep('9', 100000)", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Push(c.expression);
        EXPECT_EQ(UiLuaInteger(lua, 1), c.integer) << c.expression;
        EXPECT_EQ(UiLuaInteger64(lua, 1), c.integer64) << c.expression;
        EXPECT_EQ(UiLuaIntegerOr(lua, 1, -5), c.integer.value_or(-5)) << c.expression;
    }
    lua_settop(lua, 0);
    EXPECT_EQ(UiLuaInteger(lua, 1), std::nullopt) << "a missing argument";
    EXPECT_EQ(UiLuaInteger(lua, 3), std::nullopt) << "one above the top";
}

TEST_F(ArgumentsTest, MakesPositionsZeroBasedWithoutWrapping)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"1", 0},
        {"3.7", 2},
        {"2147483647", 2147483646},
        {"0", -1},
        {"-1", -1},
        {"-2147483648", -1},
        {"-2147483649", -1},
        {"2147483648", -1},
        {"0/0", -1},
        {"-1/0", -1},
        {"-1e300", -1},
        {"nil", -1},
        {"{}", -1},
    };
    for (const auto& [expression, expected] : cases) {
        Push(expression);
        EXPECT_EQ(UiLuaZeroBased(lua, 1), expected) << expression;
    }
}

int CheckedInteger(lua_State* lua)
{
    lua_pushinteger(lua, UiLuaCheckInteger(lua, 1, -3));
    return 1;
}

TEST_F(ArgumentsTest, ACheckedArgumentRaisesForWhatIsNoNumber)
{
    lua_register(lua, "Checked", CheckedInteger);
    const std::pair<const char*, std::string> cases[] = {
        {"Checked(41.5)", "41"},
        {"Checked(0/0)", "-3"},
        {"Checked(-1e300)", "-3"},
        {"Checked(2147483648)", "-3"},
    };
    for (const auto& [call, expected] : cases) {
        ASSERT_EQ(luaL_dostring(lua, ("return tostring(" + std::string(call) + ")").c_str()), 0) << call;
        EXPECT_EQ(lua_tostring(lua, -1), expected) << call;
        lua_settop(lua, 0);
    }
    for (const char* call : {"Checked()", "Checked({})", "Checked('x')"}) {
        EXPECT_NE(luaL_dostring(lua, call), 0) << call;
        lua_settop(lua, 0);
    }
}

} // namespace
