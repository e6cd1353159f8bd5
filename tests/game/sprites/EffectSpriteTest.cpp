#include "SpriteFixture.h"

#include "engine/animation/EntitySearch.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/LineEffectSprite.h"
#include "game/sprites/ParabolaEffectSprite.h"

#include <cmath>
#include <vector>

namespace {

class EffectTest : public SpriteTest {
protected:
    CEffectSprite* MakeEffect(const std::string& model)
    {
        auto* effect = new CEffectSprite(true);
        EXPECT_TRUE(effect->LoadModel(model.c_str(), false, 1.0f));
        return effect;
    }

    /// Passes until the effect is gone or the time runs out; the seconds it lived.
    float RunOut(const IBaseSprite* effect, float limit = 20.0f)
    {
        float lived = 0.0f;
        const SpriteHandle handle(effect);
        while (IsValidSprite(handle) && lived < limit) {
            Pass(kFrame);
            lived += kFrame;
        }
        return lived;
    }

    static constexpr float kFrame = 0.05f;
};

TEST_F(EffectTest, AModelWithoutMotionsFinishesAtOnce)
{
    CEffectSprite* effect = MakeEffect(m_plain);
    effect->PlayPhase(kPhase_Appear);
    EXPECT_EQ(effect->GetPhase(), kPhase_Finished);
    Pass(kFrame);
    EXPECT_FALSE(IsValidSprite(effect));

    CEffectSprite* kept = MakeEffect(m_plain);
    kept->SetAutoDelete(false);
    kept->PlayPhase(kPhase_Explode);
    EXPECT_EQ(kept->GetPhase(), kPhase_Finished);
    EXPECT_FALSE(kept->HasDeleteTime());
    Pass(kFrame);
    EXPECT_TRUE(IsValidSprite(kept));
}

TEST_F(EffectTest, AnExplosionEndsAtItsEndEvent)
{
    CEffectSprite* effect = MakeEffect(m_effect);
    effect->PlayPhase(kPhase_Explode);
    EXPECT_FLOAT_EQ(effect->GetExplodeDuration(), 0.4f);
    const float lived = RunOut(effect);
    // Finished after 0.4 s, then 3 s of delete time.
    EXPECT_NEAR(lived, 3.4f, 2 * kFrame);
}

TEST_F(EffectTest, ALoopWithALifetimeGoesThroughEveryPhase)
{
    CEffectSprite* effect = MakeEffect(m_effect);
    effect->SetLoopTime(1.0f);
    effect->PlayPhase(kPhase_Appear);
    EXPECT_EQ(effect->GetPhase(), kPhase_Appear);
    for (int frame = 0; frame < 8; ++frame)
        Pass(kFrame);
    EXPECT_EQ(effect->GetPhase(), kPhase_Loop);
    for (int frame = 0; frame < 20; ++frame)
        Pass(kFrame);
    EXPECT_EQ(effect->GetPhase(), kPhase_Disappear);
    const float lived = RunOut(effect);
    EXPECT_LT(lived, 0.6f);
}

TEST_F(EffectTest, AnEffectWaitsForItsOwnersModelAndHangsAtThePoint)
{
    auto* owner = new IBaseSprite(true);
    ASSERT_TRUE(owner->LoadModel(m_dummy.c_str(), true, 1.0f));
    EXPECT_FALSE(owner->IsModelLoaded());
    CEffectSprite* hand = MakeEffect(m_effect);
    hand->AttachTo(owner, kPoint_LeftHand);
    Pass(kFrame);
    EXPECT_FALSE(hand->IsPlaced());

    // While the model loads, its placeholders already carry what is hung on them; one spelled differently does not.
    CEffectSprite* early = MakeEffect(m_effect);
    EXPECT_TRUE(owner->RegisterEffect(early, kPoint_Down));
    CEffectSprite* misspelt = MakeEffect(m_effect);
    EXPECT_FALSE(owner->RegisterEffect(misspelt, kPoint_HitPoint01));

    ASSERT_TRUE(m_scene.Engine().PumpUntil([&] {
        Pass(kFrame);
        return owner->IsModelLoaded();
    }));
    Pass(kFrame);
    EXPECT_TRUE(hand->IsPlaced());
    CSkEntity* point = owner->GetAttachPointEntity(kPoint_LeftHand);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(hand->GetEntity()->GetParent(), point);
    ASSERT_NE(early->GetEntity()->GetParent(), nullptr);
    EXPECT_EQ(early->GetEntity()->GetParent(), owner->GetAttachPointEntity(kPoint_Down));

    CSkVector3 centre;
    owner->GetAttachPointPosition(kPoint_FreezeHit, centre);
    EXPECT_NEAR(centre.y, 15.0f, 0.001f);
}

TEST_F(EffectTest, AStraightProjectileFliesToItsPointAndCallsBack)
{
    IBaseSprite* caster = MakeDummy();
    auto* bolt = new CLineEffectSprite(true);
    ASSERT_TRUE(bolt->LoadModel(m_effect.c_str(), false, 1.0f));
    bolt->SetSource(caster, kPoint_HitPoint01);
    bolt->SetTargetPoint(0.0f, 20.0f, -50.0f);
    bolt->SetSpeedFactor(100.0f);
    static int arrivals = 0;
    arrivals = 0;
    bolt->SetHitCallback([](CEffectSprite*, std::intptr_t value) { arrivals += static_cast<int>(value); }, 1);
    bolt->PlayPhase(kPhase_Loop);
    Pass(kFrame);
    EXPECT_EQ(bolt->GetPosition(), (CSkVector3{0.0f, 20.0f, 0.0f}));
    EXPECT_EQ(bolt->GetFacing(), (CSkVector3{0.0f, 0.0f, -1.0f}));
    Pass(kFrame);
    EXPECT_NEAR(bolt->GetPosition().z, -5.0f, 0.001f);
    for (int frame = 0; frame < 20 && arrivals == 0; ++frame)
        Pass(kFrame);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(bolt->GetPosition(), (CSkVector3{0.0f, 20.0f, -50.0f}));
    EXPECT_EQ(bolt->GetPhase(), kPhase_Finished);
    Pass(kFrame);
    EXPECT_FALSE(IsValidSprite(bolt));
}

TEST_F(EffectTest, AProjectileWithoutSpeedStillCreepsAndOneNeverStartedStays)
{
    auto* slow = new CLineEffectSprite(true);
    ASSERT_TRUE(slow->LoadModel(m_effect.c_str(), false, 1.0f));
    slow->SetTargetPoint(0.0f, 0.0f, -10.0f);
    slow->PlayPhase(kPhase_Loop);
    Pass(kFrame);
    Pass(kFrame);
    EXPECT_NEAR(slow->GetPosition().z, -0.2f, 0.0001f);

    auto* idle = new CLineEffectSprite(true);
    ASSERT_TRUE(idle->LoadModel(m_effect.c_str(), false, 1.0f));
    idle->SetTargetPoint(0.0f, 0.0f, -10.0f);
    idle->SetSpeedFactor(100.0f);
    Pass(kFrame);
    EXPECT_EQ(idle->GetPosition(), CSkVector3{});
}

TEST_F(EffectTest, AProjectileWhoseTargetGoesIsDeletedSoonAfter)
{
    IBaseSprite* target = MakeDummy({0.0f, 0.0f, -100.0f});
    auto* arrow = new CLineEffectSprite(true);
    ASSERT_TRUE(arrow->LoadModel(m_effect.c_str(), false, 1.0f));
    arrow->SetTargetSprite(target, kPoint_HitPoint01);
    arrow->SetSpeedFactor(50.0f);
    arrow->PlayPhase(kPhase_Loop);
    Pass(kFrame);
    target->SetPosition({30.0f, 0.0f, -100.0f});
    Pass(kFrame);
    EXPECT_GT(arrow->GetFacing().x, 0.0f);
    delete target;
    EXPECT_NEAR(RunOut(arrow), 0.5f, 2 * kFrame);
}

TEST_F(EffectTest, FlightTimesFollowTheirRules)
{
    auto* bolt = new CLineEffectSprite(true);
    ASSERT_TRUE(bolt->LoadModel(m_effect.c_str(), false, 1.0f));
    bolt->SetTargetPoint(0.0f, 0.0f, -300.0f);
    bolt->SetSpeedFactor(100.0f);
    bolt->SetStartDelay(0.2f);
    EXPECT_NEAR(bolt->GetFlightTime(), 2.2f, 0.0001f);

    EXPECT_FLOAT_EQ(ParabolaFlightTime({}, {10.0f, 0.0f, 0.0f}, 50.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(ParabolaFlightTime({}, {10.0f, 0.0f, 0.0f}, 0.0f, 20.0f), 0.5f);
    // Two segments of 15 over a rise of 10: each is sqrt(15^2 + 10^2) long.
    EXPECT_NEAR(ParabolaFlightTime({}, {30.0f, 0.0f, 0.0f}, 10.0f, 1.0f), 2.0f * std::sqrt(325.0f), 0.001f);
    EXPECT_FLOAT_EQ(ParabolaFlightTime({}, {30.0f, 0.0f, 0.0f}, 10.0f, 0.0f), 0.0f);
}

TEST_F(EffectTest, AnArcLandsWhereItsTargetWasAtLaunch)
{
    IBaseSprite* caster = MakeDummy();
    IBaseSprite* target = MakeDummy({0.0f, 0.0f, -60.0f});
    auto* rock = new CParabolaEffectSprite(true);
    ASSERT_TRUE(rock->LoadModel(m_effect.c_str(), false, 1.0f));
    rock->SetSource(caster, kPoint_Down);
    rock->SetTargetSprite(target, kPoint_Down);
    rock->SetSpeedFactor(60.0f);
    rock->SetArcHeight(20.0f);
    rock->PlayPhase(kPhase_Loop);
    Pass(kFrame);
    const float flight = rock->GetFlightDuration();
    EXPECT_GT(flight, 1.0f);
    target->SetPosition({50.0f, 0.0f, 0.0f});
    float highest = 0.0f;
    for (float time = 0.0f; time < flight - kFrame; time += kFrame) {
        Pass(kFrame);
        highest = std::max(highest, rock->GetPosition().y);
    }
    EXPECT_NEAR(highest, 20.0f, 0.5f);
    Pass(kFrame);
    Pass(kFrame);
    EXPECT_EQ(rock->GetPosition(), (CSkVector3{0.0f, 0.0f, -60.0f}));
    EXPECT_EQ(rock->GetPhase(), kPhase_Finished);
}

TEST_F(EffectTest, AProjectileWhoseCasterGoesBeforeItsFirstUpdateFliesFromWhereTheCasterWas)
{
    std::vector<CSkVector3> arrivals;
    const auto arrive = [](CEffectSprite* effect, std::intptr_t value) {
        reinterpret_cast<std::vector<CSkVector3>*>(value)->push_back(effect->GetPosition());
    };
    IBaseSprite* target = MakeDummy({20.0f, 0.0f, -60.0f});
    IBaseSprite* caster = MakeDummy({20.0f, 0.0f, 0.0f});
    auto* rock = new CParabolaEffectSprite(true);
    ASSERT_TRUE(rock->LoadModel(m_effect.c_str(), false, 1.0f));
    rock->SetSource(caster, kPoint_Down);
    rock->SetTargetSprite(target, kPoint_Down);
    rock->SetSpeedFactor(60.0f);
    rock->SetArcHeight(20.0f);
    rock->SetHitCallback(arrive, reinterpret_cast<std::intptr_t>(&arrivals));
    rock->PlayPhase(kPhase_Loop);
    IBaseSprite* archer = MakeDummy({-20.0f, 0.0f, 0.0f});
    auto* arrow = new CLineEffectSprite(true);
    ASSERT_TRUE(arrow->LoadModel(m_effect.c_str(), false, 1.0f));
    arrow->SetSource(archer, kPoint_Down);
    arrow->SetTargetPoint(-20.0f, 0.0f, -60.0f);
    arrow->SetSpeedFactor(60.0f);
    arrow->PlayPhase(kPhase_Loop);
    delete caster;
    delete archer;

    Pass(kFrame);
    EXPECT_EQ(rock->GetPosition(), (CSkVector3{20.0f, 0.0f, 0.0f}));
    EXPECT_GT(rock->GetFlightDuration(), 0.9f) << "the flight is timed from the caster's point to the target's";
    EXPECT_EQ(arrow->GetPosition(), (CSkVector3{-20.0f, 0.0f, 0.0f}));
    EXPECT_LT(arrow->GetFacing().z, -0.99f) << "turned toward its target";
    for (float time = 0.0f; time < 0.5f; time += kFrame)
        Pass(kFrame);
    EXPECT_TRUE(arrivals.empty()) << "half way";
    EXPECT_GT(rock->GetPosition().y, 10.0f) << "high on its arc";
    RunOut(rock, 3.0f);
    EXPECT_EQ(arrivals, (std::vector<CSkVector3>{{20.0f, 0.0f, -60.0f}})) << "once, where the target stood";
}

TEST_F(SpriteTest, FacingScaleAndSectorsFollowTheirRules)
{
    IBaseSprite sprite(true);
    sprite.SetFacing({0.0f, 5.0f, 0.0f});
    EXPECT_EQ(sprite.GetFacing(), (CSkVector3{0.0f, 0.0f, -1.0f}));
    sprite.SetFacing({3.0f, 9.0f, 4.0f});
    EXPECT_NEAR(sprite.GetFacing().x, 0.6f, 1e-6f);
    EXPECT_EQ(sprite.GetFacing().y, 0.0f);
    EXPECT_NEAR(sprite.GetFacing().z, 0.8f, 1e-6f);

    sprite.SetScale(2.0f, false);
    sprite.SetScale(2.0f, false);
    EXPECT_EQ(sprite.GetScale(), 4.0f);

    sprite.SetFacing({0.0f, 0.0f, -1.0f});
    const struct {
        CSkVector3 direction;
        std::int32_t sector;
    } cases[] = {
        {{0, 0, -1}, 1},  {{0, 0, 1}, 6},  {{0, 1, 0}, 0},  {{-1, 0, 0}, 5}, {{1, 0, 0}, 4},
        {{-1, 0, -1}, 3}, {{1, 0, -1}, 2}, {{-1, 0, 1}, 7}, {{1, 0, 1}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprite.GetDirectionSector(c.direction), c.sector)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    EXPECT_TRUE(sprite.IsInFront({}));
    EXPECT_FALSE(sprite.IsInFront({0, 0, 3}));
}

} // namespace
