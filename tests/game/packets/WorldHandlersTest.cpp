#include "game/packets/Attack.h"
#include "game/packets/Move.h"
#include "game/packets/RoleValue.h"

#include "engine/math/Vector3.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kPlayerWorld = 501;

/// A game main object whose sprite maps the test can fill and empty.
class WorldGameMain : public CGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void ForgetSprites()
    {
        m_sprites.byObjectId.clear();
        m_sprites.byWorldId.clear();
        m_sprites.byDatabaseId.clear();
        CSkalDev::SetPlayerSprite(nullptr);
    }
};

/// The sample's game data, a game main object reached as the client reaches it, and the module children.
class WorldHandlersTest : public ::testing::Test {
protected:
    WorldHandlersTest() : folder(sample::MakeSampleGameData())
    {
        g_pGameMain = &game;
        game.SetPlayerGItemID(kPlayerId);
        game.SetPlayerWorldGUID(kPlayerWorld);
    }
    ~WorldHandlersTest() override
    {
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        g_pGameMain = nullptr;
        CNetGlobal::GetPlayerRole().Reset();
    }

    static PG_Move_LtoC_AddToPartition Spawn(std::int32_t GItemID, std::int32_t world, std::int32_t objectId,
                                             float direction)
    {
        auto packet = NewPacket<PG_Move_LtoC_AddToPartition>();
        packet.GItemID = GItemID;
        packet.WorldGUID = world;
        packet.spawn.objectId = objectId;
        packet.spawn.modeBits = SpawnMode::kVisible | SpawnMode::kTargetable;
        packet.spawn.maxHP = 300;
        packet.spawn.hp = 120;
        packet.spawn.moveSpeed = 50.0f;
        packet.spawn.level = 2;
        packet.position = {10.0f, 0.0f, 20.0f, direction};
        return packet;
    }

    /// A player character of another client, registered by hand.
    CRoleSprite& OtherPlayer(const CSkVector3& at)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(0x20002);
        sprite->SetObjectClass(kObjectClass_Player);
        sprite->SetSpeedFactor(10.0f);
        sprite->SetPosition(at);
        game.Register(*sprite);
        return *sprite;
    }

    RunningEngine engine;
    GameDataFolder folder;
    WorldGameMain game;
    NetCli_MoveChild move;
    NetCli_RoleValueChild values;
    NetCli_AttackChild attack;
};

float FacingDegrees(const CRoleSprite& sprite)
{
    const CSkVector3& facing = sprite.GetFacing();
    float degrees = std::atan2(-facing.z, facing.x) * 180.0f / 3.1415927f;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

} // namespace

TEST_F(WorldHandlersTest, ASpawnClampsAndTruncatesItsDirectionAndShowsTheDatabaseName)
{
    const struct {
        float direction;
        float facing;
    } cases[] = {{-10.0f, 0.0f}, {400.0f, 359.0f}, {89.9f, 89.0f}};
    std::int32_t id = 0x30001;
    for (const auto& c : cases) {
        move.AddToPartition(Spawn(id, id, sample::id::kWolf, c.direction));
        const CRoleSprite* wolf = game.FindSpriteByGItemID(id);
        ASSERT_NE(wolf, nullptr);
        EXPECT_NEAR(FacingDegrees(*wolf), c.facing, 0.01f) << c.direction;
        EXPECT_EQ(wolf->GetName(), "Grey Wolf");
        EXPECT_EQ(wolf->GetHP(), 120);
        EXPECT_EQ(wolf->GetMaxHP(), 300);
        EXPECT_EQ(wolf->GetLevel(), 2);
        EXPECT_TRUE(wolf->IsTargetable());
        ++id;
    }

    auto named = Spawn(id, id, sample::id::kWolf, 0.0f);
    std::strcpy(named.spawn.name, "Alpha");
    move.AddToPartition(named);
    EXPECT_EQ(game.FindSpriteByGItemID(id)->GetName(), "Alpha");

    move.AddToPartition(Spawn(0x40000, 0x40000, 123456789, 0.0f));
    EXPECT_EQ(game.FindSpriteByGItemID(0x40000), nullptr) << "an unknown object is ignored";
}

TEST_F(WorldHandlersTest, ALeaveOfThePlayerThatOvertookItsNextSpawnKeepsTheSprite)
{
    CRoleSprite& player = *new CRoleSprite(true);
    player.SetId(kPlayerId);
    player.SetObjectClass(kObjectClass_Player);
    player.SetWorldId(kPlayerWorld);
    game.Register(player);
    player.AddReference();
    player.AddReference(); // two spawns so far
    game.OwnSpawnCount() = 2;
    CSkalDev& device = game;
    device.SetPlayerSprite(&player);

    move.R_DelFromPartition(kPlayerWorld);
    EXPECT_EQ(game.OwnSpawnCount(), 1);
    EXPECT_EQ(player.GetReferenceCount(), 2) << "the late leave of the first spawn is not the second's";
}

TEST_F(WorldHandlersTest, AStopOfAnotherPlayerLeavesPlacesOrRunsItByDistance)
{
    const struct {
        float distance;
        bool placed;
        bool runs;
    } cases[] = {{5.0f, false, false}, {20.0f, false, true}, {50.0f, true, false}};
    for (const auto& c : cases) {
        CRoleSprite& other = OtherPlayer({0.0f, 0.0f, 0.0f});
        move.ObjectMove(other.GetId(), PositionBlock{c.distance, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0);
        EXPECT_EQ(other.GetPosition().x == c.distance, c.placed) << c.distance;
        if (c.runs)
            EXPECT_NEAR(other.GetMoveTimeLeft(), c.distance / 10.0f, 0.001f) << c.distance;
        else
            EXPECT_LE(other.GetMoveTimeLeft(), 0.0f) << c.distance;
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
    }
}

TEST_F(WorldHandlersTest, JumpFactorsAreClampedAndAMoveNearRightAngleFaces271)
{
    CRoleSprite& other = OtherPlayer({0.0f, 0.0f, 0.0f});
    move.R_SetJumpFactors(other.GetId(), 0.05f, 5.0f);
    EXPECT_FLOAT_EQ(other.GetJumpStrength(), 3.0f);
    EXPECT_FLOAT_EQ(other.GetGravityDivisor(), 0.1f);

    move.ObjectMove(other.GetId(), PositionBlock{0.0f, 0.0f, 0.0f, 270.3f}, 0.0f, 0.0f, 0.0f, 1);
    EXPECT_NEAR(FacingDegrees(other), 271.0f, 0.01f);
}

TEST_F(WorldHandlersTest, CooldownValuesAreKeptInTenthsAndHitsOnThePlayerStampItsReactions)
{
    values.R_SetRoleValue(6000, 1.5);
    EXPECT_DOUBLE_EQ(CNetGlobal::GetPlayerRole().GetValue(6000), 15.0);

    CRoleSprite& player = *new CRoleSprite(true);
    player.SetId(kPlayerId);
    player.SetObjectClass(kObjectClass_Player);
    game.Register(player);
    CSkalDev& device = game;
    device.SetPlayerSprite(&player);
    CRoleSprite& wolf = OtherPlayer({5.0f, 0.0f, 0.0f});
    wolf.SetObjectClass(kObjectClass_Npc);

    RoleDataEx::ClockTick();
    auto& stamps = CNetGlobal::GetPlayerRole().Attr().TimeStamps;
    stamps.fill(0xDEAD);
    auto hit = NewPacket<PG_Attack_LtoC_AttackResult>();
    hit.attackerGItemID = wolf.GetId();
    hit.targetGItemID = kPlayerId;
    hit.hitType = static_cast<std::int32_t>(AttackHitType::Dodge);
    attack.R_AttackResult(hit);
    EXPECT_EQ(stamps[0], RoleDataEx::GetClock()) << "the player has just dodged";
    EXPECT_EQ(CNetGlobal::GetPlayerRole().GetValueInt(7020), 1);
    for (std::size_t other = 1; other < stamps.size(); ++other)
        EXPECT_EQ(stamps[other], 0xDEADu) << other;
    EXPECT_EQ(game.GetPlayerTarget(), &wolf) << "the player without a target takes its attacker";
}

TEST_F(WorldHandlersTest, HealthAndPowerGoToTheSpriteAndThePlayersRoleData)
{
    CRoleSprite& player = *new CRoleSprite(true);
    player.SetId(kPlayerId);
    player.SetObjectClass(kObjectClass_Player);
    player.SetClass(sample::kMageClass, -1);
    game.Register(player);

    attack.R_SetMaxHPMPSP(kPlayerId, 500, 300, 100, 100);
    attack.R_SetHPMPSP(kPlayerId, 450, 280, 10, 20);
    EXPECT_EQ(player.GetMaxHP(), 500);
    EXPECT_EQ(player.GetHP(), 450);
    EXPECT_EQ(player.GetMP(), 280) << "a mage's first bar is its mana";
    EXPECT_FLOAT_EQ(CNetGlobal::GetPlayerRole().Base().HP, 450.0f);
    EXPECT_FLOAT_EQ(CNetGlobal::GetPlayerRole().Base().SubSP, 20.0f);

    auto dead = NewPacket<PG_Attack_LtoC_Dead>();
    dead.deadGItemID = kPlayerId;
    dead.x = 40.0f;
    attack.R_Dead(dead);
    EXPECT_TRUE(player.IsDead());
    EXPECT_EQ(player.GetHP(), 0);
    EXPECT_FLOAT_EQ(player.GetPosition().x, 40.0f) << "a corpse far from the sprite is moved there";
    attack.R_Resurrection(kPlayerId);
    EXPECT_FALSE(player.IsDead());
}
