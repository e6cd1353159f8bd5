#include "InterfaceFixture.h"

#include "game/interface/ErrorList.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/window/Message.h"
#include "support/gamedata/GameDataFolder.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Manager = InterfaceFixture;

TEST_F(Manager, ScriptsGetOnlyTheHarmlessLibraries)
{
    Run("names = type(string.format) .. type(table.insert) .. type(math.floor) .. type(coroutine.create) .. "
        "type(io) .. type(os) .. type(require) .. type(debug)");
    EXPECT_EQ(Text("names"), "functionfunctionfunctionfunctionnilnilnilnil");
}

TEST_F(Manager, TextPrefersAGlobalThenTheStringTableThenTheKey)
{
    Run("GREETING = 'hello' COUNT = 3 a = TEXT('GREETING') b = TEXT('COUNT') c = TEXT('NO_SUCH_KEY')");
    EXPECT_EQ(Text("a"), "hello");
    EXPECT_EQ(Text("b"), "3");
    EXPECT_EQ(Text("c"), "NO_SUCH_KEY");
    EXPECT_TRUE(UiLuaRun(manager->GetLuaState(), "TEXT()")) << "the key is required";
}

TEST_F(Manager, ScriptErrorsReachTheWorldScriptsButNotForEver)
{
    AddFile("Interface/WorldXml/worldxml.toc", "Errors.xml\n");
    AddFile("Interface/WorldXml/Errors.xml", R"(<Ui><Frame name="Catcher">
  <Scripts>
    <OnLoad>this:RegisterEvent("SCRIPT_RUNTIME_ERROR")</OnLoad>
    <OnEvent>seen = (seen or 0) + 1 last = arg1 if fail then error("again") end</OnEvent>
  </Scripts></Frame></Ui>)");
    EnterWorld();
    Run("RunScript('x = = 1')");
    EXPECT_EQ(Number("seen"), 1);
    EXPECT_THAT(Text("last"), HasSubstr("unexpected symbol near '='"));
    Run("err_output('told')");
    EXPECT_EQ(Text("last"), "told");
    Run("fail = true RunScript('error(\"first\")')");
    EXPECT_EQ(Number("seen"), 3) << "the handler's own error is listed, not raised again";
    EXPECT_TRUE(UiLuaRun(manager->GetLuaState(), "err_output({})")) << "a table must be a widget's";
}

TEST_F(Manager, CreatedComponentsLoadAtTheNextUpdate)
{
    AddFile("Interface/WorldXml/worldxml.toc", "Templates.xml\nMake.lua\n");
    AddFile("Interface/WorldXml/Templates.xml", R"(<Ui><Frame name="MadeTemplate" virtual="true">
  <Scripts><OnLoad>loaded = (loaded or 0) + 1</OnLoad></Scripts></Frame></Ui>)");
    AddFile("Interface/WorldXml/Make.lua", R"(
        frame = CreateUIComponent("Frame", "Made", "", "MadeTemplate")
        same = tostring(CreateUIComponent("Frame", "Made") == frame)
        list = tostring((CreateUIComponent("ListBox", "NoList")))
        text = CreateUIComponent("FontString", "Label", "Made", nil, 4)
        onText = tostring((CreateUIComponent("Frame", "Inner", "Label")))
        early = tostring(loaded))");
    EnterWorld();
    EXPECT_EQ(Text("same"), "true");
    EXPECT_EQ(Text("list"), "nil");
    EXPECT_EQ(Text("onText"), "nil") << "a region cannot hold a frame";
    EXPECT_EQ(Text("early"), "nil") << "OnLoad waits for the update";
    CUiLayout* made = manager->GetWorldUi()->FindObject("Made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetAnchorCount(), 1u);
    CUiLayout* label = manager->GetWorldUi()->FindObject("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParent(), made);
    Update();
    EXPECT_EQ(Number("loaded"), 1);
    Update();
    EXPECT_EQ(Number("loaded"), 1);
    manager->LeaveWorld();
    Run("late = tostring((CreateUIComponent('Frame', 'Later')))");
    EXPECT_EQ(Text("late"), "nil") << "not without a world interface";
}

TEST_F(Manager, AFrameMadeBeforeAReloadIsNotTouchedAfterIt)
{
    EnterWorld();
    Run("CreateUIComponent('Frame', 'Doomed')");
    manager->ReloadUi();
    Update(0.6f);
    EXPECT_EQ(manager->GetWorldUi()->FindObject("Doomed"), nullptr);
    Update();
}

TEST_F(Manager, AReloadWaitsHalfASecondAndItsUpdateDoesNothingElse)
{
    EnterWorld();
    Run("SaveVariables('kept') kept = 'before'");
    manager->ReloadUi();
    EXPECT_TRUE(manager->IsReloadPending());
    EXPECT_FALSE(manager->AreVariablesLoaded());
    RecordingWindow::log.clear();
    Update(0.3f);
    Run("kept = 'changed'");
    manager->ReloadUi();
    EXPECT_FLOAT_EQ(manager->GetReloadCountdown(), 0.5f) << "a second request starts the countdown again";
    Update(0.3f);
    Update(0.2f);
    EXPECT_NE(manager->GetWorldUi()->GetXmlLoader(), nullptr) << "the world interface was built again";
    EXPECT_THAT(RecordingWindow::log,
                ElementsAre("1 update", "2 update", "1 save settings", "2 save settings", "1 update", "2 update",
                            "1 leave world", "2 leave world", "1 load world", "2 load world"));
    RecordingWindow::log.clear();
    Run("kept = nil");
    ASSERT_TRUE(manager->LoadVariables());
    EXPECT_EQ(Text("kept"), "changed");
    EXPECT_THAT(RecordingWindow::log, ElementsAre("1 reloaded", "2 reloaded", "1 load settings", "2 load settings"));
}

TEST_F(Manager, LeavingTheWorldDuringAReloadBuildsNoWorldInterfaceAfterwards)
{
    EnterWorld();
    manager->ReloadUi();
    Update(0.2f);
    manager->LeaveWorld();
    manager->SetMode(InterfaceManager::Mode::Login);
    RecordingWindow::log.clear();
    Update(0.4f);
    EXPECT_EQ(manager->GetWorldUi(), nullptr);
    EXPECT_FLOAT_EQ(manager->GetReloadCountdown(), 0.0f);
    EXPECT_THAT(RecordingWindow::log, testing::IsEmpty()) << "login mode updates no world window";
}

TEST_F(Manager, VariablesLoadOnlyAtTheEndOfAWorldLoad)
{
    EXPECT_FALSE(manager->LoadVariables()) << "no world interface";
    EnterWorld();
    EXPECT_TRUE(manager->AreVariablesLoaded());
    EXPECT_FALSE(manager->LoadVariables()) << "its loader is gone";
    manager->LeaveWorld();
    EXPECT_FALSE(manager->AreVariablesLoaded());
}

TEST_F(Manager, TheCommaOfTheScriptsGroupsTheDatabasesDigitsOnceTheVariablesLoad)
{
    const GameDataFolder data(sample::MakeSampleGameData());
    ObjectDataClass& database = *ObjectDataClass::GetInstance();
    database.SetThousandsSeparator(",");
    Run("COMMA = '.'");
    EXPECT_EQ(database.FormatThousands(1234567), "1,234,567");
    EnterWorld();
    EXPECT_EQ(database.FormatThousands(1234567), "1.234.567");
}

TEST_F(Manager, WindowsSaveTheirClientDataWhenTheirDelayRunsOut)
{
    EnterWorld();
    CInterfaceBase& first = *manager->GetWorldWindows()[0];
    first.ScheduleClientDataSave(2.0f);
    first.ScheduleClientDataSave(5.0f);
    EXPECT_EQ(first.GetClientDataSaveDelay(), 2.0f) << "a later request never puts a save off";
    first.ScheduleClientDataSave(1.0f);
    EXPECT_EQ(first.GetClientDataSaveDelay(), 1.0f);
    RecordingWindow::log.clear();
    Update(0.6f);
    EXPECT_FLOAT_EQ(first.GetClientDataSaveDelay(), 0.4f);
    Update(0.6f);
    EXPECT_EQ(first.GetClientDataSaveDelay(), 0.0f);
    EXPECT_THAT(RecordingWindow::log, ElementsAre("1 update", "2 update", "1 update", "1 save data", "2 update"));

    CInterfaceBase& second = *manager->GetWorldWindows()[1];
    second.ScheduleClientDataSave(3.0f);
    RecordingWindow::log.clear();
    manager->FlushClientDataSaves();
    EXPECT_THAT(RecordingWindow::log, ElementsAre("2 save data"));
    second.ScheduleClientDataSave(3.0f);
    second.ScheduleClientDataSave(0.0f);
    EXPECT_EQ(second.GetClientDataSaveDelay(), 0.0f);
}

TEST_F(Manager, ClientDataGoesToEveryWorldWindowInKeyOrder)
{
    manager->StoreClientData(12, 3, reinterpret_cast<const std::uint8_t*>("old"));
    manager->StoreClientData(12, 3, reinterpret_cast<const std::uint8_t*>("new"));
    manager->StoreClientData(11, 2, reinterpret_cast<const std::uint8_t*>("ab"));
    manager->StoreClientData(13, 2, reinterpret_cast<const std::uint8_t*>("xy"));
    manager->StoreClientData(13, 0, nullptr);
    RecordingWindow::log.clear();
    manager->DeliverClientData();
    EXPECT_THAT(RecordingWindow::log, ElementsAre("1 data 11 ab", "2 data 11 ab", "1 data 12 new", "2 data 12 new"));
    manager->LeaveWorld();
    EXPECT_EQ(manager->GetClientData(11), nullptr);
}

TEST_F(Manager, RoutesWindowMessagesByMode)
{
    const auto keyUp = platform::MessageId::KeyUp;
    EXPECT_FALSE(manager->HandleWindowMessage(keyUp, 'A', 0)) << "no interface in mode 0";
    manager->CreateLoginUi(800, 600);
    manager->SetMode(InterfaceManager::Mode::Login);
    EXPECT_FALSE(manager->HandleWindowMessage(keyUp, 'A', static_cast<std::intptr_t>(0x80000000)));
    EXPECT_EQ(manager->GetActiveUi(), manager->GetLoginUi());
    EXPECT_NE(manager->GetActiveInputState(), nullptr);
}

TEST_F(Manager, TheMouseOverTheErrorListDoesNotReachTheWidgetsBelow)
{
    AddFile("Interface/WorldXml/worldxml.toc", "Under.xml\n");
    AddFile("Interface/WorldXml/Under.xml", R"(<Ui><Frame name="Under" enableMouse="true">
  <Size><AbsDimension x="200" y="200"/></Size><Anchors><Anchor point="TOPLEFT"/></Anchors>
  <Scripts><OnMouseDown>downs = (downs or 0) + 1</OnMouseDown></Scripts></Frame></Ui>)");
    EnterWorld();
    CErrorList& list = CErrorList::Create();
    list.SetDebugMessages(true);
    list.MoveTo(0, 0);
    list.Resize(100, 100);
    const auto click = [this](int x, int y) {
        UiInputSnapshot snapshot;
        snapshot.position = {x, y};
        for (const bool down : {false, true, false}) {
            snapshot.buttons[0] = down;
            manager->Update(0.05f, snapshot);
        }
    };
    list.Show();
    click(50, 50);
    EXPECT_EQ(Number("downs"), 0) << "under the list";
    click(150, 150);
    EXPECT_EQ(Number("downs"), 1) << "beside it";
    list.Hide();
    click(50, 50);
    EXPECT_EQ(Number("downs"), 2) << "once it is hidden";
    CErrorList::Destroy();
}

TEST_F(Manager, KeyReleasesForTheKeyBindings)
{
    struct Case {
        std::uintptr_t key;
        bool shift, control, alt;
        std::optional<std::uint32_t> code;
    };
    const Case cases[] = {
        {9, false, true, false, 0x20009},     {9, false, false, false, std::nullopt},
        {44, false, false, false, 44},        {44, true, false, true, 44 + 0x10000 + 0x40000},
        {44, true, true, true, 44 + 0x70000}, {'A', false, true, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterfaceKeyReleaseCode(c.key, c.shift, c.control, c.alt), c.code) << c.key;
}

TEST_F(Manager, ScalesOnlyTheWorldInterface)
{
    manager->CreateLoginUi(800, 600);
    EnterWorld();
    manager->SetUiScale(2.0f);
    EXPECT_EQ(manager->GetWorldUi()->GetScale(), 2.0f);
    EXPECT_EQ(manager->GetWorldUi()->GetRootFrame()->GetSize(), (CSkVector2{400, 300}));
    EXPECT_EQ(manager->GetLoginUi()->GetScale(), 1.0f);
    manager->SetUiScale(0.0f);
    EXPECT_EQ(manager->GetUiScale(), 2.0f) << "a scale of 0 would make the interface endless";
    manager->OnScreenResize(1000, 500);
    EXPECT_EQ(manager->GetWorldUi()->GetRootFrame()->GetSize(), (CSkVector2{500, 250}));
    EXPECT_EQ(manager->GetLoginUi()->GetRootFrame()->GetSize(), (CSkVector2{1000, 500}));
}

TEST_F(Manager, WindowsHearTheWorldComeAndGo)
{
    EXPECT_THAT(RecordingWindow::log, ElementsAre("1 register", "2 register"));
    RecordingWindow::log.clear();
    EnterWorld();
    manager->BroadcastServerConnected();
    manager->LeaveWorld();
    EXPECT_THAT(RecordingWindow::log,
                ElementsAre("1 load world", "2 load world", "1 load settings", "2 load settings", "1 connected",
                            "2 connected", "1 save settings", "2 save settings", "1 leave world", "2 leave world"));
    EXPECT_EQ(manager->GetWorldUi(), nullptr);
    EXPECT_EQ(manager->GetCharacterFolderName(), "");
    EXPECT_FALSE(manager->SendWorldEvent("ANY"));
    EXPECT_FALSE(manager->GetWorldWindows()[0]->SendWorldEvent("ANY"));
}

} // namespace
