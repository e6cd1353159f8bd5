#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/core/LRUQueue.h"
#include "engine/math/AABB.h"
#include "engine/world/LoadQueue.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CSkDataStore_Base;
class CSkEntity;
class CSkWorld_ChunkTree;
class CSkWorld_EntityDescriptor;
class CSkWorld_ObjectCell;

/// The world's placed objects as the store holds them: a grid of cells that list the objects' keys, a cache of the
/// objects' records, and a cache of the models made for them. The engine's worker reads cells and records; everything
/// else is the main thread's, which never waits for the worker while loading is asynchronous.
class CSkWorld_ObjectContainer final : public ISkObject {
public:
    SK_CLASS(CSkWorld_ObjectContainer, ISkObject);

    static constexpr std::string_view kCellTable = "worldObjectContainer_Cells";
    static constexpr std::string_view kObjectTable = "worldEntityContainer_EntityDescriptor";
    /// Placed in the stead of a model that cannot be loaded.
    static constexpr std::string_view kMissingModel = "model\\element\\common\\prop\\missingbox\\missingbox.ros";
    /// An int property of a placed model: 0 keeps it out of distance culling.
    static constexpr std::string_view kVisibilityProperty = "vizCon:enable";

    static constexpr std::size_t kMaxCachedRecords = 8192;
    static constexpr std::size_t kMaxCollectedRecords = 5000;
    static constexpr std::uint32_t kEntityCheckIntervalMs = 15000;
    static constexpr std::uint32_t kEntityIdleLimitMs = 5000;

    /// A square grid of cells of that side over the box, whose first cell lies at its minimum corner.
    CSkWorld_ObjectContainer(const CSkAABB& worldBox, float cellSize);

    /// Keeps the store. A store without the tables holds no objects; a read-only one does not get them.
    bool AttachDataStore(CSkDataStore_Base& store);
    /// Without it a cell or a record is read at once, on the calling thread.
    void SetAsyncLoading(bool asynchronous) { m_asynchronous = asynchronous; }
    bool IsAsyncLoading() const { return m_asynchronous; }

    // An enumeration: BeginEnumeration, then every frame ProcessCellQueue and NextGUID until it answers null.
    /// Queues the cells that the box touches, and forgets what the previous enumeration had collected.
    void BeginEnumeration(const CSkAABB& box);
    /// Takes the queued cells that are there and collects their objects. A cell that is not yet there stays queued.
    void ProcessCellQueue();
    /// The next object collected by this enumeration, once each; null when there is none for now.
    CSkGUID NextGUID();
    /// Cells still queued, and how many there were when the enumeration began.
    std::size_t GetQueuedCellCount() const { return m_cellQueue.size(); }
    std::size_t GetEnumeratedCellCount() const { return m_enumeratedCells; }

    /// Borrowed. A cell that the store lacks, or cannot read, is made up empty. Null while it is loading.
    CSkWorld_ObjectCell* GetCell(std::int32_t key);
    /// Borrowed from the record cache until the next call. Null with `pending` while it is loading, and null without
    /// it for one that the store lacks or cannot read.
    ISkObject* GetDescriptor(const CSkGUID& id, bool& pending);
    /// The model of a descriptor, placed; borrowed from the model cache. Null as GetDescriptor, and null for good when
    /// neither it nor the missing box can be loaded, or when the object is not a descriptor.
    CSkEntity* InstantiateObject(const CSkGUID& id, bool& pending);

    /// The object, or null when it belongs to a world event of its own that is not active.
    ISkObject* FilterBySpecialEvent(ISkObject* object, const CSkGUID& id);
    /// The active world events, joined by ";". Empty for none.
    void SetWorldEventSet(std::string_view events);

    /// The collected objects of that type that are there, borrowed.
    void EnumerateOfType(const SkType& type, std::vector<ISkObject*>& found);
    /// The same, without those of inactive world events.
    void EnumerateVisibleOfType(const SkType& type, std::vector<ISkObject*>& found);
    /// Every object of that type in the store, read anew.
    void EnumerateAllOfType(const SkType& type, std::vector<SkRef<ISkObject>>& found);

    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    struct CachedEntity {
        std::uint32_t idleMs = 0;
        SkRef<CSkEntity> entity; ///< Null for a model that could not be loaded, which stays so.
    };

    ~CSkWorld_ObjectContainer() override;

    CSkAABB CellBox(std::int32_t key) const;
    CSkWorld_ObjectCell& MakeEmptyCell(std::int32_t key);
    void CollectCells();
    void CollectRecords();
    void CacheRecord(const CSkGUID& id, SkRef<ISkObject> object);
    void ExpireEntityCache();
    CSkEntity* Place(const CSkGUID& id, SkRef<CSkEntity> entity, CSkWorld_EntityDescriptor& descriptor,
                     bool setVisibility);

    // For the worker, and for a synchronous load on the main thread.
    void LoadJob();
    SkRef<ISkObject> ReadCell(std::int32_t key);
    SkRef<ISkObject> ReadRecord(const CSkGUID& id);

    CSkAABB m_worldBox;
    float m_cellSize;
    SkRef<CSkWorld_ChunkTree> m_cellTree;
    std::unordered_map<std::int32_t, SkRef<CSkWorld_ObjectCell>> m_cells;

    std::size_t m_enumeratedCells = 0;
    std::deque<std::int32_t> m_cellQueue;
    std::vector<CSkWorld_ObjectCell*> m_visibleCells;
    std::vector<CSkGUID> m_collected;
    std::unordered_set<CSkGUID> m_collectedSet;
    std::size_t m_handedOut = 0;

    std::vector<std::string> m_events;
    std::unordered_set<CSkGUID> m_hidden;

    CSkLRUQueue<CSkGUID, SkRef<ISkObject>> m_records{16384, kMaxCachedRecords};
    std::unordered_map<CSkGUID, CachedEntity> m_entities;
    std::vector<CSkGUID> m_expired;
    bool m_asynchronous = false;
    std::uint32_t m_lastCheckMs;

    // Shared with the worker.
    CSkWorld_LoadQueue<std::int32_t> m_cellLoads;
    CSkWorld_LoadQueue<CSkGUID> m_recordLoads;
    mutable CSkThread_CriticalSection m_storeLock;
    SkRef<CSkDataStore_Base> m_store;
    int m_cellTable = -1;
    int m_objectTable = -1;
    bool m_hasJob = false;
};
