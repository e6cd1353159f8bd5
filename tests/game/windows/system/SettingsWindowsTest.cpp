#include "WorldFixture.h"

#include "engine/core/Settings.h"
#include "game/packets/world/Other.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/system/AudioSettings.h"
#include "game/windows/system/DisplaySettings.h"
#include "platform/files/FileSystem.h"
#include "platform/services/VoiceService.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

/// The interface's own drop-down functions, writing down what the window asked of them.
constexpr const char* kDropDownScripts = R"(
    SYS_DisplaySettings_ResolutionDropDown = "world drop-down"
    function SYS_DisplaySettings_ResolutionDropDown_Show() end
    function UIDropDownMenu_Initialize(widget, show)
        calls = (calls or "") .. "init " .. widget .. " " .. tostring(show == SYS_DisplaySettings_ResolutionDropDown_Show) .. ";"
    end
    function UIDropDownMenu_SetSelectedID(widget, id) calls = (calls or "") .. "select " .. id .. ";" end
    function UIDropDownMenu_GetSelectedID(widget) calls = (calls or "") .. "get;" return selected end
)";

/// A service that takes every command and remembers it, with one microphone.
class RecordingService final : public platform::VoiceService {
public:
    bool IsAvailable() const override { return true; }
    bool Send(std::string_view command) override
    {
        commands.emplace_back(command);
        return true;
    }
    std::vector<std::string> CaptureDevices() const override { return {"microphone"}; }
    std::vector<std::string> RenderDevices() const override { return {}; }
    float MicrophoneEnergy() const override { return 0.257f; }

    std::vector<std::string> commands;
};

class SettingsWindowsTest : public WorldFixture {
protected:
    SettingsWindowsTest()
        : WorldFixture({&MakeInterfaceWindow<CSYS_DisplaySettings>, &MakeInterfaceWindow<CSYS_AudioSettings>}, "")
    {
        platform::SetVoiceService(&service);
        VivoxClient::GetInstance().Initialize();
        VivoxClient::GetInstance().Update(0.0f);
        EXPECT_EQ(Run(kDropDownScripts), "");
    }
    ~SettingsWindowsTest() override
    {
        VivoxClient::DeleteInstance();
        platform::SetVoiceService(nullptr);
    }

    /// Runs statements; the error, or empty.
    std::string Run(const std::string& text)
    {
        if (luaL_dostring(lua, text.c_str()) == 0)
            return "";
        std::string error = lua_tostring(lua, -1);
        lua_pop(lua, 1);
        return error;
    }
    std::string Value(const std::string& expression) { return Call(expression); }
    std::string Text(const char* global)
    {
        lua_getglobal(lua, global);
        std::string text = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "";
        lua_pop(lua, 1);
        return text;
    }
    static float Setting(const char* key) { return SkEngine_GetSettings()->GetSettingOr(key, -1.0f); }
    static std::int32_t IntSetting(const char* key)
    {
        return SkEngine_GetSettings()->GetSettingOr(key, std::int32_t{-1});
    }

    RecordingService service;
};

TEST_F(SettingsWindowsTest, TheModeListTakesEachSizeOnceInThe32BitFormat)
{
    CSYS_DisplaySettings& window = *CSYS_DisplaySettings::GetInstance();
    constexpr SkSurfaceFormat kOther = SkSurfaceFormat::Unknown;
    const std::vector<SkDisplayMode> modes = {
        {800, 600, 60, CSYS_DisplaySettings::kListedFormat},
        {800, 600, 75, CSYS_DisplaySettings::kListedFormat},
        {1024, 768, 60, kOther},
        {1280, 720, 50, CSYS_DisplaySettings::kListedFormat},
        {1024, 768, 70, CSYS_DisplaySettings::kListedFormat},
    };
    EXPECT_EQ(window.BuildModeList(modes, 1024, 768), 3);
    ASSERT_EQ(window.GetModeCount(), 3);
    EXPECT_EQ(Value("SYS_DispSet_GetNumDispModes()"), "3");
    EXPECT_EQ(Value("SYS_DispSet_GetDispRefreshRate(0)"), "60") << "the first rate of a size";
    EXPECT_EQ(Value("SYS_DispSet_GetDispWidth(2)"), "1024");
    EXPECT_EQ(Value("SYS_DispSet_GetDispHeight(1)"), "720");
    for (const char* index : {"-1", "3", "1e300"})
        EXPECT_EQ(Value(std::string("SYS_DispSet_GetDispWidth(") + index + ")"), "0") << index;
    EXPECT_EQ(window.BuildModeList(modes, 640, 480), 0);
}

TEST_F(SettingsWindowsTest, DisplayOptionsStoreOnlyWhatChanged)
{
    CSkEngine_Settings& settings = *SkEngine_GetSettings();
    settings.SetSetting("ui:scale", 1.0f);
    settings.SetSetting("world:view distance", 2000.0f);
    EXPECT_EQ(Value("ViewDistanceSlider_GetValue()"), "1500");
    Run("UIScaleSlider_SetValue(1.005)");
    EXPECT_FLOAT_EQ(Setting("ui:scale"), 1.0f);
    Run("UIScaleSlider_SetValue(1.02)");
    EXPECT_FLOAT_EQ(Setting("ui:scale"), 1.02f);
    Run("UIScaleSlider_SetValue(1/0) UIScaleSlider_SetValue(0/0)");
    EXPECT_FLOAT_EQ(Setting("ui:scale"), 1.02f) << "no infinite scale";
    Run("ViewDistanceSlider_SetValue(1500.5)");
    EXPECT_FLOAT_EQ(Setting("world:view distance"), 2000.0f);
    Run("ViewDistanceSlider_SetValue(700)");
    EXPECT_FLOAT_EQ(Setting("world:view distance"), 1200.0f);

    Run("PaperdollDetailSlider_SetValue(6)");
    EXPECT_EQ(IntSetting("paperdoll:max mip level"), 0);
    Run("PaperdollDetailSlider_SetValue(40)");
    EXPECT_EQ(IntSetting("paperdoll:max mip level"), 0) << "the slider stays within 1..6";
    settings.SetSetting("paperdoll:max mip level", std::int32_t{9});
    EXPECT_EQ(Value("PaperdollDetailSlider_GetValue()"), "1");

    EXPECT_EQ(Value("WaterReflectionCheckButton_IsChecked()"), "false") << "unset";
    Run("WaterReflectionCheckButton_SetChecked(true)");
    EXPECT_EQ(IntSetting("gfx:water reflection"), 1);
    EXPECT_EQ(Value("WaterReflectionCheckButton_IsChecked()"), "true");
    Run("RTLightMapCheckBox_SetChecked(true)");
    EXPECT_EQ(IntSetting("RTLightMap:enable"), -1) << "this setter stores nothing";
    Run("ShadowDetailSlider_SetValue(2.9) TextureDetailSlider_SetValue(3) SetDisplayQuality(4)");
    EXPECT_EQ(IntSetting("shadow:detail level"), 2);
    EXPECT_EQ(IntSetting("texture:max detail level"), 3);
    EXPECT_EQ(Value("GetDisplayQuality()"), "4");
    Run("DebaseTextureCheckButton_SetChecked(true)");
    EXPECT_EQ(Value("DebaseTextureCheckButton_IsChecked()"), "true");
}

TEST_F(SettingsWindowsTest, ShowSetsTheDropDownAndApplySavesTheConfiguration)
{
    EXPECT_EQ(Run("SYS_DisplaySettings_OnShow()"), "");
    EXPECT_EQ(Text("calls"), "init world drop-down true;select 1;") << "no mode matches, so the first is selected";

    const std::string path = game.GetClientConfigPath();
    std::remove(path.c_str());
    EXPECT_EQ(Run("calls = '' SYS_DisplaySettings_OnApply()"), "");
    EXPECT_EQ(Text("calls"), "") << "no resolution change was asked for";
    EXPECT_TRUE(platform::FileExists(path));

    std::remove(path.c_str());
    EXPECT_EQ(Run("selected = 5 SYS_DispSet_SetResolutionNeedChange(true) SYS_DisplaySettings_OnApply()"), "");
    EXPECT_EQ(Text("calls"), "get;");
    EXPECT_FALSE(CSYS_DisplaySettings::GetInstance()->IsResolutionChangePending());
    EXPECT_TRUE(platform::FileExists(path)) << "a selection outside the list still saves";
}

TEST_F(SettingsWindowsTest, SoundSlidersKeepTheirTolerances)
{
    SkEngine_GetSettings()->SetSetting("audioFX:master volume", 0.5f);
    EXPECT_EQ(Value("MasterVolumeSlider_GetValue()"), "50");
    Run("MasterVolumeSlider_SetValue(50.5)");
    EXPECT_FLOAT_EQ(Setting("audioFX:master volume"), 0.5f);
    Run("MasterVolumeSlider_SetValue(52)");
    EXPECT_FLOAT_EQ(Setting("audioFX:master volume"), 0.52f);
    Run("MusicFrequencySlider_SetValue(40) MusicFrequencySlider_SetValue(40.05)");
    EXPECT_FLOAT_EQ(Setting("audioFX:music frequency"), 40.0f);
    EXPECT_EQ(Value("MusicFrequencySlider_GetValue()"), "40");
}

TEST_F(SettingsWindowsTest, VoiceOptionsGoToTheClientAndPushToTalkKeepsThePlayersMute)
{
    const VivoxClient::Options& options = VivoxClient::GetInstance().GetOptions();
    Run("MicMode_SetSelected(2) MicEnableCheckButton_SetChecked(false)");
    EXPECT_TRUE(options.micMuted);
    service.commands.clear();
    Run("VoiceChat_PushToTalk_Start()");
    EXPECT_TRUE(service.commands.empty()) << "muted by the player, so it stays muted";

    Run("MicEnableCheckButton_SetChecked(true)");
    service.commands.clear();
    Run("VoiceChat_PushToTalk_Start() VoiceChat_PushToTalk_Stop() VoiceChat_PushToTalk_Start()");
    EXPECT_EQ(service.commands, (std::vector<std::string>{"micmute 0", "micmute 1", "micmute 0"}))
        << "the stop must not store the mute, or the next start would do nothing";
    EXPECT_EQ(Value("MicEnableCheckButton_IsChecked()"), "true");

    Run("VoiceSettings_SetSpeakerVolume(80)");
    EXPECT_EQ(options.speakerVolume, 30);
    Run("SpeakerVolumeSlider_SetValue(80.9)");
    EXPECT_EQ(options.speakerVolume, 80);
    Run("MicVolumeSlider_SetValue(1e300)");
    EXPECT_EQ(options.micVolume, 100);

    EXPECT_EQ(Value("VoiceSettings_GetMicNum()"), "0");
    EXPECT_EQ(Value("VoiceSettings_GetSpeakerNum()"), "-1");
    EXPECT_EQ(Value("VoiceSettings_GetMicName(0)"), "microphone");
    EXPECT_EQ(Value("VoiceSettings_GetMicName(1)"), "");
    Run("BlinkEnableCheckButton_SetChecked(true)");
    EXPECT_EQ(Value("BlinkEnableCheckButton_IsChecked()"), "false");
    EXPECT_EQ(Value("VoiceSettings_GetTestVolume()"), "25");
    EXPECT_EQ(Value("VoiceSettings_IsInRealChannel()"), "false");
    EXPECT_EQ(Value("VivoxPrintDebugMessage()"),
              "Mode = push to talk\nCase = idle\nState = disconnected\nEnergy = 0.257000\n");
}

TEST_F(SettingsWindowsTest, TheLastTalkersNameComesFromTheRoleNameCacheOnceItKnowsIt)
{
    EXPECT_EQ(Value("VoiceChat_GetLastTalkerName()"), "") << "no one heard yet";
    VivoxClient::GetInstance().SetLastTalker(4201);
    EXPECT_EQ(Value("VoiceChat_GetLastTalkerName()"), "") << "asked for, not known yet";
    NetCli_Other::OnRoleNameAnswer(4201, "Wren", true);
    EXPECT_EQ(Value("VoiceChat_GetLastTalkerName()"), "Wren");
}

TEST_F(SettingsWindowsTest, AnEnabledVoiceThatNeverLinkedIsResetWhenAsked)
{
    VivoxClient& voice = VivoxClient::GetInstance();
    voice.GetOptions().enabled = true;
    EXPECT_EQ(Value("VoiceEnableCheckButton_IsChecked()"), "true") << "the flag as the call found it";
    EXPECT_FALSE(voice.GetOptions().enabled);
    EXPECT_EQ(voice.GetEnableStage(), 1);

    voice.SetAccount("wren", "secret");
    Run("VoiceEnableCheckButton_SetChecked(true)");
    EXPECT_EQ(voice.GetLinkStage(), VivoxClient::kLinked);
    EXPECT_EQ(Value("VoiceEnableCheckButton_IsChecked()"), "true");
    EXPECT_TRUE(voice.GetOptions().enabled) << "linked, so left on";
}

} // namespace
