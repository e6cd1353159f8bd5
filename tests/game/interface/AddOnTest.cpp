#include "InterfaceFixture.h"

#include "game/interface/ErrorList.h"
#include "ui/widgets/Ui.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using AddOns = InterfaceFixture;

TEST_F(AddOns, LoadInAnyLetterCaseAndKeepTheirVariablesAcrossARestart)
{
    AddFile("Interface/WorldXml/worldxml.toc", "Base.lua\n");
    AddFile("Interface/WorldXml/Base.lua", "order = (order or '') .. 'base '");
    // Spelled as a user might, not as the client names the folder.
    AddFile("Interface/addons/Counter/counter.TOC", "## Title: Counter\n$root\\Interface\\Common.lua\nCounter.xml\n");
    AddFile("Interface/Common.lua", "order = (order or '') .. 'common '");
    AddFile("Interface/addons/Counter/Counter.xml", R"(<Ui>
  <Script file="Counter.lua"/>
  <Frame name="CounterFrame"><Scripts><OnLoad>order = order .. 'frame '</OnLoad></Scripts></Frame>
</Ui>)");
    AddFile("Interface/addons/Counter/Counter.lua",
            "SaveVariables('CounterTotal') SaveVariablesPerCharacter('CounterMine') "
            "order = order .. 'counter '");

    EnterWorld();
    EXPECT_EQ(Text("order"), "base common counter frame ");
    EXPECT_NE(manager->GetWorldUi()->FindObject("CounterFrame"), nullptr);
    Run("CounterTotal = { runs = 1, names = { 'first', \"qu\\\"o\\\\te\\nline\" } } CounterMine = 42");

    manager->LeaveWorld();
    manager->SetMode(InterfaceManager::Mode::Login);
    Start();
    EnterWorld();
    EXPECT_EQ(Number("CounterMine"), 42);
    Run("runs = CounterTotal.runs second = CounterTotal.names[2]");
    EXPECT_EQ(Number("runs"), 1);
    EXPECT_EQ(Text("second"), "qu\"o\\te\nline");

    // Another character has its own.
    manager->LeaveWorld();
    Start();
    EnterWorld("Bob");
    EXPECT_EQ(Text("CounterMine"), "<nil>");
    EXPECT_EQ(Text("second"), "<nil>");
    Run("second = CounterTotal.names[2]");
    EXPECT_EQ(Text("second"), "qu\"o\\te\nline");
}

TEST_F(AddOns, WithBrokenXmlOrALuaErrorAreReportedWithFileAndLineAndTheOthersStillLoad)
{
    CErrorList::Create();
    AddFile("Interface/AddOns/Broken/Broken.toc", "Broken.xml\nLate.lua\n");
    AddFile("Interface/AddOns/Broken/Broken.xml", "<Ui>\n  <Frame name=\"Half\">\n</Ui>\n");
    AddFile("Interface/AddOns/Broken/Late.lua", "late = 'yes'");
    AddFile("Interface/AddOns/Faulty/Faulty.toc", "Faulty.lua\n");
    AddFile("Interface/AddOns/Faulty/Faulty.lua", "first = 1\n\nlocal x = nil + 1\n");
    AddFile("Interface/AddOns/Fine/Fine.toc", "Fine.lua\n");
    AddFile("Interface/AddOns/Fine/Fine.lua", "fine = 'yes'");

    EnterWorld();
    EXPECT_EQ(Text("fine"), "yes");
    EXPECT_EQ(Text("late"), "yes");
    EXPECT_EQ(Number("first"), 1);
    EXPECT_TRUE(output.Contains("AddOns\\Broken\\Broken.xml")) << "XML errors name their file";
    EXPECT_TRUE(output.Contains("AddOns\\Faulty\\Faulty.lua:3:")) << "Lua errors name their file and line";
    CErrorList::Destroy();
}

} // namespace
