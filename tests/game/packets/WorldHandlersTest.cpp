#include "game/packets/character/RoleValue.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/world/Move.h"
#include "game/windows/login/AccountLogin.h"

#include "StartManagers.h"
#include "engine/actors/Actor.h"
#include "engine/math/Vector3.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"
#include "support/session/ZoneLink.h"
#include "util/Format.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kPlayerWorld = 501;
constexpr std::int32_t kPlayerObject = 1000;
constexpr std::int32_t kClassRecordBase = 490000;
constexpr std::int32_t kPlayerClass = 1;
constexpr std::int32_t kSlash = 490100;
constexpr std::int32_t kLastClass3Spell = 490200;
constexpr std::int32_t kQuestObject = 110010;

/// The sample's data with a player character's record.
sample::GameDataSet GameData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Add(ObjectKind::Player, kPlayerObject, "Human");
    data.SetString("SYS_COMBAT_ATTACK_ABSORB", "[$TN] absorbs [$AB]");
    data.SetString("SYS_COMBAT_ATTACK_NORMAL", "[$SN] hits [$TN] for [$VA]");
    data.SetString("SYS_COMBAT_ATTACK_MISS", "[$SN] misses [$TN]: [$VA] [$AB]");
    data.SetString("LEVELUP_MESSAGE_SKILL", "Learnt %s");
    // A class whose skill record names three skills: one learnt at level 5, one at 5 that needs a key item, one at 4.
    GameObjDbStructEx& skills = data.Add(ObjectKind::LearnMagic, kClassRecordBase + kPlayerClass);
    skills.LearnMagic.SPMagicCount = 1;
    skills.LearnMagic.SPMagicInfo[0] = {kSlash, 5, 0, {}, {}, 0, 0};
    skills.LearnMagic.NormalMagicCount = 2;
    skills.LearnMagic.NormalMagicInfo[0] = {kSlash + 1, 5, 540007, {}, {}, 1, 0};
    skills.LearnMagic.NormalMagicInfo[1] = {kSlash + 2, 4, 0, {}, {}, 2, 0};
    data.Add(ObjectKind::MagicCollect, kSlash, "Slash");
    data.Add(ObjectKind::MagicCollect, kSlash + 1, "Parry");
    data.Add(ObjectKind::MagicCollect, kSlash + 2, "Guard");
    // Spells cast through an implement: the last cooldown index of class 3, and one past the table.
    for (const auto& [id, index] : {std::pair{kLastClass3Spell, 79}, std::pair{kLastClass3Spell + 1, 80}}) {
        MagicCollectBody& magic = data.Add(ObjectKind::MagicCollect, id).MagicCollect;
        magic.ColdownClass = 3;
        magic.ColdownType = index;
        magic.ColdownTime = 4;
        magic.ColdownTimeAllMagic = 1;
    }
    // Quest objects, one of each gather type.
    for (std::int32_t type = 0; type < 3; ++type)
        data.Add(ObjectKind::QuestNPC, kQuestObject + type, "Crate").NPC.iQuestObjType = type;
    return data;
}

/// A game main object whose sprite maps the test can fill and empty.
class WorldGameMain : public CGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
    void SetElapsed(float seconds) { m_frame.elapsed = seconds; }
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
    WorldHandlersTest() : folder(GameData())
    {
        CNetGlobal::GetPlayerRole().Reset(); // the key items and titles of whatever ran before go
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

    /// The player's own character, registered by hand as the player's sprite.
    CRoleSprite& ThePlayer()
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(kPlayerId);
        sprite->SetObjectClass(kObjectClass_Player);
        game.Register(*sprite);
        static_cast<CSkalDev&>(game).SetPlayerSprite(sprite);
        return *sprite;
    }

    /// A player character of another client, registered by hand.
    CRoleSprite& OtherPlayer(const CSkVector3& at, std::int32_t id = 0x20002)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(id);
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

    // The spawn marks the sprites that it makes, and only those.
    EXPECT_TRUE(game.FindSpriteByGItemID(0x30001)->IsServerSpawn());
    CRoleSprite* earlier = game.AcquireSprite(0x50000, 0, 0x50000, nullptr);
    ASSERT_NE(earlier, nullptr);
    move.AddToPartition(Spawn(0x50000, 0x50000, sample::id::kWolf, 0.0f));
    EXPECT_EQ(game.FindSpriteByGItemID(0x50000), earlier);
    EXPECT_FALSE(earlier->IsServerSpawn());
}

TEST_F(WorldHandlersTest, ASpawnKeepsTheServersMarksAndATouchActionOf0KeepsTheSpritesOwn)
{
    auto spawn = Spawn(0x31000, 0x31000, sample::id::kWolf, 0.0f);
    spawn.spawn.modeBits |= SpawnMode::kPlayerFlag | SpawnMode::kDisplayFlag10 | SpawnMode::kModeFlag20 |
                            SpawnMode::kMarkFlag04 | SpawnMode::kInstantTurn;
    spawn.spawn.touchAction = 7;
    spawn.spawn.touchActionArg = 3;
    spawn.spawn.displayValue = 42;
    spawn.spawn.idleAction = 22;
    move.AddToPartition(spawn);
    CRoleSprite* wolf = game.FindSpriteByGItemID(0x31000);
    ASSERT_NE(wolf, nullptr);
    EXPECT_TRUE(wolf->HasServerMark(CRoleSprite::kMarkPlayer)) << "an NPC takes it from mode bit 26";
    EXPECT_TRUE(wolf->HasServerMark(CRoleSprite::kMarkDisplay10));
    EXPECT_FALSE(wolf->HasServerMark(CRoleSprite::kMarkDisplay40));
    EXPECT_TRUE(wolf->HasServerMark(CRoleSprite::kMarkMode20));
    EXPECT_TRUE(wolf->HasServerMark(CRoleSprite::kMark04));
    EXPECT_TRUE(wolf->IsInstantTurn());
    EXPECT_TRUE(wolf->IsIdleLoop()) << "idle actions 21 to 26 loop";
    EXPECT_EQ(wolf->GetTouchAction(), 7);
    EXPECT_EQ(wolf->GetTouchActionArg(), 3);
    EXPECT_EQ(wolf->GetDisplayValue(), 42);
    EXPECT_EQ(wolf->GetShortName(), "Grey Wolf");

    spawn.spawn.modeBits = SpawnMode::kVisible;
    spawn.spawn.touchAction = 0;
    spawn.spawn.touchActionArg = 0;
    spawn.spawn.idleAction = 27;
    move.AddToPartition(spawn);
    EXPECT_FALSE(wolf->HasServerMark(CRoleSprite::kMarkPlayer));
    EXPECT_FALSE(wolf->HasServerMark(CRoleSprite::kMark04));
    EXPECT_FALSE(wolf->IsInstantTurn());
    EXPECT_FALSE(wolf->IsIdleLoop());
    EXPECT_EQ(wolf->GetTouchAction(), 7) << "0 keeps the sprite's";
    EXPECT_EQ(wolf->GetTouchActionArg(), 0);

    move.R_SetTouchAction(0x31000, 0);
    move.R_SetSpriteValue(0x31000, 5);
    EXPECT_EQ(wolf->GetTouchAction(), 0) << "the packet of its own replaces it whatever it is";
    EXPECT_EQ(wolf->GetDisplayValue(), 5);

    values.R_SetSpriteMode(0x31000, SpawnMode::kDisplayFlag40 | SpawnMode::kInstantTurn);
    EXPECT_TRUE(wolf->HasServerMark(CRoleSprite::kMarkDisplay40));
    EXPECT_FALSE(wolf->HasServerMark(CRoleSprite::kMarkDisplay10));
    EXPECT_TRUE(wolf->IsInstantTurn());
}

TEST_F(WorldHandlersTest, AQuestObjectIsUsedAsItsGatherTypeSays)
{
    const struct {
        std::int32_t interaction;
        bool pickupClass;
    } expected[] = {{4, false}, {5, false}, {5, true}};
    for (std::int32_t type = 0; type < 3; ++type) {
        const std::int32_t id = 0x50000 + type;
        move.AddToPartition(Spawn(id, id, kQuestObject + type, 0.0f));
        const CRoleSprite* crate = game.FindSpriteByGItemID(id);
        ASSERT_NE(crate, nullptr);
        EXPECT_EQ(crate->GetInteractionKind(), expected[type].interaction) << type;
        EXPECT_EQ(crate->GetObjectClass() == 5, expected[type].pickupClass) << type;
    }
}

TEST_F(WorldHandlersTest, ThePlayersOwnSpawnBecomesThePlayerFacingItsOwnRightAngleAndIsReported)
{
    auto own = Spawn(kPlayerId, kPlayerWorld, kPlayerObject, 270.0f);
    std::strcpy(own.spawn.name, "Hero");
    own.DBID = 77;
    move.AddToPartition(own);
    CRoleSprite* player = game.GetPlayerSprite();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, game.FindSpriteByGItemID(kPlayerId));
    EXPECT_EQ(player->GetName(), "Hero");
    EXPECT_EQ(game.OwnSpawnCount(), 1);
    EXPECT_NEAR(player->GetFacing().x, std::cos(4.7473f), 1e-4f);
    EXPECT_NEAR(player->GetFacing().z, -std::sin(4.7473f), 1e-4f) << "not 4.7124";
    EXPECT_FALSE(player->IsTargetable());
    EXPECT_FLOAT_EQ(CNetGlobal::GetPlayerRole().Base().HP, 120.0f);

    move.R_DelFromPartition(kPlayerWorld);
    EXPECT_EQ(game.OwnSpawnCount(), 0);
    EXPECT_EQ(player->GetReferenceCount(), 0) << "a leave in its turn releases the sprite";
}

TEST_F(WorldHandlersTest, WhatComesBetweenAChangeOfWorldAndItsLoadWaitsForTheLoad)
{
    // The zone names the new world, puts the player there and sends the player's own spawn at once; loading the
    // world a second later removes every sprite, and would take the player with it.
    const PacketRegistryScope registry;
    Net_Move::_Release();
    ASSERT_TRUE(NetCli_MoveChild::Init());
    const auto send = [](const auto& record) {
        return CNetGlobal::GetMainManager().OnServerPacket(
            1, ByteView(reinterpret_cast<const std::uint8_t*>(&record), sizeof(record)));
    };
    game.SetWorldName("world\\meadow");
    EXPECT_TRUE(game.IsWorldLoadWaiting());
    auto arrival = NewPacket<PG_Move_LtoC_SetClientPosMark>();
    arrival.x = 10.0f;
    arrival.z = 20.0f;
    ASSERT_TRUE(send(arrival));
    ASSERT_TRUE(send(Spawn(kPlayerId, kPlayerWorld, kPlayerObject, 90.0f)));
    EXPECT_EQ(game.GetPlayerSprite(), nullptr) << "the spawn waits for its world";

    game.SetElapsed(0.5f);
    game.Update();
    EXPECT_TRUE(game.IsWorldLoadWaiting());
    EXPECT_EQ(game.GetPlayerSprite(), nullptr);
    game.Update();
    EXPECT_FALSE(game.IsWorldLoadWaiting());
    CRoleSprite* player = game.GetPlayerSprite();
    ASSERT_NE(player, nullptr) << "the world is loaded and the spawn handled";
    EXPECT_EQ(player, game.FindSpriteByGItemID(kPlayerId));

    // Once the world is there, spawns are handled as they come.
    ASSERT_TRUE(send(Spawn(0x30001, 0x30001, sample::id::kWolf, 0.0f)));
    EXPECT_NE(game.FindSpriteByGItemID(0x30001), nullptr);
    Net_Move::_Release();
}

TEST_F(WorldHandlersTest, TheWorldLoadsOnceWhenItsDelayEndsASliverAboveZero)
{
    // Frames of whole milliseconds leave a remainder just above 0 of the second's delay: the world loads then, and
    // the next frame must not load it again, which would remove the player's sprite that the load let in.
    const PacketRegistryScope registry;
    Net_Move::_Release();
    ASSERT_TRUE(NetCli_MoveChild::Init());
    const auto send = [](const auto& record) {
        return CNetGlobal::GetMainManager().OnServerPacket(
            1, ByteView(reinterpret_cast<const std::uint8_t*>(&record), sizeof(record)));
    };
    game.SetWorldName("world\\meadow");
    auto arrival = NewPacket<PG_Move_LtoC_SetClientPosMark>();
    arrival.x = 10.0f;
    arrival.z = 20.0f;
    ASSERT_TRUE(send(arrival));
    ASSERT_TRUE(send(Spawn(kPlayerId, kPlayerWorld, kPlayerObject, 90.0f)));

    game.SetElapsed(0.5f);
    game.Update();
    game.SetElapsed(0.4995f);
    game.Update();
    EXPECT_FALSE(game.IsWorldLoadWaiting()) << "the sliver that is left counts as none";
    CRoleSprite* player = game.GetPlayerSprite();
    ASSERT_NE(player, nullptr) << "the world is loaded and the spawn handled";

    game.SetElapsed(0.016f);
    game.Update();
    EXPECT_EQ(game.GetPlayerSprite(), player) << "the world is not loaded a second time";
    EXPECT_EQ(game.FindSpriteByGItemID(kPlayerId), player);
    ASSERT_TRUE(send(Spawn(0x30001, 0x30001, sample::id::kWolf, 0.0f)));
    EXPECT_NE(game.FindSpriteByGItemID(0x30001), nullptr) << "and what comes next is handled at once";
    Net_Move::_Release();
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

namespace {

/// Where the sprite stands after that many seconds of frames, across the ground alone.
CSkVector3 Across(CRoleSprite& sprite, float seconds)
{
    for (float run = 0.0f; run < seconds; run += 0.05f)
        SpriteSystem_UpdateAll(0.05f);
    const CSkVector3 at = sprite.GetPosition();
    return {at.x, 0.0f, at.z};
}

std::string Name(float direction, const CSkVector3& point)
{
    return FormatText("facing %.0f to (%.0f, %.0f)", direction, point.x, point.z);
}

} // namespace

TEST_F(WorldHandlersTest, RunsThatTheServerOrdersEndWhereTheyWereSentWhateverTheFacing)
{
    // A stop 20 units away, a batch correction, and a move with a velocity: each hands the sprite a move vector, which
    // it reads in the frame of its facing. The unit must end up at the point, not at its mirror or beside it. (The
    // sprite reads its vector alike with gravity, through its actor, which its own tests show.)
    const float directions[] = {0.0f, 90.0f, 180.0f, 270.0f, 30.0f};
    const CSkVector3 points[] = {{20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, {-14.0f, 0.0f, -14.0f}};
    for (const float direction : directions) {
        for (const CSkVector3& point : points) {
            const std::string name = Name(direction, point);
            const auto other = [&]() -> CRoleSprite& {
                CRoleSprite& sprite = OtherPlayer({0.0f, 0.0f, 0.0f});
                sprite.CreateActor();
                return sprite;
            };

            CRoleSprite& stopped = other();
            move.ObjectMove(stopped.GetId(), PositionBlock{point.x, 0.0f, point.z, direction}, 0.0f, 0.0f, 0.0f, 0);
            EXPECT_LT((Across(stopped, 2.5f) - point).Magnitude(), 1.0f) << "a stop, " << name;
            game.ForgetSprites();
            SpriteSystem_DeleteAll();

            CRoleSprite& corrected = other();
            move.R_FixPositions(
                {FixPositionRecord{corrected.GetId(), static_cast<std::int32_t>(point.x), 0,
                                   static_cast<std::int32_t>(point.z), static_cast<std::int32_t>(direction)}});
            EXPECT_LT((Across(corrected, 2.5f) - point).Magnitude(), 1.0f) << "a correction, " << name;
            game.ForgetSprites();
            SpriteSystem_DeleteAll();

            // A move to 5 units out at 30 units a second: the client aims 0.3 seconds further, 14 units out, and
            // sets off to get there in 0.6 seconds, so that one second of it carries the unit 23 units along.
            CRoleSprite& moving = other();
            const CSkVector3 along = point.Normalized();
            const CSkVector3 start = along * 5.0f;
            const CSkVector3 velocity = along * 30.0f;
            move.ObjectMove(moving.GetId(), PositionBlock{start.x, 0.0f, start.z, direction}, velocity.x, 0.0f,
                            velocity.z, 0);
            const CSkVector3 reached = Across(moving, 1.0f);
            EXPECT_GT(reached.Dot(along), 20.0f) << "a move, " << name;
            EXPECT_LT((reached - along * reached.Dot(along)).Magnitude(), 1.0f) << "a move, " << name;
            game.ForgetSprites();
            SpriteSystem_DeleteAll();
        }
    }
}

TEST_F(WorldHandlersTest, ACorrectionRunIsNotStoppedByAStopAndIsCorrectedAgainWhileItRuns)
{
    CRoleSprite& other = OtherPlayer({0.0f, 0.0f, 0.0f});
    other.CreateActor();
    move.R_FixPositions({FixPositionRecord{other.GetId(), 20, 0, 0, 0}});
    EXPECT_TRUE(other.GetCorrectionFlag());
    EXPECT_NEAR(other.GetMoveTimeLeft(), 2.0f, 0.001f);

    // A stop 20 units away would start a run of its own; one that stops a correction only stops.
    move.ObjectMove(other.GetId(), PositionBlock{0.0f, 0.0f, 20.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_LE(other.GetMoveTimeLeft(), 0.0f);
    EXPECT_TRUE(other.GetCorrectionFlag());
    SpriteSystem_UpdateAll(0.05f);
    EXPECT_FALSE(other.GetCorrectionFlag()) << "the mark goes with the next step";
    move.ObjectMove(other.GetId(), PositionBlock{0.0f, 0.0f, 20.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_NEAR(other.GetMoveTimeLeft(), 2.0f, 0.01f) << "now the stop runs there";
    for (int frame = 0; frame < 100 && other.GetMoveTimeLeft() > 0.0f; ++frame)
        SpriteSystem_UpdateAll(0.05f);

    move.R_FixPositions({FixPositionRecord{other.GetId(), 20, 0, 0, 0}});
    ASSERT_TRUE(other.GetCorrectionFlag());
    SpriteSystem_UpdateAll(0.05f);
    // A sprite that travels is left alone by a batch correction, unless what it travels is one.
    move.R_FixPositions({FixPositionRecord{other.GetId(), 0, 0, 60, 0}});
    const float left = (CSkVector3(0.0f, 0.0f, 60.0f) - other.GetPosition()).Magnitude() / 10.0f;
    EXPECT_NEAR(other.GetMoveTimeLeft(), left, 0.01f) << "the second correction replaces the first";

    other.SetMoveVector(CSkVector3(0.0f, 0.0f, 10.0f), 3.0f, true);
    EXPECT_FALSE(other.GetCorrectionFlag());
    move.R_FixPositions({FixPositionRecord{other.GetId(), 20, 0, 0, 0}});
    EXPECT_NEAR(other.GetMoveTimeLeft(), 3.0f, 0.001f) << "an ordinary move is not corrected";

    for (int frame = 0; frame < 100 && other.GetMoveTimeLeft() > 0.0f; ++frame)
        SpriteSystem_UpdateAll(0.05f);
    move.R_FixPositions({FixPositionRecord{other.GetId(), 60, 0, 0, 0}});
    ASSERT_TRUE(other.GetCorrectionFlag());
    for (int frame = 0; frame < 200 && other.GetMoveTimeLeft() > 0.0f; ++frame)
        SpriteSystem_UpdateAll(0.05f);
    EXPECT_FALSE(other.GetCorrectionFlag()) << "it ends with its run";
}

TEST_F(WorldHandlersTest, JumpFactorsAreClampedAndAMoveNearRightAngleFaces271AndNaNTurnsNothing)
{
    CRoleSprite& other = OtherPlayer({0.0f, 0.0f, 0.0f});
    move.R_SetJumpFactors(other.GetId(), 0.05f, 5.0f);
    EXPECT_FLOAT_EQ(other.GetJumpStrength(), 3.0f);
    EXPECT_FLOAT_EQ(other.GetGravityDivisor(), 0.1f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    move.R_SetJumpFactors(other.GetId(), nan, nan);
    EXPECT_FLOAT_EQ(other.GetJumpStrength(), 0.1f) << "NaN is not above 0.1";
    EXPECT_FLOAT_EQ(other.GetGravityDivisor(), 0.1f);

    move.ObjectMove(other.GetId(), PositionBlock{0.0f, 0.0f, 0.0f, 270.3f}, 0.0f, 0.0f, 0.0f, 1);
    EXPECT_NEAR(FacingDegrees(other), 271.0f, 0.01f);
    move.R_SetDir(other.GetId(), nan);
    move.ObjectMove(other.GetId(), PositionBlock{0.0f, 0.0f, 0.0f, nan}, 0.0f, 0.0f, 0.0f, 1);
    EXPECT_NEAR(FacingDegrees(other), 271.0f, 0.01f) << "a NaN direction turns nothing";
}

TEST_F(WorldHandlersTest, AJumpFromTheServerKeepsItsVelocityUpwardAndAcross)
{
    CRoleSprite& other = OtherPlayer({0.0f, 0.0f, 0.0f});
    other.CreateActor();
    move.R_JumpTo(other.GetId(), PositionBlock{4.0f, 2.0f, 6.0f, 0.0f}, 5.0f, 90.0f, -3.0f);
    EXPECT_FLOAT_EQ(other.GetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(other.GetPosition().z, 6.0f);
    const CSkFusion_Actor& actor = *other.GetActor();
    EXPECT_FLOAT_EQ(actor.GetVerticalVelocity(), 90.0f) << "the server's, not the jump factor's";
    EXPECT_FLOAT_EQ(actor.GetJumpVelocity().x, 5.0f);
    EXPECT_FLOAT_EQ(actor.GetJumpVelocity().z, -3.0f);

    move.R_JumpTo(other.GetId(), PositionBlock{4.0f, 2.0f, 6.0f, 0.0f}, 0.0f, 40.0f, 0.0f);
    EXPECT_FLOAT_EQ(actor.GetVerticalVelocity(), 40.0f) << "straight up, with the server's speed too";
}

TEST_F(WorldHandlersTest, ARunnersVelocityIsInTheWorldsAxesAsTheOthersStartItsJumpWithIt)
{
    // The player's jump report carries the runner's velocity, which the others' clients start their jump with as a
    // velocity in the world's axes: the leap must go where the runner faces, not off to a side.
    for (const float direction : {180.0f, 30.0f, 270.0f}) {
        const float radians = direction * 3.1415927f / 180.0f;
        const CSkVector3 facing(std::cos(radians), 0.0f, -std::sin(radians));
        CRoleSprite& runner = OtherPlayer({0.0f, 0.0f, 0.0f});
        runner.CreateActor();
        runner.SetGravity(true);
        runner.SetFacing(facing, true, true);
        runner.SetMoveVector({10.0f, 0.0f, 50.0f}, 1000.0f);
        SpriteSystem_UpdateAll(0.02f);
        const CSkVector3 velocity = runner.GetActorVelocity();
        const CSkVector3 right(facing.z, 0.0f, -facing.x);
        const CSkVector3 expected = facing * 50.0f + right * 10.0f;
        EXPECT_NEAR(velocity.x, expected.x, 0.01f) << "facing " << direction;
        EXPECT_NEAR(velocity.z, expected.z, 0.01f) << "facing " << direction;
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
    }
}

TEST_F(WorldHandlersTest, CooldownValuesAreKeptInTenthsAndHitsOnThePlayerStampItsReactions)
{
    values.R_SetRoleValue(6000, 1.5);
    EXPECT_DOUBLE_EQ(CNetGlobal::GetPlayerRole().GetValue(6000), 15.0);

    ThePlayer();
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

TEST_F(WorldHandlersTest, ValueIdsAndNumbersAtTheEndsOfTheirRangesChangeNothing)
{
    // Run under the undefined-behaviour checker, an id near the lowest 32-bit number would overflow on its way to a
    // field's index, and a number beyond the 64-bit range would be cast before the instance level's 0..2 check.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    for (const std::int32_t id : {INT32_MIN, INT32_MIN + 399, INT32_MIN + 8500, INT32_MAX}) {
        for (const double value : {1.0, nan, huge, -huge}) {
            values.R_SetRoleValue(id, value);
            EXPECT_EQ(CNetGlobal::GetPlayerRole().GetValue(id), 0.0) << id << " " << value;
        }
    }
    for (const double value : {nan, huge, -huge, std::numeric_limits<double>::infinity()}) {
        values.R_SetRoleValue(950, value);
        EXPECT_TRUE(std::isfinite(CNetGlobal::GetPlayerRole().GetValue(950))) << value;
    }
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

    game.SetCursorAction(2, true); // a spell waiting for its target
    auto dead = NewPacket<PG_Attack_LtoC_Dead>();
    dead.deadGItemID = kPlayerId;
    dead.x = 40.0f;
    attack.R_Dead(dead);
    EXPECT_EQ(game.GetPendingActionKind(), 0) << "death cancels what the player was about to do";
    EXPECT_TRUE(player.IsDead());
    EXPECT_EQ(player.GetHP(), 0);
    EXPECT_FLOAT_EQ(player.GetPosition().x, 40.0f) << "a corpse far from the sprite is moved there";
    attack.R_Resurrection(kPlayerId);
    EXPECT_FALSE(player.IsDead());
}

TEST_F(WorldHandlersTest, AForcedDialogStandsThePlayerUpUnlessItsSpriteLiesDead)
{
    CRoleSprite& player = ThePlayer();

    // The game main object's dead flag says only that the player may revive itself: a living player still stands.
    game.OnPlayerDead(true, 30);
    values.R_CampDialog(1);
    EXPECT_EQ(player.GetPendingActionCount(), 1u) << "the stand-up waits for the model";
    game.OnPlayerAlive();

    player.SetDead(true);
    values.R_CampDialog(1);
    values.R_ParallelZoneResult(2, true);
    EXPECT_EQ(player.GetPendingActionCount(), 1u) << "a dead player does not stand up";
}

TEST_F(WorldHandlersTest, AnImplementsSpellStartsTheLastCounterOfItsClassAndNoneBeyondTheTable)
{
    move.R_ImplementCooldown(9, ImplementCooldownRecord{});
    NetCli_MoveChild::StartImplementCooldown(9, kLastClass3Spell);
    const ImplementCooldownRecord* record = NetCli_MoveChild::GetImplementCooldowns(9);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->counters[ImplementCooldownRecord::kSharedIndex], 10);
    EXPECT_EQ(record->counters[595], 40) << "516 + 79, in tenths";

    const ImplementCooldownRecord before = *record;
    NetCli_MoveChild::StartImplementCooldown(9, kLastClass3Spell + 1);
    EXPECT_EQ(std::memcmp(record->reserved, before.reserved, sizeof(before.reserved)), 0)
        << "an index past the table writes nothing";
    NetCli_MoveChild::ClearImplementCooldowns();
}

TEST_F(WorldHandlersTest, AnAttachToAPointHangsTheSpriteThereOrWaitsForItsPartnerAndAResetLetsGo)
{
    CRoleSprite& rider = OtherPlayer({0.0f, 0.0f, 0.0f});
    CRoleSprite& cart = OtherPlayer({3.0f, 0.0f, 0.0f}, 0x20009);
    auto attach = NewPacket<PG_Move_LtoC_AttachObj>();
    attach.GItemID = rider.GetId();
    attach.otherGItemID = 0x2FFFF; // not in view yet
    attach.kind = static_cast<std::int32_t>(AttachKind::AttachPointFlagged);
    std::strcpy(attach.pointName, "p_top");
    move.R_AttachObj(attach);
    EXPECT_EQ(rider.GetAttachParent(), nullptr);
    EXPECT_EQ(game.GetSpriteLinkCount(), 1u) << "kept until the partner comes";

    attach.otherGItemID = cart.GetId();
    move.R_AttachObj(attach);
    EXPECT_EQ(rider.GetAttachParent(), &cart);
    EXPECT_EQ(game.GetSpriteLinkCount(), 1u) << "done at once, nothing more is kept";

    move.R_ResetSprite(rider.GetId());
    EXPECT_EQ(rider.GetAttachParent(), nullptr);
    EXPECT_EQ(game.GetSpriteLinkCount(), 0u) << "the kept link of the reset sprite is forgotten";
}

namespace {

/// With a world interface whose listener writes down the events it hears and their first three arguments.
class WorldEventsTest : public WorldHandlersTest {
protected:
    // The database's folder is the resource manager's root: the interface lies there too.
    WorldEventsTest()
    {
        game.InstallInterface(std::make_unique<InterfaceManager>(folder.Path(), nullptr, InterfaceWindowTable{}));
        folder.Write("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        folder.Write(
            "Interface/WorldXml/Listener.xml",
            ListenerLayout(
                "CHAT_MSG_COMBAT BANK_CAPACITY_CHANGED WARNING_START WARNING_STOP FORCE_DIALOG_SHOW PLAYER_EXP_CHANGED "
                "PLAYER_BAG_CHANGED CHAT_MSG_SYSTEM_VALUE WBG_SCORE_UPDATE PETBOOKFRAME_UPDATE",
                R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. "," .. tostring(arg2) .. "," ..
      tostring(arg3) .. ";" arg1 = nil arg2 = nil arg3 = nil)"));
        LoadWorldInterface(*game.GetInterfaceManager());
    }

    std::string Heard() { return TakeGlobalText(game.GetInterfaceManager()->GetLuaState()); }
};

} // namespace

TEST_F(WorldEventsTest, RoleValuesAndWarningsRaiseTheirEventsWithTheirArguments)
{
    values.R_SetRoleValue(3, 2.0);
    values.R_SetRoleValue(37, 100.0);
    values.R_SetRoleValue(1201, 1.0);
    EXPECT_EQ(Heard(), "BANK_CAPACITY_CHANGED=nil,nil,nil;PLAYER_EXP_CHANGED=nil,nil,nil;"
                       "PLAYER_BAG_CHANGED=nil,nil,nil;");
    values.R_SetRoleValue(4500, CNetGlobal::GetPlayerRole().GetValue(4500));
    EXPECT_EQ(Heard(), "") << "a value that did not change is not announced";
    // ... but those named on their own are, and the ids from 9000 on are not held back at all.
    values.R_SetRoleValue(7054, CNetGlobal::GetPlayerRole().GetValue(7054));
    values.R_SetRoleValue(11000, CNetGlobal::GetPlayerRole().GetValue(11000));
    EXPECT_EQ(Heard(), "WBG_SCORE_UPDATE=nil,nil,nil;PETBOOKFRAME_UPDATE=nil,nil,nil;");

    move.R_DeadZoneWarning(1, 30);
    move.R_DeadZoneWarning(0, 0);
    move.R_WedgeDialog(4);
    values.R_CampDialog(9);
    // The warning carries the text of its key in the game's strings, the sample's here.
    EXPECT_EQ(Heard(), "WARNING_START=The lake is out of the battle: turn back, or the battle ends for you.,30,nil;"
                       "WARNING_STOP=nil,nil,nil;FORCE_DIALOG_SHOW=WEDGE,4,;FORCE_DIALOG_SHOW=CAMP,9,;");

    // A granted channel move counts the zone's wait and five seconds more, and names the channel that the player
    // stands in from 1, as the login window keeps it: not the partition of the movement's packets.
    CAccountLogin login(game.GetInterfaceManager());
    login.SetCurrentParallelZone(2);
    game.SetPartitionID(6);
    values.R_ParallelZoneResult(1, true);
    EXPECT_EQ(Heard(), "FORCE_DIALOG_SHOW=PARALLEL,6,3;");
}

TEST_F(WorldEventsTest, CombatLinesConcernThePlayerAndSplitAnAbsorbedHit)
{
    CChatFrame chat(game.GetInterfaceManager());
    CRoleSprite& player = ThePlayer();
    player.SetName("Hero");
    CRoleSprite& wolf = OtherPlayer({5.0f, 0.0f, 0.0f});
    wolf.SetObjectClass(kObjectClass_Npc);
    wolf.SetName("Wolf");

    auto hit = NewPacket<PG_Attack_LtoC_AttackResult>();
    hit.attackerGItemID = wolf.GetId();
    hit.targetGItemID = kPlayerId;
    hit.hitType = static_cast<std::int32_t>(AttackHitType::Absorb);
    hit.damage = 0;
    hit.damageBeforeAbsorb = 50;
    attack.R_AttackResult(hit);
    // Red for the damage the player takes would only be the normal line's: with no damage there is none.
    EXPECT_EQ(Heard(), "CHAT_MSG_COMBAT=|cFFF4F021Hero absorbs |cFFFF660050|r|r,,nil;");

    hit.damage = 30;
    attack.R_AttackResult(hit);
    EXPECT_EQ(Heard(), "CHAT_MSG_COMBAT=|cFFF4F021Hero absorbs |cFFFF660020|r|r,,nil;"
                       "CHAT_MSG_COMBAT=|cFFF40F11Wolf hits Hero for |cFFFF660030|r|r,,nil;");

    hit.attackerGItemID = kPlayerId;
    hit.targetGItemID = wolf.GetId();
    hit.hitType = static_cast<std::int32_t>(AttackHitType::Miss);
    attack.R_AttackResult(hit);
    EXPECT_EQ(Heard(), "CHAT_MSG_COMBAT=|cFFF4F021Hero misses Wolf: |cFFFF66000|r |cFFFF66000|r|r,,nil;")
        << "a miss shows no numbers";

    hit.hitType = 10;
    attack.R_AttackResult(hit);
    CRoleSprite& third = OtherPlayer({9.0f, 0.0f, 0.0f}, 0x20003);
    hit.attackerGItemID = third.GetId();
    hit.hitType = static_cast<std::int32_t>(AttackHitType::Normal);
    attack.R_AttackResult(hit);
    EXPECT_EQ(Heard(), "") << "an unknown verdict and a fight between others write no line";
}

TEST_F(WorldEventsTest, ALevelUpNamesTheSkillsOfThatLevelWhoseKeyItemIsHeld)
{
    CChatFrame chat(game.GetInterfaceManager());
    Net_GSrvConnectChild connection;
    connection.R_ClassConstants(kClassRecordBase, 0, 1.0f);
    CNetGlobal::GetPlayerRole().Base().Job = kPlayerClass;
    ThePlayer();

    values.R_LevelUp(kPlayerId, 5);
    const std::string heard = Heard();
    connection.R_ClassConstants(0, 0, 1.0f);
    EXPECT_NE(heard.find("Learnt |Hskill:490100 "), std::string::npos) << heard;
    EXPECT_NE(heard.find("[Slash]"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("Parry"), std::string::npos) << "its key item is not held";
    EXPECT_EQ(heard.find("Guard"), std::string::npos) << "it is learnt at another level";
}

TEST_F(WorldHandlersTest, TheZonesRelationModeNamesTheCampTableThatMakesAFoeOfAnotherCampAttackable)
{
    Net_GSrvConnectChild zone;
    const auto camped = [&](std::int32_t id, std::int32_t world, std::int32_t objectId, std::int32_t camp,
                            std::uint8_t relation) {
        auto packet = Spawn(id, world, objectId, 0.0f);
        packet.campId = camp;
        packet.spawn.relationBits = relation;
        move.AddToPartition(packet);
        return game.FindSpriteByGItemID(id);
    };
    constexpr std::uint8_t kFoe = 0x02 | 0x04; // hostile to attack, hostile
    const struct {
        std::int32_t relationMode;
        bool attackable;
    } cases[] = {{sample::id::kMeadowCamps, true}, {0, false}};
    for (const auto& c : cases) {
        zone.R_ZoneInfo(sample::kMeadowZone, c.relationMode, 0);
        // A figure with a model of its own, which a character of the sample has.
        ASSERT_NE(camped(kPlayerId, kPlayerWorld, sample::id::kWomanModel, sample::camp::kFolk, 0), nullptr);
        const CRoleSprite* wolf = camped(0x30001, 0x30001, sample::id::kWolf, sample::camp::kBeasts, kFoe);
        const CRoleSprite* villager = camped(0x30002, 0x30002, sample::id::kVillager, sample::camp::kNone, 0);
        ASSERT_NE(wolf, nullptr);
        ASSERT_NE(villager, nullptr);
        EXPECT_EQ(wolf->CanAttack(), c.attackable) << c.relationMode;
        EXPECT_FALSE(villager->CanAttack()) << c.relationMode;
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
    }
}

TEST_F(WorldHandlersTest, ThePlayersMoveReportTellsItsStepAheadAndAsideWhateverWayItFaces)
{
    // The move report carries a step on the ground in the player's own frame, +z ahead and +x to its right, which the
    // server turns into the world's axes by the direction that comes with it.
    StartManagersOnce();
    ZoneLink link;
    CRoleSprite& player = ThePlayer();
    player.SetSpeedFactor(50.0f);
    player.OnModelLoaded();
    const struct {
        float direction;
        CSkVector3 step;
    } cases[] = {{180.0f, {0.0f, 0.0f, 50.0f}},
                 {180.0f, {50.0f, 0.0f, 0.0f}},
                 {30.0f, {0.0f, 0.0f, -38.5f}},
                 {90.0f, {-50.0f, 0.0f, 0.0f}},
                 {300.0f, {35.4f, 0.0f, 35.4f}}};
    for (const auto& c : cases) {
        const float radians = c.direction * 3.1415927f / 180.0f;
        player.SetFacing(CSkVector3(std::cos(radians), 0.0f, -std::sin(radians)), true, true);
        player.SetMoveVector(c.step, 1000.0f);
        game.SetElapsed(0.4f);
        ASSERT_TRUE(game.SyncPlayerMovement(true, false));
        const std::vector<ByteBuffer> sent = link.Received(PG_Move_CtoL_MoveReport::kPGId);
        ASSERT_FALSE(sent.empty());
        const auto report = ReadPacket<PG_Move_CtoL_MoveReport>(sent.back());
        ASSERT_TRUE(report);
        const std::string name = FormatText("facing %.0f, step %.1f %.1f", c.direction, c.step.x, c.step.z);
        EXPECT_EQ(report->moveKind, 0) << name;
        EXPECT_NEAR(report->direction, c.direction, 0.01f) << name;
        EXPECT_NEAR(report->vx, c.step.x, 0.01f) << name;
        EXPECT_NEAR(report->vz, c.step.z, 0.01f) << name;
    }
    game.ForgetSprites();
}
