#include "InterfaceFixture.h"

#include "game/interface/ErrorList.h"
#include "platform/files/FileSystem.h"
#include "support/TempFolder.h"

#include <lua.hpp>

namespace {

using testing::HasSubstr;

using SavedVariables = InterfaceFixture;

std::string ReadText(const std::string& path)
{
    const auto bytes = platform::ReadWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST_F(SavedVariables, AreWrittenAsLuaSource)
{
    manager->SetCharacterFolder("Ann");
    Run(R"(SaveVariables('Plain') SaveVariables(7) SaveVariables('Missing') SaveVariables('Nested')
           SaveVariablesPerCharacter('Plain')
           Plain = 'say "hi"\\\n'
           Nested = { [1] = 2.5, flag = false, deep = { callback = print } })");
    manager->WriteSaveVariables("SaveVariables.lua");
    // The order of a table's pairs is Lua's, so the nested table holds one entry of each kind at each level.
    // Each line ends in a carriage return and a line feed, also the one inside the quoted string.
    const std::string global = ReadText(UserFolder() + "/SaveVariables.lua");
    EXPECT_THAT(global, HasSubstr("Plain = \"say \\\"hi\\\"\\\\\\\r\n\"\r\n"));
    EXPECT_THAT(global, HasSubstr("Nested = {\r\n"));
    EXPECT_THAT(global, HasSubstr("\t[1] = 2.5,\r\n"));
    EXPECT_THAT(global, HasSubstr("\t[\"flag\"] = false,\r\n"));
    EXPECT_THAT(global, HasSubstr("\t[\"deep\"] = {\r\n\t\t\t},\r\n")) << "a function writes only its tabs";
    EXPECT_THAT(global, testing::Not(HasSubstr("Missing")));
    EXPECT_THAT(global, testing::Not(HasSubstr("7 =")));
    EXPECT_EQ(ReadText(UserFolder() + "/Ann/SaveVariables.lua"), "Plain = \"say \\\"hi\\\"\\\\\\\r\n\"\r\n");
    Run("before = Plain Plain = nil");
    manager->ReadSaveVariables("SaveVariables.lua");
    Run("same = tostring(Plain == before)");
    EXPECT_EQ(Text("same"), "true") << "the quote, the backslash and the line feed read back as they were";
}

TEST_F(SavedVariables, SkipWhatCannotBeReadBack)
{
    CErrorList::Create();
    Run(R"(SaveVariables('Loop') SaveVariables('Odd') SaveVariables('bad name = 1 x') SaveVariables('end')
           SaveVariables('After')
           Loop = { name = 'loop' } Loop.self = Loop
           Odd = { [true] = 1, [{}] = 2, kept = 3, [1/0] = 'far' }
           _G['bad name = 1 x'] = 1 _G['end'] = 2 After = 'yes')");
    manager->WriteSaveVariables("SaveVariables.lua");
    Run("Loop = nil Odd = nil After = nil");
    manager->ReadSaveVariables("SaveVariables.lua");
    Run("loopName = Loop.name hasSelf = tostring(Loop.self) kept = Odd.kept far = Odd[1/0]");
    EXPECT_EQ(Text("loopName"), "loop");
    EXPECT_EQ(Text("hasSelf"), "nil");
    EXPECT_EQ(Number("kept"), 3);
    EXPECT_EQ(Text("far"), "far");
    EXPECT_EQ(Text("After"), "yes");
    EXPECT_TRUE(output.Contains("bad name = 1 x cannot be saved"));
    CErrorList::Destroy();
}

TEST_F(SavedVariables, AVariableWhoseWriterFailsIsLeftOutWholeAndTheRestAreWritten)
{
    CErrorList::Create();
    // The writer fails half way through the variable: a script has made 13 impossible to write.
    Run(R"(SaveVariables('Before') SaveVariables('Deep') SaveVariables('Later')
           Before = 1 Later = 'yes' Deep = { first = { 13 } }
           local plain = tostring
           tostring = function(value) if value == 13 then error('thirteen') end return plain(value) end)");
    manager->WriteSaveVariables("SaveVariables.lua");
    const std::string text = ReadText(UserFolder() + "/SaveVariables.lua");
    EXPECT_EQ(text, "Before = 1\r\nLater = \"yes\"\r\n");
    EXPECT_TRUE(output.Contains("Deep cannot be saved"));
    Run("SaveVariables('Other') Other = 2");
    manager->WriteSaveVariables("SaveVariables.lua");
    EXPECT_THAT(ReadText(UserFolder() + "/SaveVariables.lua"), HasSubstr("Other = 2\r\n")) << "no file is left open";
    CErrorList::Destroy();
}

TEST_F(SavedVariables, ABrokenFileLeavesTheDefaults)
{
    platform::CreateFolders(UserFolder());
    platform::ReplaceFile(UserFolder() + "/SaveVariables.lua", std::string_view("Value = 1\nValue = = 2\n"));
    Run("Value = 'default'");
    manager->ReadSaveVariables("SaveVariables.lua");
    EXPECT_EQ(Text("Value"), "default");
}

TEST_F(SavedVariables, WithoutACharacterOnlyTheUsersFileIsWritten)
{
    Run("SaveVariablesPerCharacter('Mine') Mine = 1 SaveVariables('Ours') Ours = 2");
    manager->WriteSaveVariables("SaveVariables.lua");
    EXPECT_EQ(ReadText(UserFolder() + "/SaveVariables.lua"), "Ours = 2\r\n");
    EXPECT_EQ(platform::ListFolder(UserFolder()).size(), 1u);
}

TEST_F(SavedVariables, WithoutAUserFolderNoneAreReadOrWrittenInTheWorkingFolder)
{
    // As with no documents folder: the manager has no user folder.
    InTempFolder here;
    here.Write("SaveVariables.lua", "Planted = 'ran'");
    const InterfaceWindowTable none{};
    InterfaceManager bare(engine.Resources().GetRootPath(), nullptr, none);
    ASSERT_EQ(bare.GetUserFolder(), "");

    bare.ReadSaveVariables("SaveVariables.lua");
    lua_getglobal(bare.GetLuaState(), "Planted");
    EXPECT_TRUE(lua_isnil(bare.GetLuaState(), -1)) << "a file that anybody could leave in the working folder is run";
    lua_pop(bare.GetLuaState(), 1);
    bare.WriteSaveVariables("SaveVariables.lua");
    EXPECT_EQ(ReadText(here.Path("SaveVariables.lua")), "Planted = 'ran'");
}

} // namespace
