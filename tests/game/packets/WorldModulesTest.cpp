#include "game/packets/character/RoleValue.h"

#include "StartManagers.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/world/Move.h"

#include "net/session/CliNetTavik.h"

#include <gtest/gtest.h>

#include <string>

TEST(WorldModulesTest, APackedMoveWordUnpacksItsSignedFields)
{
    struct Case {
        std::uint32_t word;
        float direction;
        float vx;
        float vz;
        std::int32_t type;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, -1.0f, -1.0f, -1.0f, -1},
        {0x00000000u, 0.0f, 0.0f, 0.0f, 0},
        // direction 270 (0x10E), vx 5, vz -3 (0x1FD), type 3
        {0x10Eu | 5u << 10 | 0x1FDu << 19 | 3u << 28, 270.0f, 5.0f, -3.0f, 3},
        // the largest values of each field: 511, 255, 255 and 7
        {0x1FFu | 0xFFu << 10 | 0xFFu << 19 | 7u << 28, 511.0f, 255.0f, 255.0f, 7},
        // the smallest: -512, -256, -256, -8
        {0x200u | 0x100u << 10 | 0x100u << 19 | 8u << 28, -512.0f, -256.0f, -256.0f, -8},
    };
    for (const Case& c : cases) {
        const UnpackedMove move = UnpackMoveWord(c.word);
        EXPECT_EQ(move.direction, c.direction) << std::hex << c.word;
        EXPECT_EQ(move.vx, c.vx) << std::hex << c.word;
        EXPECT_EQ(move.vz, c.vz) << std::hex << c.word;
        EXPECT_EQ(move.moveType, c.type) << std::hex << c.word;
    }
}

TEST(WorldModulesTest, CombatLinesReplaceEveryTokenAndANameThatHoldsOneEnds)
{
    EXPECT_EQ(SendCombatMessage("", "A", "B", "", 0, 1, 2), "");
    EXPECT_EQ(
        SendCombatMessage("[$SN] hits [$TN] for [$VA], [$VA] again; [$AB] absorbed", "Wolf", "Hero", "", 0, 40, 50),
        "Wolf hits Hero for |cFFFF660040|r, |cFFFF660040|r again; |cFFFF660050|r absorbed");
    // A player may call itself after a token: its name is shown as it is, and the search ends.
    EXPECT_EQ(SendCombatMessage("[$SN] > [$TN]", "[$SN]", "[$TN][$SN]", "", 0, 0, 0), "[$SN] > [$TN][$SN]");
    EXPECT_EQ(SendCombatMessage("[$MN]:[$AT]", "", "", "Slash", 9, 0, 0), "Slash:") << "a kind without a text";

    std::string text = "aXbXX";
    ReplaceToken(text, "X", "XX");
    EXPECT_EQ(text, "aXXbXXXX");
}

TEST(WorldModulesTest, AnImplementTableHoldsTheNewestRecordAndItsCountersStopAtZero)
{
    ImplementCooldownRecord first{};
    first.counters[0] = 2;
    first.counters[594] = 1;
    NetCli_MoveChild child;
    child.R_ImplementCooldown(7, first);
    ASSERT_NE(NetCli_MoveChild::GetImplementCooldowns(7), nullptr);

    ImplementCooldownRecord second{};
    second.counters[1] = 1;
    second.counters[2] = -5; // a negative counter is left alone
    child.R_ImplementCooldown(8, second);
    EXPECT_EQ(NetCli_MoveChild::GetImplementCooldowns(7), nullptr) << "the second implement drops the first";

    for (int tick = 0; tick < 3; ++tick)
        NetCli_MoveChild::TickImplementCooldowns();
    const ImplementCooldownRecord* kept = NetCli_MoveChild::GetImplementCooldowns(8);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->counters[1], 0);
    EXPECT_EQ(kept->counters[2], -5);
    NetCli_MoveChild::ClearImplementCooldowns();
}

// Other tests in this program may have started the modules already (and the melee module's release keeps its
// child), so each registration test starts and ends with no child.
class WorldModuleRegistrationTest : public ::testing::Test {
protected:
    PacketRegistryScope registry; ///< first made and last gone, around the modules of each test

    void SetUp() override { ReleaseAll(); }
    void TearDown() override { ReleaseAll(); }
    static void ReleaseAll()
    {
        Net_Move::_Release();
        NetCli_RoleValue::_Release();
        PacketModuleChild<NetCli_AttackChild>::Release();
    }
};

TEST_F(WorldModuleRegistrationTest, TheModulesRegisterTheirIdsOnBothManagersAndTheirReleaseDeletesTheChild)
{
    ASSERT_TRUE(NetCli_MoveChild::Init());
    EXPECT_FALSE(NetCli_MoveChild::Init()) << "one child";
    ASSERT_TRUE(NetCli_RoleValueChild::Init());
    ASSERT_TRUE(NetCli_AttackChild::Init());

    // Handled at once without a game: a short packet is dropped, a whole one reaches a handler that finds no sprite.
    const std::uint8_t shortSpawn[8] = {20};
    EXPECT_TRUE(CNetGlobal::GetMainManager().OnServerPacket(1, shortSpawn));
    const std::uint8_t speed[12] = {26, 0, 0, 0, 5};
    EXPECT_TRUE(CNetGlobal::GetBattleManager().OnServerPacket(1, speed));
    const std::uint8_t hit[28] = {0xA5, 0x01};
    EXPECT_TRUE(CNetGlobal::GetMainManager().OnServerPacket(1, hit));

    EXPECT_TRUE(Net_Move::_Release());
    EXPECT_EQ(NetCli_MoveChild::GetInstance(), nullptr);
    EXPECT_TRUE(NetCli_RoleValue::_Release());
    EXPECT_EQ(NetCli_RoleValueChild::GetInstance(), nullptr);
    EXPECT_NE(NetCli_AttackChild::GetInstance(), nullptr) << "the melee module keeps its child";
}
