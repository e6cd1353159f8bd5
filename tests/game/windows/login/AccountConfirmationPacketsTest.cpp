#include "LoginFixture.h"

#include "game/windows/login/AccountLogin.h"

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

} // namespace
