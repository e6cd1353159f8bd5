#include "game/packets/login/GSrvConnect.h"
#include "game/packets/world/Other.h"

#include "StartManagers.h"
#include "game/shell/GameMain.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"

#include <gtest/gtest.h>

#include <array>

namespace {

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const ByteView view = PacketBytes(record);
    return {view.begin(), view.end()};
}

class GSrvConnectTest : public testing::Test {
protected:
    PacketRegistryScope registry; ///< first made and last gone, around the modules of each test

    GSrvConnectTest()
    {
        Net_GSrvConnectChild::Init();
        g_pGameMain = &game;
    }
    ~GSrvConnectTest() override
    {
        g_pGameMain = nullptr;
        Net_GSrvConnect::_Release();
    }

    static void Deliver(const ByteBuffer& packet) { CNetGlobal::GetMainManager().OnServerPacket(3, packet); }

    static void ZoneInfo(std::int16_t zoneId, std::int32_t flags)
    {
        auto packet = NewPacket<PG_GSrvConnect_LtoC_ZoneInfo>();
        packet.zoneId = zoneId;
        packet.flags = flags;
        Deliver(Bytes(packet));
    }

    CGameMain game;
};

TEST_F(GSrvConnectTest, TheZoneFlagsSetTheZoneSwitchesAndTheGameMainObjectsBattlegroundAndPKZone)
{
    struct Case {
        std::int32_t flags;
        bool pkZone, battleGroundZone, noParty, noTrade, noDuel;
    };
    const Case cases[] = {
        {0x0000, false, false, false, false, false},
        // Bit 8 forces the battleground zone on and the no-party switch off, although bit 9 asks for it.
        {0x0301, true, true, false, false, false},
        {0x0200, false, false, true, false, false},
        {0x0018, false, false, false, true, true},
        {0x0002, false, true, false, false, false},
    };
    for (const Case& test : cases) {
        ZoneInfo(1003, test.flags);
        const ZoneSwitchFlags& switches = Net_GSrvConnect::GetZoneSwitches();
        EXPECT_EQ(switches.pkZone, test.pkZone) << test.flags;
        EXPECT_EQ(switches.battleGroundZone, test.battleGroundZone) << test.flags;
        EXPECT_EQ(switches.noParty, test.noParty) << test.flags;
        EXPECT_EQ(switches.noTrade, test.noTrade) << test.flags;
        EXPECT_EQ(switches.noDuel, test.noDuel) << test.flags;
        EXPECT_EQ(game.GetZonePKFlag(), test.pkZone) << test.flags;
        EXPECT_EQ(game.IsInBattleground(), test.battleGroundZone) << test.flags;
        EXPECT_EQ(game.GetBattleGroundZoneID(), test.battleGroundZone ? 1003 : 0) << test.flags;
        EXPECT_EQ(Net_GSrvConnect::GetZoneFlags(), test.flags);
        EXPECT_EQ(Net_GSrvConnect::GetLastZoneId(), 1003);
    }
    ZoneInfo(1003, 0);
}

TEST_F(GSrvConnectTest, AServiceFromAfarWaitsOnlyWhenAskedForAndAZoneChangeEndsTheWait)
{
    NetCli_Other::RemoteServicePending() = false;
    EXPECT_FALSE(NetCli_Other::OpenRemoteBank()) << "no zone server is connected";
    EXPECT_FALSE(NetCli_Other::RemoteServicePending()) << "a request that was not sent is not waited for";

    NetCli_Other::RemoteServicePending() = true; // asked for, and the answer was lost
    ZoneInfo(1003, 0);
    EXPECT_FALSE(NetCli_Other::RemoteServicePending()) << "the next zone can open the bank, auction and mail";
}

TEST_F(GSrvConnectTest, TheZoneReadySignalSetsThePetToFollowAgain)
{
    game.SetPetFollowing(false);
    game.SetPetProtecting(false);
    ASSERT_EQ(game.GetPetBarModes(), 0x03);
    Deliver(Bytes(NewPacket<PG_GSrvConnect_LtoC_ZoneReady>()));
    EXPECT_EQ(game.GetPetBarModes(), 0x02) << "only the follow bit";
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Store().ClientData[PlayerStore::kPetBarFlags], 0x02);
    game.SetPetProtecting(true);
}

TEST_F(GSrvConnectTest, TheTimeOfDayKindPicksTheDayPhaseModeAndOtherKindsFollowTheClock)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {0, 0}, {7, 0}, {-1, 0}};
    for (const auto& [kind, mode] : cases) {
        auto packet = NewPacket<PG_GSrvConnect_LtoC_TimeOfDay>();
        packet.kind = kind;
        Deliver(Bytes(packet));
        EXPECT_EQ(Net_GSrvConnect::GetTimeOfDayMode(), mode) << kind;
    }
}

TEST_F(GSrvConnectTest, TheTombKeepsItsZoneWholeAndItsValueAsAFloatUntilItIsTouched)
{
    auto packet = NewPacket<PG_GSrvConnect_LtoC_TombInfo>();
    packet.value = 7;
    packet.zoneId = 16777217; // no float holds it
    packet.x = 1.5f;
    packet.y = 2.5f;
    packet.z = -3.5f;
    packet.values[0] = 4;
    packet.values[2] = -6;
    Deliver(Bytes(packet));
    const CGameMain::TombMark& tomb = game.GetTombMark();
    EXPECT_EQ(tomb.zoneId, 16777217);
    EXPECT_EQ(tomb.value, 7.0f);
    EXPECT_EQ(tomb.x, 1.5f);
    EXPECT_EQ(tomb.y, 2.5f);
    EXPECT_EQ(tomb.z, -3.5f);
    EXPECT_EQ(tomb.values, (std::array<std::int32_t, 3>{4, 0, -6}));

    Deliver(Bytes(NewPacket<PG_GSrvConnect_LtoC_TouchTomb>()));
    EXPECT_EQ(game.GetTombMark().zoneId, 0);
    EXPECT_EQ(game.GetTombMark().value, 0.0f);
    EXPECT_EQ(game.GetTombMark().values, (std::array<std::int32_t, 3>{}));
}

TEST_F(GSrvConnectTest, ArrivingInAZoneChannelEndsTheChannelRequest)
{
    game.ChangeParallelID(1);
    ASSERT_EQ(game.GetRequestedParallelID(), 1);
    auto packet = NewPacket<PG_GSrvConnect_LtoC_ZoneChannelID>();
    packet.channelIndex = 1;
    Deliver(Bytes(packet));
    EXPECT_EQ(game.GetRequestedParallelID(), -1);
}

} // namespace
