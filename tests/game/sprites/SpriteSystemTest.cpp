#include "SpriteFixture.h"

#include "engine/core/Settings.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/EffectSprite.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

using testing::ElementsAre;

TEST_F(SpriteTest, RegistersInOrderAndReportsComingAndGoing)
{
    auto* first = new IBaseSprite(true);
    auto* second = new IBaseSprite(true);
    auto* third = new IBaseSprite(true);
    IBaseSprite unregistered(false);

    EXPECT_THAT(SpriteSystem_GetSprites(), ElementsAre(first, second, third));
    EXPECT_EQ(SpriteSystem_GetSpriteCount(), 3);
    EXPECT_FALSE(IsValidSprite(&unregistered));

    delete second;
    EXPECT_FALSE(IsValidSprite(second));
    EXPECT_THAT(SpriteSystem_GetSprites(), ElementsAre(first, third));
    ASSERT_EQ(s_events.size(), 4u);
    EXPECT_EQ(s_events[0].code, kSpriteEvent_Registered);
    EXPECT_EQ(s_events[0].sprite, first);
    EXPECT_EQ(s_events[3].code, kSpriteEvent_Unregistered);
    EXPECT_EQ(s_events[3].sprite, second);

    SpriteSystem_DeleteAll();
    EXPECT_EQ(SpriteSystem_GetSpriteCount(), 0);
}

TEST_F(SpriteTest, EventArgumentsCarryWholeAddresses)
{
    IBaseSprite sprite(true);
    const auto far = std::make_unique<std::int64_t>(0x1234567890LL);
    RaiseSpriteEvent(&sprite, 12, reinterpret_cast<std::intptr_t>(far.get()), -1);
    ASSERT_EQ(s_events.back().code, 12);
    EXPECT_EQ(*reinterpret_cast<const std::int64_t*>(s_events.back().a), 0x1234567890LL);
    EXPECT_EQ(s_events.back().b, -1);
}

TEST_F(SpriteTest, AHandleKnowsItsSpriteFromALaterOneAtTheSameAddress)
{
    alignas(IBaseSprite) unsigned char storage[sizeof(IBaseSprite)];
    auto* old = new (storage) IBaseSprite(true);
    const SpriteHandle oldHandle(old);
    EXPECT_EQ(oldHandle.Get(), old);
    old->~IBaseSprite();
    EXPECT_FALSE(IsValidSprite(oldHandle));

    auto* later = new (storage) IBaseSprite(true);
    ASSERT_EQ(static_cast<void*>(later), static_cast<void*>(old));
    EXPECT_TRUE(IsValidSprite(later));
    EXPECT_FALSE(IsValidSprite(oldHandle));
    EXPECT_EQ(oldHandle.Get(), nullptr);
    EXPECT_EQ(SpriteHandle(later).Get(), later);
    later->~IBaseSprite();
}

TEST_F(SpriteTest, ADeleteTimeRunsOutOverTheFramesOfItsLength)
{
    auto* timed = new IBaseSprite(true);
    timed->SetDeleteTime(2.0f);
    for (const float left : {1.5f, 1.0f, 0.5f, 0.0f}) {
        Pass(0.5f);
        ASSERT_TRUE(IsValidSprite(timed));
        EXPECT_FLOAT_EQ(timed->GetDeleteTime(), left);
    }
    Pass(0.5f);
    EXPECT_FALSE(IsValidSprite(timed));

    auto* now = new IBaseSprite(true);
    now->SetDeleteTime(0.0f);
    Pass(0.0f);
    EXPECT_TRUE(IsValidSprite(now));
    Pass(0.016f);
    EXPECT_FALSE(IsValidSprite(now));
}

TEST_F(SpriteTest, ASuspendedSpriteWaitsWithItsDeleteTime)
{
    auto* sprite = new IBaseSprite(true);
    sprite->SetSuspendTime(1.0f);
    sprite->SetDeleteTime(5.0f);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(sprite->GetSuspendTime(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->GetDeleteTime(), 5.0f);
    Pass(0.5f);
    Pass(0.5f);
    EXPECT_FLOAT_EQ(sprite->GetDeleteTime(), 4.5f);
    delete sprite;
}

TEST_F(SpriteTest, DeletingASpriteThatOthersHoldLeavesNoPointerToIt)
{
    IBaseSprite* owner = MakeDummy();
    auto* effect = new CEffectSprite(true);
    ASSERT_TRUE(effect->LoadModel(m_effect.c_str(), false, 1.0f));
    effect->AttachTo(owner, kPoint_HitPoint01);
    auto* aimed = new CEffectSprite(true);
    ASSERT_TRUE(aimed->LoadModel(m_effect.c_str(), false, 1.0f));
    aimed->SetTarget(owner, kPoint_Top);
    IBaseSprite* child = MakeDummy();
    owner->AttachChild(child, "p_top", true, true);
    IBaseSprite* rider = MakeDummy();
    rider->SetSupport(owner);
    Pass(0.016f);
    ASSERT_EQ(owner->GetRegisteredEffects().count(effect), 1u);
    ASSERT_NE(effect->GetEntity()->GetParent(), nullptr);

    delete owner;

    EXPECT_EQ(effect->GetOwner(), nullptr);
    EXPECT_EQ(effect->GetEntity()->GetParent(), nullptr);
    EXPECT_TRUE(effect->HasDeleteTime());
    EXPECT_FLOAT_EQ(effect->GetDeleteTime(), 0.5f);
    EXPECT_EQ(aimed->GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(aimed->GetDeleteTime(), 0.5f);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(child->IsAttached());
    EXPECT_EQ(rider->GetSupport(), nullptr);
    for (int frame = 0; frame < 40; ++frame)
        Pass(0.05f);
    EXPECT_FALSE(IsValidSprite(effect));
    EXPECT_FALSE(IsValidSprite(aimed));
    EXPECT_TRUE(IsValidSprite(child));
}

TEST_F(SpriteTest, AnEffectThatLostItsModelLeavesNoEntryWhenItGoes)
{
    IBaseSprite* owner = MakeDummy();
    auto* effect = new CEffectSprite(true);
    ASSERT_TRUE(effect->LoadModel(m_effect.c_str(), false, 1.0f));
    ASSERT_TRUE(owner->RegisterEffect(effect, kPoint_HitPoint01));
    // A model that cannot be found takes the old one away first.
    EXPECT_FALSE(effect->LoadModel("model\\missing.ros", false, 1.0f));
    ASSERT_EQ(effect->GetEntity(), nullptr);
    EXPECT_FALSE(owner->UnregisterEffect(effect));
    EXPECT_EQ(owner->GetRegisteredEffects().count(effect), 1u);

    delete effect;

    EXPECT_TRUE(owner->GetRegisteredEffects().empty());
    owner->ReattachEffects(owner->GetEntity());
}

TEST_F(SpriteTest, AChildFollowsItsParentsPointAndFacing)
{
    IBaseSprite* parent = MakeDummy({10.0f, 0.0f, 0.0f});
    IBaseSprite* child = new IBaseSprite(true);
    child->SetPosition({12.0f, 0.0f, 0.0f});
    parent->AttachChild(child, nullptr, true, false);
    parent->SetPosition({20.0f, 0.0f, 5.0f});
    parent->SetFacing({1.0f, 0.0f, 0.0f});
    Pass(0.016f);
    // It keeps its offset from the parent.
    EXPECT_EQ(child->GetPosition(), (CSkVector3{22.0f, 0.0f, 5.0f}));
    EXPECT_EQ(child->GetFacing(), (CSkVector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(child->GetUpVector(), (CSkVector3{0.0f, 1.0f, 0.0f}));

    IBaseSprite* hung = MakeDummy();
    parent->AttachChild(hung, "p_top", true, false);
    EXPECT_NEAR(hung->GetPosition().y, 30.0f, 0.001f);
    EXPECT_EQ(parent->GetChildCount(), 2);
}

TEST(AttachPoints, NamesAndIdsConvertExactly)
{
    EXPECT_EQ(AttachPointIdFromName("P_TOP"), 0);
    EXPECT_EQ(AttachPointIdFromName("p_top"), kPoint_Top);
    EXPECT_EQ(AttachPointIdFromName("effect03"), 22);
    EXPECT_EQ(AttachPointIdFromName("p_hit_point_01"), 0);
    EXPECT_EQ(AttachPointIdFromName(nullptr), 0);
    EXPECT_STREQ(AttachPointNameFromId(23), "");
    EXPECT_STREQ(AttachPointNameFromId(-1), "");
    EXPECT_STREQ(AttachPointNameFromId(0), "");
    EXPECT_STREQ(AttachPointNameFromId(19), "freeze_hit");
}

} // namespace

namespace {

TEST_F(SpriteTest, TurningASpriteLeavesItsModelInPlace)
{
    IBaseSprite* sprite = MakeDummy({5.0f, 1.0f, -7.0f});
    sprite->SetFacing({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(sprite->GetEntity()->GetTranslation(SkSpace::World), (CSkVector3{5.0f, 1.0f, -7.0f}));
    const CSkVector3 front = sprite->GetEntity()->GetWorldTransformMatrix().TransformVector({0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(front.x, 1.0f, 1e-5f);
    EXPECT_NEAR(front.z, 0.0f, 1e-5f);
}

} // namespace

namespace {

TEST_F(SpriteTest, ARiderMovesWithThePlatformItStandsOn)
{
    IBaseSprite* platform = MakeDummy({0.0f, 0.0f, 0.0f});
    platform->SetCollidable(true);
    IBaseSprite* rider = MakeDummy({1.0f, 30.0f, 0.0f});
    rider->SetCollidable(true);
    Pass(0.02f);
    Pass(0.02f);
    ASSERT_EQ(rider->GetSupport(), platform);
    EXPECT_EQ(platform->GetSupport(), nullptr);
    const auto& order = SpriteSystem_GetUpdateOrder();
    EXPECT_LT(std::find(order.begin(), order.end(), platform), std::find(order.begin(), order.end(), rider));

    for (int frame = 0; frame < 5; ++frame) {
        platform->Move({2.0f, 0.0f, -1.0f});
        Pass(0.02f);
    }
    EXPECT_NEAR(rider->GetPosition().x, 11.0f, 1e-4f);
    EXPECT_NEAR(rider->GetPosition().z, -5.0f, 1e-4f);
    EXPECT_NEAR(rider->GetPosition().y, 30.0f, 1e-4f);
}

} // namespace

namespace {

TEST_F(SpriteTest, TheDetailLevelChoosesShadowsByKindAndHiddenSpritesShowOnRequest)
{
    IBaseSprite* player = MakeDummy();
    player->SetObjectClass(kObjectClass_Player);
    IBaseSprite* npc = MakeDummy();
    npc->SetObjectClass(kObjectClass_Npc);
    npc->SetShadowMode(kShadowMode_Blob);
    IBaseSprite* other = MakeDummy();

    struct Case {
        float level;
        std::int32_t player;
        std::int32_t other;
    };
    for (const Case& c : {Case{1, kShadowMode_Blob, kShadowMode_None}, Case{2, kShadowMode_Projected, kShadowMode_None},
                          Case{3, kShadowMode_Projected, kShadowMode_None}, Case{0, kShadowMode_None, kShadowMode_None},
                          Case{7, kShadowMode_None, kShadowMode_None}}) {
        other->SetShadowMode(kShadowMode_Projected);
        SkEngine_GetSettings()->SetSetting("shadow:detail level", c.level);
        Pass(0.02f);
        EXPECT_EQ(player->GetShadowMode(), c.player) << "level " << c.level;
        EXPECT_EQ(other->GetShadowMode(), c.other) << "level " << c.level;
        // An NPC without an object record is left as it is.
        EXPECT_EQ(npc->GetShadowMode(), kShadowMode_Blob) << "level " << c.level;
    }

    other->Hide();
    EXPECT_FALSE(other->IsRenderable());
    SkEngine_GetSettings()->SetSetting("gm:show hidden", 1.0f);
    Pass(0.02f);
    EXPECT_TRUE(other->IsRenderable());
    SkEngine_GetSettings()->SetSetting("gm:show hidden", 0.0f);
    Pass(0.02f);
    EXPECT_FALSE(other->IsRenderable());
}

TEST_F(SpriteTest, TheGroundProbeReachesFiveBelowThePointAtRangeTen)
{
    // The segment runs from 5 above the point down by the range.
    IBaseSprite* ground = MakeDummy();
    ground->SetCollidable(true);
    Pass(0.02f);
    struct Case {
        float above;
        bool hits;
    };
    for (const Case& c : {Case{-3.0f, true}, Case{4.0f, true}, Case{6.0f, false}}) {
        float height = -100.0f;
        EXPECT_EQ(ProbeGroundHeight({0.0f, 30.0f + c.above, 0.0f}, height, 10.0f), c.hits) << c.above;
        EXPECT_NEAR(height, c.hits ? 30.0f : -100.0f, 0.01f) << c.above;
    }
}

} // namespace
