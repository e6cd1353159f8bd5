#include "InterfaceFixture.h"

#include "engine/core/LuaChunk.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "ui/lua/Scripts.h"

#include <lua.hpp>

namespace {

using testing::HasSubstr;

using ScriptSandbox = InterfaceFixture;

void WriteText(const std::string& path, std::string_view text)
{
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFile(path, text);
}

TEST_F(ScriptSandbox, ScriptsReadNoFilesAndLoadNoBytecode)
{
    const std::string secret = documents.Path("secret.lua");
    WriteText(secret, "stolen = 'yes'");
    lua_State* lua = manager->GetLuaState();
    lua_pushstring(lua, secret.c_str());
    lua_setglobal(lua, "secretPath");
    Run("readers = type(dofile) .. type(loadfile) .. type(io) .. type(os) .. type(require)");
    EXPECT_EQ(Text("readers"), "nilnilnilnilnil");
    EXPECT_TRUE(UiLuaRun(lua, "dofile(secretPath)", "Interface/AddOns/Evil/Evil.lua"));
    EXPECT_EQ(Text("stolen"), "<nil>");

    // The same chunk through each way that the interface runs text.
    Run("dumped = string.dump(function() ran = (ran or '') .. 'x' end)");
    Run("fromString = select(2, loadstring(dumped))");
    EXPECT_THAT(Text("fromString"), HasSubstr("precompiled chunks are not accepted"));
    Run("RunScript(dumped)");
    lua_getglobal(lua, "dumped");
    std::size_t length = 0;
    const char* bytes = lua_tolstring(lua, -1, &length);
    const std::string dumped(bytes, length);
    lua_pop(lua, 1);
    const auto error = UiLuaRun(lua, dumped, "Interface/AddOns/Evil/Evil.lua");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "Interface/AddOns/Evil/Evil.lua: precompiled chunks are not accepted");
    WriteText(UserFolder() + "/SaveVariables.lua", dumped);
    Run("SaveVariables('ran')");
    manager->ReadSaveVariables("SaveVariables.lua");
    EXPECT_EQ(Text("ran"), "<nil>");
    EXPECT_TRUE(output.Contains("precompiled chunks are not accepted"));
}

TEST_F(ScriptSandbox, ASavedVariablesFileCallsNothingAndGivesOnlyTheNamesAskedForAsData)
{
    Run(R"(SaveVariables('Options') SaveVariables('Flag') SaveVariables('Text') SaveVariables('Called')
           SaveVariables('Shared') SaveVariablesPerCharacter('Mine')
           Flag = 'default' Trap = 'kept')");
    WriteText(UserFolder() + "/SaveVariables.lua", R"(
Options = { size = 3, [1] = "one", nested = { on = true }, run = function() end, [true] = 2 }
Text = ("x"):rep(3)
)");
    manager->ReadSaveVariables("SaveVariables.lua");
    EXPECT_EQ(Text("Text"), "<nil>") << "texts lend the file no methods";
    Run("size = Options.size one = Options[1] on = tostring(Options.nested.on) run = type(Options.run) "
        "yes = Options[true]");
    EXPECT_EQ(Number("size"), 3) << "what was set before the error still counts";
    EXPECT_EQ(Text("one"), "one");
    EXPECT_EQ(Text("on"), "true");
    EXPECT_EQ(Text("run"), "nil") << "a function is no data";
    EXPECT_EQ(Number("yes"), 2);

    WriteText(UserFolder() + "/SaveVariables.lua", R"(
Called = (print == nil and SaveVariables == nil and _G == nil and string == nil) and 'none' or 'some'
Trap = 'overwritten'
Mine = 'not asked for in this file'
Shared = { } Shared.self = Shared Shared.twin = { Shared }
Flag = (1/0) > 0
)");
    manager->ReadSaveVariables("SaveVariables.lua");
    EXPECT_EQ(Text("Called"), "none") << "the file sees no globals";
    EXPECT_EQ(Text("Trap"), "kept") << "a name nobody asked for is left alone";
    EXPECT_EQ(Text("Mine"), "<nil>") << "asked for in the character's file only";
    Run("same = tostring(Shared.self == Shared and Shared.twin[1] == Shared) flag = tostring(Flag)");
    EXPECT_EQ(Text("same"), "true");
    EXPECT_EQ(Text("flag"), "true");
    Run("methods = ('ab'):upper()");
    EXPECT_EQ(Text("methods"), "AB") << "the methods of texts are back";

    // A file that never ends is stopped, and what it set before is still taken.
    const auto previous = SkLua_SetRunLimit(std::chrono::milliseconds(50));
    WriteText(UserFolder() + "/SaveVariables.lua", "Flag = 'looped' while true do end");
    manager->ReadSaveVariables("SaveVariables.lua");
    SkLua_SetRunLimit(previous);
    EXPECT_EQ(Text("Flag"), "looped");
    EXPECT_TRUE(output.Contains("the script ran longer than"));
}

} // namespace
