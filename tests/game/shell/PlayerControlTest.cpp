#include "GameMainFixture.h"

#include "engine/actors/Actor.h"
#include "engine/math/Quaternion.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/RoleSpriteMagic.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

/// A game main object with a camera of its own and a player sprite whose model counts as loaded.
class ControlGameMain : public TestGameMain {
public:
    void InstallCamera() { m_camera.camera = SkNew<CSkCamera>(); }
    void MapWorldId(std::int32_t worldId, std::int32_t objectId) { m_sprites.byWorldId[worldId] = objectId; }
};

/// A role sprite with a bare entity of its own, so that it can be targeted.
class EntitySprite : public CRoleSprite {
public:
    EntitySprite() : CRoleSprite(true)
    {
        m_entity = SkNew<CSkEntity>();
        FinishPaperdollBuild(false);
    }
};

class PlayerControlTest : public testing::Test {
protected:
    PlayerControlTest()
    {
        player.SetId(100);
        player.SetSpeedFactor(100.0f);
        player.OnModelLoaded();
        game.SetPlayerSprite(&player);
        game.SetElapsed(0.01f);
    }
    ~PlayerControlTest() override { game.SetPlayerSprite(nullptr); }

    /// A moved sprite that the device knows under its ids.
    std::unique_ptr<CRoleSprite> MakeSprite(std::int32_t objectId, const CSkVector3& position)
    {
        auto sprite = std::make_unique<CRoleSprite>(true);
        sprite->SetId(objectId);
        sprite->SetPosition(position);
        game.MapWorldId(objectId + 1000, objectId);
        return sprite;
    }

    static void MakeHostile(CRoleSprite& sprite)
    {
        sprite.SetAttackable(true);
        sprite.SetHostileToAttack(true);
    }

    ControlGameMain game;
    CRoleSprite player{true};
};

TEST(PlayerMovementFigures, DirectionsAndSendIntervals)
{
    EXPECT_FLOAT_EQ(FacingDegrees({1.0f, 0.0f, 0.0f}), 0.0f);
    EXPECT_FLOAT_EQ(FacingDegrees({0.0f, 0.0f, -1.0f}), 90.0f);
    EXPECT_FLOAT_EQ(FacingDegrees({-1.0f, 0.0f, 0.0f}), 180.0f);
    EXPECT_FLOAT_EQ(FacingDegrees({0.0f, 0.0f, 1.0f}), 270.0f);

    const struct {
        std::int32_t players;
        float interval;
    } cases[] = {{0, 0.3f}, {12, 0.3f}, {13, 0.33f}, {40, 1.14f}, {68, 1.98f}, {69, 2.0f}, {500, 2.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MovementSendInterval(c.players), c.interval, 1e-5f) << c.players << " players";
}

TEST(PlayerMovementFigures, ArcLengths)
{
    const CSkVector3 from{0.0f, 0.0f, 0.0f};
    // No arc: the straight distance; under one step of 15 units an arc has no length.
    EXPECT_FLOAT_EQ(ParabolaPathLength(from, {300.0f, 0.0f, 0.0f}, 0.0f), 300.0f);
    EXPECT_FLOAT_EQ(ParabolaPathLength(from, {14.0f, 0.0f, 0.0f}, 50.0f), 0.0f);
    // Two steps over 30 units, 10 high: up to (15, 10), then down to (30, 0), each sqrt(15² + 10²).
    EXPECT_NEAR(ParabolaPathLength(from, {30.0f, 0.0f, 0.0f}, 10.0f), 2.0f * std::sqrt(325.0f), 1e-4f);
}

TEST(PlayerMovementFigures, AnArcToATargetFarBeyondTheWorldIsMeasuredInBoundedStepsAndKeepsItsLength)
{
    // A sprite's position is what the server placed it at; more steps than a whole number holds are cut short.
    const CSkVector3 from{0.0f, 0.0f, 0.0f};
    for (const float far : {1.0e9f, 4.0e10f, 1.0e18f}) {
        SCOPED_TRACE(far);
        EXPECT_NEAR(ParabolaPathLength(from, {far, 0.0f, 0.0f}, 50.0f), far, far * 0.01f);
    }
}

TEST_F(PlayerControlTest, MovementKeysAndAutoRun)
{
    game.SetAutoRun(0);
    EXPECT_EQ(game.GetMovementFlags(), 0x40);
    game.SetTurnLeft(true);
    EXPECT_EQ(game.GetMovementFlags(), 0x60) << "turning keeps auto-run";
    game.SetMoveForward(true);
    EXPECT_EQ(game.GetMovementFlags(), 0x21) << "a move key ends auto-run";
    game.SetAutoRun(3);
    EXPECT_EQ(game.GetMovementFlags(), 0x21);
    game.SetMoveForward(false);
    game.SetTurnLeft(false);
    game.SetStrafeLeft(true);
    game.SetStrafeRight(true);
    game.SetMoveBackward(true);
    EXPECT_EQ(game.GetMovementFlags(), 0x0E);
    game.SetAutoRun(1);
    game.SetAutoRun(1);
    EXPECT_EQ(game.GetMovementFlags(), 0x4E);
    game.SetAutoRun(2);
    EXPECT_EQ(game.GetMovementFlags(), 0x0E);

    game.ToggleRun();
    EXPECT_EQ(game.GetMovementFlags(), 0x8E);
    EXPECT_TRUE(player.IsWalking());
    game.ToggleRun();
    EXPECT_FALSE(player.IsWalking());
}

TEST_F(PlayerControlTest, FollowingEndsWithKeysAndNeverTakesThePlayer)
{
    auto friendSprite = MakeSprite(7, {10.0f, 0.0f, 0.0f});
    game.FollowUnit(friendSprite.get());
    EXPECT_EQ(game.GetFollowTarget(), friendSprite.get());
    game.FollowUnit(&player);
    EXPECT_EQ(game.GetFollowTarget(), friendSprite.get()) << "following oneself keeps the unit followed";
    game.SetAutoRun(3);
    EXPECT_EQ(game.GetFollowTarget(), nullptr) << "any movement key stops following, even one that changes nothing";
}

TEST_F(PlayerControlTest, MovementLocks)
{
    EXPECT_FALSE(game.IsMovementLocked());
    auto other = MakeSprite(8, {});
    game.SetCameraFollowTarget(other.get());
    EXPECT_TRUE(game.IsMovementLocked());
    game.SetCameraFollowTarget(nullptr);
    CRoleSprite unloaded(true);
    game.SetPlayerSprite(&unloaded);
    EXPECT_TRUE(game.IsMovementLocked()) << "a player whose model has not arrived";
    game.SetPlayerSprite(nullptr);
    EXPECT_TRUE(game.IsMovementLocked());
}

TEST_F(PlayerControlTest, StandingStillSendsNothingAndAChangedMoveDoes)
{
    EXPECT_TRUE(game.SyncPlayerMovement(true, false)) << "a forced report goes out";
    for (int frame = 0; frame < 200; ++frame)
        EXPECT_FALSE(game.SyncPlayerMovement(false, false)) << "frame " << frame;

    player.SetMoveVector({0.0f, 0.0f, 50.0f}, 2.0f);
    game.SetElapsed(0.4f);
    EXPECT_TRUE(game.SyncPlayerMovement(false, false));
    EXPECT_FALSE(game.SyncPlayerMovement(false, false)) << "the same move again is no news";
}

TEST_F(PlayerControlTest, EarlySendsAreAllowedFiveTimesInARow)
{
    // Each call changes the move vector before the 0.3 seconds of the interval have passed.
    for (int send = 1; send <= 6; ++send) {
        player.SetMoveVector({0.0f, 0.0f, 10.0f * static_cast<float>(send)}, 2.0f);
        EXPECT_EQ(game.SyncPlayerMovement(false, false), send <= 5) << "send " << send;
    }
    player.SetMoveVector({0.0f, 0.0f, 70.0f}, 2.0f);
    EXPECT_TRUE(game.SyncPlayerMovement(true, false)) << "a forced report ignores the allowance";

    // After the interval a report goes and gives one early send back.
    game.SetElapsed(0.5f);
    player.SetMoveVector({0.0f, 0.0f, 80.0f}, 2.0f);
    EXPECT_TRUE(game.SyncPlayerMovement(false, false));
    game.SetElapsed(0.01f);
    player.SetMoveVector({0.0f, 0.0f, 90.0f}, 2.0f);
    EXPECT_TRUE(game.SyncPlayerMovement(false, false));
    player.SetMoveVector({0.0f, 0.0f, 95.0f}, 2.0f);
    EXPECT_FALSE(game.SyncPlayerMovement(false, false));
}

TEST_F(PlayerControlTest, ALandingHeldBackByTheEarlySendLimitGoesOutOnceTheIntervalHasPassed)
{
    player.CreateActor();
    CSkFusion_Actor& body = *player.GetActor();
    player.SetMoveVector({0.0f, 0.0f, 50.0f}, 2.0f);
    EXPECT_TRUE(game.SyncPlayerMovement(true, false));
    // Five quick changes of the move use up the early sends; then she leaves the ground.
    for (int send = 1; send <= 5; ++send) {
        player.SetMoveVector({0.0f, 0.0f, 50.0f + 10.0f * static_cast<float>(send)}, 2.0f);
        ASSERT_TRUE(game.SyncPlayerMovement(false, false)) << "send " << send;
    }
    body.SetActionState(CSkFusion_Actor::kJumping, true);
    EXPECT_FALSE(game.SyncPlayerMovement(false, false)) << "in the air, nothing new to tell yet";

    // She lands at once: the landing is an early send over the limit and waits.
    body.SetActionState(CSkFusion_Actor::kOnGround, true);
    EXPECT_FALSE(game.SyncPlayerMovement(false, false)) << "held back by the limit";
    int sends = 0;
    for (int frame = 0; frame < 35; ++frame)
        sends += game.SyncPlayerMovement(false, false) ? 1 : 0;
    EXPECT_EQ(sends, 1) << "the landing goes once the interval has passed, and once only";
}

TEST_F(PlayerControlTest, DeadOrRidingPlayersAreNotReported)
{
    player.SetDead(true);
    EXPECT_FALSE(game.SyncPlayerMovement(true, true));
    player.SetDead(false);
    EXPECT_TRUE(game.SyncPlayerMovement(true, true));
}

TEST_F(PlayerControlTest, CatchUpOnASupportEndsAtASpeedOfZero)
{
    auto raft = MakeSprite(9, {});
    player.SetSupport(raft.get());
    player.SetSpeedFactor(0.0f);
    player.SetPosition({500.0f, 0.0f, 0.0f});
    EXPECT_TRUE(game.SyncPlayerMovement(true, false));
    player.SetSupport(nullptr);
}

TEST_F(PlayerControlTest, ActionStateIsReportedOnChangeOnly)
{
    EXPECT_FALSE(game.SendActionState()) << "nothing differs from the start";
    player.SetSitting(true);
    EXPECT_TRUE(game.SendActionState());
    EXPECT_FALSE(game.SendActionState());
    player.SetSitting(false);
    EXPECT_TRUE(game.SendActionState());
}

TEST_F(PlayerControlTest, ThePlayerPlacedAtAHeightNoWholeNumberHoldsStaysThere)
{
    for (const float height : {1.39e10f, -1.39e10f}) {
        game.SetPlayerPosition({0.0f, height, 0.0f});
        EXPECT_EQ(player.GetPosition().y, height);
    }
}

TEST_F(PlayerControlTest, PositionReportNeedsTwoUnitsAndATenthOfASecond)
{
    game.SetElapsed(0.2f);
    game.SendPositionReport();
    EXPECT_EQ(game.GetLastReportedPosition(), CSkVector3{}) << "the player has not moved";
    for (int step = 1; step <= 3; ++step) {
        player.SetPosition({static_cast<float>(step), 0.0f, 0.0f});
        game.SendPositionReport();
        EXPECT_EQ(game.GetLastReportedPosition(), step <= 2 ? CSkVector3{} : CSkVector3(3.0f, 0.0f, 0.0f));
    }
    game.SetElapsed(0.05f);
    player.SetPosition({10.0f, 0.0f, 0.0f});
    game.SendPositionReport();
    EXPECT_EQ(game.GetLastReportedPosition(), CSkVector3(3.0f, 0.0f, 0.0f)) << "within a tenth of a second";
    game.SendPositionReport();
    game.SendPositionReport();
    EXPECT_EQ(game.GetLastReportedPosition(), CSkVector3(10.0f, 0.0f, 0.0f));
}

// ---- combat --------------------------------------------------------------------------------------------------------

TEST(PowerBarValues, ByTheClassesPowerKinds)
{
    const struct {
        std::int32_t mainClass, subClass;
        std::int32_t first, second;
    } cases[] = {
        {1, 10, 20, 0}, // both kind 2: the first special value
        {4, 5, 10, 0},  // both mana
        {1, 2, 20, 30}, // kinds 2 and 3
        {13, 4, 0, 10}, // no power kind above 12
        {-1, -1, 0, 0}, {3, 0, 20, 10},
    };
    ControlGameMain game;
    for (const auto& c : cases) {
        CRoleSprite sprite(true);
        sprite.SetClass(c.mainClass, c.subClass);
        std::int32_t out[2] = {-7, -7};
        game.GetPowerBarValues(&sprite, 10, 20, 30, out);
        EXPECT_EQ(out[0], c.first) << c.mainClass << "/" << c.subClass;
        EXPECT_EQ(out[1], c.second) << c.mainClass << "/" << c.subClass;
    }
    std::int32_t untouched[2] = {5, 6};
    game.GetPowerBarValues(nullptr, 1, 2, 3, untouched);
    EXPECT_EQ(untouched[0], 5);
}

TEST_F(PlayerControlTest, AutoAttackFollowsCombat)
{
    game.StartAttack(nullptr);
    EXPECT_FALSE(game.IsAttacking()) << "no target";
    auto enemy = MakeSprite(20, {5.0f, 0.0f, 0.0f});
    player.SetTarget(enemy.get());
    game.StartAttack(nullptr);
    EXPECT_TRUE(game.IsAttacking());
    EXPECT_TRUE(player.IsAttacking());

    game.SetInCombat(true);
    EXPECT_TRUE(game.IsInCombat());
    game.SetInCombat(true);
    EXPECT_TRUE(game.IsAttacking()) << "the same state changes nothing";
    game.SetInCombat(false);
    EXPECT_FALSE(game.IsAttacking());
    EXPECT_FALSE(player.IsAttacking());
    player.SetTarget(nullptr);
}

TEST_F(PlayerControlTest, DeathAndResurrection)
{
    game.SetAutoRun(1);
    game.SetInCombat(true);
    game.OnPlayerDead(false, 30);
    EXPECT_FALSE(game.IsPlayerDead()) << "the flag is stored as given";
    EXPECT_FLOAT_EQ(game.GetDeathTimer(), 30.0f);
    EXPECT_FALSE(game.IsInCombat());
    EXPECT_EQ(game.GetMovementFlags() & 0x40, 0);
    game.OnPlayerDead(true, 5);
    game.ResurrectRequest(12345, 0);
    EXPECT_TRUE(game.IsPlayerDead());
    EXPECT_TRUE(game.IsResurrectRequested());
    game.OnPlayerAlive();
    EXPECT_FALSE(game.IsPlayerDead());
    EXPECT_FALSE(game.IsResurrectRequested());
    EXPECT_FLOAT_EQ(game.GetDeathTimer(), 0.0f);
}

TEST_F(PlayerControlTest, TargetedCastMarksOneSkill)
{
    EXPECT_EQ(game.ClearTargetedCast(), 0);
    game.SetTargetedCast(490001, 3);
    game.SetTargetedCast(490001, 7);
    EXPECT_EQ(game.GetTargetedCastSkill(), 490001);
    EXPECT_EQ(game.ClearTargetedCast(), 490001);
    EXPECT_EQ(game.GetTargetedCastSkill(), 0);
}

// ---- interaction and click-to-move ---------------------------------------------------------------------------------

TEST_F(PlayerControlTest, LootComesFirstAndAttackFirstBeatsTheTouchRange)
{
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    auto chest = MakeSprite(40, {41.0f, 0.0f, 0.0f});
    chest->SetLootable(true);
    MakeHostile(*chest);
    EXPECT_EQ(game.Interact(chest.get()), -2) << "beyond the loot reach of 40";
    chest->SetPosition({40.0f, 0.0f, 0.0f});
    store.PlayTimeQuota = 7199;
    EXPECT_EQ(game.Interact(chest.get()), -2) << "too little healthy play time";
    store.PlayTimeQuota = 7200;
    EXPECT_EQ(game.Interact(chest.get()), 0);
    EXPECT_FALSE(game.IsAttacking()) << "looting is not attacking";

    auto guard = MakeSprite(41, {100.0f, 0.0f, 0.0f});
    MakeHostile(*guard);
    guard->SetInteraction(0, 20, 0);
    EXPECT_EQ(game.Interact(guard.get()), -2) << "without attack-first the touch range decides";
    guard->SetAttackFirst(true);
    EXPECT_EQ(game.Interact(guard.get()), 0);
    EXPECT_TRUE(game.IsAttacking());
    game.StopAttack();
    store.PlayTimeQuota = 0;
}

TEST_F(PlayerControlTest, InteractionResults)
{
    EXPECT_EQ(game.Interact(nullptr), -1) << "no target";

    auto npc = MakeSprite(30, {30.0f, 0.0f, 0.0f});
    npc->SetInteractionKind(4);
    EXPECT_EQ(game.Interact(npc.get()), 0) << "within the reach of 40";
    npc->SetPosition({41.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.Interact(npc.get()), -2);

    auto switchSprite = MakeSprite(31, {25.0f, 0.0f, 0.0f});
    switchSprite->SetInteraction(0, 20, 0);
    EXPECT_EQ(game.Interact(switchSprite.get()), -2) << "beyond its touch range";
    switchSprite->SetPosition({20.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.Interact(switchSprite.get()), 0);

    auto enemy = MakeSprite(32, {100.0f, 0.0f, 0.0f});
    MakeHostile(*enemy);
    enemy->SetDead(true);
    EXPECT_EQ(game.Interact(enemy.get()), -3);
    enemy->SetDead(false);
    EXPECT_EQ(game.Interact(enemy.get()), 0);
    EXPECT_TRUE(game.IsAttacking());

    auto siege = MakeSprite(33, {45.0f, 0.0f, 0.0f});
    siege->SetSeatCapacity(2);
    EXPECT_EQ(game.Interact(siege.get()), 0) << "a free seat within 50";
    siege->SetPassengerCount(2);
    EXPECT_EQ(game.Interact(siege.get()), 0) << "no seat left: an object of no kind";

    player.SetDead(true);
    EXPECT_EQ(game.Interact(npc.get()), -1);
    player.SetDead(false);
}

TEST_F(PlayerControlTest, ClickOnTheGroundEndsFollowingAndStopsWhenBlocked)
{
    auto friendSprite = MakeSprite(40, {300.0f, 0.0f, 0.0f});
    game.FollowUnit(friendSprite.get());
    game.ClickMoveTo({100.0f, 0.0f, 0.0f}, nullptr, true);
    EXPECT_EQ(game.GetFollowTarget(), nullptr);
    EXPECT_TRUE(game.IsMovingToPoint());

    // The sprite is never stepped here, so it stays where it is: blocked. The first check comes after 0.5 seconds.
    game.SetElapsed(0.25f);
    game.UpdateClickMove();
    game.UpdateClickMove();
    EXPECT_TRUE(game.IsMovingToPoint());
    game.UpdateClickMove();
    EXPECT_FALSE(game.IsMovingToPoint()) << "no distance gained at the check";
}

TEST_F(PlayerControlTest, ClickMoveProgressKeepsGoing)
{
    game.ClickMoveTo({100.0f, 0.0f, 0.0f}, nullptr, false);
    game.SetElapsed(0.5f);
    game.UpdateClickMove();
    player.SetPosition({50.0f, 0.0f, 0.0f});
    player.MoveTo({100.0f, 0.0f, 0.0f}); // halfway there and still walking
    game.UpdateClickMove();
    EXPECT_TRUE(game.IsMovingToPoint()) << "50 units gained, more than a quarter of the speed";
    ASSERT_GT(player.GetMoveTimeLeft(), 0.1f);
    game.StopClickMove();
    EXPECT_FALSE(game.IsMovingToPoint());
    // The player stands where it was stopped, with none of the walk left to run.
    EXPECT_EQ(player.GetPosition(), (CSkVector3{50.0f, 0.0f, 0.0f}));
    EXPECT_EQ(player.GetMoveTimeLeft(), 0.0f);
    EXPECT_EQ(player.GetMoveVector(), CSkVector3{});
}

TEST_F(PlayerControlTest, ClickOnAnObjectInReachInteractsAtOnce)
{
    auto enemy = MakeSprite(41, {5.0f, 0.0f, 0.0f});
    MakeHostile(*enemy);
    game.ClickMoveTo(enemy->GetPosition(), enemy.get(), true);
    EXPECT_FALSE(game.IsMovingToPoint());
    EXPECT_TRUE(game.IsAttacking());
    game.StopAttack();

    enemy->SetPosition({200.0f, 0.0f, 0.0f});
    game.ClickMoveTo(enemy->GetPosition(), enemy.get(), true);
    EXPECT_TRUE(game.IsMovingToPoint());
    player.SetPosition({190.0f, 0.0f, 0.0f});
    game.UpdateClickMove();
    EXPECT_FALSE(game.IsMovingToPoint());
    EXPECT_TRUE(game.IsAttacking()) << "reaching the object interacts with it";
}

TEST_F(PlayerControlTest, PathMovementWithoutAWorldFails)
{
    EXPECT_FALSE(game.AutoMoveTo({1000.0f, 0.0f, 1000.0f}));
    game.UpdatePathMove();
    EXPECT_EQ(player.GetMoveVector(), CSkVector3{});
}

TEST_F(PlayerControlTest, WalkableObjectsAreASet)
{
    game.AddWalkableObject(5);
    game.AddWalkableObject(5);
    game.AddWalkableObject(9);
    game.RemoveWalkableObject(7);
    game.RemoveWalkableObject(9);
    EXPECT_EQ(game.GetWalkableObjects(), std::set<std::int32_t>{5});
    game.ClearWalkableObjects();
    EXPECT_TRUE(game.GetWalkableObjects().empty());
}

// ---- camera --------------------------------------------------------------------------------------------------------

TEST_F(PlayerControlTest, CameraPitchStopsShortOfVertical)
{
    game.InstallCamera();
    CSkCamera& camera = *game.GetCamera();
    camera.SetTarget({0.0f, 0.0f, 0.0f});
    camera.SetPosition({0.0f, 0.0f, -100.0f});

    game.RotateCamera(0.0f, 0.0f, true);
    EXPECT_EQ(camera.GetPosition(), CSkVector3(0.0f, 0.0f, -100.0f));

    game.RotateCamera(0.0f, 0.99f, false);
    const CSkVector3 view = (camera.GetTarget() - camera.GetPosition()).Normalized();
    EXPECT_NEAR(std::abs(view.y), std::sin(0.95f), 1e-3f) << "the pitch is held at 0.95 from level";
}

TEST_F(PlayerControlTest, CameraResetWithoutAPlayer)
{
    game.InstallCamera();
    game.SetCameraDistance(80.0f);
    game.SetPlayerSprite(nullptr);
    game.ResetCameraAt({10.0f, 0.0f, 10.0f});
    const CSkCamera& camera = *game.GetCamera();
    EXPECT_EQ(camera.GetTarget(), CSkVector3(10.0f, 16.0f, 10.0f));
    // The eye starts 48 behind and 64 above and is then put at the camera distance along that line.
    const CSkVector3 eye = camera.GetPosition() - camera.GetTarget();
    EXPECT_NEAR(eye.Magnitude(), 80.0f, 1e-3f);
    EXPECT_NEAR(eye.y / -eye.z, 48.0f / 48.0f, 1e-4f);
}

TEST_F(PlayerControlTest, CameraResetLooksAlongThePlayersFacingWhicheverWayItPoints)
{
    game.InstallCamera();
    game.SetCameraDistance(80.0f);
    CSkCamera& camera = *game.GetCamera();
    // Along z the view once tipped 45 degrees down to the ground, along x it stayed level.
    for (const CSkVector3 facing :
         {CSkVector3{1.0f, 0.0f, 0.0f}, CSkVector3{-1.0f, 0.0f, 0.0f}, CSkVector3{0.0f, 0.0f, 1.0f},
          CSkVector3{0.0f, 0.0f, -1.0f}, CSkVector3{0.6f, 0.0f, -0.8f}}) {
        player.SetPosition({0.0f, 0.0f, 0.0f});
        player.SetFacing(facing, true, true);
        camera.SetTarget({0.0f, 16.0f, 0.0f});
        camera.SetPosition({30.0f, 60.0f, -20.0f});
        game.ResetCameraAt({200.0f, 10.0f, -50.0f});
        const CSkVector3 view = camera.GetTarget() - camera.GetPosition();
        EXPECT_EQ(camera.GetTarget(), CSkVector3(200.0f, 26.0f, -50.0f)) << "the target moves with the player";
        EXPECT_NEAR(view.Magnitude(), 80.0f, 1e-3f);
        EXPECT_NEAR(view.Normalized().Dot(facing), 1.0f, 1e-4f)
            << "level behind a player facing " << facing.x << ", " << facing.z;
    }
}

TEST_F(PlayerControlTest, CameraTargetFollowsThePlayer)
{
    game.InstallCamera();
    CSkCamera& camera = *game.GetCamera();
    camera.SetTarget({0.0f, 0.0f, 0.0f});
    camera.SetPosition({0.0f, 30.0f, -40.0f});
    player.SetPosition({100.0f, 5.0f, 0.0f});
    game.FollowCamera();
    EXPECT_EQ(camera.GetTarget(), CSkVector3(100.0f, 21.0f, 0.0f));
    EXPECT_EQ(camera.GetPosition(), CSkVector3(100.0f, 51.0f, -40.0f));

    auto siege = MakeSprite(50, {});
    player.SetVehicle(siege.get());
    game.FollowCamera();
    EXPECT_EQ(camera.GetTarget(), CSkVector3(100.0f, 41.0f, 0.0f)) << "36 above on a vehicle";
    player.SetVehicle(nullptr);
}

TEST_F(PlayerControlTest, CameraSwingsBehindOnlyWithTheOptionAndTime)
{
    game.InstallCamera();
    CSkCamera& camera = *game.GetCamera();
    camera.SetTarget({0.0f, 0.0f, 0.0f});
    camera.SetPosition({0.0f, 0.0f, -100.0f});
    const CSkVector3 start = camera.GetPosition();

    game.SetCameraFollowEnable(false);
    game.TurnCameraBehind({1.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(camera.GetPosition(), start);
    game.SetCameraFollowEnable(true);
    game.SetElapsed(0.0f);
    game.TurnCameraBehind({1.0f, 0.0f, 0.0f}, true);
    EXPECT_EQ(camera.GetPosition(), start) << "no time, no turn";
    game.SetElapsed(1.0f);
    game.TurnCameraBehind({1.0f, 0.0f, 0.0f}, true);
    const CSkVector3 view = (camera.GetTarget() - camera.GetPosition()).Normalized();
    // About 76 % of the 90 degrees are closed in a second.
    const float left = std::acos(std::clamp(view.Dot({1.0f, 0.0f, 0.0f}), -1.0f, 1.0f));
    EXPECT_NEAR(left, std::numbers::pi_v<float> / 2.0f * std::pow(0.7f, 4.0f), 1e-3f);
}

TEST_F(PlayerControlTest, AimDirectionAndState)
{
    game.AdjustAimDirection(0.0f, 2.0f);
    EXPECT_NEAR(std::abs(game.GetAimDirection().y), std::sin(0.9f), 1e-4f)
        << "the pitch is held at 0.9 of vertical climb";
    EXPECT_NEAR(game.GetAimDirection().Magnitude(), 1.0f, 1e-5f);

    game.SetAimLineState(3, 50);
    EXPECT_EQ(game.GetAimMode(), 3);
    game.SetAimLineState(2, 70);
    EXPECT_EQ(game.GetAimMode(), 2);
    EXPECT_FLOAT_EQ(game.GetArcHeight(), 70.0f);
    game.ReleaseAimLine();
    EXPECT_EQ(game.GetAimMode(), 0);
}

TEST_F(PlayerControlTest, DisabledSegmentTestHitsNothing)
{
    CSkVector3 hit{1.0f, 2.0f, 3.0f};
    EXPECT_FALSE(game.TestSegmentCollision({0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, hit, false));
    EXPECT_EQ(hit, CSkVector3(1.0f, 2.0f, 3.0f));
}

// ---- target cycling ------------------------------------------------------------------------------------------------

class TargetCyclingTest : public PlayerControlTest {
protected:
    TargetCyclingTest()
    {
        game.InstallCamera();
        game.GetCamera()->SetTarget({0.0f, 0.0f, 0.0f});
        game.GetCamera()->SetPosition({-100.0f, 0.0f, 0.0f});
        game.SetCameraSelectTarget(false);
    }
    ~TargetCyclingTest() override
    {
        player.SetTarget(nullptr);
        game.GetSpriteMap().clear();
    }

    EntitySprite& AddEnemy(std::int32_t id, const CSkVector3& position)
    {
        auto& sprite = *sprites.emplace_back(std::make_unique<EntitySprite>());
        sprite.SetId(id);
        sprite.SetPosition(position);
        sprite.SetSelectable(true);
        MakeHostile(sprite);
        game.GetSpriteMap()[id] = &sprite;
        return sprite;
    }

    std::vector<std::unique_ptr<EntitySprite>> sprites;
};

TEST_F(TargetCyclingTest, StepsThroughTheEnemiesByDistance)
{
    EXPECT_EQ(game.GetNextTarget(true, false), nullptr) << "no candidate: the current target, none";
    EntitySprite& far = AddEnemy(3, {30.0f, 0.0f, 0.0f});
    player.SetTarget(&far);
    EXPECT_EQ(game.GetNextTarget(true, false), &far) << "the one candidate, already targeted";
    EntitySprite& near = AddEnemy(1, {10.0f, 0.0f, 0.0f});
    EntitySprite& middle = AddEnemy(2, {20.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.GetNextTarget(true, false), &near) << "forwards from the farthest wraps to the nearest";
    EXPECT_EQ(game.GetNextTarget(true, true), &middle);
    player.SetTarget(&near);
    EXPECT_EQ(game.GetNextTarget(true, true), &far) << "backwards from the nearest wraps to the farthest";
    player.SetTarget(nullptr);
    EXPECT_EQ(game.GetNextTarget(true, false), &near);
    EXPECT_EQ(game.GetNextTarget(false, false), nullptr) << "enemies are never friends";
}

TEST_F(TargetCyclingTest, OnlyAheadWithinReachAndHeight)
{
    AddEnemy(1, {-20.0f, 0.0f, 0.0f});   // behind
    AddEnemy(2, {205.0f, 0.0f, 0.0f});   // beyond 200
    AddEnemy(3, {150.0f, 100.0f, 0.0f}); // 180 away and 100 above: the limit is 90
    EXPECT_EQ(game.GetNextTarget(true, false), nullptr);
    EntitySprite& low = AddEnemy(4, {150.0f, -90.0f, 0.0f});
    EXPECT_EQ(game.GetNextTarget(true, false), &low) << "far below is never too high";
    game.GetSpriteMap().erase(4);
    EntitySprite& close = AddEnemy(5, {std::sqrt(30.0f * 30.0f - 19.0f * 19.0f), 19.0f, 0.0f});
    EXPECT_EQ(game.GetNextTarget(true, false), &close) << "30 away and 19 above is under the limit of 20";
    game.GetSpriteMap().erase(5);
    EntitySprite& downhill = AddEnemy(6, {15.0f, -7.0f, 0.0f});
    EXPECT_EQ(game.GetNextTarget(true, false), &downhill) << "ahead down a slope of 25 degrees";
    game.GetSpriteMap().erase(6);
    AddEnemy(7, {15.0f, -16.0f, 0.0f});
    EXPECT_EQ(game.GetNextTarget(true, false), nullptr) << "more than 45 degrees below is outside the cone";
}

TEST_F(TargetCyclingTest, ACameraLookingDownAtASlantStillSeesWhatIsAhead)
{
    // 50 degrees down: the view's level part alone is shorter than the cone's cosine.
    game.GetCamera()->SetPosition({-100.0f, 120.0f, 0.0f});
    EntitySprite npc;
    npc.SetId(7);
    npc.SetPosition({5.0f, 0.0f, 5.0f});
    player.SetTarget(&npc);
    EntitySprite& wolf = AddEnemy(1, {40.0f, -3.0f, 8.0f});
    EXPECT_EQ(game.GetNextTarget(true, false), &wolf) << "Tab moves from the talked-to npc to the enemy ahead";
    player.SetTarget(nullptr);
}

// ---- the player's control once a frame -----------------------------------------------------------------------------

TEST_F(PlayerControlTest, FollowingRunsTowardTheUnitInItsRange)
{
    auto leader = MakeSprite(60, {80.0f, 0.0f, 0.0f});
    game.FollowUnit(leader.get());
    game.UpdatePlayerControl();
    EXPECT_EQ(player.GetMoveVector(), CSkVector3{}) << "80 units is under a second away";
    leader->SetPosition({300.0f, 0.0f, 0.0f});
    game.UpdatePlayerControl();
    EXPECT_NE(player.GetMoveVector(), CSkVector3{}) << "3 seconds away: run toward it";
    EXPECT_EQ(game.GetFollowTarget(), leader.get());
    leader->SetPosition({600.0f, 0.0f, 0.0f});
    game.UpdatePlayerControl();
    EXPECT_EQ(game.GetFollowTarget(), nullptr) << "6 seconds away ends following";
}

TEST_F(PlayerControlTest, KeysMoveThePlayerAndTheFreeCameraTakesThemOver)
{
    game.SetMoveForward(true);
    game.UpdatePlayerControl();
    EXPECT_GT(player.GetMoveVector().Magnitude(), 0.0f);

    game.InstallCamera();
    CSkCamera& camera = *game.GetCamera();
    camera.SetTarget({0.0f, 0.0f, 10.0f});
    camera.SetPosition({0.0f, 0.0f, 0.0f});
    game.SetFreeCamera(true);
    game.SetElapsed(1.0f);
    game.UpdatePlayerControl();
    EXPECT_NEAR(camera.GetPosition().z, 50.0f, 1e-3f) << "50 units a second along the view";
    EXPECT_NEAR(camera.GetTarget().z, 60.0f, 1e-3f);
    game.SetFreeCamera(false);
}

TEST_F(PlayerControlTest, BoardingAnImplementWidensTheCameraOnce)
{
    game.SetCameraDistance(70.0f);
    auto siege = MakeSprite(70, {});
    player.SetVehicle(siege.get());
    game.UpdatePlayerControl();
    game.UpdatePlayerControl();
    EXPECT_TRUE(game.IsImplementControlled());
    EXPECT_FLOAT_EQ(game.GetCameraDistance(), 105.0f);
    player.SetVehicle(nullptr);
    game.UpdatePlayerControl();
    game.UpdatePlayerControl();
    EXPECT_FALSE(game.IsImplementControlled());
    EXPECT_FLOAT_EQ(game.GetCameraDistance(), 70.0f);
}

TEST_F(PlayerControlTest, AnAimLineNeedsARangeAndItsModels)
{
    auto siege = MakeSprite(71, {});
    game.SetAimLineState(2, 50);
    game.SetImplementRange(0.0f);
    game.BeginAimLine(1, siege.get());
    EXPECT_EQ(game.GetAimMode(), 2) << "no range: nothing changes";
    EXPECT_FALSE(game.UpdateAimLine()) << "no target models";
}

// ---- seats ---------------------------------------------------------------------------------------------------------

/// A chair: a root with a sit place child, turned and placed as given.
SkRef<CSkEntity> AddSeat(CSkEntity& chair, const char* name, const CSkVector3& position, float tiltDegrees)
{
    SkRef<CSkEntity> seat = SkNew<CSkEntity>();
    seat->SetObjectName(name);
    seat->SetLocalTransform(
        1.0f, CSkQuaternion::FromAngleAxis(CSkVector3::UnitX(), tiltDegrees * std::numbers::pi_v<float> / 180.0f),
        position);
    chair.AddChild(*seat);
    return seat;
}

TEST(FurnitureSeats, NamedAndUprightPlacesOnly)
{
    SkRef<CSkEntity> chair = SkNew<CSkEntity>();
    const struct {
        const char* name;
        float tilt;
        bool seat;
    } cases[] = {{"p_sit_chair", 0.0f, true},
                 {"p_sit_chai", 0.0f, false},
                 {"p_sit_chair02", 9.0f, true},
                 {"p_sit_chair03", 15.0f, false},
                 {"p_stand", 0.0f, false}};
    for (const auto& c : cases) {
        SkRef<CSkEntity> node = AddSeat(*chair, c.name, {}, c.tilt);
        EXPECT_EQ(IsSeatNode(*node), c.seat) << c.name << " tilted " << c.tilt;
    }
}

TEST_F(PlayerControlTest, SittingNeedsASeatWithinTwentyUnits)
{
    SkRef<CSkEntity> chair = SkNew<CSkEntity>();
    AddSeat(*chair, "p_sit_chair01", {21.0f, 0.0f, 0.0f}, 0.0f);
    float distance = 0.0f;
    EXPECT_TRUE(game.FindFurnitureSeat(chair.Get(), &distance));
    EXPECT_NEAR(distance, 21.0f, 1e-4f);
    EXPECT_FALSE(game.SitOnFurniture(chair.Get()));
    EXPECT_EQ(player.GetPosition(), CSkVector3{});

    AddSeat(*chair, "p_sit_chair02", {0.0f, 0.0f, 12.0f}, 0.0f);
    EXPECT_TRUE(game.SitOnFurniture(chair.Get())) << "the nearer place, 12 away";
    EXPECT_EQ(player.GetPosition(), CSkVector3(0.0f, 0.0f, 12.0f));
    EXPECT_FALSE(game.FindFurnitureSeat(nullptr, &distance));
}

// ---- casting -------------------------------------------------------------------------------------------------------

TEST_F(PlayerControlTest, CastsThatHaveNothingToCast)
{
    EXPECT_FALSE(game.CastSpellByName(nullptr, 100, nullptr));
    EXPECT_FALSE(game.CastSpellByName("", 100, nullptr));
    EXPECT_FALSE(game.CastSpellByName("No Such Skill", 100, nullptr)) << "reaches the cast with no id";
    EXPECT_FALSE(game.CastSpell(-1, nullptr));
    EXPECT_FALSE(game.CastSpellAt(&player)) << "no pending spell";
}

constexpr std::int32_t kSelfSpell = 490101;
constexpr std::int32_t kPassiveSpell = 490102;
constexpr std::int32_t kHostileSpell = 490103;
constexpr std::int32_t kUnlearnedSpell = 490104;

/// Four skills, three of them learned: one on oneself, a passive one, and one for enemies only.
class CastingTest : public PlayerControlTest {
protected:
    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        data.Add(ObjectKind::MagicCollect, kSelfSpell, "Calm").MagicCollect.TargetType = 0;
        data.Add(ObjectKind::MagicCollect, kPassiveSpell, "Toughness").MagicCollect.EffectType = 2;
        MagicCollectBody& strike = data.Add(ObjectKind::MagicCollect, kHostileSpell, "Strike").MagicCollect;
        strike.TargetType = 6;
        strike.AttackDistance = 100;
        data.Add(ObjectKind::MagicCollect, kUnlearnedSpell, "Secret").MagicCollect.TargetType = 0;
        return data;
    }

    CastingTest()
    {
        auto& list = CNetGlobal::GetPlayerRole().Scratch().SkillList;
        list[0] = kSelfSpell;
        list[1] = kPassiveSpell;
        list[2] = kHostileSpell;
        game.SetMouseMoveEnable(false);
        game.SetClock(10.0);
    }
    ~CastingTest() override { CNetGlobal::GetPlayerRole().Scratch() = {}; }

    GameDataFolder m_folder{Data()};
};

TEST_F(CastingTest, ChecksBeforeTheCast)
{
    EXPECT_FALSE(game.CastSpell(kPassiveSpell, nullptr));
    EXPECT_FALSE(game.CastSpell(kUnlearnedSpell, nullptr));
    EXPECT_TRUE(game.CastSpellByName("Calm", 100, nullptr));
    EXPECT_EQ(game.GetLastRequestedSpell(), kSelfSpell) << "cast on the player at once";

    game.ResetCastTarget();
    auto friendSprite = MakeSprite(80, {10.0f, 0.0f, 0.0f});
    EXPECT_TRUE(game.CastSpell(kHostileSpell, friendSprite.get()));
    EXPECT_EQ(game.GetLastRequestedSpell(), 0) << "a hostile spell on a friend is refused at the target check";
    auto enemy = MakeSprite(81, {10.0f, 0.0f, 0.0f});
    MakeHostile(*enemy);
    EXPECT_TRUE(game.CastSpell(kHostileSpell, enemy.get()));
    EXPECT_EQ(game.GetLastRequestedSpell(), kHostileSpell);

    EXPECT_TRUE(game.CastSpell(kHostileSpell, nullptr));
    EXPECT_EQ(game.GetPendingActionKind(), 2) << "without a target one is awaited";
    EXPECT_EQ(game.GetPendingActionId(), kHostileSpell);
}

TEST_F(CastingTest, RequestsAreHeldAfterABurst)
{
    for (int request = 1; request <= 7; ++request) {
        game.ResetCastTarget();
        game.CastSpell(kSelfSpell, nullptr);
        EXPECT_EQ(game.GetLastRequestedSpell() != 0, request <= 5) << "request " << request;
    }
    game.SetClock(11.5);
    game.CastSpell(kSelfSpell, nullptr);
    EXPECT_EQ(game.GetLastRequestedSpell(), kSelfSpell) << "once the hold time has passed";
}

TEST_F(CastingTest, TheRankAskedForOrTheHighest)
{
    // Two listed skills of one name, ranks 3 and 5: the rank is the first value of the skill's record body.
    sample::GameDataSet data = Data();
    for (const auto& [id, rank] : {std::pair{490201, 3}, std::pair{490202, 5}}) {
        MagicCollectBody& bolt = data.Add(ObjectKind::MagicCollect, id, "Bolt").MagicCollect;
        std::memcpy(&bolt, &rank, sizeof rank);
        bolt.TargetType = 0;
    }
    ASSERT_TRUE(m_folder.Install(data));
    auto& list = CNetGlobal::GetPlayerRole().Scratch().SkillList;
    list[3] = 490201;
    list[4] = 490202;

    EXPECT_TRUE(game.CastSpellByName("Bolt", 100, nullptr));
    EXPECT_EQ(game.GetLastRequestedSpell(), 490202);
    game.SetClock(20.0);
    EXPECT_TRUE(game.CastSpellByName("Bolt", 3, nullptr));
    EXPECT_EQ(game.GetLastRequestedSpell(), 490201);
    EXPECT_FALSE(game.CastSpellByName("Toughness", 100, nullptr)) << "a passive skill is not cast";
}

} // namespace

namespace {

TEST_F(CastingTest, UsabilityCodesInTheOrderOfTheChecks)
{
    sample::GameDataSet data = Data();
    data.Add(ObjectKind::MagicCollect, 490401, "Mastery").MagicCollect.LimitLv = 50;
    MagicCollectBody& costly = data.Add(ObjectKind::MagicCollect, 490402, "Costly").MagicCollect;
    costly.CostType = 2;
    costly.CostValue = 30;
    MagicCollectBody& reagent = data.Add(ObjectKind::MagicCollect, 490403, "Reagent").MagicCollect;
    reagent.CostType1 = 9;
    reagent.CostValue1 = 210001;
    MagicCollectBody& fury = data.Add(ObjectKind::MagicCollect, 490404, "Fury").MagicCollect;
    fury.NeedType1 = 23; // out of combat: passes
    fury.NeedType2 = 24; // in combat
    fury.NeedValue2 = 7;
    data.AddItem(ItemCategory::Item, 210001, "Reagent");
    ASSERT_TRUE(m_folder.Install(data));
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    auto& list = role.Scratch().SkillList;
    for (std::size_t index = 0; index < 4; ++index)
        list[3 + index] = 490401 + static_cast<std::int32_t>(index);
    role.Base().MP = 20.0f;

    std::int32_t needType = -1;
    std::int32_t needValue = -1;
    const struct {
        std::int32_t spell;
        std::int32_t code;
    } cases[] = {{540000, 0},   {999999, 0},  {210001, -1},  {kPassiveSpell, -2}, {kUnlearnedSpell, -3},
                 {490401, -19}, {490402, -5}, {490403, -13}, {490404, -133},      {kSelfSpell, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(game.CheckSpellUsable(c.spell, &needType, &needValue), c.code) << c.spell;
    EXPECT_EQ(needType, 24) << "the outputs hold the requirement that failed";
    EXPECT_EQ(needValue, 7);

    role.Base().MP = 30.0f;
    EXPECT_EQ(game.CheckSpellUsable(490402, nullptr, nullptr), 0) << "a cost of all the mana is affordable";
}

TEST_F(CastingTest, UsabilityAsksForTheTargetInRange)
{
    auto enemy = MakeSprite(81, {150.0f, 0.0f, 0.0f});
    MakeHostile(*enemy);
    EXPECT_EQ(game.CheckSpellUsable(kHostileSpell, nullptr, nullptr), 0) << "without a target nothing is measured";
    game.SetPlayerTarget(enemy.get());
    ASSERT_EQ(game.GetPlayerTarget(), enemy.get());
    EXPECT_EQ(game.CheckSpellUsable(kHostileSpell, nullptr, nullptr), -16);
    enemy->SetPosition({100.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.CheckSpellUsable(kHostileSpell, nullptr, nullptr), 0);
    enemy->SetDead(true);
    EXPECT_EQ(game.CheckSpellUsable(kHostileSpell, nullptr, nullptr), -15);
    game.SetPlayerTarget(nullptr);
}

} // namespace

namespace {

constexpr std::int32_t kCatapult = 102901;
constexpr std::int32_t kHeavyArmour = 490501;

/// A catapult with two seats that aims 400 units and 30 degrees, and a buff that keeps its wearer off implements.
class ImplementTest : public PlayerControlTest {
protected:
    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        GameObjDbStructEx& catapult = data.Add(ObjectKind::NPC, kCatapult, "Catapult");
        catapult.NPC.CarryType = 1;
        catapult.NPC.CarryCount = 2;
        catapult.NPC.CarryShootRange = 400;
        catapult.NPC.CarryShootAngle = 30;
        catapult.ImageID = sample::ImageIdOf(kCatapult);
        data.Add(ObjectKind::Image, catapult.ImageID).Image.ActWorld.Assign("model\\sample\\missing.ros");
        data.Add(ObjectKind::Magic, kHeavyArmour, "Heavy Armour").Magic.SettingFlagEx =
            static_cast<std::int32_t>(kMagicBlocking);
        return data;
    }

    std::unique_ptr<CRoleSprite> MakeCatapult()
    {
        auto catapult = MakeSprite(72, {20.0f, 0.0f, 0.0f});
        catapult->SetObject(kCatapult, true); // its model never comes
        return catapult;
    }

    GameDataFolder m_folder{Data()};
};

TEST_F(ImplementTest, ABlockingBuffKeepsThePlayerOffASeat)
{
    auto catapult = MakeCatapult();
    ASSERT_EQ(catapult->GetSeatCapacity(), 2);
    player.AddSimpleBuff(100, kHeavyArmour, 30.0f);
    ASSERT_TRUE(player.HasBlockingBuff());
    EXPECT_EQ(game.Interact(catapult.get()), -3);
    player.RemoveAllBuffs();
    EXPECT_EQ(game.Interact(catapult.get()), 0) << "a free seat, and nothing against boarding";
}

TEST_F(ImplementTest, BoardingTakesTheImplementsAim)
{
    auto catapult = MakeCatapult();
    ASSERT_FLOAT_EQ(game.GetImplementRange(), 250.0f);
    player.SetVehicle(catapult.get());
    game.UpdatePlayerControl();
    EXPECT_FLOAT_EQ(game.GetImplementRange(), 400.0f);
    EXPECT_FLOAT_EQ(game.GetImplementElevation(), 30.0f);
    player.SetVehicle(nullptr);
    game.UpdatePlayerControl();
}

} // namespace
