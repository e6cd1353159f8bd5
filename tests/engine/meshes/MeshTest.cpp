#include "engine/resources/Mesh.h"

#include "Chunks.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/MeshStructures.h"
#include "engine/core/HashMap.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/MeshSubdivision.h"
#include "sample/models/Shape.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/engine/RunningEngine.h"

using namespace SkVertexFlags;
using sample::Shape;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using enum SkPrimitiveKind;

namespace {

const std::string kMeshGuid = "4860c6a8 4741232d c53a0dab 002781d4";
const std::string kTargetGuid = "9c092a3b ac491eaf 665c3b89 3bce0172";
const std::string kTwoPositions = "00000000 00000000 00000000  00000040 00000000 00000000"; // x is 0 and 2

/// One line with colours and texture coordinates, in the present layout.
struct LineChunk {
    std::string head = "ffffffff 03000000  03000000 21000000 02000000 01000000 01000000";
    std::string indices = "0100 0000";
    std::string targetHead = "ffffffff 02000000  21000000 02000000 01000000";
    std::string colors = "33221180 66554400";
    std::string channel = "01000000 02000000  00000000 0000803f 0000003f 00000000";
    std::string collision = "00000000";

    std::vector<std::uint8_t> Bytes() const
    {
        return Hex(kMeshGuid + head + indices + kTargetGuid + targetHead + kTwoPositions + colors + channel +
                   collision);
    }
};

/// No marker. Every shared block, a channel of one float, and two targets that hold positions only.
std::vector<std::uint8_t> OldestChunk()
{
    return Hex(kMeshGuid + "03000000 67000000 02000000 01000000 01000000 02000000" + //
               "01000000 02000000  03000000 04000000" +                              // both colours
               "0000803f 00000000 00000000 00000000  0000003f 0000003f 00000000 00000000" +
               "0500 0000 0000 0000  0600 0700 0000 0000" +          // bones
               "04000000 01000000 00000040 00004040" + "0000 0100" + // the channel, the indices
               kTargetGuid + "01000000 02000000" + kTwoPositions +   //
               kTargetGuid + "01000000 02000000" + "00000000 00000000 00000000  0000c040 00000000 00000000");
}

std::vector<float> DistancesDownThrough(ISkMesh& mesh)
{
    CSkCollisionQuery_Ray query(CSkRay3{{0.1f, 5, 0.3f}, {0, -1, 0}});
    mesh.QueryCollision(query);
    return query.distances;
}

SkRef<CSkMesh> MeshWithTree()
{
    const auto mesh = Shape::Box({2, 2, 2}).BoundTo(3).ToMesh();
    const auto tree = SkNew<CSkCollisionStructure_kdTree>();
    tree->BuildFromMesh(mesh.Get());
    mesh->SetCollisionStructure(tree.Get());
    return mesh;
}

} // namespace

TEST(Mesh, SizesItsArraysByFormatAndKind)
{
    const auto mesh = SkNew<CSkMesh>();
    for (const auto& [kind, indexCount] : {std::pair(TriangleList, 30u),
                                           {TriangleFan, 12},
                                           {TriangleStrip, 12},
                                           {LineList, 20},
                                           {PointList, 10},
                                           {SkPrimitiveKind(9), 30}}) {
        mesh->Initialize(kind, 5, 10, kPositions | kBlendIndices | 0x100, 2);
        EXPECT_EQ(mesh->GetNumIndices(), indexCount);
        EXPECT_EQ(mesh->GetBatch(0), (SkPrimitiveRange{0, 10}));
        EXPECT_FALSE(mesh->GetBatch(1));
    }
    EXPECT_EQ(mesh->GetRevision(), 5u) << "device buffers must notice a rebuilt mesh";
    EXPECT_EQ(mesh->GetMorphTarget(2), nullptr);

    CSkMorphTarget& target = *mesh->GetMorphTarget(1);
    EXPECT_EQ(target.GetBlendIndices().size(), 5u);
    EXPECT_THAT(target.GetNormals(), IsEmpty());
    for (const auto& [kind, floats] : {std::pair(1, 10u), {4, 5}, {6, 15}, {7, 15}, {8, 15}, {17, 15}, {99, 10}}) {
        mesh->AddChannel(kind);
        EXPECT_EQ(target.GetChannel(kind).size(), floats) << kind;
    }
    target.GetChannel(4)[0] = 7;
    EXPECT_FALSE(target.AddChannel(4));
    target.SetVertexFormat(kNormals);
    EXPECT_THAT(target.GetPositions(), IsEmpty());
    EXPECT_EQ(target.GetNormals().size(), 5u);
    EXPECT_EQ(target.GetChannel(4)[0], 7);
}

TEST(Mesh, ReadsAndWritesItsChunk)
{
    const std::vector<std::uint8_t> bytes = LineChunk().Bytes();
    const auto mesh = Loaded<CSkMesh>(bytes);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetPrimitiveType(), LineList);
    EXPECT_THAT(ListOf(mesh->GetIndices()), ElementsAre(1, 0));
    EXPECT_THAT(ListOf(mesh->GetMorphTarget(0)->GetDiffuse()), ElementsAre(0x80112233, 0x00445566));
    EXPECT_THAT(ListOf(mesh->GetMorphTarget(0)->GetChannel(1)), ElementsAre(0, 1, 0.5f, 0));
    EXPECT_THAT(mesh->GetBounds(), IsNear(CSkSphere{{1, 0, 0}, 1}));
    EXPECT_EQ(StreamBytesOf(*mesh), bytes);

    LineChunk second;
    second.head.replace(9, 2, "02");
    second.collision.clear();
    const auto older = Loaded<CSkMesh>(second.Bytes());
    ASSERT_TRUE(older);
    EXPECT_EQ(StreamBytesOf(*older), bytes);
}

TEST(Mesh, FillsInColourComponentsThatNoVertexHas)
{
    const auto colorsOf = [](const char* stored) {
        return ListOf(Loaded<CSkMesh>(LineChunk{.colors = stored}.Bytes())->GetMorphTarget(0)->GetDiffuse());
    };
    EXPECT_THAT(colorsOf("00000000 00000000"), Each(0xFFFFFFFF));
    EXPECT_THAT(colorsOf("01020300 00000000"), ElementsAre(0xFF030201, 0xFF000000));
    EXPECT_THAT(colorsOf("00000080 00000000"), ElementsAre(0x80FFFFFF, 0x00FFFFFF));
}

TEST(Mesh, GivesEveryTargetTheSharedBlocksOfTheOldestChunk)
{
    const auto mesh = Loaded<CSkMesh>(OldestChunk());
    ASSERT_TRUE(mesh);
    for (const auto& current : {mesh, Loaded<CSkMesh>(StreamBytesOf(*mesh))}) {
        ASSERT_EQ(current->GetNumMorphTargets(), 2u);
        for (const std::uint32_t index : {0, 1}) {
            const ISkMorphTarget& target = *current->GetMorphTarget(index);
            EXPECT_EQ(target.GetPositions()[1].x, index == 0 ? 2 : 6);
            EXPECT_EQ(target.GetDiffuse()[1], current == mesh ? 2 : 0xFF000002);
            EXPECT_THAT(ListOf(target.GetSecondColor()), ElementsAre(3, 4));
            EXPECT_THAT(target.GetBlendWeights()[1], ElementsAre(0.5f, 0.5f, 0, 0));
            EXPECT_THAT(target.GetBlendIndices()[1], ElementsAre(6, 7, 0, 0));
            EXPECT_THAT(ListOf(target.GetChannel(4)), ElementsAre(2, 3));
        }
        EXPECT_THAT(current->GetBounds(), IsNear(CSkSphere{{3, 0, 0}, 3}));
    }
}

TEST(Mesh, RefusesAChunkThatContradictsItselfAndStaysAsItWas)
{
    const std::pair<const char*, LineChunk> cases[] = {
        {"index past the vertices", {.indices = "0200 0000"}},
        {"more vertices than the target", {.head = "ffffffff 03000000 03000000 21000000 03000000 01000000 01000000"}},
        {"index count wraps", {.head = "ffffffff 03000000 03000000 21000000 02000000 01000080 01000000"}},
        {"channel too wide", {.channel = "04000000 02000000  00000000 0000803f 0000003f 00000000"}},
        {"collision cut off", {.collision = "01000000"}},
        {"flag cut off", {.collision = "00"}},
    };
    const auto mesh = MeshWithTree();
    const std::vector<std::uint8_t> before = StreamBytesOf(*mesh);
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    for (const auto& [name, chunk] : cases) {
        CSkMemoryStream stream(chunk.Bytes());
        EXPECT_FALSE(mesh->SerializeFrom(stream)) << name;
        EXPECT_EQ(StreamBytesOf(*mesh), before) << name;
    }
}

TEST(Mesh, WhatSurvivesDamageIsSafeToUse)
{
    for (const auto& valid : {LineChunk().Bytes(), OldestChunk(), StreamBytesOf(*MeshWithTree())}) {
        ForEachDamagedCopy(valid, [](ByteView bytes) {
            const auto mesh = Loaded<CSkMesh>(bytes);
            if (!mesh)
                return;
            EXPECT_THAT(ListOf(mesh->GetIndices()), Each(testing::Lt(mesh->GetNumVertices())));
            EXPECT_TRUE(Loaded<CSkMesh>(StreamBytesOf(*SkClone(*mesh))));
            DistancesDownThrough(*mesh);
            std::vector<SkRef<CSkMesh>> parts;
            SkMesh_SubdivideByBonePalette(*mesh, parts);
        });
    }
}

TEST(Mesh, AnswersQueriesWithItsOwnStructureOrASimpleOne)
{
    const auto plain = Shape::Floor(2, 2).ToMesh();
    EXPECT_THAT(DistancesDownThrough(*plain), ElementsAre(5));
    EXPECT_TRUE(SkIsKindOf<CSkCollisionStructure_Simple>(plain->GetCollisionStructure()));
    plain->Initialize(TriangleList, 0, 0, kPositions);
    EXPECT_THAT(DistancesDownThrough(*plain), IsEmpty());

    // Neither copy may lean on its source, which has gone by now.
    const SkRef<CSkMesh> copies[] = {Loaded<CSkMesh>(StreamBytesOf(*MeshWithTree())), SkClone(*MeshWithTree())};
    for (const auto& copy : copies) {
        EXPECT_TRUE(SkIsKindOf<CSkCollisionStructure_kdTree>(copy->GetCollisionStructure()));
        EXPECT_THAT(DistancesDownThrough(*copy), ElementsAre(4));
    }
}

TEST(Mesh, ACloneSharesNothing)
{
    std::vector<SkRef<CSkMesh>> parts;
    SkMesh_SubdivideByBonePalette(*Shape::Quad(1, 1).BoundTo(9).ToMesh(), parts);
    const auto clone = SkClone(*parts.at(0));
    EXPECT_EQ(StreamBytesOf(*clone), StreamBytesOf(*parts[0]));
    EXPECT_NE(clone->GetMorphTarget(0), parts[0]->GetMorphTarget(0));
    EXPECT_NE(clone->GetTopology(), parts[0]->GetTopology());

    const auto paletteOf = [](const ISkMesh& mesh) {
        return mesh.GetBatchParameters(0)->GetParameter(skPARAMTYPE_BONE_REMAP)->AsPointer<const std::uint16_t>();
    };
    EXPECT_NE(paletteOf(*clone), paletteOf(*parts[0]));
    EXPECT_EQ(*paletteOf(*clone), 9);
}

TEST(Mesh, CountsASharedTopologyOnce)
{
    const auto first = Shape::Quad(1, 1).ToMesh();
    const auto second = Shape::Quad(1, 1).ToMesh();
    second->SetTopology(first->GetTopology());
    SkVisitedSet visited;
    const std::int64_t whole = first->GetMemoryFootprint(&visited);
    EXPECT_EQ(second->GetMemoryFootprint(&visited), whole - first->GetTopology()->GetMemoryFootprint());
    EXPECT_EQ(first->GetMemoryFootprint(&visited), ISkObject::kAlreadyCounted);
}

TEST(MorphTarget, CopiesAsManyVerticesAsBothHave)
{
    const auto quad = Shape::Quad(2, 2).ToMesh();
    const CSkMorphTarget& source = *quad->GetMorphTarget(0);
    const auto target = SkNew<CSkMorphTarget>();

    target->Initialize(6, source.GetVertexFormat());
    ASSERT_TRUE(target->CopyFrom(source));
    EXPECT_THAT(ListOf(target->GetChannel(1)), ElementsAre(0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0));

    target->Initialize(2, kBlendWeights);
    ASSERT_TRUE(target->CopyFrom(source));
    EXPECT_THAT(ListOf(target->GetPositions()), ElementsAre(CSkVector3(-1, 1, 0), CSkVector3(1, 1, 0)));
    EXPECT_THAT(target->GetBlendWeights(), IsEmpty());
}

TEST(DynamicMesh, CountsThePartInUseAndIsStoredWhole)
{
    const auto mesh = SkNew<CSkDynamicMesh>();
    for (const auto& [kind, indexCount] :
         {std::pair(PointList, 0u), {TriangleFan, 0}, {TriangleStrip, 5}, {LineList, 6}, {TriangleList, 9}}) {
        mesh->Initialize(kind, 8, 4, kPositions);
        EXPECT_EQ(mesh->SetNumPrimitives(3), indexCount != 0);
        EXPECT_EQ(mesh->GetNumIndices(), indexCount);
        EXPECT_EQ(mesh->GetNumPrimitives(), indexCount ? 3u : 0u);
    }
    EXPECT_FALSE(mesh->SetNumPrimitives(0));
    EXPECT_FALSE(mesh->SetNumPrimitives(5));
    EXPECT_TRUE(mesh->SetNumVertices(6));
    EXPECT_FALSE(mesh->SetNumVertices(9));

    const auto clone = SkClone(*mesh);
    EXPECT_EQ(clone->GetBatch(0), (SkPrimitiveRange{0, 3}));
    EXPECT_EQ(clone->GetNumVertices(), 6u);
    EXPECT_EQ(clone->GetNumIndices(), 9u);

    const auto loaded = Loaded<CSkMesh>(StreamBytesOf(*mesh));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->IsVertexDataDynamic());
    EXPECT_EQ(loaded->GetNumVertices(), 8u);
    EXPECT_EQ(loaded->GetNumIndices(), 12u);
}
