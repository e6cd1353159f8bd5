#include "engine/math/Intersect.h"

#include "RandomShapes.h"
#include "support/MathMatchers.h"

#include <algorithm>
#include <vector>

namespace {

using testing::FloatNear;
using testing::Optional;

constexpr CSkVector3 kX = CSkVector3::UnitX(), kY = CSkVector3::UnitY(), kZ = CSkVector3::UnitZ();
constexpr CSkAABB kCube{{0, 0, 0}, {2, 2, 2}};
constexpr CSkVector3 kA(0, 0, 0), kB(4, 0, 0), kC(0, 4, 0);

auto HitsAt(const CSkVector3& point, float t)
{
    return Optional(IsNear(SkHit{point, t}));
}

/// Any convex shape with flat faces, for a slow test of overlap that shares nothing with the engine's.
struct Hull {
    std::vector<CSkVector3> corners;
    std::vector<CSkVector3> edges;

    Hull(std::initializer_list<CSkVector3> points) : corners(points)
    {
        for (std::size_t i = 0; i < corners.size(); ++i)
            edges.push_back(corners[(i + 1) % corners.size()] - corners[i]);
    }

    Hull(const CSkOBB& box) : edges(box.axes.begin(), box.axes.end())
    {
        for (const CSkVector3& local : CSkAABB{-box.halfExtents, box.halfExtents}.Corners())
            corners.push_back(box.center + edges[0] * local.x + edges[1] * local.y + edges[2] * local.z);
    }

    Hull(const CSkAABB& box) : Hull(CSkOBB().SetFromAABB(box)) {}

    float Reach(const CSkVector3& direction) const
    {
        float reach = -INFINITY;
        for (const CSkVector3& corner : corners)
            reach = std::max(reach, corner.Dot(direction));
        return reach;
    }

    bool Overlaps(const Hull& other) const
    {
        std::vector<CSkVector3> all = edges;
        all.insert(all.end(), other.edges.begin(), other.edges.end());
        for (const CSkVector3& first : all) {
            for (const CSkVector3& second : all) {
                const CSkVector3 normal = SkMath_CrossProduct(first, second);
                if (Reach(normal) < -other.Reach(-normal))
                    return false;
            }
        }
        return true;
    }
};

TEST(Intersect, BoxTestsAgreeWithASearchForASeparatingPlane)
{
    RandomShapes random;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        const CSkAABB box = random.Box(), otherBox = random.Box();
        const CSkOBB oriented = random.OrientedBox(), otherOriented = random.OrientedBox();
        const CSkVector3 a = random.Point(), b = random.Point(), c = random.Point();
        const CSkSegment3 segment = CSkSegment3::Between(a, b);
        const CSkRay3 ray{a, segment.direction.Normalized()};
        const Hull triangle{a, b, c}, line{a, b}, longLine{a, ray.PointAt(30)};

        ASSERT_EQ(SkIntersect_AABBAABB(box, otherBox), Hull(box).Overlaps(otherBox));
        ASSERT_EQ(SkIntersect_OBBAABB(oriented, box), Hull(oriented).Overlaps(box));
        ASSERT_EQ(SkIntersect_OBBOBB(oriented, otherOriented), Hull(oriented).Overlaps(otherOriented));
        ASSERT_EQ(SkIntersect_TriangleAABB(a, b, c, box), triangle.Overlaps(box));
        ASSERT_EQ(SkIntersect_TriangleOBB(a, b, c, oriented), triangle.Overlaps(oriented));
        ASSERT_EQ(SkIntersect_SegmentAABB(segment, box), line.Overlaps(box));
        ASSERT_EQ(SkIntersect_SegmentAABBPoint(segment, box).has_value(), line.Overlaps(box));
        ASSERT_EQ(SkIntersect_RayAABB(ray, box), longLine.Overlaps(box));
        ASSERT_EQ(SkIntersect_RayOBB(ray, oriented), longLine.Overlaps(oriented));
        ASSERT_EQ(SkIntersect_RayOBBPoint(ray, oriented).has_value(), longLine.Overlaps(oriented));
    }
}

TEST(Intersect, TouchingCounts)
{
    const CSkAABB neighbour{{2, 0, 0}, {3, 2, 2}};
    EXPECT_TRUE(SkIntersect_AABBAABB(kCube, neighbour));
    EXPECT_TRUE(SkIntersect_OBBAABB(CSkOBB().SetFromAABB(neighbour), kCube));
    EXPECT_TRUE(SkIntersect_TriangleAABB(kA, kB, kC, kCube));
    EXPECT_TRUE(SkIntersect_SegmentAABB({{-1, 2, 2}, {1, 0, 0}}, kCube));
    for (const float radius : {5.0f, 4.99f}) {
        EXPECT_EQ(SkIntersect_SphereAABB({{5, 6, 1}, radius}, kCube), radius == 5);
        EXPECT_EQ(SkIntersect_SphereSphere({{7, 0, 0}, radius}, {{}, 2}), radius == 5);
        const SkFrustum frustum = {{{kX, 1}, {-kX, 1}, {kY, 1}, {-kY, 1}, {kZ, 1}, {-kZ, 1}}};
        EXPECT_EQ(SkIntersect_SphereFrustum({{0, 0, 6}, radius}, frustum), radius == 5);
    }
}

TEST(Intersect, WhereARayEntersABox)
{
    EXPECT_THAT(SkIntersect_RayAABBPoint({{-2, -2, 1}, {1, 2, 0}}, kCube), HitsAt({0, 2, 1}, 2));
    EXPECT_THAT(SkIntersect_RayAABBPoint({{1, 1, 1}, kX}, kCube), HitsAt({1, 1, 1}, 0));
    EXPECT_FALSE(SkIntersect_RayAABBPoint({{-1, 3, 1}, kX}, kCube));
    EXPECT_THAT(SkIntersect_SegmentAABBPoint({{1, 1, 6}, {0, 0, -8}}, kCube), HitsAt({1, 1, 2}, 0.5f));
    EXPECT_FALSE(SkIntersect_SegmentAABBPoint({{1, 1, 6}, {0, 0, -3.5f}}, kCube));

    const CSkAABB2 square{{0, 0}, {2, 2}};
    EXPECT_THAT(SkIntersect_Segment2Rect({{-1, 4}, {4, -4}}, square), Optional(IsNear(SkHit2{{1, 2}, 0.5f})));
    EXPECT_FALSE(SkIntersect_Segment2Rect({{-1, 4}, {1, -1}}, square));

    const CSkOBB upright{{10, 0, 0}, {kY, -kX, kZ}, {3, 1, 1}};
    EXPECT_THAT(SkIntersect_RayOBBPoint({{10, 5, 0}, -kY}, upright), HitsAt({13, 0, 0}, 2));
}

TEST(Intersect, RaysAndSegmentsAgainstASphere)
{
    const CSkSphere sphere{{10, 0, 0}, 5};
    const std::pair<CSkRay3, std::optional<float>> rays[] = {
        {{{0, 3, 0}, kX}, 6.0f}, {{{12, 0, 0}, kX}, 0.0f}, {{{0, 6, 0}, kX}, {}}, {{{16, 0, 0}, kX}, {}}};
    for (const auto& [ray, distance] : rays) {
        EXPECT_EQ(SkGeom_RaySphereDistance(ray, sphere), distance);
        EXPECT_EQ(SkIntersect_RaySphere(ray, sphere), distance.has_value());
    }

    const std::pair<CSkSegment3, bool> segments[] = {
        {{{9, 0, 0}, {1, 1, 0}}, true},    // wholly inside
        {{{9, 0, 0}, {}}, true},           // a point inside
        {{{0, 4, 0}, {90, 0, 0}}, true},   // right through
        {{{4.8f, 0, 0}, kX * 0.3f}, true}, // short, and just reaching
        {{{0, 0, 0}, {4, 0, 0}}, false},   // falling short
        {{{0, 6, 0}, {90, 0, 0}}, false},  // passing by
        {{{16, 0, 0}, {90, 0, 0}}, false}, // leaving
    };
    for (const auto& [segment, hits] : segments)
        EXPECT_EQ(SkIntersect_SegmentSphere(segment, sphere), hits) << testing::PrintToString(segment.origin);
}

TEST(Intersect, RaysAgainstPlanesAndTriangles)
{
    const CSkPlane4 ground(kZ, 0.0f);
    const CSkRay3 down{{1, 2, 6}, kZ * -2}, away{{1, 2, 6}, kZ}, within{{-1, 1, 0}, kX}, above{{-1, 1, 1}, kX};
    EXPECT_THAT(SkIntersect_RayPlane(down, ground), HitsAt({1, 2, 0}, 3));
    EXPECT_THAT(SkIntersect_RayPlane(within, ground), HitsAt(within.origin, 0));
    EXPECT_FALSE(SkIntersect_RayPlane(away, ground) || SkIntersect_RayPlane(above, ground));

    EXPECT_THAT(SkIntersect_RayTriangle(down, kA, kB, kC), HitsAt({1, 2, 0}, 3));
    EXPECT_THAT(SkIntersect_RayTriangle(down, kA, kC, kB), HitsAt({1, 2, 0}, 3));
    for (const CSkRay3& miss : {away, within, {{-1, 1, 1}, -kZ}, {{1, -1, 1}, -kZ}, {{3, 3, 1}, -kZ}})
        EXPECT_FALSE(SkIntersect_RayTriangle(miss, kA, kB, kC));
    EXPECT_THAT(SkIntersect_SegmentTriangle({{2, 2, 6}, kZ * -6}, kA, kB, kC), HitsAt({2, 2, 0}, 1));
    EXPECT_FALSE(SkIntersect_SegmentTriangle({{1, 2, 6}, kZ * -5}, kA, kB, kC));
}

TEST(Intersect, ARayEntersACylinderThroughItsSideOrEitherEnd)
{
    const CSkCylinder post{{0, 1, 0}, {0, 4, 0}, 1};
    const std::pair<CSkRay3, float> hits[] = {
        {{{-5, 2, 0}, kX}, 4},           {{{-5, 2, 0.6f}, kX * 2}, 2.1f},
        {{{0.5f, -2, 0}, kY}, 3},        {{{0.5f, 9, 0}, -kY}, 4},
        {{{-3, -2, 0}, {1, 1, 0}}, 3},   {{{-3, 8, 0}, {1, -1, 0}}, 3},
        {{{0, 9, 0}, {0.1f, -1, 0}}, 4}, {{{0, 2, 0}, kY}, 0},
    };
    for (const auto& [ray, t] : hits)
        EXPECT_THAT(SkIntersect_RayCylinder(ray, post), Optional(FloatNear(t, 1e-4f)));

    const CSkRay3 misses[] = {{{-5, 6, 0}, kX}, {{-5, 2, 1.1f}, kX},  {{-5, 2, 0}, -kX},        {{2, -2, 0}, kY},
                              {{0, 2, 0}, kX},  {{-20000, 2, 0}, kX}, {{-1, -2, 0}, {1, 1, 0}}, {{0, 6, 0}, kY}};
    for (const CSkRay3& ray : misses)
        EXPECT_FALSE(SkIntersect_RayCylinder(ray, post)) << testing::PrintToString(ray.origin);
}

TEST(Intersect, AMovingSphereTouchesAPlaneFromEitherSide)
{
    const CSkPlane4 floor(kY, -1.0f);
    EXPECT_THAT(SkIntersect_MovingSpherePlane({{0, 7, 0}, 2}, {4, -8, 0}, floor), HitsAt({2, 1, 0}, 0.5f));
    EXPECT_THAT(SkIntersect_MovingSpherePlane({{0, -7, 0}, 2}, {0, 2, 0}, floor), HitsAt({0, 1, 0}, 3));
    EXPECT_THAT(SkIntersect_MovingSpherePlane({{0, 2, 0}, 2}, kY, floor), HitsAt({0, 2, 0}, 0));
    EXPECT_FALSE(SkIntersect_MovingSpherePlane({{0, 7, 0}, 2}, kX, floor));
    EXPECT_FALSE(SkIntersect_MovingSpherePlane({{0, 7, 0}, 2}, kY, floor));
}

TEST(Distance, PointInTriangle)
{
    for (const CSkVector3& inside : {CSkVector3(1, 1, 0), {2, 2, 0}, {2, 0, 0}, kA})
        EXPECT_TRUE(SkMath_PointInTriangle(inside, kA, kB, kC));
    // The last three are in line with an edge.
    for (const CSkVector3& outside : {CSkVector3(3, 3, 0), {-1, 1, 0}, {1, -1, 0}, {5, -1, 0}, {5, 0, 0}, {0, 5, 0}})
        EXPECT_FALSE(SkMath_PointInTriangle(outside, kA, kB, kC));
}

TEST(Distance, NoPointOfATriangleIsNearerThanTheClosest)
{
    RandomShapes random;
    for (int i = 0; i < 2000; ++i) {
        // Some of the triangles have collapsed into a line or a point.
        const CSkVector3 point = random.Point(), a = random.Point(), b = i % 7 == 0 ? a : random.Point();
        const CSkVector3 c = i % 5 == 0 ? SkMath_Lerp(a, b, random.Between(-1, 2)) : random.Point();
        const CSkVector3 closest = SkMath_ClosestPointOnTriangle(point, a, b, c);
        ASSERT_TRUE(closest.IsFinite());
        ASSERT_TRUE(Hull({a, b, c}).Overlaps(CSkAABB::FromCenter(closest, CSkVector3::All(1e-3f)))) << i;
        for (const CSkVector3& corner : {a, b, c})
            ASSERT_LE((corner - closest).Dot(point - closest), 2e-3f) << i;
    }
    EXPECT_FLOAT_EQ(SkMath_DistanceSquaredPointTriangle({3, 3, 2}, kA, kB, kC), 6);
}

TEST(Distance, ToRaysSegmentsAndSpheres)
{
    EXPECT_EQ(SkMath_DistanceSquaredPointRay({9, 3, 0}, {{}, kX * 2}), 9.0f);
    EXPECT_EQ(SkMath_DistanceSquaredPointRay({-4, 3, 0}, {{}, kX}), 25.0f);
    EXPECT_EQ(SkMath_ClosestPointOnSegment({1, 3, 0}, kA, kB), kX);
    EXPECT_EQ(SkMath_ClosestPointOnSegment({9, 3, 0}, kA, kB), kB);
    EXPECT_EQ(SkMath_ClosestPointOnSegment({9, 3, 0}, kA, kX * 0.003f), kA);
    EXPECT_EQ(SkMath_DistancePointSphere({3, 4, 0}, {{}, 2}), 3.0f);
    EXPECT_EQ(SkMath_DistancePointSphere(kX, {{}, 2}), 0.0f);
}

} // namespace
