#include "StartManagers.h"
#include "game/packets/login/Login.h"
#include "game/voice/VivoxClient.h"
#include "platform/services/VoiceService.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

/// A voice service that remembers every command, and refuses them while `refuse` is set.
class RecordingService final : public platform::VoiceService {
public:
    bool IsAvailable() const override { return true; }
    bool Send(std::string_view command) override
    {
        commands.emplace_back(command);
        return !refuse;
    }
    std::vector<std::string> CaptureDevices() const override { return {}; }
    std::vector<std::string> RenderDevices() const override { return {}; }
    float MicrophoneEnergy() const override { return 0.0f; }

    std::vector<std::string> commands;
    bool refuse = false;
};

/// Packet 257 (0x0101) as the master server sends it: 102 bytes, the account at 4 (64 bytes), the password at 68
/// (33 bytes), the keep flag at 101.
ByteBuffer VoiceAccount(std::string_view account, std::string_view password, std::uint8_t keep)
{
    ByteBuffer bytes(102, 0);
    bytes[0] = 0x01;
    bytes[1] = 0x01;
    std::copy(account.begin(), account.end(), bytes.begin() + 4);
    std::copy(password.begin(), password.end(), bytes.begin() + 68);
    bytes[101] = keep;
    return bytes;
}

/// The login module handing the master server's voice account and texts to the voice client.
class VoiceAccountTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StartManagersOnce();
        CNetCli_Login_Child::Init();
    }
    static void TearDownTestSuite() { CNetCli_Login::_Release(); }

    VoiceAccountTest()
    {
        platform::SetVoiceService(&service);
        VivoxClient::GetInstance().ResetAccount();
    }
    ~VoiceAccountTest() override
    {
        VivoxClient::DeleteInstance();
        platform::SetVoiceService(nullptr);
    }

    static void Deliver(const ByteBuffer& packet) { CNetGlobal::GetMainManager().OnServerPacket(2, packet); }

    /// The commands that the service took since the last call.
    std::vector<std::string> Commands() { return std::exchange(service.commands, {}); }

    RecordingService service;
};

TEST_F(VoiceAccountTest, TheAccountIsCheckedUnlessTheServerKeepsAnotherOrTheSameIsLoggedIn)
{
    VivoxClient& voice = VivoxClient::GetInstance();
    struct Step {
        const char* what;
        const char* account;
        const char* password;
        std::uint8_t keep;
        bool refuse;            ///< the service refuses the login, so the client is not logged in afterwards
        const char* command;    ///< what the service is sent; nothing for ""
        bool check;             ///< the account-check flag afterwards
        const char* accountNow; ///< the client's account afterwards
    };
    const Step steps[] = {
        {"another account, not kept", "Ann", "pw1", 0, false, "login Ann pw1", true, "Ann"},
        {"another account, kept", "Bob", "pw9", 1, false, "", true, "Ann"},
        {"the same account, logged in, not kept", "Ann", "pw2", 0, false, "", true, "Ann"},
        {"the same account, kept", "Ann", "pw3", 1, true, "login Ann pw3", false, "Ann"},
        {"the same account, not logged in, not kept", "Ann", "pw4", 0, false, "login Ann pw4", true, "Ann"},
    };
    for (const Step& step : steps) {
        service.refuse = step.refuse;
        Deliver(VoiceAccount(step.account, step.password, step.keep));
        const std::vector<std::string> expected =
            *step.command ? std::vector<std::string>{step.command} : std::vector<std::string>{};
        EXPECT_EQ(Commands(), expected) << step.what;
        EXPECT_EQ(voice.IsAccountCheck(), step.check) << step.what;
        EXPECT_EQ(voice.GetAccountName(), step.accountNow) << step.what;
    }
    EXPECT_EQ(voice.GetState(), VivoxClient::State::LoggedIn);
}

TEST_F(VoiceAccountTest, FieldsThatFillTheirBytesAreReadWholeAndAShortPacketIsDropped)
{
    const std::string account(64, 'a');
    const std::string password(33, 'p');
    Deliver(VoiceAccount(account, password, 0));
    EXPECT_EQ(Commands(), std::vector<std::string>{"login " + account + " " + password});

    LogCapture log;
    ByteBuffer cut = VoiceAccount("Cut", "pw", 0);
    cut.resize(101);
    Deliver(cut);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(VivoxClient::GetInstance().GetAccountName(), account);
    EXPECT_TRUE(log.Contains("A packet of id 257 and 101 bytes is dropped"));
}

TEST_F(VoiceAccountTest, TheTwoVoiceTextsAreKeptAndTheSecondNeedsItsZero)
{
    // 259 = 0x0103: the first text in a 256-byte field from byte 4, the second from byte 260 to its zero.
    ByteBuffer bytes(260, 0);
    bytes[0] = 0x03;
    bytes[1] = 0x01;
    const std::string first = "Terms of voice chat";
    std::copy(first.begin(), first.end(), bytes.begin() + 4);
    for (const char c : std::string_view("Accept?"))
        bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
    Deliver(bytes);
    const VivoxClient& voice = VivoxClient::GetInstance();
    EXPECT_EQ(voice.GetFirstVoiceText(), first);
    EXPECT_EQ(voice.GetSecondVoiceText(), "Accept?");

    LogCapture log;
    ByteBuffer cut(bytes.begin(), bytes.begin() + 260);
    cut[4] = 'X';
    Deliver(cut);
    EXPECT_EQ(voice.GetFirstVoiceText(), first) << "a packet without the second text's zero changes nothing";
    EXPECT_TRUE(log.Contains("A packet of id 259 and 260 bytes is dropped"));
}

} // namespace
