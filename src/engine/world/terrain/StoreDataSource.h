#pragma once

#include "engine/core/LRUQueue.h"
#include "engine/world/LoadQueue.h"
#include "engine/world/terrain/TerrainDataSource.h"
#include "engine/world/terrain/TerrainTables.h"

/// The data source over a world store. The engine's worker reads one chunk and one backdrop for it in each pass.
class CSkOptimalTerrain_DataSource_DS final : public ISkOptimalTerrain_DataSource {
public:
    SK_CLASS(CSkOptimalTerrain_DataSource_DS, ISkOptimalTerrain_DataSource);

    static constexpr std::size_t kMaxCachedBackdrops = 128;

    CSkOptimalTerrain_DataSource_DS();

    /// Reads the headers and the texture list. Always true: a store without them is an empty world.
    bool Open(CSkDataStore_Disk& store);

    /// That of the cached chunks and backdrops.
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    std::int32_t AdvanceIteration() override { return ++m_iteration; }
    void CollectLoadedChunks() override;
    void SetGeometryOnly(bool geometryOnly) override { m_geometryOnly = geometryOnly; }

    CSkOptimalTerrain_Chunk* RequestChunk(std::int32_t x, std::int32_t z, SkChunkRequest reason) override;
    CSkWorld_Backdrop* RequestBackdrop(std::int32_t x, std::int32_t z) override;
    bool IsChunkMissing(std::int32_t key) const override { return m_chunkQueue.IsMissing(key); }
    bool IsBackdropMissing(std::int32_t key) const override { return m_backdropQueue.IsMissing(key); }
    void CancelRequests() override;

    CSkDataStore_Disk* GetStore() const override { return m_store.Get(); }
    CSkTextureList* GetTextureList() const override { return m_textureList.Get(); }
    std::int32_t GetNumWaterBodies() const override;
    SkRef<CSkWorld_WaterBodyDescriptor> GetWaterBody(std::int32_t index) override;

    std::int32_t GetChunkDimension() const override { return m_chunkGrid.dimension; }
    std::int32_t GetChunkCountX() const override { return m_chunkGrid.countX; }
    std::int32_t GetChunkCountZ() const override { return m_chunkGrid.countZ; }
    std::int32_t GetReservedHeaderValue() const override { return m_chunkGrid.reserved; }
    float GetGridSpacing() const override { return m_chunkGrid.spacing; }
    CSkAABB GetChunkBounds(std::int32_t x, std::int32_t z) const override;

    std::int32_t GetBackdropCountX() const override { return m_backdropGrid.countX; }
    std::int32_t GetBackdropCountZ() const override { return m_backdropGrid.countZ; }
    CSkAABB GetBackdropBounds(std::int32_t x, std::int32_t z) const override;
    CSkAABB GetWorldBounds() const override;

private:
    class Loader;

    struct CachedChunk {
        SkRef<CSkOptimalTerrain_Chunk> chunk;
        std::int32_t lastIteration = 0;
    };

    ~CSkOptimalTerrain_DataSource_DS() override;

    void LoadJob();
    void PurgeStaleChunks();

    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkTextureList> m_textureList;
    SkChunkGridHeader m_chunkGrid;
    SkBackdropGridHeader m_backdropGrid;
    int m_chunkTable = -1;    ///< Read by the worker, under the loader's lock.
    int m_backdropTable = -1; ///< The same.
    int m_waterTable = -1;

    std::int32_t m_iteration = 0;
    CSkHashMap<std::int32_t, CachedChunk> m_chunks;
    CSkLRUQueue<std::int32_t, SkRef<CSkWorld_Backdrop>> m_backdrops;
    std::vector<std::int32_t> m_staleKeys;

    // Shared with the worker.
    std::atomic<bool> m_geometryOnly = false;
    CSkWorld_LoadQueue<std::int32_t, CSkOptimalTerrain_Chunk> m_chunkQueue;
    CSkWorld_LoadQueue<std::int32_t, CSkWorld_Backdrop> m_backdropQueue;
    CSkThread_CriticalSection m_loaderLock; ///< Of the main thread's operations only Open takes it.
    std::unique_ptr<Loader> m_loader;
};
