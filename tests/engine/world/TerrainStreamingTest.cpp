#include "engine/collision/CollisionQuery.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/Material.h"
#include "engine/shaders/Shader.h"
#include "engine/world/GridKey.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "engine/world/terrain/TerrainTables.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "sample/world/WorldWriter.h"
#include "support/LogCapture.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

constexpr int kSide = 8;
constexpr float kSpacing = 10.0f;
constexpr int kCells = 32;
constexpr float kChunkSize = kCells * kSpacing;
constexpr float kLakeLevel = 5.0f;

float Height(float x, float z)
{
    return 20.0f * std::sin(x / 90.0f) * std::cos(z / 70.0f) + 0.01f * x;
}

/// A small world of hills with a pond in one corner, and the engine to stream it.
class TerrainStreamingTest : public testing::Test {
protected:
    void SetUp() override
    {
        const sample::Landscape land{.height = Height,
                                     .lakes = {{.body = m_pond, .level = kLakeLevel, .area = [](float x, float z) {
                                                    return x < 500 && z < 500;
                                                }}}};
        m_engine.AddTexture("texture/grass.dds", gfx::Image(8, 8, 0xFF408020));
        {
            sample::WorldWriter world(m_engine.Folder().Path("world.db"));
            world.AddTexture("texture\\grass");
            const auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
            body->SetGUID(m_pond);
            world.AddWaterBody(*body);
            world.WriteChunks(land, {.countX = kSide, .countZ = kSide, .dimension = kCells, .spacing = kSpacing}, 16);
            world.WriteBackdrops(land, {.countX = 2, .countZ = 2, .dimension = 16, .spacing = 80});
            if (m_damage) {
                world.Put(SkTerrainTable::kChunks, BytesOf(SkGrid_MakeKey(2, 2)), NotDeflate());
                // A sound chunk of half the world's dimension, from a world of its own.
                sample::WorldWriter other(m_engine.Folder().Path("other.db"));
                other.WriteChunks(land, {.countX = kSide, .countZ = kSide, .dimension = kCells / 2, .spacing = 20}, 16);
                const std::int32_t key = SkGrid_MakeKey(3, 3);
                const auto record =
                    other.Store().Retrieve(other.Store().FindTable(SkTerrainTable::kChunks), BytesOf(key));
                ASSERT_TRUE(record);
                world.Put(SkTerrainTable::kChunks, BytesOf(key), record->View());
            }
        }
        m_store = SkNew<CSkDataStore_Disk>();
        ASSERT_TRUE(m_store->Open(m_engine.Folder().Path("world.db"), true));
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain = SkNew<CSkOptimalTerrain>();
        m_terrain->AttachDataSource(*source);
        m_camera.SetPerspectiveFov(1.0f, 500.0f, 1.0f, 1.0f);
    }

    /// A zlib header and then nonsense.
    static ByteView NotDeflate()
    {
        static constexpr std::uint8_t kBytes[] = {0x78, 0x9C, 0x01, 0x02, 0x03};
        return kBytes;
    }

    void LookFrom(float x, float z)
    {
        m_camera.SetPosition({x, 200.0f, z});
        m_camera.SetTarget({x + 50.0f, 0.0f, z + 50.0f});
    }

    /// One frame of the game's loop.
    void Frame()
    {
        m_terrain->UpdateStreaming(m_camera);
        m_terrain->Update(0.02f);
    }

    bool StreamUntilLoaded()
    {
        return m_engine.PumpUntil([&] {
            Frame();
            return m_terrain->GetLoadingProgress() >= 1.0f;
        });
    }

    std::set<std::int32_t> VisibleKeys() const
    {
        std::set<std::int32_t> keys;
        for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_terrain->GetVisibleChunks())
            keys.insert(chunk->GetKey());
        return keys;
    }

    /// The ground straight below the point, as the terrain answers it.
    std::optional<float> GroundBelow(float x, float z)
    {
        CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between({x, 1000.0f, z}, {x, -1000.0f, z}));
        query.excludeMask = SkCollisionFlags::kWater;
        m_terrain->QueryCollision(query);
        if (!query.hit)
            return std::nullopt;
        return query.point.y;
    }

    RunningEngine m_engine;
    bool m_damage = false;
    CSkGUID m_pond;
    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkOptimalTerrain> m_terrain;
    CSkCamera m_camera;
};

TEST_F(TerrainStreamingTest, AFlyingCameraStreamsChunksInAndOut)
{
    LookFrom(400.0f, 400.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    const std::set<std::int32_t> first = VisibleKeys();
    ASSERT_FALSE(first.empty());
    const CSkAABB view = m_camera.GetFrustumBounds();
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_terrain->GetVisibleChunks()) {
        const CSkAABB& box = chunk->GetBoundingBox();
        EXPECT_LE(box.min.x, view.max.x + CSkOptimalTerrain::kStreamingMargin);
        EXPECT_GE(box.max.x, view.min.x - CSkOptimalTerrain::kStreamingMargin);
        EXPECT_EQ(chunk->GetParent()->GetParent(), m_terrain.Get());
    }

    // Across the world: what was seen first is let go, and the far corner arrives.
    LookFrom(2200.0f, 2200.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    const std::set<std::int32_t> second = VisibleKeys();
    EXPECT_TRUE(second.contains(SkGrid_MakeKey(kSide - 1, kSide - 1)));
    EXPECT_FALSE(second.contains(SkGrid_MakeKey(0, 0)));
    // Moving within the margin keeps the set as it is.
    LookFrom(2250.0f, 2210.0f);
    Frame();
    EXPECT_EQ(VisibleKeys(), second);

    // A chunk that one iteration did not ask for goes with the next.
    auto* source = static_cast<CSkOptimalTerrain_DataSource_DS*>(m_terrain->GetDataSource());
    LookFrom(1500.0f, 2200.0f);
    Frame();
    EXPECT_EQ(source->RequestChunk(0, 0, SkChunkRequest::Display), nullptr);
}

TEST_F(TerrainStreamingTest, NeighboursDifferByOneLevelAtMostAndStitchToTheCoarserOne)
{
    m_camera.SetPerspectiveFov(1.0f, 1500.0f, 1.0f, 1.0f);
    LookFrom(300.0f, 300.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    std::map<std::int32_t, const CSkOptimalTerrain_Chunk*> chunks;
    std::set<std::int32_t> levels;
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_terrain->GetVisibleChunks()) {
        chunks[chunk->GetKey()] = chunk.Get();
        levels.insert(chunk->GetLevel());
    }
    EXPECT_GE(levels.size(), 3u);
    EXPECT_TRUE(levels.contains(0));
    for (const auto& [key, chunk] : chunks) {
        const int x = SkGrid_KeyX(key);
        const int z = SkGrid_KeyZ(key);
        const std::pair<std::int32_t, std::uint32_t> sides[] = {{SkGrid_MakeKey(x, z - 1), SkChunkEdge::kLowZ},
                                                                {SkGrid_MakeKey(x + 1, z), SkChunkEdge::kHighX},
                                                                {SkGrid_MakeKey(x, z + 1), SkChunkEdge::kHighZ},
                                                                {SkGrid_MakeKey(x - 1, z), SkChunkEdge::kLowX}};
        for (const auto& [neighbourKey, bit] : sides) {
            const auto found = z == 0 && bit == SkChunkEdge::kLowZ ? chunks.end() : chunks.find(neighbourKey);
            if (found == chunks.end())
                continue;
            EXPECT_LE(std::abs(found->second->GetLevel() - chunk->GetLevel()), 1);
            EXPECT_EQ((chunk->GetStitchMask() & bit) != 0, found->second->GetLevel() > chunk->GetLevel());
        }
    }
}

TEST_F(TerrainStreamingTest, TheGroundAndTheWaterAnswerAsTheWorldWasMade)
{
    LookFrom(300.0f, 300.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    for (const auto& [x, z] : {std::pair{100.0f, 100.0f}, {250.0f, 430.0f}, {333.0f, 120.0f}, {10.0f, 600.0f}}) {
        const std::optional<float> ground = GroundBelow(x, z);
        ASSERT_TRUE(ground) << x << ", " << z;
        // On grid points the ground is exact to its packing; between them the triangles cut the curve.
        EXPECT_NEAR(*ground, Height(x, z), 0.25f) << x << ", " << z;
    }
    EXPECT_FALSE(GroundBelow(5000.0f, 5000.0f)) << "beyond the world";

    // The pond lies wherever the ground is below its level in the corner.
    int wet = 0;
    for (float x = 5.0f; x < 480.0f; x += 23.0f) {
        for (float z = 5.0f; z < 480.0f; z += 23.0f) {
            const bool under = Height(x, z) < kLakeLevel - 1.0f;
            const bool dry = Height(x, z) > kLakeLevel + 1.0f;
            CSkWorld_WaterBodyDescriptor* body = m_terrain->GetWaterBodyAt({x, Height(x, z), z});
            if (under) {
                EXPECT_NE(body, nullptr) << x << ", " << z;
                wet += body != nullptr;
            }
            if (dry) {
                EXPECT_EQ(body, nullptr) << x << ", " << z;
            }
            if (body) {
                EXPECT_EQ(body->GetGUID(), m_pond);
            }
        }
    }
    EXPECT_GT(wet, 10);
}

TEST_F(TerrainStreamingTest, ShownChunksGetTheirLayersUnlessSplatsAreOff)
{
    LookFrom(300.0f, 300.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    ASSERT_FALSE(m_terrain->GetVisibleChunks().empty());
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_terrain->GetVisibleChunks()) {
        CSkMaterial& material = chunk->GetMaterial();
        EXPECT_EQ(material.GetParameterBlock().GetParameter(skPARAMTYPE_SPLAT_LAYER_COUNT)->AsInt(), 1);
        ASSERT_NE(material.GetTexture(SkTextureChannel::kSplatLayers), nullptr);
        EXPECT_STREQ(material.GetTexture(SkTextureChannel::kSplatLayers)->GetTextureName(), "texture\\grass");
        // One layer needs one weight map; the second is black.
        ASSERT_NE(material.GetTexture(SkTextureChannel::kSplatWeights + 1), nullptr);
        EXPECT_STREQ(material.GetTexture(SkTextureChannel::kSplatWeights + 1)->GetTextureName(), "SKSYSTEM_BLACK");
    }

    m_terrain->SetDisplay(SkTerrainDisplay::Splats, false);
    LookFrom(2200.0f, 2200.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_terrain->GetVisibleChunks())
        EXPECT_EQ(chunk->GetMaterial().GetParameterBlock().GetParameter(skPARAMTYPE_SPLAT_LAYER_COUNT)->AsInt(), 0);
}

class DamagedTerrainTest : public TerrainStreamingTest {
protected:
    void SetUp() override
    {
        m_damage = true;
        TerrainStreamingTest::SetUp();
    }
};

TEST_F(DamagedTerrainTest, ADamagedChunkIsAHoleAndALogLine)
{
    const LogCapture log;
    LookFrom(700.0f, 700.0f);
    ASSERT_TRUE(StreamUntilLoaded());
    EXPECT_TRUE(m_terrain->GetDataSource()->IsChunkMissing(SkGrid_MakeKey(2, 2)));
    EXPECT_TRUE(log.Contains("Chunk 2, 2 is damaged"));
    EXPECT_TRUE(m_terrain->GetDataSource()->IsChunkMissing(SkGrid_MakeKey(3, 3)))
        << "a chunk of another dimension than the world's";
    EXPECT_TRUE(log.Contains("Chunk 3, 3 is damaged"));
    EXPECT_FALSE(VisibleKeys().contains(SkGrid_MakeKey(2, 2)));
    EXPECT_TRUE(VisibleKeys().contains(SkGrid_MakeKey(2, 3)));
    EXPECT_FALSE(GroundBelow(2.5f * kChunkSize, 2.5f * kChunkSize));
    EXPECT_TRUE(GroundBelow(2.5f * kChunkSize, 3.5f * kChunkSize));
}

} // namespace
