#include "engine/world/terrain/TerrainChunk.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/MeshStructures.h"
#include "engine/core/MemoryStream.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/world/terrain/SplatIDMap.h"
#include "engine/world/water/Water.h"
#include "sample/world/WorldWriter.h"
#include "support/Mutation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kSpacing = 10.0f;

float Hills(float x, float z)
{
    return 30.0f + 20.0f * std::sin(x / 60.0f) * std::cos(z / 45.0f);
}

ByteBuffer ChunkBytes(const sample::Landscape& land, int dimension = 64, int x = 0, int z = 0)
{
    return sample::ChunkStream(land, {.countX = 4, .countZ = 4, .dimension = dimension, .spacing = kSpacing}, x, z, 16);
}

SkRef<CSkOptimalTerrain_Chunk> Read(ByteView bytes, SkChunkReadMode mode = SkChunkReadMode::Full,
                                    ISkMeshTopology* shared = nullptr)
{
    CSkMemoryStream stream(bytes);
    auto chunk = SkNew<CSkOptimalTerrain_Chunk>();
    EXPECT_TRUE(chunk->ReadStream(stream, mode, shared));
    EXPECT_EQ(stream.GetRemaining(), 0u);
    return chunk;
}

std::uint32_t IndexCountOf(CSkOptimalTerrain_Chunk& chunk)
{
    return chunk.GetMesh(0).mesh->GetTopology()->GetNumIndices();
}

SkRef<CSkCollisionStructure_PackedGrid> LayoutFor(const CSkOptimalTerrain_Chunk& chunk)
{
    const float size = static_cast<float>(chunk.GetDimension()) * chunk.GetSpacing();
    auto layout = SkNew<CSkCollisionStructure_PackedGrid>();
    layout->BuildGrid({{0, -100000, 0}, {size, 100000, size}}, chunk.GetDimension(), chunk.GetDimension());
    return layout;
}

TEST(TerrainChunk, HasFiveLevelsOfSixteenBordersInOneIndexArray)
{
    const auto chunk = Read(ChunkBytes({.height = Hills}));
    EXPECT_FALSE(chunk->HasHoles());
    EXPECT_EQ(chunk->GetLevelCount(), 5);
    EXPECT_EQ(chunk->GetNumMeshes(), 2u);
    EXPECT_EQ(chunk->GetMesh(0).mesh->GetNumVertices(), 4485u);
    // 6 d^2, then 6 (a - 2)^2 + 768 a - 384 for a = 64, 32, 16, 8 and 4.
    EXPECT_EQ(IndexCountOf(*chunk), 24576u + 71832u + 29592u + 13080u + 5976u + 2712u);

    // Level 2 stitched on its low and high z sides meets neighbours of level 3 there.
    chunk->SetLevel(2);
    chunk->SetStitchMask(SkChunkEdge::kLowZ | SkChunkEdge::kHighZ);
    const SkMeshPair border = chunk->GetMesh(1);
    const SkPrimitiveRange range = *border.mesh->GetBatch(0);
    const std::uint32_t side = 65;
    const auto indices = chunk->GetMesh(0).mesh->GetIndices().subspan(range.start * 3, range.count * 3);
    bool skipsOddEdgeVertices = true;
    for (const std::uint16_t index : indices) {
        const bool onLowEdge = index < side;
        if (onLowEdge && index % 8 != 0)
            skipsOddEdgeVertices = false;
    }
    EXPECT_TRUE(skipsOddEdgeVertices) << "the stitched edge uses every second vertex of the level";
    chunk->SetStitchMask(0);
    EXPECT_GT(chunk->GetMesh(1).mesh->GetBatch(0)->count, range.count);
}

TEST(TerrainChunk, AHoleMakesOneLevelAndEmptiesItsCells)
{
    // One corner vertex away: the first cell has no visible corner... unless its others are visible, so four.
    const sample::Landscape land{.height = Hills, .hole = [](float x, float z) { return x <= 10.0f && z <= 10.0f; }};
    const auto chunk = Read(ChunkBytes(land));
    EXPECT_TRUE(chunk->HasHoles());
    EXPECT_EQ(chunk->GetLevelCount(), 1);
    EXPECT_EQ(chunk->GetNumMeshes(), 1u);
    EXPECT_EQ(IndexCountOf(*chunk), 6u * 64 * 68);
    const auto indices = chunk->GetMesh(0).mesh->GetIndices();
    EXPECT_TRUE(std::all_of(indices.begin(), indices.begin() + 6, [](std::uint16_t i) { return i == 0; }))
        << "the cell whose four corners are holes";
    EXPECT_NE(indices[6 + 2], 0) << "the next cell has visible corners and is drawn whole";
}

TEST(TerrainChunk, PacksHeightsAsTwoDigitsToTheBase255)
{
    // The box is 65025 steps of 0.01 high from 100.
    const auto at = [](float height) {
        const sample::Landscape land{.height = [height](float, float) { return height; }};
        ByteBuffer bytes = ChunkBytes(land, 32);
        // Put the box where the steps are known.
        const float box[6] = {0.0f, 100.0f, 0.0f, 320.0f, 100.0f + 650.25f, 320.0f};
        std::memcpy(bytes.data() + 32, box, sizeof box);
        return Read(bytes)->GetMesh(0).mesh->GetMorphTarget(0)->GetBlendIndices()[33 * 5 + 7];
    };
    EXPECT_EQ(at(100.0f), (SkBlendIndices{7, 5, 0, 0}));
    EXPECT_EQ(at(103.0f), (SkBlendIndices{7, 5, 1, 45}));
    EXPECT_EQ(at(102.999f), (SkBlendIndices{7, 5, 1, 44}));
}

TEST(TerrainChunk, AFlatChunkPacksToZeroWithoutDividingByZero)
{
    const sample::Landscape land{.height = [](float, float) { return 7.0f; }};
    ByteBuffer bytes = ChunkBytes(land, 32);
    const float box[6] = {0.0f, 7.0f, 0.0f, 320.0f, 7.0f, 320.0f};
    std::memcpy(bytes.data() + 32, box, sizeof box);
    const auto chunk = Read(bytes);
    for (const SkBlendIndices& packed : chunk->GetMesh(0).mesh->GetMorphTarget(0)->GetBlendIndices()) {
        ASSERT_EQ(packed[2], 0);
        ASSERT_EQ(packed[3], 0);
    }
    const auto step = chunk->GetMaterial().GetParameterBlock().GetParameter(skPARAMTYPE_TERRAIN_HEIGHT_STEP);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->AsFloat(), 0.0f);
}

TEST(TerrainChunk, EachChunkKeepsItsOwnSplatMappingOnASharedTopology)
{
    const sample::Landscape land{.height = Hills};
    const auto first = Read(ChunkBytes(land, 64, 0, 0));
    const auto second = Read(ChunkBytes(land, 64, 2, 1), SkChunkReadMode::Full, first->GetMesh(0).mesh->GetTopology());
    EXPECT_EQ(second->GetMesh(0).mesh->GetTopology(), first->GetMesh(0).mesh->GetTopology());
    const auto mapping = [](CSkOptimalTerrain_Chunk& chunk) {
        const auto parameter = chunk.GetMaterial().GetParameterBlock().GetParameter(skPARAMTYPE_SPLAT_UV_MODIFIER);
        EXPECT_TRUE(parameter);
        const float* values = parameter ? parameter->AsPointer<const float>() : nullptr;
        return values ? std::array{values[0], values[1], values[2], values[3]} : std::array<float, 4>{};
    };
    EXPECT_EQ(mapping(*first), (std::array{0.0f, 0.0f, 1.0f / 640.0f, 1.0f / 640.0f}));
    EXPECT_EQ(mapping(*second), (std::array{1280.0f, 640.0f, 1.0f / 640.0f, 1.0f / 640.0f}));
}

TEST(TerrainChunk, AnswersTheGroundThroughASharedLayoutAndThenItsWater)
{
    const sample::Landscape land{.height = Hills, .lakes = {{.level = 25.0f}}};
    const auto chunk = Read(ChunkBytes(land, 64, 1, 1));
    chunk->SetCollisionLayout(LayoutFor(*chunk).Get());
    ASSERT_EQ(chunk->GetWaterSurfaces().size(), 1u);
    for (const auto& [x, z] : {std::pair{700.0f, 700.0f}, {1000.0f, 810.0f}, {655.0f, 1275.0f}}) {
        CSkCollisionQuery_Segment_Nearest ground(CSkSegment3::Between({x, 500.0f, z}, {x, -500.0f, z}));
        ground.excludeMask = SkCollisionFlags::kWater;
        chunk->QueryCollision(ground);
        ASSERT_TRUE(ground.hit) << x << ", " << z;
        EXPECT_NEAR(ground.point.y, Hills(x, z), 0.2f);

        CSkCollisionQuery_Segment_Nearest any(CSkSegment3::Between({x, 500.0f, z}, {x, -500.0f, z}));
        chunk->QueryCollision(any);
        EXPECT_NEAR(any.point.y, std::max(Hills(x, z), 25.0f), 0.2f);
    }
}

TEST(TerrainChunk, GeometryOnlyReadsPastSplatMapsOfEitherForm)
{
    ByteBuffer compact = ChunkBytes({.height = Hills, .lakes = {{.level = 25.0f}}}, 32);
    EXPECT_EQ(Read(compact, SkChunkReadMode::GeometryOnly)->GetWaterSurfaces().size(), 1u);

    // The same chunk with an editing map of 4 x 4 weights and two layers in place of the compact one.
    const std::size_t mapStart = 16 + 4 * 4 + 24 + 8 + 2 * 4 * (33 * 33 + 4 * 33) + 4;
    CSkMemoryStream map(ByteView(compact).subspan(mapStart));
    ASSERT_TRUE(CSkSplatIDMap::SkipStream(map));
    const std::size_t mapEnd = compact.size() - map.GetRemaining();
    ByteBuffer editing(compact.begin(), compact.begin() + static_cast<std::ptrdiff_t>(mapStart));
    const std::vector<std::uint8_t> form2 = {
        0x24, 0x4C, 0xD8, 0x7C, 0xCB, 0x41, 0x98, 0x7D, 0xCB, 0x4E, 0xB0, 0xB3, 0x0F, 0xA6, 0x72, 0xEA, // GUID
        2,    0,    0,    0,    72,   0,    0,    0,    4,    0,    0,    0,                            // form, base, N
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    // four values
        2,    0,    0,    0,                                                                            // two layers
        3,    0,    0,    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13, 14, 15, 16,
        9,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,  0,  0,  0};
    editing.insert(editing.end(), form2.begin(), form2.end());
    editing.insert(editing.end(), compact.begin() + static_cast<std::ptrdiff_t>(mapEnd), compact.end());

    const auto full = Read(editing, SkChunkReadMode::Full);
    ASSERT_NE(full->GetSplatIDMap(), nullptr);
    EXPECT_EQ(full->GetSplatIDMap()->GetLayerCount(), 2u);
    EXPECT_EQ(full->GetSplatIDMap()->GetSplatID(1), 9);
    const auto geometry = Read(editing, SkChunkReadMode::GeometryOnly);
    EXPECT_EQ(geometry->GetSplatIDMap(), nullptr);
    EXPECT_EQ(geometry->GetWaterSurfaces().size(), 1u) << "the water after the map is read from its own bytes";
}

TEST(TerrainChunk, SurvivesDamagedStreams)
{
    const ByteBuffer valid = ChunkBytes({.height = Hills, .lakes = {{.level = 25.0f}}}, 32);
    ForEachDamagedCopy(valid, [](std::span<const std::uint8_t> bytes) {
        for (const SkChunkReadMode mode : {SkChunkReadMode::Full, SkChunkReadMode::GeometryOnly}) {
            CSkMemoryStream stream(bytes);
            auto chunk = SkNew<CSkOptimalTerrain_Chunk>();
            if (chunk->ReadStream(stream, mode)) {
                chunk->SetLevel(4);
                chunk->SetStitchMask(15);
                for (std::size_t i = 0; i < chunk->GetNumMeshes(); ++i)
                    ASSERT_TRUE(chunk->GetMesh(i));
            } else {
                EXPECT_EQ(chunk->GetNumMeshes(), 0u);
            }
        }
    });
}

} // namespace
