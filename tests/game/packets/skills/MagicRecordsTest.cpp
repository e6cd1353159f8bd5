#include "game/packets/skills/Magic.h"

#include "MagicModuleOnce.h"
#include "game/packets/login/Login.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/session/LoopbackTest.h"

#include <vector>

namespace {

constexpr int kZone = 9;

/// The spell module's requests, as the zone server gets them. Every expected packet is written out by hand: the id,
/// then each field little-endian at its offset.
class MagicRecordsTest : public LoopbackTest {
protected:
    static void SetUpTestSuite()
    {
        StartMagicModuleOnce();
        static const bool counting = [] {
            CNetGlobal::GetMainManager().RegOnServerConnectFunction([](int, std::string_view) { ++s_serversUp; });
            return true;
        }();
        (void)counting;
        CNetCli_Login_Child::Init();
    }
    static void TearDownTestSuite() { CNetCli_Login::_Release(); }

    MagicRecordsTest() : folder(sample::MakeSampleGameData())
    {
        server.Script().gameServers = {{kZone, "Zone"}};
        const int up = s_serversUp;
        CNetCli_Login::Login({server.kHost, server.Port(sample::Service::Switch), "player", "", "MAC", true});
        RunUntil([up] { return s_serversUp == up + 1; });
        CNetGlobal::SetZoneServerId(kZone);
    }
    ~MagicRecordsTest() override
    {
        CNetCli_Login::Logout(4);
        Settle();
        CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
        CNetGlobal::GetZoneServers().clear();
        CNetGlobal::LogoutCountdown() = 0.0f;
    }

    std::vector<ByteBuffer> Received(int packetId, std::size_t count = 1)
    {
        const auto of = [&] {
            std::vector<ByteBuffer> packets;
            for (const sample::GamePacket& packet : server.GamePackets())
                if (packet.Id() == packetId && packet.serverId == kZone)
                    packets.push_back(packet.bytes);
            return packets;
        };
        RunUntil([&] { return of().size() >= count; });
        return of();
    }

    static inline int s_serversUp = 0;
    RunningEngine engine;
    GameDataFolder folder;
};

} // namespace

TEST_F(MagicRecordsTest, ACastAtAUnitNamesTheCasterTheSpellTheTargetAndTheSkillIndex)
{
    // Caster 5001 = 0x1389, Fireball 490002 = 0x77A12, the wolf 6001 = 0x1771, skill list index 3.
    ASSERT_TRUE(NetCli_Magic::SL_BeginSpell(5001, 6001, 490002, 3));
    // 600 = 0x258.
    const ByteBuffer expected = Layout(20, {{0, "58020000 89130000 127A0700 71170000 03000000"}});
    EXPECT_EQ(Received(600), std::vector<ByteBuffer>{expected});
}

TEST_F(MagicRecordsTest, APetCommandPutsTheCommandFirstAndThePetLast)
{
    // Attack (3) at the wolf 6001 = 0x1771 with no skill, by pet 8001 = 0x1F41; then skill 490010 = 0x77A1A at
    // no target (-1).
    ASSERT_TRUE(NetCli_Magic::SL_PetCommand(8001, 3, 6001, 0));
    ASSERT_TRUE(NetCli_Magic::SL_PetCommand(8001, 8, -1, 490010));
    // 622 = 0x26E.
    const ByteBuffer attack = Layout(20, {{0, "6E020000 03000000 71170000 00000000 411F0000"}});
    const ByteBuffer skill = Layout(20, {{0, "6E020000 08000000 FFFFFFFF 1A7A0700 411F0000"}});
    EXPECT_EQ(Received(622, 2), (std::vector<ByteBuffer>{attack, skill}));
}

TEST_F(MagicRecordsTest, AnExtraActionCarriesTheTargetThePointThenTheEntryAndItsSpell)
{
    // Target 6001 = 0x1771, the point (1.5, -2.0, 0.25) = 3FC00000 C0000000 3E800000, the entry's value 500004 =
    // 0x7A124 and the spell 490003 = 0x77A13.
    ASSERT_TRUE(NetCli_Magic::SL_ImplementAction(500004, 490003, 6001, 1.5f, -2.0f, 0.25f));
    // 630 = 0x276.
    const ByteBuffer expected = Layout(28, {{0, "76020000 71170000 0000C03F 000000C0 0000803E 24A10700 137A0700"}});
    EXPECT_EQ(Received(630), std::vector<ByteBuffer>{expected});
}
