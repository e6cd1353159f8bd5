#include "game/voice/VivoxClient.h"

#include "engine/core/Settings.h"
#include "platform/services/VoiceService.h"

#include <gtest/gtest.h>

namespace {

/// A service that takes every command and remembers it.
class RecordingService final : public platform::VoiceService {
public:
    bool IsAvailable() const override { return true; }
    bool Send(std::string_view command) override
    {
        commands.emplace_back(command);
        return true;
    }
    std::vector<std::string> CaptureDevices() const override { return {"microphone"}; }
    std::vector<std::string> RenderDevices() const override { return {"speakers", "headset"}; }
    float MicrophoneEnergy() const override { return 1.5f; }

    std::vector<std::string> commands;
};

class VivoxClientTest : public testing::Test {
protected:
    VivoxClientTest() { SkEngine_SetSettings(SkNew<CSkEngine_Settings>()); }
    ~VivoxClientTest() override
    {
        platform::SetVoiceService(nullptr);
        VivoxClient::DeleteInstance();
        SkEngine_SetSettings(nullptr);
    }

    VivoxClient& Client() { return VivoxClient::GetInstance(); }
};

TEST_F(VivoxClientTest, KeepsItsOptionsInTheEngineSettings)
{
    CSkEngine_Settings& settings = *SkEngine_GetSettings();
    settings.SetSetting("vivox:mic vol", std::int32_t{80});
    settings.SetSetting("vivox:enable", std::int32_t{1});
    Client().Initialize();
    EXPECT_EQ(Client().GetOptions().micVolume, 80);
    EXPECT_TRUE(Client().GetOptions().enabled);
    EXPECT_EQ(Client().GetOptions().speakerVolume, 30);
    EXPECT_EQ(Client().GetState(), VivoxClient::State::Unavailable);

    Client().GetOptions().renderDevice = 2;
    Client().ResetToDisabled(false);
    EXPECT_EQ(Client().GetEnableStage(), 1);
    EXPECT_EQ(Client().GetLinkStage(), 0);
    EXPECT_EQ(settings.GetSettingOr("vivox:enable", std::int32_t{-1}), 0);
    EXPECT_EQ(settings.GetSettingOr("vivox:render device index", std::int32_t{-1}), 2);
}

TEST_F(VivoxClientTest, SendsLevelsWorkedOutFromTheClampedOptions)
{
    RecordingService service;
    platform::SetVoiceService(&service);
    Client().Initialize();
    Client().SetMicVolume(150);
    Client().SetSpeakerVolume(20);
    Client().SetMicSensitivity(30);
    Client().SetMicMute(true);
    Client().SetMicMute(false);
    Client().SetInputMode(VivoxClient::kPushToTalk);
    EXPECT_EQ(service.commands,
              (std::vector<std::string>{"settuningmicvol 75", "settuningspeakervol 47", "setvadproperties 2 70",
                                        "micmute 1", "micmute 0", "micmute 1"}));
    EXPECT_EQ(Client().GetOptions().micVolume, 100);
    EXPECT_EQ(Client().GetRenderDeviceName(1), "headset");
    EXPECT_EQ(Client().GetRenderDeviceName(2), "");
    EXPECT_EQ(Client().GetMicEnergy(), 1.0f);
}

TEST_F(VivoxClientTest, TheEchoTestNeedsALogin)
{
    Client().Initialize();
    Client().StartTest();
    EXPECT_FALSE(Client().IsInTestChannel()); // no service, so no login

    RecordingService service;
    platform::SetVoiceService(&service);
    Client().ResetAccount();
    Client().Enable(0, true);
    EXPECT_TRUE(service.commands.empty()) << "the placeholders are no account to log in with";
    EXPECT_NE(Client().GetState(), VivoxClient::State::LoggedIn);
    Client().SetAccount("wren", "secret");
    Client().Enable(0, true);
    EXPECT_EQ(Client().GetState(), VivoxClient::State::LoggedIn);
    Client().StartTest();
    EXPECT_TRUE(Client().IsInTestChannel());
    Client().StopTest();
    EXPECT_FALSE(Client().HasChannel());
    Client().Disable(true);
    EXPECT_EQ(Client().GetLinkStage(), 0);
}

TEST_F(VivoxClientTest, MuteAndSpeakerVolumeOnlySendAndLeaveTheStoredOptions)
{
    RecordingService service;
    platform::SetVoiceService(&service);
    Client().Initialize();
    Client().SetMicMute(true);
    Client().SetSpeakerVolume(90);
    EXPECT_FALSE(Client().GetOptions().micMuted) << "push-to-talk must not become the player's own mute";
    EXPECT_EQ(Client().GetOptions().speakerVolume, 30);
    EXPECT_EQ(service.commands, (std::vector<std::string>{"micmute 1", "settuningspeakervol 71"}));
}

TEST_F(VivoxClientTest, AnAccountThatWouldAddACommandIsNeverSent)
{
    RecordingService service;
    platform::SetVoiceService(&service);
    Client().Initialize();
    Client().Update(0.0f);
    const std::pair<const char*, const char*> refused[] = {
        {"name", "secret\njoin everyone"}, {"name other", "secret"}, {"name", ""}, {"name\t", "x"}, {"na\x7f", "x"},
    };
    for (const auto& [account, password] : refused) {
        Client().SetAccount(account, password);
        Client().StartAccountCheck();
        EXPECT_EQ(Client().GetState(), VivoxClient::State::Failed) << account;
        EXPECT_NE(Client().GetLinkStage(), VivoxClient::kLinked);
    }
    EXPECT_TRUE(service.commands.empty());

    Client().SetAccount("name", "secret");
    Client().StartAccountCheck();
    EXPECT_EQ(Client().GetState(), VivoxClient::State::LoggedIn);
    EXPECT_EQ(service.commands, (std::vector<std::string>{"login name secret"}));
}

TEST_F(VivoxClientTest, JoinsAndLeavesChannelsByTheirNames)
{
    RecordingService service;
    platform::SetVoiceService(&service);
    Client().Initialize();
    Client().JoinChannel(1, "guild");
    EXPECT_FALSE(Client().HasChannel()) << "not logged in";
    Client().SetAccount("wren", "secret");
    Client().Enable(0, true);
    service.commands.clear();
    Client().JoinChannel(1, "guild");
    Client().JoinChannel(1, "guild");
    Client().JoinChannel(2, "party one");
    EXPECT_EQ(Client().HasChannel(), true);
    Client().JoinChannel(2, "party");
    Client().LeaveChannel();
    Client().LeaveChannel();
    EXPECT_EQ(service.commands, (std::vector<std::string>{"join guild", "leave guild", "join party", "leave party"}));
    EXPECT_FALSE(Client().HasChannel());
}

} // namespace
