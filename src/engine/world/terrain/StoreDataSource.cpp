#include "engine/world/terrain/StoreDataSource.h"

#include "engine/collision/MeshStructures.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/Worker.h"
#include "engine/core/ZlibDecompressor.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/resources/Mesh.h"
#include "engine/world/GridKey.h"
#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "engine/world/terrain/TextureList.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "platform/os/DebugOutput.h"

namespace {

constexpr std::int32_t kHeaderKey = 0;
constexpr std::size_t kChunkBuckets = 1024;
constexpr std::size_t kBackdropBuckets = 256;
constexpr float kLowestY = -20000.0f;
constexpr float kBoxHeight = 40000.0f;
constexpr float kLayoutDepth = 100000.0f;
constexpr std::int32_t kMaxGridSide = 65536;
/// More squares than this are damage: a world of them could never be enumerated.
constexpr std::int64_t kMaxSquares = std::int64_t{1} << 20;
constexpr std::int32_t kReflectionLevel = 3;

int FindTable(const CSkDataStore_Disk& store, std::string_view name)
{
    return store.FindTable(name);
}

/// The record under key 0, as one struct. Fields that the record lacks stay zero.
template <class Header>
Header ReadHeader(CSkDataStore_Disk& store, std::string_view table)
{
    Header header;
    const int index = FindTable(store, table);
    std::unique_ptr<CSkMemoryStream> record = index >= 0 ? store.Retrieve(index, BytesOf(kHeaderKey)) : nullptr;
    if (!record)
        return header;
    SkChunkReader in(*record);
    const auto read = in.Read<Header>();
    if (in.Ok())
        header = read;
    else
        platform::DebugPrint("[TERRAIN] The world's %.*s is cut short", static_cast<int>(table.size()), table.data());
    return header;
}

bool IsPlausibleGrid(std::int32_t dimension, float spacing, std::int32_t countX, std::int32_t countZ)
{
    return dimension > 0 && spacing > 0.0f && countX >= 0 && countZ >= 0 && countX <= kMaxGridSide &&
           countZ <= kMaxGridSide && std::int64_t{countX} * countZ <= kMaxSquares;
}

CSkAABB SquareBounds(const CSkVector3& origin, std::int32_t dimension, float spacing, std::int32_t x, std::int32_t z)
{
    const float size = static_cast<float>(dimension) * spacing;
    const CSkVector3 min(origin.x + static_cast<float>(x) * size, kLowestY, origin.z + static_cast<float>(z) * size);
    return {min, min + CSkVector3(size, kBoxHeight, size)};
}

} // namespace

/// What the worker keeps from one record to the next. Its shared pieces are guarded by the data source's lock.
class CSkOptimalTerrain_DataSource_DS::Loader {
public:
    CSkZlibDecompressor decompressor;
    CSkMemoryStream inflated;
    SkRef<ISkMeshTopology> chunkTopology;
    SkRef<ISkMeshTopology> backdropTopology;
    SkRef<CSkCollisionStructure_PackedGrid> collisionLayout;
};

CSkOptimalTerrain_DataSource_DS::CSkOptimalTerrain_DataSource_DS()
    : m_chunks(kChunkBuckets), m_backdrops(kBackdropBuckets, kMaxCachedBackdrops), m_loader(std::make_unique<Loader>())
{
    SkThread_RegisterJob(GetGUID(), [this] { LoadJob(); });
}

CSkOptimalTerrain_DataSource_DS::~CSkOptimalTerrain_DataSource_DS()
{
    // No pass may run while the caches go.
    SkThread_UnregisterJob(GetGUID());
    m_chunks.ClearAndFree();
    while (m_backdrops.Evict()) {
    }
    while (m_chunkQueue.TryCollectResult()) {
    }
    while (m_backdropQueue.TryCollectResult()) {
    }
}

bool CSkOptimalTerrain_DataSource_DS::Open(CSkDataStore_Disk& store)
{
    const std::scoped_lock lock(m_loaderLock);
    m_store = &store;
    m_chunkGrid = ReadHeader<SkChunkGridHeader>(store, SkTerrainTable::kHeader);
    m_backdropGrid = ReadHeader<SkBackdropGridHeader>(store, SkTerrainTable::kBackdropHeader);
    if (!IsPlausibleGrid(m_chunkGrid.dimension, m_chunkGrid.spacing, m_chunkGrid.countX, m_chunkGrid.countZ)) {
        if (m_chunkGrid.countX != 0 || m_chunkGrid.countZ != 0)
            platform::DebugPrint("[TERRAIN] The world's chunk grid is damaged");
        m_chunkGrid = {};
    }
    if (!IsPlausibleGrid(m_backdropGrid.dimension, m_backdropGrid.spacing, m_backdropGrid.countX,
                         m_backdropGrid.countZ)) {
        if (m_backdropGrid.countX != 0 || m_backdropGrid.countZ != 0)
            platform::DebugPrint("[TERRAIN] The world's backdrop grid is damaged");
        m_backdropGrid = {};
    }
    m_chunkTable = FindTable(store, SkTerrainTable::kChunks);
    m_backdropTable = FindTable(store, SkTerrainTable::kBackdrops);
    m_waterTable = FindTable(store, SkTerrainTable::kWaterBodies);

    m_textureList = SkNew<CSkTextureList>();
    m_textureList->SetAsynchronous(true);
    m_textureList->SetAutomaticRelease(true);
    for (std::size_t entry = 0; entry < CSkTextureList::kWorldEntryCount; ++entry)
        m_textureList->AddEntry({});
    if (!m_geometryOnly)
        m_textureList->LoadFromStore(store);
    return true;
}

std::int64_t CSkOptimalTerrain_DataSource_DS::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = 0;
    m_chunks.ForAllElements([&](std::int32_t, const CachedChunk& cached) {
        bytes += SkFootprintOf(cached.chunk.Get(), visited);
        return true;
    });
    m_backdrops.ForAllElements([&](std::int32_t, const SkRef<CSkWorld_Backdrop>& backdrop) {
        bytes += SkFootprintOf(backdrop.Get(), visited);
        return true;
    });
    return bytes;
}

CSkOptimalTerrain_Chunk* CSkOptimalTerrain_DataSource_DS::RequestChunk(std::int32_t x, std::int32_t z, SkChunkRequest)
{
    const std::int32_t key = SkGrid_MakeKey(x, z);
    if (CachedChunk* cached = m_chunks.Find(key)) {
        cached->lastIteration = m_iteration;
        return cached->chunk.Get();
    }
    if (!m_chunkQueue.IsMissing(key))
        m_chunkQueue.Request(key);
    return nullptr;
}

CSkWorld_Backdrop* CSkOptimalTerrain_DataSource_DS::RequestBackdrop(std::int32_t x, std::int32_t z)
{
    const std::int32_t key = SkGrid_MakeKey(x, z);
    if (SkRef<CSkWorld_Backdrop>* backdrop = m_backdrops.Find(key))
        return backdrop->Get();
    if (!m_backdropQueue.IsMissing(key))
        m_backdropQueue.Request(key);
    return nullptr;
}

void CSkOptimalTerrain_DataSource_DS::CancelRequests()
{
    m_chunkQueue.CancelRequests();
    m_backdropQueue.CancelRequests();
}

void CSkOptimalTerrain_DataSource_DS::CollectLoadedChunks()
{
    while (auto result = m_chunkQueue.TryCollectResult()) {
        // A copy that was asked for again while the first was still on its way is dropped.
        if (!m_chunks.Contains(result->key))
            m_chunks.Add(result->key, {std::move(result->object), m_iteration});
    }
    while (auto result = m_backdropQueue.TryCollectResult()) {
        if (m_backdrops.Contains(result->key))
            continue;
        while (m_backdrops.IsFull() && m_backdrops.Evict()) {
        }
        m_backdrops.Add(result->key, std::move(result->object));
    }
    PurgeStaleChunks();
}

void CSkOptimalTerrain_DataSource_DS::PurgeStaleChunks()
{
    m_staleKeys.clear();
    m_chunks.ForAllElements([this](std::int32_t key, const CachedChunk& cached) {
        if (m_iteration - cached.lastIteration > 1)
            m_staleKeys.push_back(key);
        return true;
    });
    for (const std::int32_t key : m_staleKeys)
        m_chunks.Remove(key);
}

std::int32_t CSkOptimalTerrain_DataSource_DS::GetNumWaterBodies() const
{
    return m_store && m_waterTable >= 0 ? m_store->GetRecordCount(m_waterTable) : 0;
}

SkRef<CSkWorld_WaterBodyDescriptor> CSkOptimalTerrain_DataSource_DS::GetWaterBody(std::int32_t index)
{
    if (!m_store || m_waterTable < 0)
        return nullptr;
    std::unique_ptr<CSkMemoryStream> record = m_store->RetrieveByIndex(m_waterTable, index);
    if (!record)
        return nullptr;
    auto body = SkNew<CSkWorld_WaterBodyDescriptor>();
    if (!body->SerializeFrom(*record)) {
        platform::DebugPrint("[TERRAIN] Water body %d is damaged", index);
        return nullptr;
    }
    return body;
}

CSkAABB CSkOptimalTerrain_DataSource_DS::GetChunkBounds(std::int32_t x, std::int32_t z) const
{
    return SquareBounds(m_chunkGrid.origin, m_chunkGrid.dimension, m_chunkGrid.spacing, x, z);
}

CSkAABB CSkOptimalTerrain_DataSource_DS::GetBackdropBounds(std::int32_t x, std::int32_t z) const
{
    return SquareBounds(m_backdropGrid.origin, m_backdropGrid.dimension, m_backdropGrid.spacing, x, z);
}

CSkAABB CSkOptimalTerrain_DataSource_DS::GetWorldBounds() const
{
    const float size = static_cast<float>(m_backdropGrid.dimension) * m_backdropGrid.spacing;
    const CSkVector3 min(m_backdropGrid.origin.x, kLowestY, m_backdropGrid.origin.z);
    return {min,
            {min.x + static_cast<float>(m_backdropGrid.countX) * size, -kLowestY,
             min.z + static_cast<float>(m_backdropGrid.countZ) * size}};
}

// The worker's side

void CSkOptimalTerrain_DataSource_DS::LoadJob()
{
    m_chunkQueue.ServeOne([this](std::int32_t key) -> SkRef<CSkOptimalTerrain_Chunk> {
        const std::scoped_lock lock(m_loaderLock);
        if (!m_store)
            return nullptr;
        std::unique_ptr<CSkMemoryStream> record =
            m_chunkTable >= 0 ? m_store->Retrieve(m_chunkTable, BytesOf(key)) : nullptr;
        if (!record)
            return nullptr;
        Loader& loader = *m_loader;
        auto chunk = SkNew<CSkOptimalTerrain_Chunk>();
        const SkChunkReadMode mode = m_geometryOnly ? SkChunkReadMode::GeometryOnly : SkChunkReadMode::Full;
        // A chunk of another dimension than the world's would not fill its square, nor fit the shared collision grid.
        if (!loader.decompressor.DecompressRecord(*record, record->GetRemaining(), loader.inflated) ||
            !chunk->ReadStream(loader.inflated, mode, loader.chunkTopology.Get()) ||
            chunk->GetDimension() != m_chunkGrid.dimension) {
            platform::DebugPrint("[TERRAIN] Chunk %d, %d is damaged", SkGrid_KeyX(key), SkGrid_KeyZ(key));
            return nullptr;
        }
        if (!loader.chunkTopology && !chunk->HasHoles())
            loader.chunkTopology = chunk->GetMesh(0).mesh->GetTopology();
        chunk->SetOption(SkEntityOption::Reflection, kReflectionLevel);
        chunk->SetKey(key);
        if (!loader.collisionLayout) {
            const CSkAABB bounds = GetChunkBounds(0, 0);
            const CSkVector3 size = bounds.Size();
            loader.collisionLayout = SkNew<CSkCollisionStructure_PackedGrid>();
            loader.collisionLayout->BuildGrid({{0.0f, -kLayoutDepth, 0.0f}, {size.x, kLayoutDepth, size.z}},
                                              chunk->GetDimension(), chunk->GetDimension());
        }
        chunk->SetCollisionLayout(loader.collisionLayout.Get());
        return chunk;
    });
    m_backdropQueue.ServeOne([this](std::int32_t key) -> SkRef<CSkWorld_Backdrop> {
        const std::scoped_lock lock(m_loaderLock);
        if (!m_store)
            return nullptr;
        std::unique_ptr<CSkMemoryStream> record =
            m_backdropTable >= 0 ? m_store->Retrieve(m_backdropTable, BytesOf(key)) : nullptr;
        if (!record)
            return nullptr;
        Loader& loader = *m_loader;
        auto backdrop = SkNew<CSkWorld_Backdrop>();
        if (!loader.decompressor.DecompressRecord(*record, record->GetRemaining(), loader.inflated) ||
            !backdrop->Read(loader.inflated, loader.backdropTopology.Get())) {
            platform::DebugPrint("[TERRAIN] Backdrop %d, %d is damaged", SkGrid_KeyX(key), SkGrid_KeyZ(key));
            return nullptr;
        }
        if (!loader.backdropTopology)
            loader.backdropTopology = backdrop->GetMesh(0).mesh->GetTopology();
        return backdrop;
    });
}
