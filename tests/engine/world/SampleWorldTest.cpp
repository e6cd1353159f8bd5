#include "engine/core/MemoryStream.h"
#include "engine/core/ZlibDecompressor.h"
#include "engine/files/Compression.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/GridKey.h"
#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/SplatIDMap.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "engine/world/terrain/TerrainTables.h"
#include "engine/world/water/Water.h"
#include "sample/world/SampleZone.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

/// The sample zone, written once for all the tests here.
class SampleWorldTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        s_zone = new sample::SampleZone;
        sample::WriteSampleWorld(s_folder->Path("zone.db"), *s_zone);
    }

    static void TearDownTestSuite()
    {
        delete s_zone;
        delete s_folder;
    }

    /// A record of a deflated table, inflated.
    static std::unique_ptr<CSkMemoryStream> Inflated(std::string_view table, std::int32_t key)
    {
        const auto store = SkNew<CSkDataStore_Disk>();
        EXPECT_TRUE(store->Open(s_folder->Path("zone.db"), true));
        std::unique_ptr<CSkMemoryStream> record = store->Retrieve(store->FindTable(table), BytesOf(key));
        EXPECT_NE(record, nullptr);
        auto inflated = std::make_unique<CSkMemoryStream>();
        if (record) {
            EXPECT_TRUE(CSkZlibDecompressor().DecompressRecord(*record, record->GetRemaining(), *inflated));
        }
        inflated->Seek(0, SkSeekOrigin::Begin);
        return inflated;
    }

    static inline TempFolder* s_folder = nullptr;
    static inline sample::SampleZone* s_zone = nullptr;
};

TEST_F(SampleWorldTest, ChunksHoldTheGroundOfTheZone)
{
    const sample::GroundGrid& grid = s_zone->GetChunkGrid();
    EXPECT_GE(grid.countX, 12);
    EXPECT_GE(grid.countZ, 12);

    // One chunk in the hills and one under the lake.
    const CSkVector3 lake = s_zone->GetLakeCenter();
    const int lakeX = static_cast<int>(lake.x / grid.PieceSize());
    const int lakeZ = static_cast<int>(lake.z / grid.PieceSize());
    for (const auto& [x, z] : {std::pair{1, 2}, std::pair{lakeX, lakeZ}}) {
        const std::unique_ptr<CSkMemoryStream> stream = Inflated(SkTerrainTable::kChunks, SkGrid_MakeKey(x, z));
        const auto chunk = SkNew<CSkOptimalTerrain_Chunk>();
        ASSERT_TRUE(chunk->ReadStream(*stream, SkChunkReadMode::Full));
        EXPECT_EQ(stream->GetRemaining(), 0u);
        EXPECT_FALSE(chunk->HasHoles());
        EXPECT_EQ(chunk->GetLevelCount(), 5);

        const CSkAABB& box = chunk->GetBoundingBox();
        EXPECT_FLOAT_EQ(box.min.x, static_cast<float>(x) * grid.PieceSize());
        EXPECT_FLOAT_EQ(box.min.z, static_cast<float>(z) * grid.PieceSize());
        // The box leaves room for the skirts below the lowest point.
        const float corner = s_zone->GroundHeight(box.min.x, box.min.z);
        EXPECT_LT(box.min.y, corner - 1.0f);
        EXPECT_GT(box.max.y, corner);

        ASSERT_NE(chunk->GetSplatIDMap(), nullptr);
        EXPECT_GE(chunk->GetSplatIDMap()->GetLayerCount(), 1u);
        const bool wet = x == lakeX && z == lakeZ;
        EXPECT_EQ(chunk->GetWaterSurfaces().size(), wet ? 1u : 0u);
        if (wet) {
            EXPECT_EQ(chunk->GetWaterSurfaces()[0]->GetBodyGUID(), s_zone->GetLakeBody());
        }
    }
}

TEST_F(SampleWorldTest, TheZoneHasHillsALakeAndSeveralGrounds)
{
    const CSkAABB bounds = s_zone->GetBounds();
    float lowest = 1e9f;
    float highest = -1e9f;
    std::array<float, sample::SampleZone::kLayerCount> cover{};
    for (float x = bounds.min.x; x < bounds.max.x; x += 97.0f) {
        for (float z = bounds.min.z; z < bounds.max.z; z += 97.0f) {
            lowest = std::min(lowest, s_zone->GroundHeight(x, z));
            highest = std::max(highest, s_zone->GroundHeight(x, z));
            const sample::SplatWeights weights = s_zone->GroundCover(x, z);
            for (std::size_t layer = 0; layer < cover.size(); ++layer)
                cover[layer] += weights[layer];
        }
    }
    EXPECT_LT(lowest, s_zone->GetLakeLevel());
    EXPECT_GT(highest - lowest, 200.0f);
    for (const float share : cover)
        EXPECT_GT(share, 1.0f);
    EXPECT_TRUE(s_zone->IsUnderWater(s_zone->GetLakeCenter().x, s_zone->GetLakeCenter().z));
    EXPECT_FALSE(s_zone->IsUnderWater(bounds.min.x + 100.0f, bounds.min.z + 100.0f));
}

TEST_F(SampleWorldTest, BackdropsHaveTwoLevelsAndCoverTheChunks)
{
    const sample::GroundGrid& grid = s_zone->GetBackdropGrid();
    const std::unique_ptr<CSkMemoryStream> stream = Inflated(SkTerrainTable::kBackdrops, SkGrid_MakeKey(1, 1));
    const auto backdrop = SkNew<CSkWorld_Backdrop>();
    ASSERT_TRUE(backdrop->SerializeFrom(*stream));
    EXPECT_EQ(backdrop->GetLevelCount(), 2);
    EXPECT_EQ(backdrop->GetKey(), SkGrid_MakeKey(1, 1));
    const float x = grid.originX + grid.PieceSize();
    const float z = grid.originZ + grid.PieceSize();
    EXPECT_FLOAT_EQ(backdrop->GetExtent().min.x, x);
    EXPECT_LE(backdrop->GetExtent().min.y, s_zone->GroundHeight(x, z));

    const CSkAABB chunks = s_zone->GetBounds();
    EXPECT_LE(grid.originX, chunks.min.x);
    EXPECT_GE(grid.originX + grid.PieceSize() * static_cast<float>(grid.countX), chunks.max.x);
}

} // namespace
