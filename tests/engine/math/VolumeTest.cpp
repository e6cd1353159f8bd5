#include "RandomShapes.h"
#include "engine/math/Intersect.h"
#include "support/MathMatchers.h"

#include <vector>

namespace {

/// Files hold these types as runs of floats.
template <typename T, std::size_t kFloats>
constexpr bool kIsFloats = std::is_trivially_copyable_v<T> && sizeof(T) == kFloats * sizeof(float);
static_assert(kIsFloats<CSkVector3, 3> && kIsFloats<CSkQuaternion, 4> && kIsFloats<CSkPlane4, 4> &&
              kIsFloats<CSkMatrix4x4, 16> && kIsFloats<CSkAABB, 6> && kIsFloats<CSkOBB, 15> &&
              kIsFloats<CSkSphere, 4> && kIsFloats<CSkRay3, 6> && kIsFloats<CSkCylinder, 7> && kIsFloats<CSkColor4, 4>);

constexpr CSkAABB kBox{{0, 0, 0}, {2, 4, 6}};

TEST(AABB, GrowsClipsAndContains)
{
    CSkAABB box = kBox;
    box.MergePoint({-1, 1, 7});
    box.MergeSphere({{2, 0, 3}, 2});
    EXPECT_EQ(box, (CSkAABB{{-1, -2, 0}, {4, 4, 7}}));
    EXPECT_TRUE(kBox.IsInside(box) && kBox.IsInside(kBox));
    EXPECT_FALSE(box.IsInside(kBox));

    box.Clip(kBox);
    EXPECT_EQ(box, kBox);
    box.Clip({{5, -9, 1}, {8, -3, 2}}); // above on x, below on y
    EXPECT_EQ(box, (CSkAABB{{2, 0, 1}, {2, -3, 2}}));
}

TEST(AABB, QuadrantsAndEdgesKeepTheirNumbering)
{
    const CSkVector3 quadrantCorners[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 3}, {0, 0, 3}};
    const CSkSegment2 edges[] = {{{1, 2}, {3, 0}}, {{4, 7}, {0, -5}}, {{4, 7}, {-3, 0}}, {{1, 2}, {0, 5}}};
    const CSkAABB2 rectangle{{1, 2}, {4, 7}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kBox.GetQuadrant(i), (CSkAABB{quadrantCorners[i], quadrantCorners[i] + CSkVector3(1, 4, 3)}));
        EXPECT_EQ(rectangle.GetEdge(i), edges[i]);
    }
    EXPECT_FALSE(rectangle.GetEdge(4));
}

TEST(AABB, TransformedBoundsAreThoseOfTheCorners)
{
    RandomShapes random;
    for (int i = 0; i < 50; ++i) {
        const CSkMatrix4x4 matrix = CSkMatrix4x4::Scaling({2, -1, 0.5f}) * random.Rotation().Translate(random.Point());
        CSkAABB box = random.Box();
        auto corners = box.Corners();
        for (CSkVector3& corner : corners)
            corner = matrix.TransformPoint(corner);

        CSkAABB ofOriented;
        ofOriented.SetFromOBB(CSkOBB().SetFromAABBTransformed(box, matrix));
        ASSERT_THAT(ofOriented, IsNear(CSkAABB::FromPoints(corners)));
        ASSERT_THAT(box.Transform(matrix), IsNear(CSkAABB::FromPoints(corners)));
    }
}

TEST(OBB, MeasuresAsTheAlignedBoxThatItWasMadeFrom)
{
    RandomShapes random;
    for (int i = 0; i < 500; ++i) {
        const CSkMatrix4x4 matrix = random.Rotation();
        const CSkAABB aligned = random.Box();
        const CSkVector3 point = random.Point(2);
        const CSkOBB box = CSkOBB().SetFromAABBTransformed(aligned, matrix);
        ASSERT_EQ(box.ContainsPoint(matrix.TransformPoint(point)), aligned.ContainsPoint(point));
        ASSERT_NEAR(box.Distance(matrix.TransformPoint(point)),
                    std::sqrt(SkMath_DistanceSquaredPointAABB(point, aligned)), 1e-4f);
    }

    const CSkOBB flattened = CSkOBB().SetFromAABBTransformed(kBox, CSkMatrix4x4::Scaling({3, 0, 1}));
    EXPECT_EQ(flattened.halfExtents, CSkVector3(3, 2, 3));
    EXPECT_FALSE(flattened.ContainsPoint({1, 50, 1}));
}

TEST(Ray, ATransformKeepsARaysDirectionOfUnitLengthAndASegmentsEnd)
{
    const CSkMatrix4x4 matrix = CSkMatrix4x4::Scaling({2, 2, 0}).Translate({1, 0, 0});
    EXPECT_EQ((CSkRay3{{1, 1, 1}, {0, 1, 0}}.Transform(matrix)), (CSkRay3{{3, 2, 0}, {0, 1, 0}}));
    EXPECT_EQ((CSkRay3{{1, 1, 1}, {0, 0, 1}}.Transform(matrix)), (CSkRay3{{3, 2, 0}, {0, 0, 0}}));
    EXPECT_EQ((CSkSegment3{{1, 1, 1}, {0, 1, 0}}.Transform(matrix).End()), CSkVector3(3, 4, 0));
}

TEST(Sphere, MergeKeepsTheOuterOneOrCentresOnTheMidpoint)
{
    const auto merged = [](CSkSphere sphere, const CSkSphere& other) {
        sphere.Merge(other);
        return sphere;
    };
    const CSkSphere large{{0, 0, 0}, 5}, inner{{3, 0, 0}, 2}, apart{{10, 0, 0}, 1};
    EXPECT_EQ(merged(large, inner), large);
    EXPECT_EQ(merged(inner, large), large);
    EXPECT_EQ(merged(large, apart), (CSkSphere{{5, 0, 0}, 10}));
    EXPECT_EQ(merged(apart, large), (CSkSphere{{5, 0, 0}, 10}));
}

TEST(BoundingSphere, OfSimpleSets)
{
    const std::pair<std::vector<CSkVector3>, CSkSphere> cases[] = {
        {{{1, 2, 3}}, {{1, 2, 3}, 0}},
        {{{0, 0, 0}, {4, 0, 0}}, {{2, 0, 0}, 2}},
        {{{0, 0, 0}, {1, 0, 0}, {9, 0, 0}, {4, 0, 0}, {4, 0, 0}}, {{4.5f, 0, 0}, 4.5f}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0.5f, 0.5f, 0}, std::sqrt(0.5f)}},
        {{{-4, -3, 0}, {4, -3, 0}, {0, 5, 0}}, {{0, 0, 0}, 5}},
        {{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, {{0, 0, 0}, std::sqrt(3.0f)}},
    };
    for (const auto& [points, sphere] : cases)
        EXPECT_THAT(SkMath_ComputeBoundingSphere(points).value(), IsNear(sphere));
    EXPECT_FALSE(SkMath_ComputeBoundingSphere({}));
}

TEST(BoundingSphere, HoldsEveryPointAndCannotBeBettered)
{
    RandomShapes random;
    for (int i = 0; i < 60; ++i) {
        const bool tiny = i % 4 == 0; // within the tolerance, where the sphere need not be the smallest
        std::vector<CSkVector3> points(5 + i * 5);
        for (CSkVector3& point : points)
            point = random.Point(tiny ? 0.01f : 20.0f) * CSkVector3(1, i % 3, 1);
        const auto reachFrom = [&points](const CSkVector3& center) {
            float reach = 0;
            for (const CSkVector3& point : points)
                reach = std::max(reach, (point - center).Magnitude());
            return reach;
        };

        const CSkSphere sphere = SkMath_ComputeBoundingSphere(points).value();
        ASSERT_GE(sphere.radius, reachFrom(sphere.center));
        for (int nudge = 0; nudge < 100 && !tiny; ++nudge)
            ASSERT_LE(sphere.radius, reachFrom(sphere.center + random.Direction() * 0.1f) + 1e-3f) << i;
    }
}

TEST(BoundingSphere, EndsOnPointsFromADamagedFile)
{
    const CSkVector3 points[] = {{0, 0, 0}, {NAN, 1, 1}, {5, 0, 0}, {INFINITY, 0, 0}, {1e30f, -1e30f, 0}, {0, 7, 0}};
    for (std::size_t count = 1; count <= std::size(points); ++count)
        EXPECT_TRUE(SkMath_ComputeBoundingSphere({points, count}));
}

} // namespace
