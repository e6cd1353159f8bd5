#include "engine/resources/MeshSubdivision.h"

#include "Chunks.h"
#include "sample/models/Shape.h"

#include <random>
#include <set>

#include <gmock/gmock.h>

using sample::Shape;
using testing::Each;
using testing::ElementsAre;

namespace {

std::vector<SkRef<CSkMesh>> Subdivided(const Shape& shape)
{
    std::vector<SkRef<CSkMesh>> parts;
    SkMesh_SubdivideByBonePalette(*shape.ToMesh(), parts);
    return parts;
}

std::vector<std::uint16_t> PaletteOf(const ISkMesh& part)
{
    const CSkParameterBlock& parameters = *part.GetBatchParameters(0);
    const auto* bones = parameters.GetParameter(skPARAMTYPE_BONE_REMAP)->AsPointer<const std::uint16_t>();
    return {bones, bones + parameters.GetParameter(skPARAMTYPE_BONE_COUNT)->AsInt()};
}

/// Every corner of every triangle, as its position, texture coordinates, and the skeleton's bones with their weights.
void CollectTriangles(const ISkMesh& mesh, const std::vector<std::uint16_t>& palette,
                      std::multiset<std::vector<float>>& triangles)
{
    const ISkMorphTarget& target = *mesh.GetMorphTarget(0);
    for (std::uint32_t triangle = 0; triangle < mesh.GetNumPrimitives(); ++triangle) {
        std::vector<float> values;
        for (const std::uint16_t vertex : mesh.GetIndices().subspan(triangle * 3, 3)) {
            const CSkVector3 position = target.GetPositions()[vertex];
            values.insert(values.end(), {position.x, position.y, position.z, target.GetNormals()[vertex].x,
                                         target.GetTexCoords()[vertex].y});
            for (std::size_t influence = 0; influence < 4; ++influence) {
                const std::uint16_t bone = target.GetBlendIndices()[vertex][influence];
                values.push_back(palette.empty() ? bone : palette.at(bone));
                values.push_back(target.GetBlendWeights()[vertex][influence]);
            }
        }
        triangles.insert(values);
    }
}

} // namespace

TEST(MeshSubdivision, ThePartsTogetherAreTheSameSkin)
{
    Shape shape = Shape::Sphere(1, 24);
    std::mt19937 random(5);
    for (Shape::Vertex& vertex : shape.vertices) {
        vertex.weights = {0.4f, 0.3f, 0.2f, 0.1f};
        for (std::uint16_t& bone : vertex.bones)
            bone = static_cast<std::uint16_t>(random() % 300);
    }
    std::multiset<std::vector<float>> expected;
    CollectTriangles(*shape.ToMesh(), {}, expected);

    std::multiset<std::vector<float>> found;
    for (const auto& part : Subdivided(shape)) {
        EXPECT_LE(PaletteOf(*part).size(), 74u);
        EXPECT_EQ(part->GetBatch(0), (SkPrimitiveRange{0, part->GetNumPrimitives()}));
        EXPECT_FALSE(part->GetBatch(1));
        EXPECT_EQ(std::set(part->GetIndices().begin(), part->GetIndices().end()).size(), part->GetNumVertices());
        CollectTriangles(*part, PaletteOf(*part), found);
    }
    EXPECT_TRUE(found == expected);
}

TEST(MeshSubdivision, PutsOffOnlyTheTrianglesThatDoNotFit)
{
    Shape shape;
    for (std::uint16_t bone = 100; bone > 26; --bone)
        shape += Shape::Quad(1, 1).BoundTo(bone);
    EXPECT_EQ(Subdivided(shape).size(), 1u);

    const auto parts = Subdivided(shape + Shape::Quad(1, 1).BoundTo(2) + Shape::Quad(1, 1).BoundTo(50));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->GetNumPrimitives(), 150u);
    EXPECT_EQ(PaletteOf(*parts[0]).front(), 27);
    EXPECT_EQ(parts[0]->GetMorphTarget(0)->GetBlendIndices()[0][0], 73);
    EXPECT_THAT(PaletteOf(*parts[1]), ElementsAre(2));
}

TEST(MeshSubdivision, BonesWithoutWeightTakeTheFirstSlot)
{
    Shape shape = Shape::Quad(1, 1);
    for (Shape::Vertex& vertex : shape.vertices) {
        vertex.bones = {8, 4, 65535, 6};
        vertex.weights = {0.5f, 0.5f, 0, 0.00001f};
    }
    EXPECT_EQ(SkMesh_GetBoneCount(*shape.ToMesh()), 65536u);
    const auto parts = Subdivided(shape);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_THAT(PaletteOf(*parts[0]), ElementsAre(4, 8));
    EXPECT_THAT(ListOf(parts[0]->GetMorphTarget(0)->GetBlendIndices()), Each(ElementsAre(1, 0, 0, 0)));

    EXPECT_TRUE(Subdivided(Shape::Quad(1, 1)).empty());
}
