#include "engine/actors/Sojourner.h"
#include "engine/actors/Geometry.h"
#include "engine/actors/PathRoverSimple.h"
#include "engine/collision/CollisionQuery.h"

#include <gtest/gtest.h>

namespace {

const CSkVector3 kRadii{4, 9, 4};

TEST(Sojourner, SweepsInSubStepsAndStandsOnWhatItMay)
{
    const auto ground = Quads({Floor(-500, -500, 500, 500), Floor(-500, -500, 500, 500, 20, SkCollisionFlags::kWater)});
    const auto sojourner = SkNew<CSkFusion_Sojourner>(ground.Get());
    sojourner->upVector = CSkVector3::UnitY();
    CSkVector3 end;

    // Through the open air above the water, in sub-steps of at most 10, and at most five of them.
    ASSERT_TRUE(sojourner->Sweep({0, 60, 0}, {25, 0, 0}, kRadii, end));
    EXPECT_EQ(sojourner->GetVisitedPositions().size(), 3u);
    EXPECT_NEAR(end.x, 25.0f, 0.01f);
    ASSERT_TRUE(sojourner->Sweep({0, 60, 0}, {60, 0, 0}, kRadii, end));
    EXPECT_EQ(sojourner->GetVisitedPositions().size(), 5u);
    EXPECT_NEAR(end.x, 50.0f, 0.01f);

    // The default mask lets water carry the body; the other lets it through to the floor.
    ASSERT_TRUE(sojourner->Sweep({0, 40, 0}, {0, -40, 0}, kRadii, end));
    EXPECT_NEAR(end.y, 29.0f, 0.1f);
    EXPECT_TRUE(sojourner->contact);
    sojourner->SetExclusionMask(0xA00000);
    ASSERT_TRUE(sojourner->Sweep({0, 40, 0}, {0, -40, 0}, kRadii, end));
    EXPECT_NEAR(end.y, 9.0f, 0.1f);

    // A body that moves nowhere stays whole: the share travelled is a number.
    sojourner->InvalidateCaches();
    ASSERT_TRUE(sojourner->Sweep({0, 9, 0}, {}, kRadii, end));
    EXPECT_FALSE(std::isnan(sojourner->travelled));
    EXPECT_NEAR(end.y, 9.0f, 0.01f);
}

TEST(Sojourner, PushesOutOfWhatItIsStuckInAndSlidesAlongWalls)
{
    const auto world = Quads({Floor(-200, -200, 200, 200), WallFacingMinusX(10, -200, 200, 0, 50)});
    const auto sojourner = SkNew<CSkFusion_Sojourner>(world.Get());
    sojourner->upVector = CSkVector3::UnitY();
    CSkVector3 end;

    ASSERT_TRUE(sojourner->Sweep({0, 6, 0}, {}, kRadii, end));
    EXPECT_GT(end.y, 8.9f);

    // Diagonally into the wall: stopped across it, sliding along it.
    ASSERT_TRUE(sojourner->Sweep({0, 9.01f, 0}, {20, 0, 20}, kRadii, end));
    EXPECT_LE(end.x, 6.01f);
    EXPECT_GT(end.z, 10.0f);
}

TEST(Sojourner, TheStepperFollowsTheGroundAndIgnoresWalls)
{
    const auto world =
        Quads({Floor(-200, -200, 20, 200), Floor(20, -200, 200, 200, 5), WallFacingMinusX(40, -200, 200, 5, 60)});
    const auto sojourner = SkNew<CSkFusion_Sojourner>(world.Get());
    sojourner->sweepMode = CSkFusion_Sojourner::kGroundStepper;
    CSkVector3 end;

    ASSERT_TRUE(sojourner->Step({60, 0, 0}, kRadii, {0, 9, 0}, end));
    EXPECT_NEAR(end.x, 60.0f, 0.01f);
    EXPECT_NEAR(end.y, 14.0f, 0.01f); // up the step of 5, through the wall
    EXPECT_TRUE(sojourner->contact);

    ASSERT_TRUE(sojourner->Step({125, 0, 0}, kRadii, {0, 9, 0}, end));
    EXPECT_EQ(end, CSkVector3(0, 9, 0));

    sojourner->gravity = false;
    ASSERT_TRUE(sojourner->Step({60, 0, 0}, kRadii, {0, 30, 0}, end));
    EXPECT_NEAR(end.y, 30.0f, 0.01f);
    EXPECT_FALSE(sojourner->contact);

    sojourner->SetCollisionContainer(nullptr);
    EXPECT_FALSE(sojourner->Step({10, 0, 0}, kRadii, {0, 9, 0}, end));
    EXPECT_FALSE(sojourner->Sweep({0, 9, 0}, {10, 0, 0}, kRadii, end));
}

TEST(Sojourner, WaterProbesFindTheNearestSheet)
{
    constexpr std::uint32_t kSheet = SkCollisionFlags::kPlainSurface;
    const auto world = Quads({Floor(-100, -100, 100, 100), Floor(-100, -100, 100, 100, 30, SkCollisionFlags::kWater),
                              Floor(50, -100, 100, 100, 20, kSheet)});
    const auto sojourner = SkNew<CSkFusion_Sojourner>(world.Get());
    EXPECT_TRUE(sojourner->IsUnderWater({0, 10, 0}));
    EXPECT_FALSE(sojourner->IsUnderWater({0, 40, 0}));
    EXPECT_FALSE(sojourner->IsUnderWater({60, 10, 0})); // the sheet below the water is nearer
    EXPECT_TRUE(sojourner->IsOverWater({0, 40, 0}));
    EXPECT_FALSE(sojourner->IsOverWater({0, 90, 0}));
}

TEST(Sojourner, ForgetsWhatTheContainerChangesAndLetsGoOfIt)
{
    auto floor = Quads({Floor(-100, -100, 100, 100)});
    auto container = Holding(floor);
    const auto sojourner = SkNew<CSkFusion_Sojourner>(container.Get());
    CSkVector3 end;
    ASSERT_TRUE(sojourner->Sweep({0, 30, 0}, {0, -30, 0}, kRadii, end));
    EXPECT_NEAR(end.y, 9.0f, 0.1f);

    // A floor that moves in near the body is seen at once.
    const auto raised = Quads({Floor(-100, -100, 100, 100, 15)});
    container->RemoveAllEntities();
    container->InsertEntity(raised.Get(), {{0, 15, 0}, 150}, false);
    ASSERT_TRUE(sojourner->Sweep({0, 40, 0}, {0, -40, 0}, kRadii, end));
    EXPECT_NEAR(end.y, 24.0f, 0.1f);

    container = nullptr;
    EXPECT_EQ(sojourner->GetCollisionContainer(), nullptr);
}

TEST(PathRover, ProbesTheGroundAndTestsMoves)
{
    const auto world = Quads(
        {Floor(-200, -200, 200, 200), WallFacingMinusX(30, -200, 200, 0, 40), WallFacingMinusX(-30, -200, 200, 0, 8)});
    const auto terrain = SkNew<CSkEntity>();
    terrain->SetCollisionObject(world.Get());
    const auto rover = SkNew<CSkPathRover_Simple>();
    rover->SetCollisionContainer(*terrain);

    CSkVector3 point{0, 19, 0};
    EXPECT_TRUE(rover->ProbeSegment(point));
    EXPECT_NEAR(point.y, 0.0f, 0.01f);
    point = {0, 21, 0};
    EXPECT_FALSE(rover->ProbeSegment(point));
    EXPECT_EQ(point.y, 21.0f);

    // Walking: open ground is crossed at once, a wall leaves the walker stuck, and a goal too high is not reached.
    EXPECT_TRUE(rover->CanTraverse({0, 0, 0}, {20, 0, 10}));
    EXPECT_FALSE(rover->CanTraverse({0, 0, 0}, {60, 0, 0}));
    EXPECT_FALSE(rover->CanTraverse({0, 0, 0}, {20, 5, 0}));

    // Along a line at the height of a walker's middle: the kerb of 8 passes below it.
    rover->SetMode(CSkPathRover_Simple::kSegment);
    EXPECT_FALSE(rover->CanTraverse({0, 0, 0}, {60, 0, 0}));
    EXPECT_TRUE(rover->CanTraverse({0, 0, 0}, {-60, 0, 0}));
}

} // namespace
