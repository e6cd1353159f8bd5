#include "engine/math/Intersect.h"
#include "engine/world/ChunkTree.h"
#include "engine/world/GridKey.h"
#include "engine/world/objects/EntityDescriptor.h"
#include "engine/world/objects/ObjectCell.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// Named "E", without properties.
const std::string kObjectChunk = "B3825990 8A49 48FF 0A4D3393394AB23C 02000000 02000000 'E' 00 00000000";
const std::string kDescriptorGuid = "1F679C82 144E B4F6 CF0E32A193568893";
const std::string kCellGuid = "DED6DC13 6344 0008 9194FD9C4424604B";
const std::string kId = "00112233 44556677 8899AABB CCDDEEFF";
const std::string kPortalObject = "01010101 01010101 01010101 01010101";
const std::string kPortalCell = "02020202 02020202 02020202 02020202";
/// Scale (2, 3, 1), no turn, at (100, 0, 0), a sphere of radius 10 about the model's origin.
const std::string kPlacement = "00000040 00004040 0000803F  00000000 00000000 00000000 0000803F  0000C842 00000000 "
                               "00000000  00000000 00000000 00000000 00002041";

constexpr float kSquare = 10.0f;

CSkAABB Square(int x, int z)
{
    return {{x * kSquare, 0.0f, z * kSquare}, {(x + 1) * kSquare, 5.0f, (z + 1) * kSquare}};
}

SkRef<CSkWorld_ChunkTree> GridTree(int side, int leafCapacity = 32)
{
    auto tree = SkNew<CSkWorld_ChunkTree>();
    tree->Initialize({{0, 0, 0}, {side * kSquare, 5, side * kSquare}}, leafCapacity);
    for (int x = 0; x < side; ++x) {
        for (int z = 0; z < side; ++z)
            EXPECT_TRUE(tree->InsertChunk(x, z, Square(x, z)));
    }
    return tree;
}

TEST(ChunkTree, SplitsAFullLeafAndFindsEverySquare)
{
    constexpr std::int64_t kLeaf = 36 + 32 * 32;
    const std::int64_t base = SkNew<CSkWorld_ChunkTree>()->GetMemoryFootprint() - 8;
    EXPECT_EQ(GridTree(4)->GetMemoryFootprint(), base + 8 + kLeaf) << "16 squares fit one leaf";

    const auto tree = GridTree(10);
    EXPECT_EQ(tree->GetMemoryFootprint(), base + 8 + 36 + 4 * kLeaf) << "the root has split into four leaves";
    CSkWorld_ChunkTree::Keys keys;
    CSkWorld_ChunkTree::Boxes boxes;
    tree->EnumerateInAABB({{0, 0, 0}, {100, 5, 100}}, keys, &boxes);
    ASSERT_EQ(keys.size(), 100u);
    std::ranges::sort(keys);
    EXPECT_EQ(std::ranges::unique(keys).begin(), keys.end());
    EXPECT_EQ(keys.front(), SkGrid_MakeKey(0, 0));
    EXPECT_EQ(keys.back(), 9 * 65536 + 9);
    EXPECT_EQ(SkGrid_KeyX(keys.back()), 9);
    EXPECT_EQ(boxes.size(), 100u);
}

TEST(ChunkTree, AnswersTheSquaresThatEachShapeTouches)
{
    const auto tree = GridTree(10);
    const auto keysOf = [](auto enumerate) {
        CSkWorld_ChunkTree::Keys keys;
        enumerate(keys);
        std::ranges::sort(keys);
        return keys;
    };
    EXPECT_EQ(keysOf([&](auto& keys) {
                  tree->EnumerateInAABB({{12, 0, 12}, {18, 1, 18}}, keys);
              }),
              CSkWorld_ChunkTree::Keys{SkGrid_MakeKey(1, 1)});
    EXPECT_EQ(keysOf([&](auto& keys) {
                  tree->EnumerateInSphere({{15, 2, 15}, 1}, keys);
              }),
              CSkWorld_ChunkTree::Keys{SkGrid_MakeKey(1, 1)});
    // Along the row z = 3 from above the grid's left edge.
    const auto ray = keysOf([&](auto& keys) { tree->EnumerateOnRay({{-5, 2, 35}, {1, 0, 0}}, keys); });
    EXPECT_EQ(ray.size(), 10u);
    EXPECT_TRUE(std::ranges::all_of(ray, [](std::int32_t key) { return SkGrid_KeyZ(key) == 3; }));
    const auto segment = keysOf([&](auto& keys) { tree->EnumerateOnSegment({{5, 2, 5}, {25, 2, 5}}, keys); });
    for (const std::int32_t key : {SkGrid_MakeKey(0, 0), SkGrid_MakeKey(1, 0), SkGrid_MakeKey(2, 0)})
        EXPECT_TRUE(std::ranges::count(segment, key));
    EXPECT_FALSE(std::ranges::count(segment, SkGrid_MakeKey(5, 0)));
    CSkOBB box;
    box.SetFromAABB({{41, 0, 41}, {49, 1, 49}});
    EXPECT_EQ(keysOf([&](auto& keys) { tree->EnumerateInOBB(box, keys); }),
              CSkWorld_ChunkTree::Keys{SkGrid_MakeKey(4, 4)});

    CSkWorld_ChunkTree::Keys untouched{7};
    CSkWorld_ChunkTree::Boxes boxes;
    tree->EnumerateInAABB({{200, 0, 200}, {300, 1, 300}}, untouched, &boxes);
    EXPECT_EQ(untouched, CSkWorld_ChunkTree::Keys{7});
    EXPECT_TRUE(boxes.empty());
}

TEST(ChunkTree, PutsACentreOnTheSplitLinesIntoTheFirstQuadrant)
{
    auto tree = SkNew<CSkWorld_ChunkTree>();
    tree->Initialize({{0, 0, 0}, {100, 5, 100}}, 2);
    EXPECT_TRUE(tree->InsertChunk(0, 0, Square(0, 0)));
    EXPECT_TRUE(tree->InsertChunk(9, 0, Square(9, 0))); // quadrant 1
    EXPECT_TRUE(tree->InsertChunk(9, 9, Square(9, 9))); // splits the root
    EXPECT_TRUE(tree->InsertChunk(7, 7, {{49, 0, 49}, {51, 5, 51}}));
    EXPECT_FALSE(tree->InsertChunk(20, 20, Square(20, 20))) << "its centre lies outside";

    CSkWorld_ChunkTree::Keys keys;
    tree->EnumerateInAABB({{0, 0, 0}, {100, 5, 100}}, keys);
    EXPECT_EQ(keys, (CSkWorld_ChunkTree::Keys{SkGrid_MakeKey(0, 0), SkGrid_MakeKey(7, 7), SkGrid_MakeKey(9, 0),
                                              SkGrid_MakeKey(9, 9)}));
}

TEST(ObjectCell, HasThisLayout)
{
    auto cell = SkNew<CSkWorld_ObjectCell>();
    cell->SetObjectName("E");
    cell->SetKey(SkGrid_MakeKey(3, 5));
    cell->SetBox({{0, -1, 0}, {2, 1, 2}});
    EXPECT_EQ(BytesOf(*cell), Hex(kCellGuid + "01000000" + kObjectChunk +
                                  "05000300  00000000 000080BF 00000000 00000040 0000803F 00000040  00000000"));

    const auto read = ObjectFrom<CSkWorld_ObjectCell>(
        Hex(kCellGuid + "01000000" + kObjectChunk + "05000300  00000000 000080BF 00000000 00000040 0000803F 00000040 " +
            "02000000" + kId + kPortalObject));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKey(), SkGrid_MakeKey(3, 5));
    EXPECT_EQ(read->GetBox().max.y, 1.0f);
    ASSERT_EQ(read->GetDescriptors().size(), 2u);
    EXPECT_EQ(read->GetDescriptors()[0], CSkGUID(SkGuidBytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                                             0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
    EXPECT_FALSE(read->IsEmptyCell());
    EXPECT_FALSE(read->Clone()) << "cells are not copied";

    auto other = SkNew<CSkWorld_ObjectCell>();
    EXPECT_FALSE(ReadInto(*other, Hex(kDescriptorGuid + "01000000" + kObjectChunk)));
}

TEST(ObjectCell, LinksListKeys)
{
    auto link = SkNew<CSkWorld_CellLink>();
    link->SetObjectName("E");
    link->AddKey(SkGrid_MakeKey(1, 2));
    link->AddKey(7);
    const auto bytes = BytesOf(*link);
    EXPECT_EQ(bytes, Hex("AD3FB21C 2D46 37EF E3BD44ADC2A49BD8 01000000" + kObjectChunk + "02000000 02000100 07000000"));
    const auto read = ObjectFrom<CSkWorld_CellLink>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetKeys(), (std::vector<std::int32_t>{SkGrid_MakeKey(1, 2), 7}));
}

TEST(EntityDescriptor, ReadsEveryVersion)
{
    const auto v3 = ObjectFrom<CSkWorld_EntityDescriptor>(
        Hex(kDescriptorGuid + "03000000" + kObjectChunk + kId + "09000000 'tree.ros' 00  07000000 02000000 05000000" +
            kPortalObject + kPortalCell + kPlacement + "01000000 2A000000"));
    ASSERT_TRUE(v3);
    EXPECT_EQ(v3->GetGUID().GetBytes()[1], 0x11);
    EXPECT_EQ(v3->GetResourceName(), "tree.ros");
    EXPECT_EQ(v3->GetDetailClass(), 2);
    EXPECT_EQ(v3->GetPortalCell().GetBytes()[0], 2);
    EXPECT_THAT(v3->GetTranslation(), IsNear(CSkVector3(100, 0, 0)));

    const auto v2 = ObjectFrom<CSkWorld_EntityDescriptor>(Hex(kDescriptorGuid + "02000000" + kObjectChunk + kId +
                                                              "01000000 00  07000000" + kPortalObject + kPortalCell +
                                                              kPlacement + "00000000"));
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->GetDetailClass(), 0);
    EXPECT_EQ(v2->GetPortalObject().GetBytes()[0], 1);
    EXPECT_EQ(v2->GetResourceName(), "");

    const auto v1 = ObjectFrom<CSkWorld_EntityDescriptor>(
        Hex(kDescriptorGuid + "01000000" + kObjectChunk + kId + "01000000 00  07000000" + kPlacement + "00000000"));
    ASSERT_TRUE(v1);
    EXPECT_TRUE(v1->GetPortalObject().IsNull());
    EXPECT_TRUE(v1->GetPortalCell().IsNull());
    // Only the largest scale counts, whatever the turn.
    EXPECT_THAT(v1->GetWorldBounds().center, IsNear(CSkVector3(100, 0, 0)));
    EXPECT_FLOAT_EQ(v1->GetWorldBounds().radius, 30.0f);
}

TEST(EntityDescriptor, WritesTheNewestVersionAndClones)
{
    auto descriptor = SkNew<CSkWorld_EntityDescriptor>();
    descriptor->SetObjectName("E");
    EXPECT_EQ(descriptor->GetRotation(), CSkQuaternion(0, 1, 0, 0));
    EXPECT_EQ(descriptor->GetWorldBounds().radius, 0.0f) << "nothing is placed yet";
    const auto empty = BytesOf(*descriptor);
    EXPECT_EQ(std::vector(empty.begin() + 20 + 30 + 16, empty.begin() + 20 + 30 + 16 + 5), Hex("01000000 00"))
        << "a missing name is one zero byte";

    descriptor->SetGUID(CSkGUID());
    descriptor->SetResourceName("rock.ros");
    descriptor->SetDetailClass(4);
    descriptor->SetPortal(CSkGUID(), CSkGUID());
    descriptor->SetPlacement({1, 2, 3}, {0, 0, 0, 1}, {5, 6, 7});
    descriptor->SetLocalBounds({{1, 0, 0}, 2});
    const auto read = ObjectFrom<CSkWorld_EntityDescriptor>(BytesOf(*descriptor));
    ASSERT_TRUE(read);
    EXPECT_EQ(BytesOf(*read), BytesOf(*descriptor));

    const auto copy = SkClone(*descriptor);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetGUID(), descriptor->GetGUID());
    EXPECT_EQ(copy->GetResourceName(), "rock.ros");
    EXPECT_EQ(copy->GetPortalCell(), descriptor->GetPortalCell());
    EXPECT_THAT(copy->GetWorldBounds().center, IsNear(CSkVector3(6, 6, 7)));
    EXPECT_FLOAT_EQ(copy->GetWorldBounds().radius, 6.0f);
}

TEST(EntityDescriptor, SurvivesDamagedRecords)
{
    auto descriptor = SkNew<CSkWorld_EntityDescriptor>();
    descriptor->SetResourceName("tree.ros");
    descriptor->SetPlacement({1, 1, 1}, {}, {1, 2, 3});
    ForEachDamagedCopy(BytesOf(*descriptor), [](ByteView damaged) { ObjectFrom(damaged); });
    auto cell = SkNew<CSkWorld_ObjectCell>();
    cell->AddDescriptor(CSkGUID());
    cell->AddDescriptor(CSkGUID());
    ForEachDamagedCopy(BytesOf(*cell), [](ByteView damaged) { ObjectFrom(damaged); });
}

} // namespace
