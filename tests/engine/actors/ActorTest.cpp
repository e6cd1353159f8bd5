#include "engine/actors/Actor.h"
#include "engine/actors/Geometry.h"
#include "engine/actors/Mime.h"
#include "engine/actors/Sojourner.h"
#include "engine/scene/Entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kRamp = 0.36397f; // tan 20 degrees

/// A character standing at the origin, facing +x, in a world of the test's making.
class Walker : public testing::Test {
protected:
    void Build(std::initializer_list<Quad> quads)
    {
        geometry = Quads(quads);
        container = Holding(geometry);
        actor->SetCollisionContainer(container.Get());
    }

    Walker()
    {
        mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
        mime->SetTarget(body.Get());
        actor->SetMime(mime.Get());
        actor->SetFacing({1, 0, 0}, true);
        subscription = mime->GetActionEvent().Subscribe([this](const SkMimeActionEventArgs& args) {
            if (args.channel == kSkMimeChannel_Body)
                played.push_back(args.action);
        });
    }

    void Run(float seconds, const CSkVector3& velocity)
    {
        actor->SetMoveVelocity(velocity);
        for (float t = 0; t < seconds; t += kFrame)
            Frame();
    }

    void Frame()
    {
        actor->Update(kFrame);
        mime->ApplyBoneRotations(kFrame);
        peak = std::max(peak, Feet().y);
    }

    CSkVector3 Feet() const { return body->GetTranslation(SkSpace::Local); }
    bool Played(std::int32_t action) const { return std::ranges::find(played, action) != played.end(); }
    std::int32_t BodyAction() const { return mime->GetCurrentAction(kSkMimeChannel_Body); }

    SkRef<CSkEntity> body = SkNew<CSkEntity>();
    SkRef<CSkFusion_Mime> mime = SkNew<CSkFusion_Mime>();
    SkRef<CSkFusion_Actor> actor = SkNew<CSkFusion_Actor>();
    SkRef<CSkCollision_kdTree_16> geometry;
    SkRef<CSkContainer_Collision> container;
    std::vector<std::int32_t> played;
    SkSubscription subscription;
    float peak = -1e9f;
};

TEST_F(Walker, FollowsTheGroundAtAWalkOrARun)
{
    Build({Floor(-100, -100, 30, 100),
           {{30, 0, -100}, {0, 0, 200}, {50, 50 * kRamp, 0}},
           Floor(80, -100, 300, 100, 50 * kRamp)});
    Run(2.0f, {0, 0, 10});
    EXPECT_NEAR(Feet().x, 20.0f, 0.5f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.1f);
    EXPECT_EQ(BodyAction(), kSkMimeAction_WalkForward);

    Run(4.0f, {0, 0, 30});
    EXPECT_EQ(BodyAction(), kSkMimeAction_RunForward);
    EXPECT_GT(Feet().x, 100.0f);
    EXPECT_NEAR(Feet().y, 50 * kRamp, 0.5f);

    Run(0.5f, {0, 0, -10});
    EXPECT_EQ(BodyAction(), kSkMimeAction_RunBack);
    Run(1.0f, {});
    EXPECT_EQ(BodyAction(), kSkMimeAction_StandIdle);
}

TEST_F(Walker, SlidesAlongAWall)
{
    Build({Floor(-100, -100, 100, 100), WallFacingMinusX(30, -100, 100, 0, 50)});
    actor->SetFacing(CSkVector3(1, 0, 1).Normalized(), true);
    Run(5.0f, {0, 0, 10});
    EXPECT_LT(Feet().x, 26.1f);
    EXPECT_GT(Feet().z, 30.0f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.2f);
}

TEST_F(Walker, StepsUpALedgeButNotAWall)
{
    Build({Floor(-100, -100, 30, 100), WallFacingMinusX(30, -100, 0, 0, 3), Floor(30, -100, 200, 0, 3),
           WallFacingMinusX(30, 0, 100, 0, 12), Floor(30, 0, 200, 100, 12)});
    actor->SetFacing({1, 0, 0}, true);
    body->SetTranslation({0, 0, -50});
    Run(2.0f, {0, 0, 30});
    EXPECT_GT(Feet().x, 40.0f);
    EXPECT_NEAR(Feet().y, 3.0f, 0.3f);

    body->SetTranslation({0, 0, 50});
    Run(5.0f, {0, 0, 10});
    EXPECT_LT(Feet().x, 26.1f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.3f);
}

TEST_F(Walker, FailsASteepSlope)
{
    constexpr float kSteep = 1.7320508f; // tan 60 degrees
    Build({Floor(-100, -100, 30, 100), {{30, 0, -100}, {0, 0, 200}, {60, 60 * kSteep, 0}}});
    Run(6.0f, {0, 0, 10});
    EXPECT_LT(Feet().x, 40.0f);
    EXPECT_LT(Feet().y, 12.0f);
}

TEST_F(Walker, JumpsAndLands)
{
    Build({Floor(-100, -100, 100, 100)});
    Run(0.5f, {});
    ASSERT_TRUE(actor->Jump(40.0f));
    EXPECT_FALSE(actor->Jump(40.0f)); // airborne now
    EXPECT_EQ(actor->GetActionState(), CSkFusion_Actor::kJumping);
    peak = 0.0f;
    Run(2.0f, {});
    EXPECT_GT(peak, 6.0f);
    EXPECT_LT(peak, 9.0f);
    EXPECT_NEAR(Feet().y, 0.0f, 0.1f);
    EXPECT_TRUE(Played(kSkMimeAction_JumpUp));
    EXPECT_TRUE(Played(kSkMimeAction_JumpLoop));
    EXPECT_TRUE(Played(kSkMimeAction_JumpDown));
    EXPECT_EQ(actor->GetActionState(), CSkFusion_Actor::kOnGround);

    // A running jump carries the body forward and ends in a running landing.
    Run(0.5f, {0, 0, 30});
    const float takeOff = Feet().x;
    ASSERT_TRUE(actor->Jump(40.0f));
    Run(0.4f, {0, 0, 30});
    EXPECT_GT(Feet().x, takeOff + 10.0f);
    Run(1.0f, {0, 0, 30});
    EXPECT_TRUE(Played(kSkMimeAction_JumpEndRun));
    EXPECT_NEAR(Feet().y, 0.0f, 0.1f);
}

TEST_F(Walker, SwimsInDeepWater)
{
    constexpr std::uint32_t kWater = SkCollisionFlags::kWater;
    Build({Floor(-100, -100, 300, 100), Floor(-100, -100, 50, 100, 16.5f, kWater),
           Floor(50, -100, 300, 100, 12, kWater)});
    actor->GetSojourner()->SetExclusionMask(0xA00000);
    Run(0.2f, {});
    EXPECT_EQ(actor->GetActionState(), CSkFusion_Actor::kSwimming);
    EXPECT_EQ(BodyAction(), kSkMimeAction_SwimIdle);

    Run(1.0f, {0, 0, 10});
    EXPECT_EQ(BodyAction(), kSkMimeAction_SwimForward);
    // Where the surface is less than 13 above the feet, the body walks again.
    Run(5.0f, {0, 0, 10});
    EXPECT_EQ(actor->GetActionState(), CSkFusion_Actor::kOnGround);
    EXPECT_FALSE(actor->GetWaterContact());
}

TEST_F(Walker, RandomWalksStayOnTheGroundAndOutOfBuildings)
{
    const CSkVector3 houseMin{40, 0, -20};
    const CSkVector3 houseMax{70, 30, 20};
    std::vector<Quad> quads{Floor(-200, -200, 0, 200), {{0, 0, -200}, {0, 0, 400}, {200, 200 * kRamp * 0.5f, 0}}};
    for (const Quad& wall : Building(houseMin, houseMax))
        quads.push_back(wall);
    geometry = Quads({quads[0], quads[1], quads[2], quads[3], quads[4], quads[5], quads[6]});
    container = Holding(geometry);
    actor->SetCollisionContainer(container.Get());
    const auto groundAt = [](float x) { return x <= 0 ? 0.0f : x * kRamp * 0.5f; };

    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        body->SetTranslation({-20, 0, 0});
        for (int leg = 0; leg < 12; ++leg) {
            actor->SetFacing({unit(random), 0, unit(random)}, random() % 2 == 0);
            actor->SetMoveVelocity({unit(random) * 20, 0, unit(random) * 40});
            if (random() % 3 == 0)
                actor->Jump(40.0f);
            for (int frame = 0; frame < 20; ++frame) {
                Frame();
                const CSkVector3 feet = Feet();
                ASSERT_GT(feet.y, groundAt(feet.x) - 0.5f) << seed << " " << leg;
                const bool inside = feet.x > houseMin.x + 0.5f && feet.x < houseMax.x - 0.5f &&
                                    feet.z > houseMin.z + 0.5f && feet.z < houseMax.z - 0.5f && feet.y < houseMax.y;
                ASSERT_FALSE(inside) << seed << " " << leg << " at " << feet.x << ", " << feet.z;
            }
        }
    }
}

TEST_F(Walker, ShortFramesAddUpAndTheFeetHoldBeforeTurning)
{
    Build({Floor(-100, -100, 100, 100)});
    actor->EnableCollision(false);
    actor->SetGravity(0.0f);
    actor->SetMoveVelocity({0, 0, 100});
    actor->Update(0.004f);
    actor->Update(0.004f);
    EXPECT_EQ(Feet().x, 0.0f);
    actor->Update(0.004f);
    EXPECT_NEAR(Feet().x, 1.2f, 0.001f);

    // Sixty degrees to the left: the feet turn by fifteen and the upper body takes the rest.
    actor->SetMoveVelocity({});
    actor->SetFacing({0.5f, 0, 0.8660254f}, false);
    actor->Update(kFrame);
    EXPECT_NEAR(std::acos(actor->GetFacing().Dot({1, 0, 0})), 0.2617994f, 0.001f);
    EXPECT_NEAR(std::acos(actor->GetFacing().Dot(actor->GetTargetFacing())), 0.7853982f, 0.001f);
    mime->ApplyBoneRotations(kFrame); // ends the run that was queued before
    mime->ApplyBoneRotations(kFrame);
    EXPECT_TRUE(Played(kSkMimeAction_ShuffleLeft) || Played(kSkMimeAction_ShuffleRight));
}

TEST_F(Walker, ActionsFollowTheGamesCodes)
{
    Build({Floor(-100, -100, 100, 100)});
    EXPECT_TRUE(actor->SetActionState(50, false));
    EXPECT_EQ(actor->GetActionState(), 50u);
    EXPECT_TRUE(actor->SetActionState(2, false));
    EXPECT_FALSE(actor->SetActionState(7, false));
    EXPECT_TRUE(mime->GetQueue(kSkMimeChannel_Body).empty());
    actor->SetActionState(7, true);
    EXPECT_EQ(BodyAction(), 128);
    EXPECT_EQ(actor->GetActionState(), 7u);
    EXPECT_FALSE(actor->Jump(40.0f));

    actor->SetActionState(12, false);
    mime->ApplyBoneRotations(kFrame);
    EXPECT_EQ(actor->GetActionState(), 13u); // "death" plays once, then "dead"

    actor->SetRunMotion(110, 0);
    EXPECT_EQ(actor->GetRunMotion(), 110);
    EXPECT_EQ(actor->GetBackMotion(), 103);

    // A gesture on channel 0, and no hurt reaction while it plays.
    actor->PlayGesture(31, true, nullptr);
    mime->ApplyBoneRotations(kFrame);
    EXPECT_EQ(actor->GetGesture(), 31);
    EXPECT_TRUE(actor->IsAwaitedGestureReached());
    actor->PlayHurt(18);
    EXPECT_NE(mime->GetCurrentAction(kSkMimeChannel_Upper), 1);

    actor->SetStance(22);
    mime->ApplyBoneRotations(kFrame);
    mime->ApplyBoneRotations(kFrame);
    EXPECT_EQ(actor->GetStance(), 22);

    actor->SetFacing({0, 5, 0}, true);
    EXPECT_EQ(actor->GetFacing(), CSkVector3(1, 0, 0));
    EXPECT_EQ(actor->GetVerticalAim(), 5.0f);
}

TEST(Actor, RidersMoveBetweenCarriers)
{
    const auto horse = SkNew<CSkFusion_Actor>();
    const auto cart = SkNew<CSkFusion_Actor>();
    auto rider = SkNew<CSkFusion_Actor>();
    horse->AttachChildActor(rider.Get());
    cart->AttachChildActor(rider.Get());
    EXPECT_TRUE(horse->GetRiders().empty());
    EXPECT_EQ(rider->GetCarrier(), cart.Get());
    rider = nullptr;
    EXPECT_TRUE(cart->GetRiders().empty());
}

} // namespace
