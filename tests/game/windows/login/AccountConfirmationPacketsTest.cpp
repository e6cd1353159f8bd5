#include "LoginFixture.h"

#include "game/windows/login/AccountLogin.h"
#include "support/session/LoopbackTest.h"

namespace {

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const ByteView view = PacketBytes(record);
    return {view.begin(), view.end()};
}

/// The master server's account confirmations reaching the login window through the login module.
class AccountConfirmationPacketsTest : public LoginFixture {
protected:
    // The module lives only as long as the test: the other login tests start without it.
    AccountConfirmationPacketsTest()
    {
        StartMainManagerOnce();
        EXPECT_TRUE(CNetCli_Login_Child::Init());
        for (const char* event : {"PASSWORD_SHOW", "CONFIRM_PASSWORD", "CONFIRM_PASSWORD2", "CONFIRM_PASSWORD_FAILED2"})
            EXPECT_EQ(Call(std::string("Listener:RegisterEvent('") + event + "')"), "") << event;
    }
    ~AccountConfirmationPacketsTest() override { CNetCli_Login::_Release(); }

    static void Deliver(const ByteBuffer& packet) { CNetGlobal::GetMainManager().OnServerPacket(2, packet); }

    template <class Record>
    static void DeliverResult(std::uint8_t accepted)
    {
        auto packet = NewPacket<Record>();
        packet.accepted = accepted;
        Deliver(Bytes(packet));
    }
};

TEST_F(AccountConfirmationPacketsTest, RequestsAndFailuresReachTheLoginWindowUntilTheFifthWrongPassword)
{
    Deliver(Bytes(NewPacket<PG_Login_LtoC_ShowPassword>()));
    Deliver(Bytes(NewPacket<PG_Login_LtoC_SecondPasswordRequest>()));
    Deliver(Bytes(NewPacket<PG_Login_LtoC_Password2Request>()));
    EXPECT_EQ(Heard(), "PASSWORD_SHOW|nil|nil;CONFIRM_PASSWORD|nil|nil;CONFIRM_PASSWORD2|nil|nil;");

    DeliverResult<PG_Login_LtoC_SecondPasswordResult>(0);
    DeliverResult<PG_Login_LtoC_Password2Result>(0);
    DeliverResult<PG_Login_LtoC_SecondPasswordResult>(0);
    EXPECT_EQ(Heard(),
              "CONFIRM_PASSWORD_FAILED|nil|nil;CONFIRM_PASSWORD_FAILED2|nil|nil;CONFIRM_PASSWORD_FAILED|nil|nil;");
    DeliverResult<PG_Login_LtoC_SecondPasswordResult>(1);
    DeliverResult<PG_Login_LtoC_Password2Result>(1);
    EXPECT_EQ(Heard(), "") << "an accepted password raises nothing";

    // The master server reports the error count with 224 (0xE0) kind 5: four still lets the events through, five
    // stops them.
    for (const std::uint8_t count : {4, 5}) {
        Deliver(ByteBuffer{0xE0, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, count, 0x00, 0x00, 0x00});
        EXPECT_EQ(Call("GetPasswordErrorCount()"), std::to_string(count));
        DeliverResult<PG_Login_LtoC_SecondPasswordResult>(0);
        DeliverResult<PG_Login_LtoC_Password2Result>(0);
        EXPECT_EQ(Heard(), count < 5 ? "CONFIRM_PASSWORD_FAILED|nil|nil;CONFIRM_PASSWORD_FAILED2|nil|nil;" : "")
            << "from the fifth wrong password on the server decides";
    }
}

/// The login window's scripts sending the account's confirmations to a master server.
class AccountConfirmationScriptsTest : public LoginFixture {
protected:
    static constexpr int kMaster = 2;

    AccountConfirmationScriptsTest()
    {
        StartMainManagerOnce();
        EXPECT_TRUE(CNetCli_Login_Child::Init());
        static const bool counting = [] {
            CNetGlobal::GetMainManager().RegOnServerConnectFunction([](int, std::string_view) { ++s_serversUp; });
            return true;
        }();
        (void)counting;
        server.Script().gameServers = {{kMaster, "Master"}};
        const int up = s_serversUp;
        CNetCli_Login::Login({server.kHost, server.Port(sample::Service::Switch), "player", "", "MAC", true});
        RunUntil([up] { return s_serversUp == up + 1; });
        server.SendGamePacket(kMaster, Bytes(NewPacket<PG_Login_LtoC_MasterHello>()));
        RunUntil([] { return CNetGlobal::GetMasterServerId() == kMaster; });
    }
    ~AccountConfirmationScriptsTest() override
    {
        CNetCli_Login::Logout(4);
        for (int i = 0; i < 80; ++i)
            TakeTurn(100); // long enough for the closed connections to be reported
        CNetGlobal::SetMasterServerId(CNetGlobal::kNotConnected);
        CNetCli_Login::_Release();
    }

    void TakeTurn(std::uint32_t milliseconds = 1)
    {
        server.Poll();
        clock.AdvanceMs(milliseconds);
        NetBridge_Process(1);
    }
    void RunUntil(const std::function<bool()>& done)
    {
        TakeTurnsUntil([&] { TakeTurn(); }, done);
    }

    /// The game packets of that id that the master server has had, in order.
    std::vector<ByteBuffer> Received(int packetId) const
    {
        std::vector<ByteBuffer> packets;
        for (const sample::GamePacket& packet : server.GamePackets())
            if (packet.Id() == packetId && packet.serverId == kMaster)
                packets.push_back(packet.bytes);
        return packets;
    }

    static inline int s_serversUp = 0;
    platform::ManualClock clock;
    sample::ScriptedServer server;
};

/// The id's four bytes, the text from byte 4, zeros up to the size.
ByteBuffer TextPacket(std::initializer_list<std::uint8_t> id, std::string_view text, std::size_t size)
{
    ByteBuffer bytes(id);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

TEST_F(AccountConfirmationScriptsTest, EachConfirmationGoesOutUnderItsOwnId)
{
    EXPECT_EQ(Call("SetSecondPassword('abcd1234', 'abcd1234')"), "0");
    Call("ConfirmPassword('0123456789abcdef0123456789abcdef')");
    Call("ConfirmPassword2('fedcba9876543210fedcba9876543210')");
    Call("ConfirmCaptcha('x7Kq')");
    Call("RefreshCaptcha()");
    RunUntil([this] { return !Received(3304).empty(); });

    // 229 = 0xE5 the new password as typed; 251 = 0xFB from ConfirmPassword and 3301 = 0x0CE5 from ConfirmPassword2,
    // each upper-cased; 3305 = 0x0CE9 the captcha as typed; 3304 = 0x0CE8 the id alone.
    EXPECT_EQ(Received(229), std::vector<ByteBuffer>{TextPacket({0xE5, 0, 0, 0}, "abcd1234", 40)});
    EXPECT_EQ(Received(251),
              std::vector<ByteBuffer>{TextPacket({0xFB, 0, 0, 0}, "0123456789ABCDEF0123456789ABCDEF", 40)});
    EXPECT_EQ(Received(3301),
              std::vector<ByteBuffer>{TextPacket({0xE5, 0x0C, 0, 0}, "FEDCBA9876543210FEDCBA9876543210", 40)});
    EXPECT_EQ(Received(3305), std::vector<ByteBuffer>{TextPacket({0xE9, 0x0C, 0, 0}, "x7Kq", 16)});
    EXPECT_EQ(Received(3304), std::vector<ByteBuffer>{TextPacket({0xE8, 0x0C, 0, 0}, "", 4)});
}

} // namespace
