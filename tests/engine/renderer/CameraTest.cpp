#include "engine/renderer/Camera.h"

#include "support/AllocationCount.h"
#include "support/MathMatchers.h"

namespace {

/// At (10, 0, 0), looking down +x, with a right angle across and half of that width upwards.
class Camera : public testing::Test {
protected:
    Camera()
    {
        camera->SetPerspective(1, 101, 2, 1);
        camera->SetPosition({10, 0, 0});
        camera->SetTarget({20, 0, 0});
    }

    CSkVector3 Project(const CSkVector3& point) const
    {
        return camera->GetViewProjection().TransformPointProjective(point);
    }

    const SkRef<CSkCamera> camera = SkNew<CSkCamera>();
};

TEST_F(Camera, MapsItsFrustumOntoClipSpace)
{
    EXPECT_THAT(Project({11, 0.5f, -1}), IsNear(CSkVector3(1, 1, 0)));
    EXPECT_THAT(Project({111, -50.5f, 101}), IsNear(CSkVector3(-1, -1, 1)));
    EXPECT_THAT(camera->GetViewProjection() * camera->GetInverseViewProjection(), IsNear(CSkMatrix4x4::Identity()));

    const float side = std::sqrt(0.5f);
    const float top = std::sqrt(0.2f);
    EXPECT_THAT(camera->GetFrustumPlanes(), IsNear(SkFrustum{{{side, 0, -side, -10 * side},
                                                              {side, 0, side, -10 * side},
                                                              {top, -2 * top, 0, -10 * top},
                                                              {top, 2 * top, 0, -10 * top},
                                                              {1, 0, 0, -11},
                                                              {-1, 0, 0, 111}}},
                                                   0.01f));
    EXPECT_THAT(camera->GetFrustumBounds(), IsNear(CSkAABB::FromCenter({10, 0, 0}, CSkVector3::All(101 / side))));
}

TEST_F(Camera, FieldOfViewUsesTheSine)
{
    camera->SetPerspectiveFov(1, 1000, kHalfPi, 2);
    EXPECT_FLOAT_EQ(camera->GetViewHeight(), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2);
}

TEST_F(Camera, AnOrthographicDepthCanBeSkewed)
{
    camera->SetOrthographicSkewed(1, 11, 4, 8, kPi / 3);
    EXPECT_THAT(Project({16, 4, -1}), IsNear(CSkVector3(0.5f, 1, 0.5f + 0.25f + std::sqrt(0.75f))));
    camera->SetOrthographic(1, 11, 4, 80);
    EXPECT_THAT(Project({16, 4, -1}), IsNear(CSkVector3(0.5f, 0.1f, 0.5f)));
    EXPECT_EQ(camera->GetFrustumRadius(), 40);
    camera->SetFarPlane(50);
    EXPECT_FALSE(camera->IsOrthographic());
}

TEST_F(Camera, TheExtendedRangeKeepsTheAnglesAndTheFullRangeSpansBoth)
{
    EXPECT_EQ(camera->GetFullRangeViewProjection(), camera->GetViewProjection());
    camera->SetExtendedRange(100, 200);
    const auto& extended = camera->GetExtendedViewProjection();
    const auto& full = camera->GetFullRangeViewProjection();
    EXPECT_THAT(extended.TransformPointProjective({110, 50, -100}), IsNear(CSkVector3(1, 1, 0)));
    EXPECT_THAT(extended.TransformPointProjective({210, 0, 0}), IsNear(CSkVector3(0, 0, 1)));
    EXPECT_THAT(full.TransformPointProjective({11, 0, 0}), IsNear(CSkVector3(0, 0, 0)));
    EXPECT_THAT(camera->GetExtendedFrustumPlanes()[4], IsNear(CSkPlane4(1, 0, 0, -110), 0.01f));
    EXPECT_THAT(camera->GetFullRangeFrustumPlanes()[5], IsNear(CSkPlane4(-1, 0, 0, 210), 0.01f));
    EXPECT_FLOAT_EQ(camera->GetExtendedNearRadius(), 100 * std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(camera->GetExtendedFarRadius(), 200 * std::sqrt(2.0f));
}

TEST_F(Camera, PicksMeasuresAndFaces)
{
    const CSkVector3 clip = CSkCamera::ScreenToClip(800, 0, 800, 600);
    EXPECT_EQ(clip, CSkVector3(1, 1, 1));
    EXPECT_THAT(camera->ViewToWorld(camera->ClipToViewDirection(clip)), IsNear(CSkVector3(11, 0.5f, -1)));
    EXPECT_NEAR(camera->GetPixelScale({30, 0, 0}), 0.05f, 1e-5f);

    const CSkMatrix4x4 facing = camera->BuildFacingMatrix(CSkVector3::UnitY(), CSkVector3::UnitZ());
    EXPECT_THAT(facing, IsNear(SkMath_MatrixFromRows({0, 0, -1}, {-1, 0, 0}, {0, 1, 0})));
}

TEST_F(Camera, TheBasisSurvivesDegenerateViews)
{
    EXPECT_FALSE(camera->SetTarget({10, 0, 0}));
    EXPECT_EQ(camera->GetForward(), CSkVector3::UnitX());
    EXPECT_TRUE(camera->SetTarget({10, 5, 0}));
    EXPECT_EQ(camera->GetUp(), CSkVector3::UnitX());
    EXPECT_TRUE(camera->SetTarget({15, 0, 0}));
    EXPECT_EQ(camera->GetUp(), CSkVector3::UnitY());
}

TEST_F(Camera, MovesAndSwings)
{
    camera->Move({1, 2, 3}, true);
    EXPECT_EQ(camera->GetTarget(), CSkVector3(23, 2, -1));
    camera->MovePosition({0, 0, 5}, true);
    camera->OrbitTarget(kHalfPi, CSkVector3::UnitY());
    EXPECT_THAT(camera->GetPosition(), IsNear(CSkVector3(23, 2, -6)));
    camera->TurnAroundPosition(kHalfPi, CSkVector3::UnitX());
    EXPECT_THAT(camera->GetTarget(), IsNear(CSkVector3(23, 7, -6)));
    EXPECT_THAT(camera->GetUp(), IsNear(CSkVector3(0, 0, -1)));

    camera->MoveTo({23, 2, 2}, 2);
    camera->Update(0.5f);
    EXPECT_THAT(camera->GetInverseView().GetTranslation(), IsNear(CSkVector3(23, 2, -4)));
    camera->Update(5);
    EXPECT_EQ(camera->GetPosition(), CSkVector3(23, 2, 2));
}

TEST_F(Camera, SmoothsEveryVerticalMoveButALargeRise)
{
    camera->SetSmoothVerticalMotion(true);
    camera->Move({1, 10.5f, 0}, false);
    EXPECT_EQ(camera->GetPosition(), CSkVector3(11, 0, 0));
    camera->Update(0.5f);
    EXPECT_EQ(camera->GetTarget(), CSkVector3(21, 10.5f, 0));

    camera->Move({0, -50, 0}, false);
    camera->GetView();
    camera->Update(0.5f);
    camera->Update(0.5f);
    EXPECT_THAT(camera->GetInverseView().GetTranslation(), IsNear(CSkVector3(11, 10.5f - 5 - 4.5f, 0)));
}

TEST_F(Camera, ShakesAsADampedSpring)
{
    const auto offset = [this] { return camera->GetView().TransformPoint(camera->GetPosition()).y; };
    // Stiffness 13 and damping 4 give (v / 3) * exp(-2t) * sin(3t). Long frames advance it by 0.1 s each.
    camera->StartShake(6, 13, 4);
    for (int frame = 1; frame <= 20; ++frame) {
        const float time = 0.1f * static_cast<float>(frame);
        EXPECT_EQ(CountAllocations([this] { camera->Update(0.5f); }).value_or(0), 0u);
        EXPECT_NEAR(offset(), 2 * std::exp(-2 * time) * std::sin(3 * time), 0.001f) << time;
    }

    camera->SetWorldRotation(true, CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), kHalfPi));
    EXPECT_THAT(camera->GetView().TransformPoint({0, 0, -15}), IsNear(CSkVector3(0, 0, 5)));
}

TEST_F(Camera, ACopySeesTheSameButKeepsItsOwnExtendedRange)
{
    camera->SetExtendedRange(100, 200);
    camera->GetView();
    const auto copy = SkNew<CSkCamera>();
    copy->CopyFrom(*camera);
    EXPECT_EQ(copy->GetViewProjection(), camera->GetViewProjection());
    EXPECT_FALSE(copy->IsExtendedRangeEnabled());
    EXPECT_EQ(copy->GetFullRangeFrustumPlanes(), camera->GetFrustumPlanes());
}

} // namespace
