#include "engine/resources/Primitives.h"

#include "engine/resources/PartitionEntry.h"
#include "sample/models/Shape.h"
#include "support/MathMatchers.h"

#include <numbers>

using sample::Shape;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {
constexpr float kHalfTurn = std::numbers::pi_v<float>;
}

TEST(Primitives, GridAndQuadFollowOneAnotherInTheSameArrays)
{
    std::vector<CSkVector3> positions(16);
    std::vector<std::uint16_t> indices(18);
    std::uint32_t vertex = 0;
    std::uint32_t index = 0;
    SkPrimitive_BuildGridLines(CSkVector3::UnitX(), CSkVector3::UnitZ(), 1, 2, vertex, index, positions, indices);
    SkPrimitive_BuildPlaneQuad(6, vertex, index, positions, indices);

    const CSkVector3 expected[] = {{-2, 0, -2}, {2, 0, -2}, {-2, 0, 0},  {2, 0, 0}, {-2, 0, 2}, {2, 0, 2},
                                   {-2, 0, -2}, {-2, 0, 2}, {0, 0, -2},  {0, 0, 2}, {2, 0, -2}, {2, 0, 2},
                                   {-3, 0, 3},  {3, 0, 3},  {-3, 0, -3}, {3, 0, -3}};
    EXPECT_THAT(positions, ElementsAreArray(expected));
    EXPECT_THAT(indices, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 13, 15, 14));
    EXPECT_EQ(vertex, 16u);
    EXPECT_EQ(index, 18u);
}

TEST(Primitives, TheSkyDomeFacesInwardsAndHangsItsSkirt)
{
    // With this exponent the first of two rings lies at three quarters of the extent: 45 and 60 degrees.
    const SkSkyDomeShape shape{4, 2, kHalfTurn / 3, 2 * kHalfTurn, 100, 0.5f, 2, 30};
    ASSERT_EQ(shape.GetNumVertices(), 16u);
    ASSERT_EQ(shape.GetNumTriangles(), 20u);
    std::vector<CSkVector3> positions(16);
    std::vector<std::uint32_t> colors(16, 1);
    std::vector<std::uint16_t> indices(60);
    SkPrimitive_BuildSkyDome(shape, positions, indices, colors);

    const std::tuple<std::size_t, CSkVector3, std::uint32_t> vertices[] = {
        {0, {0, 50, 0}, 0},
        {1, {0, 35.355f, 70.711f}, 0x00A400},
        {2, {70.711f, 35.355f, 0}, 0x3FA400},
        {10, {0, 25, 86.603f}, 0xFFBF00},
        {15, {0, -5, 86.603f}, 0xFFBF00},
    };
    for (const auto& [vertex, position, color] : vertices) {
        EXPECT_THAT(positions[vertex], IsNear(position, 0.01f)) << vertex;
        EXPECT_EQ(colors[vertex], color) << vertex;
    }
    EXPECT_THAT(std::vector(&indices[9], &indices[18]), ElementsAre(0, 5, 4, 1, 7, 6, 1, 2, 7));
    for (std::size_t first = 0; first < indices.size(); first += 3) {
        EXPECT_LT(SkMath_TripleProduct(positions[indices[first]], positions[indices[first + 1]],
                                       positions[indices[first + 2]]),
                  0);
    }
}

TEST(PartitionEntry, UnlinksFromAnyPlaceAndOnlyOnce)
{
    SkPartitionEntry entries[3];
    SkPartitionCell cell{3, &entries[0]};
    entries[0] = {nullptr, &entries[1], &cell};
    entries[1] = {&entries[0], &entries[2], &cell};
    entries[2] = {&entries[1], nullptr, &cell};

    SkPartition_UnlinkEntry(entries[1]);
    SkPartition_UnlinkEntry(entries[1]);
    EXPECT_EQ(cell.count, 2u);
    EXPECT_EQ(entries[0].next, &entries[2]);
    SkPartition_UnlinkEntry(entries[0]);
    EXPECT_EQ(cell.head, &entries[2]);
    SkPartition_UnlinkEntry(entries[2]);
    EXPECT_EQ(cell.head, nullptr);
}

TEST(SampleShape, SolidsAreClosedAndFaceWhereTheirNormalsPoint)
{
    const std::tuple<const char*, Shape, float> solids[] = {
        {"box", Shape::Box({1, 2, 3}), 6},
        {"sphere", Shape::Sphere(1, 64), 4 * kHalfTurn / 3},
        {"cylinder", Shape::Cylinder(1, 2, 64), 2 * kHalfTurn},
        {"cone", Shape::Cone(1, 3, 64), kHalfTurn},
        {"mirrored", Shape::Cone(1, 3, 64).Turned(CSkVector3::UnitX(), 1).Scaled({-1, 5, 1}), 5 * kHalfTurn},
        {"hollow", Shape::Box({2, 2, 2}) + Shape::Box({1, 1, 1}).InsideOut(), 7},
    };
    for (const auto& [name, solid, expectedVolume] : solids) {
        // Off the origin, so that a missing face shows in the volume.
        const Shape shape = solid.Moved({3, 4, 5});
        float volume = 0;
        for (std::size_t first = 0; first < shape.indices.size(); first += 3) {
            const Shape::Vertex& a = shape.vertices[shape.indices[first]];
            const CSkVector3 b = shape.vertices[shape.indices[first + 1]].position;
            const CSkVector3 c = shape.vertices[shape.indices[first + 2]].position;
            volume += SkMath_TripleProduct(a.position, b, c) / 6;
            ASSERT_GT(SkMath_CrossProduct(b - a.position, c - a.position).Normalized().Dot(a.normal), 0.95f) << name;
        }
        EXPECT_NEAR(volume, expectedVolume, expectedVolume / 100) << name;
    }
}
