#include "game/packets/NetGlobal.h"

#include "gamedata/role/RoleDataEx.h"
#include "net/session/RequestTags.h"
#include "net/session/SessionProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

/// Leaves the hub as a program starts it.
class NetGlobalTest : public ::testing::Test {
protected:
    ~NetGlobalTest() override
    {
        CNetGlobal::SetBattleServerId(CNetGlobal::kNotConnected);
        CNetGlobal::SetMasterServerId(CNetGlobal::kNotConnected);
        CNetGlobal::SetChatServerId(CNetGlobal::kNotConnected);
        CNetGlobal::SetUIReady(false);
        CNetGlobal::ClearDeferred();
    }
};

struct Received {
    std::vector<std::string> packets;
};

void Collect(void* context, ByteView packet)
{
    static_cast<Received*>(context)->packets.emplace_back(packet.begin(), packet.end());
}

ByteView Text(const char* text)
{
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

} // namespace

TEST_F(NetGlobalTest, SendsToServersThatAreNotConnectedFail)
{
    // The values attached to such a packet go with it: left pending, they would ride on the next packet sent.
    const std::uint8_t packet[8]{};
    for (const auto& [name, send] :
         {std::pair("local", &CNetGlobal::SendToLocal), std::pair("battle", &CNetGlobal::SendToBattle),
          std::pair("master", &CNetGlobal::SendToMaster), std::pair("chat", &CNetGlobal::SendToChat)}) {
        SCOPED_TRACE(name);
        NetSetRequestData("Pos", 1);
        EXPECT_FALSE(send(ByteView(packet)));
        const std::int16_t left = NetTavikRequestTags::Instance().TakeTag();
        NetTavikRequestTags::Instance().Release(left);
        EXPECT_EQ(left, kNoRequestTag);
    }
    CNetGlobal::SetBattleServerId(3);
    EXPECT_TRUE(CNetGlobal::SendToLocal(packet)) << "handed to the battleground side, whatever became of it";
}

TEST_F(NetGlobalTest, ZoneServersAreRemembered)
{
    CNetGlobal::LogoutCountdown() = 5.0f;
    CNetGlobal::SetZoneServerId(12);
    EXPECT_EQ(CNetGlobal::GetZoneServerId(), 12);
    EXPECT_EQ(CNetGlobal::LogoutCountdown(), 0.0f);
    EXPECT_TRUE(CNetGlobal::GetZoneServers().contains(12));
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    CNetGlobal::GetZoneServers().clear();
}

TEST_F(NetGlobalTest, HeldPacketsAreHandledOnceWhenTheInterfaceIsReady)
{
    Received received;
    CNetGlobal::DeferUntilUIReady(&received, Text("first"), Collect);
    CNetGlobal::DeferUntilUIReady(&received, Text("second"), Collect);
    CNetGlobal::DeferUntilUIReady(&received, Text("lost"), nullptr);
    EXPECT_EQ(CNetGlobal::GetDeferredCount(), 2u);
    CNetGlobal::SetUIReady(true);
    CNetGlobal::SetUIReady(true);
    EXPECT_EQ(received.packets, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(CNetGlobal::GetDeferredCount(), 0u);

    CNetGlobal::SetUIReady(false);
    CNetGlobal::DeferUntilUIReady(&received, Text("dropped"), Collect);
    CNetGlobal::ClearDeferred();
    CNetGlobal::SetUIReady(true);
    EXPECT_EQ(received.packets.size(), 2u);
}

TEST_F(NetGlobalTest, NameFields)
{
    char field[64];
    std::memset(field, 'x', sizeof(field));
    CopyNameField64(field, std::string(70, 'n').c_str());
    EXPECT_EQ(std::string(field), std::string(63, 'n'));

    CopyNameField64(field, nullptr);
    EXPECT_STREQ(field, "null");
    EXPECT_EQ(field[5], 0) << "the rest of the field is zero";

    CopyNameField64(field, "Ann");
    EXPECT_STREQ(field, "Ann");
    EXPECT_EQ(field[63], 0);
}

TEST_F(NetGlobalTest, WithoutADatabaseThereAreNoObjects)
{
    EXPECT_EQ(CNetGlobal::GetObj(100001), nullptr);
}

TEST_F(NetGlobalTest, TheTickRunsThePlayersCooldownsAndItsSeconds)
{
    PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
    ASSERT_TRUE(role.SetCooldown(1, 0, 10, 0));
    const std::int32_t quota = role.Store().PlayTimeQuota;
    CNetGlobal::Tick(1000.0, 0);
    CNetGlobal::Tick(1000.35, 0.35f);
    EXPECT_EQ(role.Base().Cooldown[1], 7) << "three tenths";
    EXPECT_EQ(role.Store().PlayTimeQuota, quota);
    CNetGlobal::Tick(1001.05, 0.7f);
    EXPECT_EQ(role.Store().PlayTimeQuota, quota - 1) << "one second";
    role.Reset();
}
