#include "game/sprites/RoleSprite.h"

#include "game/sprites/RoleSpriteMagic.h"
#include "game/sprites/SpriteSystem.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Event {
    IBaseSprite* sprite;
    std::int32_t code;
    std::intptr_t first;
    std::intptr_t second;
    bool operator==(const Event&) const = default;
};

std::vector<Event> g_events;
std::vector<BuffTickEvent> g_ticks;

void Record(IBaseSprite* sprite, std::int32_t code, std::intptr_t first, std::intptr_t second)
{
    g_events.push_back({sprite, code, first, second});
    if (code == CRoleSprite::kEventBuffTick)
        g_ticks.push_back(*reinterpret_cast<const BuffTickEvent*>(first));
}

/// The sprite events of one test, the registration events left out.
class RoleSpriteTest : public testing::Test {
protected:
    RoleSpriteTest()
    {
        g_events.clear();
        g_ticks.clear();
        SpriteEventCallback = &Record;
    }
    ~RoleSpriteTest() override { SpriteEventCallback = nullptr; }

    /// The events since the last call with this code.
    std::vector<Event> Take(std::int32_t code)
    {
        std::vector<Event> found;
        for (const Event& event : g_events) {
            if (event.code == code)
                found.push_back(event);
        }
        g_events.clear();
        return found;
    }

    std::vector<Event> TakeAll()
    {
        std::vector<Event> all;
        for (const Event& event : g_events) {
            if (event.code != kSpriteEvent_Registered && event.code != kSpriteEvent_Unregistered)
                all.push_back(event);
        }
        g_events.clear();
        return all;
    }
};

TEST_F(RoleSpriteTest, EachValueChangeRaisesItsEventOnce)
{
    CRoleSprite sprite(true);
    g_events.clear();

    sprite.SetMaxHP(100);
    sprite.SetHP(150); // clamped to the maximum
    sprite.SetHP(100); // unchanged
    sprite.SetMaxHP(-5);
    EXPECT_EQ(TakeAll(),
              (std::vector<Event>{{&sprite, 6, 100, 0}, {&sprite, 5, 100, 0}, {&sprite, 5, 0, 0}, {&sprite, 6, 0, 0}}));
    EXPECT_EQ(sprite.GetMaxHP(), 0);
    EXPECT_EQ(sprite.GetPreviousHP(), 100);

    sprite.SetMaxMP(50);
    sprite.SetMP(40);
    sprite.SetMaxMP(30); // lowers the mana first
    EXPECT_EQ(TakeAll(),
              (std::vector<Event>{{&sprite, 8, 50, 0}, {&sprite, 7, 40, 0}, {&sprite, 7, 30, 0}, {&sprite, 8, 30, 0}}));

    sprite.SetMaxSP(10);
    sprite.SetSP(4);
    sprite.SetClass(2, -1);
    sprite.SetClass(2, -1);
    sprite.SetLevel(12, 3);
    sprite.SetCastingTime(2.5f, 0.0f);
    sprite.SetCastingTime(2.5f, 1.0f);
    EXPECT_EQ(
        TakeAll(),
        (std::vector<Event>{
            {&sprite, 10, 10, 0}, {&sprite, 9, 4, 0}, {&sprite, 4, 0, 0}, {&sprite, 11, 12, 3}, {&sprite, 19, 0, 0}}));
    EXPECT_TRUE(sprite.IsLabelDirty());
}

TEST_F(RoleSpriteTest, ChangesAreProposedWithoutApplyAndClampedWithIt)
{
    CRoleSprite sprite(true);
    sprite.SetMaxHP(100);
    sprite.SetHP(30);
    g_events.clear();

    EXPECT_EQ(sprite.ChangeHP(-50, false), -30);
    EXPECT_EQ(sprite.GetHP(), 30);
    EXPECT_TRUE(TakeAll().empty());

    EXPECT_EQ(sprite.ChangeHP(200, false), 70);
    EXPECT_EQ(sprite.ChangeHP(200, true), 70);
    EXPECT_EQ(sprite.GetHP(), 100);
    EXPECT_EQ(sprite.ChangeHP(-130, true), -100);
    EXPECT_EQ(TakeAll(), (std::vector<Event>{{&sprite, 5, 100, 0}, {&sprite, 5, 0, 0}}));
}

TEST_F(RoleSpriteTest, TargetAndPetChangesCarryAddresses)
{
    CRoleSprite player(true);
    CRoleSprite wolf(true);
    CRoleSprite pet(true);
    g_events.clear();

    player.SetTarget(&wolf);
    player.SetTarget(&wolf);
    player.SetTarget(nullptr);
    pet.SetMaster(&player, true);
    EXPECT_EQ(TakeAll(), (std::vector<Event>{{&player, 12, reinterpret_cast<std::intptr_t>(&wolf), 0},
                                             {&player, 12, 0, reinterpret_cast<std::intptr_t>(&wolf)},
                                             {&pet, 13, reinterpret_cast<std::intptr_t>(&player), 0}}));
    EXPECT_EQ(player.GetPet(), &pet);
    EXPECT_EQ(player.GetFollowers().count(&pet), 1u);
}

// Relation bits of the owner at the top of the chain of masters decide.
TEST_F(RoleSpriteTest, HostilityIsTheOwners)
{
    CRoleSprite enemy(true);
    CRoleSprite pet(true);
    pet.SetMaster(&enemy, true);
    enemy.SetAttackable(true);
    enemy.SetHostile(true);
    enemy.SetHostileToAttack(true);
    EXPECT_TRUE(pet.IsEnemy());
    EXPECT_TRUE(pet.CanAttack());

    enemy.SetPartyMember(true);
    EXPECT_FALSE(pet.IsEnemy());
    EXPECT_FALSE(pet.CanAttack());
    enemy.SetDuelOpponent(true); // a duel opponent is fair game even in the party
    EXPECT_TRUE(pet.IsEnemy());
    EXPECT_TRUE(pet.CanAttack());
    enemy.SetAttackable(false);
    EXPECT_FALSE(pet.CanAttack());
}

TEST_F(RoleSpriteTest, ACycleOfMastersEndsTheClimb)
{
    // The server sets the masters; a loop among them must not hang the relation tests.
    CRoleSprite a(true);
    CRoleSprite b(true);
    CRoleSprite c(true);
    a.SetMaster(&b, false);
    b.SetMaster(&c, false);
    c.SetMaster(&a, false);
    c.SetHostile(true);
    EXPECT_EQ(&a.GetOwner(), &c);
    EXPECT_EQ(&b.GetOwner(), &a);
    EXPECT_TRUE(a.IsEnemy());
    EXPECT_FALSE(b.IsEnemy());

    CRoleSprite self(true);
    self.SetMaster(&self, false);
    EXPECT_EQ(&self.GetOwner(), &self);
    EXPECT_FALSE(self.CanAttack());
}

TEST_F(RoleSpriteTest, InteractionRangesTakeTheFirstRuleThatApplies)
{
    struct Case {
        const char* what;
        bool shortRange;
        std::int32_t touch;
        bool attackable;
        std::int32_t kind;
        std::int32_t seats;
        float inside;
        float outside;
    };
    const Case cases[] = {
        {"short range", true, 30, true, 2, 0, 17.9f, 18.0f}, {"touch range", false, 30, false, 0, 0, 29.0f, 30.0f},
        {"attackable", false, 0, true, 0, 0, 19.0f, 20.0f},  {"object kind", false, 0, false, 5, 0, 39.0f, 40.0f},
        {"no kind", false, 0, false, 0, 0, -1.0f, 0.0f},     {"free seat", false, 0, false, 0, 2, 49.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRoleSprite sprite(true);
        sprite.SetShortInteractRange(c.shortRange);
        sprite.SetInteraction(0, c.touch, 0);
        sprite.SetAttackable(c.attackable);
        sprite.SetInteractionKind(c.kind);
        sprite.SetSeatCapacity(c.seats);
        if (c.inside >= 0.0f) {
            EXPECT_TRUE(sprite.IsInInteractRange(c.inside));
        }
        EXPECT_FALSE(sprite.IsInInteractRange(c.outside));
    }
    CRoleSprite sprite(true);
    EXPECT_EQ(sprite.GetInteractDistance(), 40.0f);
    EXPECT_EQ(CRoleSprite::PowerTypeOf(1), 2);
    EXPECT_EQ(CRoleSprite::PowerTypeOf(9), 3);
    EXPECT_EQ(CRoleSprite::PowerTypeOf(11), 4);
    EXPECT_EQ(CRoleSprite::PowerTypeOf(-1), 1);
}

TEST(RoleSpriteMotions, NamesGiveTheirActionIds)
{
    EXPECT_EQ(CRoleSprite::GetMotionIdByName("casting_delay"), 85);
    EXPECT_EQ(CRoleSprite::GetMotionIdByName("polearm_idle"), 23);
    EXPECT_EQ(CRoleSprite::GetMotionIdByName("bow_release"), 41);
    EXPECT_EQ(CRoleSprite::GetMotionIdByName("kick"), 257);
    EXPECT_EQ(CRoleSprite::GetMotionIdByName("Kick"), 0);
    EXPECT_EQ(CRoleSprite::GetMotionIdByName(""), 0);
}

TEST_F(RoleSpriteTest, ASpeedOfZeroMovesNothing)
{
    CRoleSprite sprite(true);
    sprite.SetSpeedFactor(0.0f);
    for (const bool gravity : {false, true}) {
        SCOPED_TRACE(gravity);
        sprite.SetGravity(gravity);
        sprite.MoveTo({50.0f, 0.0f, 20.0f}, true);
        EXPECT_TRUE(std::isfinite(sprite.GetMoveTimeLeft()));
        EXPECT_EQ(sprite.GetMoveTimeLeft(), 0.0f);
        EXPECT_EQ(sprite.GetMoveVector(), CSkVector3{});
    }
    sprite.SetSpeedFactor(10.0f);
    sprite.MoveTo({30.0f, 0.0f, 40.0f}, true);
    EXPECT_FLOAT_EQ(sprite.GetMoveTimeLeft(), 5.0f);
    EXPECT_EQ(sprite.GetDestination(), (CSkVector3{30.0f, 0.0f, 40.0f}));
}

TEST_F(RoleSpriteTest, SizesAndStrengthsStayInTheirRanges)
{
    CRoleSprite sprite(true);
    sprite.SetJumpStrength(0.0f);
    EXPECT_EQ(sprite.GetJumpStrength(), 0.1f);
    sprite.SetGravityDivisor(7.0f);
    EXPECT_EQ(sprite.GetGravityDivisor(), 3.0f);
    sprite.SetBodySize(0.0f); // refused: no size could be scaled back from it
    EXPECT_EQ(sprite.GetBodySize(), 1.0f);
    sprite.SetBodySize(2.0f);
    EXPECT_EQ(sprite.GetScale(), 2.0f);
    sprite.SetBodySize(0.5f);
    EXPECT_EQ(sprite.GetScale(), 0.5f);
}

TEST_F(RoleSpriteTest, TimedScaleChangesEndOnTheirTarget)
{
    CRoleSprite sprite(true);
    sprite.StartPropertyAnimation(CRoleSprite::kPropertyScale, 1.0f, 1.0f, 3.0f);
    sprite.UpdatePropertyAnimations(0.5f);
    EXPECT_FLOAT_EQ(sprite.GetScaleFactor(), 2.0f);
    sprite.UpdatePropertyAnimations(0.6f);
    EXPECT_FLOAT_EQ(sprite.GetScaleFactor(), 3.0f);
    sprite.StartPropertyAnimation(CRoleSprite::kPropertyScale, 0.0f, 3.0f, 1.5f);
    sprite.UpdatePropertyAnimations(0.0f);
    EXPECT_FLOAT_EQ(sprite.GetScaleFactor(), 1.5f);
}

// ---- Buffs ---------------------------------------------------------------------------------------------------------

constexpr std::int32_t kPoison = 500101;
constexpr std::int32_t kShared = 500102;
constexpr std::int32_t kStun = 500103;
constexpr std::int32_t kHaste = 500104;
constexpr std::int32_t kEndless = 500105;
constexpr std::int32_t kGuard = 110101;
constexpr std::int32_t kBrute = 110102;
constexpr std::int32_t kFreeze = 500106;
constexpr std::int32_t kMarked = 500107;
constexpr std::int32_t kRenew = 500108;   ///< heals a strong caster's power past the 32-bit range
constexpr std::int32_t kRestore = 500109; ///< the same, in percent of the maximum health

class RoleSpriteBuffTest : public RoleSpriteTest {
protected:
    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        MagicBody& poison = data.Add(ObjectKind::Magic, kPoison, "Poison").Magic;
        poison.SettingFlagEx = static_cast<std::int32_t>(kMagicPeriodic);
        poison.SettingFlag = static_cast<std::int32_t>(kMagicListed);
        poison.DotTime = 3;
        poison.DotType = 0;
        poison.DotBase = -10;
        MagicBody& shared = data.Add(ObjectKind::Magic, kShared, "Mark").Magic;
        shared.SettingFlag = static_cast<std::int32_t>(kMagicPerCaster | kMagicListed);
        MagicBody& stun = data.Add(ObjectKind::Magic, kStun, "Stun").Magic;
        stun.Effect = static_cast<std::int32_t>(CounterFlagOf(CRoleSprite::kStunned).mask);
        stun.SettingFlag = static_cast<std::int32_t>(kMagicListed);
        MagicBody& haste = data.Add(ObjectKind::Magic, kHaste, "Haste").Magic;
        haste.SettingFlag = static_cast<std::int32_t>(kMagicBeneficial | kMagicListed | kMagicPersistsThroughDeath);
        MagicBody& endless = data.Add(ObjectKind::Magic, kEndless, "Endless").Magic;
        endless.SettingFlagEx = static_cast<std::int32_t>(kMagicPeriodic); // and an interval of 0
        endless.DotBase = 5;
        MagicBody& freeze = data.Add(ObjectKind::Magic, kFreeze, "Freeze").Magic;
        const BuffCounterFlag& frozen = CounterFlagOf(CRoleSprite::kTimeFrozen);
        (frozen.word == 0 ? freeze.Effect : freeze.Effect1) = static_cast<std::int32_t>(frozen.mask);
        freeze.SettingFlag = static_cast<std::int32_t>(kMagicListed);
        MagicBody& marked = data.Add(ObjectKind::Magic, kMarked, "Marked").Magic;
        marked.SettingFlagEx = static_cast<std::int32_t>(kMagicStateMark20);
        marked.SettingFlag = static_cast<std::int32_t>(kMagicListed);
        for (const auto& [id, kind] : {std::pair{kRenew, 0}, std::pair{kRestore, 5}}) {
            MagicBody& heal = data.Add(ObjectKind::Magic, id, "Renew").Magic;
            heal.SettingFlagEx = static_cast<std::int32_t>(kMagicPeriodic);
            heal.DotTime = 3;
            heal.DotType = kind;
            heal.DotBase = 2000000000;
            heal.DotSkillLVArg = 100.0f;
        }
        // Two NPCs whose model never comes: one allows no state, the other every state.
        for (const auto& [id, states] : {std::pair{kGuard, 0}, std::pair{kBrute, -1}}) {
            GameObjDbStructEx& npc = data.Add(ObjectKind::NPC, id, "Guard");
            npc.NPC.Effect = states;
            npc.ImageID = sample::ImageIdOf(id);
            data.Add(ObjectKind::Image, npc.ImageID).Image.ActWorld.Assign("model\\sample\\missing.ros");
        }
        return data;
    }

    GameDataFolder m_folder{Data()};
};

TEST_F(RoleSpriteBuffTest, APeriodicBuffTicksAtTheRemainderThenEveryInterval)
{
    CRoleSprite sprite(true);
    sprite.SetMaxHP(100);
    sprite.SetHP(100);
    g_events.clear();

    sprite.AddBuff(7, kPoison, 10.0f, 0, "Poison", 0, 2.0f);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->ticksLeft, 3);
    EXPECT_FLOAT_EQ(sprite.GetBuff(0)->tickTimer, 1.0f);
    EXPECT_EQ(Take(CRoleSprite::kEventBuffChanged).size(), 1u);

    sprite.UpdateBuffs(0.7f);
    EXPECT_TRUE(g_ticks.empty());
    sprite.UpdateBuffs(0.2f); // 0.9 s in: the timer is below 0.2
    ASSERT_EQ(g_ticks.size(), 1u);
    EXPECT_EQ(g_ticks[0].buffId, kPoison);
    EXPECT_EQ(g_ticks[0].casterId, 7);
    EXPECT_EQ(g_ticks[0].valueKind, 0);
    EXPECT_EQ(g_ticks[0].amount, -20); // the base amount times the multiplier of harm
    EXPECT_EQ(sprite.GetHP(), 100);    // a tick only reports
    for (int i = 0; i < 30; ++i)
        sprite.UpdateBuffs(0.1f);
    EXPECT_EQ(g_ticks.size(), 2u); // 3.9 s in
    for (int i = 0; i < 100; ++i)
        sprite.UpdateBuffs(0.1f);
    EXPECT_EQ(g_ticks.size(), 3u);
}

TEST_F(RoleSpriteBuffTest, TheSamplesMendingReportsAHealOfFourEveryThreeSecondsTenTimes)
{
    // As the sample zone heals the player: 4 at the end of each 3 seconds of its 30.
    CRoleSprite sprite(true);
    sprite.SetMaxHP(200);
    sprite.SetHP(100);
    sprite.AddBuff(7, sample::id::kMendingBuff, 30.0f, 0, "Mending", 0, 1.0f);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    sprite.UpdateBuffs(2.7f);
    EXPECT_TRUE(g_ticks.empty());
    for (int i = 0; i < 275; ++i)
        sprite.UpdateBuffs(0.1f);
    ASSERT_EQ(g_ticks.size(), 10u);
    for (const BuffTickEvent& tick : g_ticks) {
        EXPECT_EQ(tick.buffId, sample::id::kMendingBuff);
        EXPECT_EQ(tick.valueKind, 0);
        EXPECT_EQ(tick.amount, 4);
        EXPECT_EQ(tick.immune, 0);
    }
}

TEST_F(RoleSpriteBuffTest, ATickBeyondTheIntegerRangeStopsAtItsEnd)
{
    // Twice two thousand million: a heal, not a wound, and the whole of what the sprite can still take.
    const struct {
        std::int32_t buff;
        std::int32_t amount;
    } cases[] = {{kRenew, 990}, {kRestore, INT32_MAX}};
    for (const auto& c : cases) {
        CRoleSprite sprite(true);
        sprite.SetMaxHP(1000);
        sprite.SetHP(10);
        g_ticks.clear();
        sprite.AddBuff(7, c.buff, 10.0f, 1, "Renew", 0, 1.0f);
        sprite.UpdateBuffs(0.9f);
        ASSERT_EQ(g_ticks.size(), 1u) << c.buff;
        EXPECT_EQ(g_ticks[0].amount, c.amount) << c.buff;
    }

    CRoleSprite sprite(true);
    sprite.AddBuff(1, kPoison, 3e38f, 0, nullptr, 0, 1.0f);
    EXPECT_EQ(sprite.GetBuff(0)->ticksLeft, INT32_MAX) << "a duration past the range ticks as often as can be told";
}

TEST_F(RoleSpriteBuffTest, ABuffWithoutIntervalRefreshesWithoutDividingByZero)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kEndless, 5.0f, 0, nullptr, 0, 1.0f);
    sprite.AddBuff(1, kEndless, 8.0f, 0, nullptr, 0, 1.0f);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->durationLeft, 8.0f);
    EXPECT_EQ(sprite.GetBuff(0)->ticksLeft, 100000);
    EXPECT_EQ(Take(CRoleSprite::kEventBuffChanged).size(), 2u);
    sprite.UpdateBuffs(0.5f); // an interval of 0 never ticks
    EXPECT_TRUE(g_ticks.empty());
}

TEST_F(RoleSpriteBuffTest, ARefreshCountsTheTicksOfItsNewDuration)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kPoison, 10.0f, 0, nullptr, 0, 1.0f);
    sprite.UpdateBuffs(0.5f);
    sprite.AddBuff(1, kPoison, 7.0f, 0, nullptr, 0, 1.0f);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->ticksLeft, 2); // 7 / 3, truncated
    EXPECT_EQ(sprite.GetBuff(0)->tickTimer, 0.0f);
    sprite.AddBuff(1, kPoison, 0.5f, 0, nullptr, 0, 1.0f);
    EXPECT_EQ(sprite.GetBuff(0)->ticksLeft, 0); // too short for a tick
    sprite.AddBuff(1, kPoison, 0.0f, 0, nullptr, 0, 1.0f);
    EXPECT_EQ(sprite.GetBuff(0)->ticksLeft, std::numeric_limits<std::int32_t>::max());
}

TEST_F(RoleSpriteBuffTest, TimersThatLandOnZeroStillRunOut)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kHaste, 1.0f, 0, nullptr, 0, 1.0f);
    sprite.UpdateBuffs(0.5f);
    sprite.UpdateBuffs(0.5f); // the duration lands on 0 exactly
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->removalTimer, 1.0f);
    sprite.UpdateBuffs(0.5f);
    sprite.UpdateBuffs(0.5f); // and so does the removal timer
    EXPECT_EQ(sprite.GetBuffCount(), 0u);
}

TEST_F(RoleSpriteBuffTest, ARemovalElsewhereInTheListDoesNotSpeedUpTheOthers)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kHaste, 1.05f, 0, nullptr, 0, 1.0f);
    sprite.AddBuff(1, kStun, 0.01f, 0, nullptr, 0, 1.0f);
    sprite.EndBuff(kHaste, 0, false); // runs out by itself in 1.05 s
    sprite.UpdateBuffs(0.02f);
    sprite.UpdateBuffs(0.99f);
    sprite.UpdateBuffs(0.02f); // the stun goes
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->buffId, kHaste);
    EXPECT_NEAR(sprite.GetBuff(0)->removalTimer, 0.02f, 1e-4f);
}

TEST_F(RoleSpriteBuffTest, StateMarksGoWithTheBuffThatSetThem)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kMarked, 5.0f, 0, nullptr, 0, 1.0f);
    sprite.AddBuff(1, kHaste, 5.0f, 0, nullptr, 0, 1.0f);
    EXPECT_TRUE(sprite.GetStateBitsC() & CRoleSprite::kStateBuffMark20);
    sprite.RemoveBuff(kHaste, 0);
    EXPECT_TRUE(sprite.GetStateBitsC() & CRoleSprite::kStateBuffMark20);
    sprite.RemoveBuff(kMarked, 0);
    EXPECT_FALSE(sprite.GetStateBitsC() & CRoleSprite::kStateBuffMark20);
}

TEST_F(RoleSpriteBuffTest, PerCasterBuffsAreKeptApart)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kShared, 30.0f, 0, nullptr, 11, 1.0f);
    sprite.AddBuff(2, kShared, 30.0f, 0, nullptr, 12, 1.0f);
    sprite.AddBuff(2, kShared, 20.0f, 0, nullptr, 12, 1.0f); // a refresh
    ASSERT_EQ(sprite.GetBuffCount(), 2u);
    EXPECT_EQ(sprite.FindDebuffIndex(1, false), 1);
    EXPECT_EQ(sprite.FindBuffIndex(0, false), -1);
    sprite.RemoveBuff(kShared, 11);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->key, 12);
    EXPECT_EQ(sprite.GetBuff(0)->durationLeft, 20.0f);
}

TEST_F(RoleSpriteBuffTest, AnExpiredBuffStaysListedForOneSecond)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kHaste, 0.5f, 0, nullptr, 0, 1.0f);
    sprite.UpdateBuffs(0.6f);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->durationLeft, 0.0f);
    sprite.UpdateBuffs(0.9f);
    EXPECT_EQ(sprite.GetBuffCount(), 1u);
    sprite.UpdateBuffs(0.2f);
    EXPECT_EQ(sprite.GetBuffCount(), 0u);
}

TEST_F(RoleSpriteBuffTest, CountersFollowTheBuffsAndTheNpcMask)
{
    CRoleSprite player(true);
    player.AddBuff(1, kStun, 5.0f, 0, nullptr, 0, 1.0f);
    player.AddBuff(2, kStun, 5.0f, 0, nullptr, 0, 1.0f); // a refresh raises nothing more
    EXPECT_EQ(player.GetCounter(CRoleSprite::kStunned), 1);
    EXPECT_FALSE(player.CanMove());
    player.RemoveBuff(kStun, 0);
    player.RemoveBuff(kStun, 0);
    EXPECT_EQ(player.GetCounter(CRoleSprite::kStunned), 0);
    EXPECT_TRUE(player.CanMove());

    // An NPC's own record says which states its buffs may raise.
    for (const auto& [npc, raised] : {std::pair{kGuard, 0}, std::pair{kBrute, 1}}) {
        CRoleSprite sprite(true);
        ASSERT_TRUE(sprite.SetObject(npc, true)) << npc;
        ASSERT_EQ(sprite.GetObject(), npc);
        sprite.AddBuff(1, kStun, 5.0f, 0, nullptr, 0, 1.0f);
        EXPECT_EQ(sprite.GetCounter(CRoleSprite::kStunned), raised) << npc;
    }
}

TEST_F(RoleSpriteBuffTest, DeathKeepsOnlyTheBuffsThatOutlastIt)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kHaste, 30.0f, 0, nullptr, 0, 1.0f);
    sprite.AddBuff(1, kStun, 30.0f, 0, nullptr, 0, 1.0f);
    sprite.AddBuff(1, kPoison, 30.0f, 0, nullptr, 0, 1.0f);
    sprite.SetDead(true);
    ASSERT_EQ(sprite.GetBuffCount(), 1u);
    EXPECT_EQ(sprite.GetBuff(0)->buffId, kHaste);
    EXPECT_EQ(sprite.GetCounter(CRoleSprite::kStunned), 0);
    sprite.QueueAction(31, 0.5f);
    sprite.QueueAction(13, 0.5f);
    EXPECT_EQ(sprite.GetQueuedActions().size(), 1u);
    EXPECT_EQ(sprite.GetQueuedActions().count(13), 1u);
}

TEST_F(RoleSpriteBuffTest, FrozenTimeStopsTheSpriteButNotItsBase)
{
    CRoleSprite sprite(true);
    sprite.AddBuff(1, kFreeze, 5.0f, 0, nullptr, 0, 1.0f);
    ASSERT_EQ(sprite.GetCounter(CRoleSprite::kTimeFrozen), 1);
    sprite.QueueAction(31, 0.5f);
    sprite.SetUpVector({1.0f, 0.0f, 0.0f}, false);
    sprite.Update(0.1f);
    EXPECT_EQ(sprite.GetBuff(0)->durationLeft, 5.0f); // the buff stands still
    EXPECT_EQ(sprite.GetQueuedActions().at(31), 0.5f);
    // The base still blends its up vector with the real time: a tenth of a second is enough to get there.
    EXPECT_NEAR(sprite.GetUpVector().x, 1.0f, 1e-5f);
}

// ---- Going away ----------------------------------------------------------------------------------------------------

TEST_F(RoleSpriteTest, ASpriteThatGoesLeavesNoPointerToIt)
{
    CRoleSprite hunter(true);
    CRoleSprite carrier(true);
    carrier.SetSeatCapacity(2);
    auto* prey = new CRoleSprite(true);
    hunter.SetTarget(prey);
    hunter.SetFollowTarget(prey, 10.0f);
    prey->SetMaster(&hunter, true);
    hunter.SetAttachParent(prey, 2, false);
    auto* rider = new CRoleSprite(true);
    rider->BoardCarrier(&carrier, 2, 117, 0);
    EXPECT_EQ(carrier.GetPassengerCount(), 1);
    g_events.clear();

    prey->SetDeleteTime(0.0f);
    rider->SetDeleteTime(0.0f);
    SpriteSystem_UpdateAll(0.1f);
    EXPECT_FALSE(IsValidSprite(prey));
    EXPECT_EQ(hunter.GetTarget(), nullptr);
    EXPECT_EQ(hunter.GetFollowTarget(), nullptr);
    EXPECT_EQ(hunter.GetPet(), nullptr);
    EXPECT_EQ(hunter.GetAttachParent(), nullptr);
    EXPECT_TRUE(hunter.GetFollowers().empty());
    EXPECT_EQ(carrier.GetPassengerCount(), 0);
    EXPECT_TRUE(carrier.GetChildren().empty());
    const std::vector<Event> targets = Take(CRoleSprite::kEventTargetChanged);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].second, reinterpret_cast<std::intptr_t>(prey));
}

TEST_F(RoleSpriteTest, TheLastReferenceFadesOrGoesAtOnce)
{
    CRoleSprite slow(true);
    slow.AddReference();
    slow.AddReference();
    slow.DropReference(false);
    EXPECT_FALSE(slow.HasDeleteTime());
    slow.DropReference(false);
    EXPECT_TRUE(slow.HasDeleteTime());
    EXPECT_EQ(slow.GetDeleteTime(), 2.0f);

    slow.AddReference(); // handed out again while it fades
    slow.CancelPendingDeletion();
    EXPECT_FALSE(slow.IsDeletionPending());

    CRoleSprite fast(true);
    fast.CancelPendingDeletion(); // no reference: nothing to keep
    fast.AddReference();
    fast.DropReference(true);
    EXPECT_TRUE(fast.HasDeleteTime());
    EXPECT_EQ(fast.GetDeleteTime(), 0.0f);
}

TEST_F(RoleSpriteTest, ClientDataIsAPrivateCopy)
{
    CRoleSprite sprite(true);
    std::uint8_t bytes[] = {1, 2, 3};
    sprite.SetClientData(bytes, sizeof bytes);
    bytes[0] = 9;
    EXPECT_EQ(sprite.GetClientData(), (std::vector<std::uint8_t>{1, 2, 3}));
    sprite.SetClientData(nullptr, 3);
    EXPECT_TRUE(sprite.GetClientData().empty());
}

} // namespace
