#include "InterfaceFixture.h"

#include "game/interface/ErrorList.h"
#include "sample/interface/Showcase.h"
#include "ui/widgets/Input.h"
#include "ui/widgets/Layout.h"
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

TEST_F(AddOns, TheShowcaseCountsItsPressesAndEachCharactersVisitsAcrossRestarts)
{
    for (const auto& file : sample::interface::ShowcaseFiles())
        AddFile(file.name, file.text);
    // The mouse as the shell hands it over, frame by frame: over the button, down, and up again.
    const auto press = [this] {
        Update();
        const CUiLayout* button = manager->GetWorldUi()->FindObject("ShowcaseButton");
        ASSERT_NE(button, nullptr);
        const CSkVector2 middle = button->GetPos() + button->GetRealSize() * 0.5f;
        UiInputSnapshot snapshot;
        snapshot.position = {int(middle.x), int(middle.y)};
        for (const bool down : {false, true, false}) {
            snapshot.buttons[0] = down;
            manager->Update(0.05f, snapshot);
        }
    };

    EnterWorld("Ann");
    EXPECT_EQ(Number("Showcase_Visits"), 1);
    press();
    press();
    EXPECT_EQ(Number("Showcase_Presses"), 2);
    manager->LeaveWorld();
    Start();
    EnterWorld("Ann");
    EXPECT_EQ(Number("Showcase_Visits"), 2);
    press();
    EXPECT_EQ(Number("Showcase_Presses"), 3);
    manager->LeaveWorld();
    Start();
    EnterWorld("Bob");
    EXPECT_EQ(Number("Showcase_Visits"), 1) << "each character has its own";
    EXPECT_EQ(Number("Showcase_Presses"), 3) << "the presses are everyone's";
}

TEST_F(AddOns, TheShowcaseWithItsLayoutCutShortAndAFaultInItsScriptIsReportedAndTheOthersStillLoad)
{
    CErrorList::Create();
    for (const auto& file : sample::interface::ShowcaseFiles()) {
        std::string text = file.text;
        if (file.name.ends_with(".xml"))
            text.resize(text.size() / 2);
        else if (file.name.ends_with(".lua"))
            text += "\nShowcase_Broken = nil .. 'x'\n";
        AddFile(file.name, text);
    }
    AddFile("Interface/AddOns/Zebra/Zebra.toc", "Zebra.lua\n");
    AddFile("Interface/AddOns/Zebra/Zebra.lua", "zebra = 'yes'");
    const std::string script = sample::interface::ShowcaseFiles()[1].text;
    const auto lines = std::count(script.begin(), script.end(), '\n');

    EnterWorld();
    EXPECT_EQ(Text("zebra"), "yes");
    EXPECT_EQ(manager->GetWorldUi()->FindObject("ShowcaseWindow"), nullptr) << "nothing of the cut layout";
    EXPECT_TRUE(output.Contains("AddOns\\Showcase\\Showcase.lua:" + std::to_string(lines + 2) + ":"));
    bool xmlReported = false;
    for (const std::string& line : output.Lines())
        xmlReported = xmlReported || (line.find("AddOns\\Showcase\\Showcase.xml") != std::string::npos &&
                                      line.find("line ") != std::string::npos);
    EXPECT_TRUE(xmlReported) << "the layout's fault names its file and line";
    CErrorList::Destroy();
}

} // namespace
