#include "engine/math/Planar.h"
#include "engine/renderer/Camera.h"
#include "support/MathMatchers.h"

namespace {

constexpr CSkAABB kClipVolume{{-1, -1, 0}, {1, 1, 1}};

/// The viewer stands at (10, 5, 0) and looks along +z, from 1 to 101.
class ShadowFitting : public testing::Test {
protected:
    ShadowFitting()
    {
        viewer.SetPerspective(1, 101, 1, 0.5f);
        viewer.SetPosition({10, 5, 0});
        viewer.SetTarget({10, 5, 1});
        viewer.SetUp({0, 1, 0});
    }

    CSkVector3 InMap(const CSkVector3& point) const
    {
        return light.GetViewProjection().TransformPointProjective(point);
    }

    CSkAABB ViewerInMap() const
    {
        std::array<CSkVector3, 8> corners = viewer.GetFrustumCorners();
        for (CSkVector3& corner : corners)
            corner = InMap(corner);
        return CSkAABB::FromPoints(corners);
    }

    CSkCamera viewer;
    CSkCamera light;
};

TEST_F(ShadowFitting, BothFitsFillTheMapWithTheViewersFrustum)
{
    EXPECT_THAT(viewer.GetFrustumCorners()[6], IsNear(CSkVector3(60.5f, 30.25f, 101), 0.01f));

    for (const CSkVector3& direction : {CSkVector3(0, -1, 0), CSkVector3(2, -6, 3) / 7, CSkVector3(0, 0, 1)}) {
        for (const auto fit : {&CSkCamera::FitOrthographicShadow, &CSkCamera::FitPerspectiveShadow}) {
            SCOPED_TRACE(testing::PrintToString(direction));
            (light.*fit)(viewer, direction);
            EXPECT_THAT(ViewerInMap(), IsNear(kClipVolume, 1e-3f));
            const CSkVector3 point(12, 6, 30);
            EXPECT_THAT(light.GetInverseViewProjection().TransformPointProjective(InMap(point)), IsNear(point, 0.01f));
            EXPECT_GT(InMap(point + direction).z, InMap(point).z);
        }
    }
}

TEST_F(ShadowFitting, ThePerspectiveFitFavoursWhatIsNear)
{
    light.FitOrthographicShadow(viewer, {0, -1, 0});
    EXPECT_NEAR(InMap({10, 5, 21}).y, -0.6f, 1e-3f);

    // The warp runs from n = 1 + sqrt(101) to n + 100, and the point lies 20 into it.
    light.FitPerspectiveShadow(viewer, {0, -1, 0});
    const float near = 1 + std::sqrt(101.0f);
    EXPECT_NEAR(InMap({10, 5, 21}).y, 2 * (near + 100) * 20 / (100 * (near + 20)) - 1, 1e-3f);
}

TEST_F(ShadowFitting, TheTrapezoidIsStretchedOverTheMap)
{
    for (const CSkVector3& up : {CSkVector3(0, 0, 1), CSkVector3(0, 0, -1), CSkVector3(0.6f, 0, 0.8f)}) {
        SCOPED_TRACE(testing::PrintToString(up));
        light.SetOrthographic(1, 400, 256, 256);
        light.SetPosition({0, 200, 0});
        light.SetTarget({});
        light.SetUp(up);

        // The centre lies a fifteenth of the depth before the near plane, and the sides pass the far corners.
        const SkShadowTrapezoid trapezoid = light.ComputeShadowTrapezoid(viewer, true);
        const float height = 200 - (1 + 0.1f * 399);
        EXPECT_THAT(trapezoid.center, IsNear(CSkVector3(10, 199, 1 - 100.0f / 15), 0.02f));
        EXPECT_THAT(trapezoid.bottomLeft, IsNear(CSkVector3(60.5f, height, 101), 0.02f));
        EXPECT_THAT(trapezoid.bottomRight, IsNear(CSkVector3(-40.5f, height, 101), 0.02f));
        EXPECT_THAT(trapezoid.topLeft, IsNear(CSkVector3(10 + 50.5f / 16, height, 1), 0.02f));

        light.ApplyShadowTrapezoid(viewer);
        const auto flat = [&](const CSkVector3& point) { return InMap(point) * CSkVector3(1, 1, 0); };
        EXPECT_THAT(flat(trapezoid.bottomLeft), IsNear(CSkVector3(-1, -1, 0), 2e-3f));
        EXPECT_THAT(flat(trapezoid.topRight), IsNear(CSkVector3(1, 1, 0), 2e-3f));
        EXPECT_THAT(flat({10, 5, 21}), IsNear(CSkVector3(0, -0.6f, 0), 2e-3f));
    }
}

TEST_F(ShadowFitting, ADegenerateTrapezoidLeavesTheProjectionAlone)
{
    light.SetOrthographic(1, 400, 1e6f, 1e6f);
    light.SetPosition({0, 200, 0});
    light.SetTarget({});
    const CSkMatrix4x4 before = light.GetProjection();
    light.ApplyShadowTrapezoid(viewer);
    EXPECT_EQ(light.GetProjection(), before);
}

TEST(Planar, TheHullDropsInnerAndCollinearPoints)
{
    using Points = std::vector<CSkVector3>;
    EXPECT_EQ(SkConvexHull2D(Points{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}}),
              (Points{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}));
    EXPECT_EQ(SkConvexHull2D(Points{{3, 0, 0}, {3, 1, 0}, {3, 2, 0}}), (Points{{3, 0, 0}, {3, 2, 0}, {3, 0, 0}}));
    EXPECT_EQ(SkConvexHull2D(Points(8, {3, 1, 0})), Points(2, {3, 1, 0}));
}

} // namespace
