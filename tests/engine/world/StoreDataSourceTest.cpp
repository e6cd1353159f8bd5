#include "engine/world/terrain/StoreDataSource.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/GridKey.h"
#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "engine/world/terrain/TerrainTables.h"
#include "engine/world/terrain/TextureList.h"
#include "sample/world/WorldWriter.h"
#include "support/LogCapture.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

float Slope(float x, float z)
{
    return 0.02f * x + 0.01f * z;
}

class StoreDataSourceTest : public testing::Test {
protected:
    SkRef<CSkOptimalTerrain_DataSource_DS> Open(const std::function<void(sample::WorldWriter&)>& fill)
    {
        {
            sample::WorldWriter world(m_engine.Folder().Path("world.db"));
            fill(world);
        }
        m_store = SkNew<CSkDataStore_Disk>();
        EXPECT_TRUE(m_store->Open(m_engine.Folder().Path("world.db"), true));
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        EXPECT_TRUE(source->Open(*m_store));
        return source;
    }

    /// Asks until the worker has answered, as the terrain does from frame to frame.
    CSkOptimalTerrain_Chunk* Wait(CSkOptimalTerrain_DataSource_DS& source, int x, int z)
    {
        CSkOptimalTerrain_Chunk* chunk = nullptr;
        EXPECT_TRUE(m_engine.PumpUntil([&] {
            source.CollectLoadedChunks();
            chunk = source.RequestChunk(x, z, SkChunkRequest::Display);
            return chunk || source.IsChunkMissing(SkGrid_MakeKey(x, z));
        }));
        return chunk;
    }

    static void Chunks(sample::WorldWriter& world, int side)
    {
        world.WriteChunks({.height = Slope}, {.countX = side, .countZ = side, .dimension = 8, .spacing = 4}, 4);
    }

    RunningEngine m_engine;
    SkRef<CSkDataStore_Disk> m_store;
};

TEST_F(StoreDataSourceTest, AnEmptyStoreIsAnEmptyWorld)
{
    const auto source = Open([](sample::WorldWriter&) {});
    EXPECT_EQ(source->GetChunkCountX(), 0);
    EXPECT_EQ(source->GetBackdropCountZ(), 0);
    const CSkAABB world = source->GetWorldBounds();
    EXPECT_EQ(world.Size().x, 0.0f);
    EXPECT_EQ(world.Size().z, 0.0f);
    EXPECT_EQ(source->GetNumWaterBodies(), 0);
    EXPECT_EQ(source->GetTextureList()->GetCount(), CSkTextureList::kWorldEntryCount);
}

TEST_F(StoreDataSourceTest, ReadsItsHeadersAndBounds)
{
    const auto source = Open([](sample::WorldWriter& world) {
        world.Put(SkTerrainTable::kHeader, BytesOf(std::int32_t{0}),
                  std::vector<std::uint8_t>{0, 0, 200, 66, 0, 0, 0,  0, 0, 0, 72, 67, 8,   0,  0, 0, 3, 0,
                                            0, 0, 2,   0,  0, 0, 99, 0, 0, 0, 0,  0,  128, 64, 0, 0, 0, 0});
    });
    EXPECT_EQ(source->GetChunkDimension(), 8);
    EXPECT_EQ(source->GetChunkCountX(), 3);
    EXPECT_EQ(source->GetChunkCountZ(), 2);
    EXPECT_EQ(source->GetReservedHeaderValue(), 99);
    EXPECT_EQ(source->GetGridSpacing(), 4.0f);
    const CSkAABB box = source->GetChunkBounds(2, 1);
    EXPECT_EQ(box.min, CSkVector3(100 + 64, -20000, 200 + 32));
    EXPECT_EQ(box.max, CSkVector3(100 + 96, 20000, 200 + 64));

    const LogCapture log;
    const auto damaged = Open([](sample::WorldWriter& world) {
        SkChunkGridHeader header;
        header.dimension = 8;
        header.countX = header.countZ = 60000;
        header.spacing = 1;
        world.Put(SkTerrainTable::kHeader, BytesOf(std::int32_t{0}), BytesOf(header));
    });
    EXPECT_EQ(damaged->GetChunkCountX(), 0) << "a grid that no one could walk is damage";
    EXPECT_TRUE(log.Contains("chunk grid is damaged"));
}

TEST_F(StoreDataSourceTest, AsksForAMissingChunkOnce)
{
    const auto source = Open([](sample::WorldWriter& world) { Chunks(world, 2); });
    EXPECT_EQ(source->RequestChunk(5, 5, SkChunkRequest::Display), nullptr);
    EXPECT_EQ(source->RequestChunk(5, 5, SkChunkRequest::Display), nullptr);
    EXPECT_EQ(Wait(*source, 5, 5), nullptr);
    EXPECT_TRUE(source->IsChunkMissing(SkGrid_MakeKey(5, 5)));

    CSkOptimalTerrain_Chunk* chunk = Wait(*source, 1, 0);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetKey(), SkGrid_MakeKey(1, 0));
    EXPECT_EQ(chunk->GetOption(SkEntityOption::Reflection), 3);
    EXPECT_GT(source->GetMemoryFootprint(), 0);
}

TEST_F(StoreDataSourceTest, KeepsAChunkWhileEachIterationAsksForIt)
{
    const auto source = Open([](sample::WorldWriter& world) { Chunks(world, 2); });
    source->AdvanceIteration();
    SkRef<CSkOptimalTerrain_Chunk> chunk = Wait(*source, 0, 1);
    ASSERT_NE(chunk, nullptr);
    ASSERT_NE(Wait(*source, 1, 1), nullptr);

    // Both were asked for in iteration 1; only (1, 1) in iteration 2.
    source->AdvanceIteration();
    source->CollectLoadedChunks();
    EXPECT_NE(source->RequestChunk(1, 1, SkChunkRequest::Display), nullptr);
    source->AdvanceIteration();
    source->CollectLoadedChunks();
    EXPECT_NE(source->RequestChunk(1, 1, SkChunkRequest::Display), nullptr);
    EXPECT_EQ(source->RequestChunk(0, 1, SkChunkRequest::Display), nullptr) << "not asked for in the last iteration";
}

TEST_F(StoreDataSourceTest, KeepsTheBackdropsUsedLast)
{
    const auto source = Open([](sample::WorldWriter& world) {
        world.WriteBackdrops({.height = Slope}, {.countX = 13, .countZ = 10, .dimension = 2, .spacing = 8}, 1);
    });
    const auto load = [&](int x, int z) {
        CSkWorld_Backdrop* backdrop = nullptr;
        EXPECT_TRUE(m_engine.PumpUntil([&] {
            source->CollectLoadedChunks();
            backdrop = source->RequestBackdrop(x, z);
            return backdrop != nullptr;
        }));
        return backdrop;
    };
    for (int i = 0; i < 128; ++i)
        load(i / 10, i % 10);
    load(0, 0); // the oldest is used again
    load(12, 8);
    load(12, 9);
    source->CollectLoadedChunks();
    EXPECT_NE(source->RequestBackdrop(0, 0), nullptr);
    EXPECT_EQ(source->RequestBackdrop(0, 1), nullptr) << "the least recently used";
    EXPECT_EQ(source->RequestBackdrop(0, 2), nullptr);
    EXPECT_NE(source->RequestBackdrop(0, 3), nullptr);
}

} // namespace
