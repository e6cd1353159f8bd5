#include "WorldFixture.h"

#include "engine/core/Settings.h"
#include "game/packets/PacketDebug.h"
#include "game/windows/system/DebugMessage.h"
#include "game/windows/system/GMConfig.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/MessageFrame.h"
#include "ui/widgets/Ui.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSystemLayout = R"(<Ui>
  <MessageFrame name="DebugMessageFrame" maxLines="3">
    <Size><AbsDimension x="400" y="200"/></Size>
    <FontString font="Fonts/Bars.ttf"/>
  </MessageFrame>
  <Frame name="GM_Config_Frame" hidden="true">
    <Size><AbsDimension x="200" y="100"/></Size>
    <Frames><CheckButton name="GM_Config_ShowHiddenCheckButton"/></Frames>
    <Scripts><OnLoad>GM_Config_OnLoad()</OnLoad><OnUpdate>GM_Config_OnUpdate()</OnUpdate></Scripts>
  </Frame>
</Ui>)";

/// The debug message and GM configuration windows in a world interface that has their frames.
class SystemWindowsTest : public WorldFixture {
protected:
    SystemWindowsTest()
        : WorldFixture({&MakeInterfaceWindow<CDebugMessage>, &MakeInterfaceWindow<CGM_Config>}, "SCRIPT_RUNTIME_ERROR")
    {
        AddInterfaceFile("worldxml.toc", "Listener.xml\nSystem.xml\n");
        AddInterfaceFile("System.xml", kSystemLayout);
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
        messages = dynamic_cast<CUiMessageFrame*>(manager->GetActiveUi()->FindObject("DebugMessageFrame"));
        frame = manager->GetActiveUi()->FindObject("GM_Config_Frame");
        check = dynamic_cast<CUiCheckButton*>(manager->GetActiveUi()->FindObject("GM_Config_ShowHiddenCheckButton"));
    }
    ~SystemWindowsTest() override { SkEngine_GetSettings()->SetSetting(CGM_Config::kShowHiddenSetting, 0); }

    CUiMessageFrame* messages = nullptr;
    CUiLayout* frame = nullptr;
    CUiCheckButton* check = nullptr;
};

TEST_F(SystemWindowsTest, DebugLinesGoToTheMessageFrameInTheirKindsColours)
{
    ASSERT_NE(messages, nullptr);
    ASSERT_NE(CDebugMessage::GetInstance(), nullptr);
    CDebugMessage::GetInstance()->Print(2, "packet %d: %s", 452, "value");
    ASSERT_EQ(messages->GetLines(), 1);
    EXPECT_EQ(messages->GetLineText(0), u"packet 452: value");
    // The packet modules' debug lines reach it too.
    PacketDebugLine(0, "R_Test %d", 7);
    ASSERT_EQ(messages->GetLines(), 2);
    EXPECT_EQ(messages->GetLineText(1), u"R_Test 7");

    const std::pair<int, std::uint32_t> colours[] = {
        {0, 0xFFFF1010}, {1, 0xFFFFFF20}, {2, 0xFF10FF08}, {3, 0xFF1010F0},
        {4, 0xFF10EFF0}, {5, 0xFFDF20FE}, {7, 0xFFEFF0F1}, {-1, 0xFFEFF0F1},
    };
    for (const auto& [kind, colour] : colours)
        EXPECT_EQ(CDebugMessage::KindColor(kind), colour) << kind;

    CDebugMessage::GetInstance()->PrintText(1, std::string(5000, 'x'));
    ASSERT_EQ(messages->GetLines(), 3);
    EXPECT_EQ(messages->GetLineText(2).size(), CDebugMessage::kLineBufferSize - 1) << "cut to the buffer";
}

TEST_F(SystemWindowsTest, DebugReportsATextAsAScriptErrorAndChecksTheOtherArguments)
{
    EXPECT_EQ(Call("Debug('the board is empty')"), "");
    EXPECT_EQ(Heard(), "SCRIPT_RUNTIME_ERROR|the board is empty;");
    EXPECT_EQ(Call("Debug(GM_Config_Frame)"), "");
    EXPECT_EQ(Heard(), "");
    EXPECT_NE(Call("Debug(12)"), "") << "neither a text nor a widget";
    EXPECT_NE(Call("DebugGetNumber(1.5)"), "");
    EXPECT_EQ(Call("DebugGetNumber(3)"), "");
    EXPECT_NE(Call("DebugGetString({})"), "");
    EXPECT_NE(Call("DebugGetButton('x')"), "");
    EXPECT_EQ(Call("DebugGetFont(GM_Config_Frame)"), "");
}

TEST_F(SystemWindowsTest, TheGmWindowTakesTheSettingWhenItOpensAndWritesOnlyAChange)
{
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(check, nullptr);
    CGM_Config* config = CGM_Config::GetInstance();
    ASSERT_NE(config, nullptr);
    CSkEngine_Settings& settings = *SkEngine_GetSettings();
    settings.SetSetting(CGM_Config::kShowHiddenSetting, 1);

    EXPECT_FALSE(config->OnUpdate());
    frame->SetVisible(true);
    EXPECT_TRUE(config->OnUpdate());
    EXPECT_TRUE(check->IsChecked()) << "opened: the button takes the setting";
    check->SetChecked(false);
    settings.SetSetting(CGM_Config::kShowHiddenSetting, 1);
    EXPECT_TRUE(config->OnUpdate());
    EXPECT_FALSE(check->IsChecked()) << "still open: no refresh";
    frame->SetVisible(false);
    EXPECT_FALSE(config->OnUpdate());
    frame->SetVisible(true);
    config->OnUpdate();
    EXPECT_TRUE(check->IsChecked()) << "hidden for one update, then shown: refreshed again";

    int changes = 0;
    const SkSubscription listening = settings.Subscribe([&](std::string_view name, const SkPropertyValue&) {
        changes += name == CGM_Config::kShowHiddenSetting ? 1 : 0;
    });
    config->OnApply();
    EXPECT_EQ(changes, 0) << "applying without a change tells nobody";
    check->SetChecked(false);
    config->OnApply();
    EXPECT_EQ(changes, 1);
    SkPropertyValue value;
    ASSERT_TRUE(settings.GetSetting(CGM_Config::kShowHiddenSetting, value));
    EXPECT_EQ(value.Get<std::int32_t>(), 0);

    // Built again, the world interface has none of its files yet: the old frame and button are gone.
    ASSERT_TRUE(manager->LoadWorldUi());
    EXPECT_FALSE(config->IsShown());
    EXPECT_FALSE(config->OnUpdate());
    config->OnApply();
    config->Close();
    EXPECT_EQ(changes, 1);
}

} // namespace
