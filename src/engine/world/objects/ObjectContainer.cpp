#include "engine/world/objects/ObjectContainer.h"

#include "engine/core/ObjectFactory.h"
#include "engine/core/Worker.h"
#include "engine/files/DataStore.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Entity.h"
#include "engine/world/ChunkTree.h"
#include "engine/world/GridKey.h"
#include "engine/world/objects/EntityDescriptor.h"
#include "engine/world/objects/ObjectCell.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

#include <cmath>

namespace {

constexpr std::int32_t kCellLeafCapacity = 32;
constexpr std::int32_t kCellKeyLength = 4;
constexpr std::int32_t kObjectKeyLength = 16;
/// A grid larger than this on a side comes from a damaged header: the rest of the world is left out.
constexpr std::int32_t kMaxCellsPerSide = 1024;

std::int32_t CellCount(float extent, float cellSize)
{
    if (!(cellSize > 0.0f) || !(extent > 0.0f))
        return 0;
    return static_cast<std::int32_t>(std::min(std::ceil(extent / cellSize), static_cast<float>(kMaxCellsPerSide)));
}

ISkEngine_ResourceManager* Resources()
{
    return ISkEngine_ResourceManager::GetInstance();
}

SkRef<CSkEntity> LoadModel(std::string_view name)
{
    ISkEngine_ResourceManager* resources = Resources();
    return resources ? resources->InstantiateEntity(name) : nullptr;
}

} // namespace

CSkWorld_ObjectContainer::CSkWorld_ObjectContainer(const CSkAABB& worldBox, float cellSize)
    : m_worldBox(worldBox), m_cellSize(cellSize), m_cellTree(SkNew<CSkWorld_ChunkTree>()),
      m_lastCheckMs(platform::TickMs())
{
    m_cellTree->Initialize(worldBox, kCellLeafCapacity);
    const CSkVector3 size = worldBox.Size();
    const std::int32_t columns = CellCount(size.x, cellSize);
    const std::int32_t rows = CellCount(size.z, cellSize);
    for (std::int32_t x = 0; x < columns; ++x) {
        for (std::int32_t z = 0; z < rows; ++z)
            m_cellTree->InsertChunk(x, z, CellBox(SkGrid_MakeKey(x, z)));
    }
    m_hasJob = SkThread_RegisterJob(GetGUID(), [this] { LoadJob(); });
}

CSkWorld_ObjectContainer::~CSkWorld_ObjectContainer()
{
    if (m_hasJob)
        SkThread_UnregisterJob(GetGUID());
    while (m_cellLoads.TryCollectResult()) {
    }
    while (m_recordLoads.TryCollectResult()) {
    }
}

bool CSkWorld_ObjectContainer::AttachDataStore(CSkDataStore_Base& store)
{
    const std::scoped_lock lock(m_storeLock);
    m_store = &store;
    m_cellTable = store.CreateTable(kCellTable, kCellKeyLength);
    m_objectTable = store.CreateTable(kObjectTable, kObjectKeyLength);
    return true;
}

CSkAABB CSkWorld_ObjectContainer::CellBox(std::int32_t key) const
{
    const float x = static_cast<float>(SkGrid_KeyX(key));
    const float z = static_cast<float>(SkGrid_KeyZ(key));
    return {{m_worldBox.min.x + x * m_cellSize, m_worldBox.min.y, m_worldBox.min.z + z * m_cellSize},
            {m_worldBox.min.x + (x + 1.0f) * m_cellSize, m_worldBox.max.y, m_worldBox.min.z + (z + 1.0f) * m_cellSize}};
}

// Enumeration

void CSkWorld_ObjectContainer::BeginEnumeration(const CSkAABB& box)
{
    std::vector<std::int32_t> keys;
    m_cellTree->EnumerateInAABB(box, keys);
    m_cellQueue.insert(m_cellQueue.end(), keys.begin(), keys.end());
    m_enumeratedCells = m_cellQueue.size();
    m_visibleCells.clear();
    m_collected.clear();
    m_collectedSet.clear();
    m_handedOut = 0;
}

void CSkWorld_ObjectContainer::ProcessCellQueue()
{
    for (std::size_t remaining = m_cellQueue.size(); remaining > 0; --remaining) {
        const std::int32_t key = m_cellQueue.front();
        m_cellQueue.pop_front();
        CSkWorld_ObjectCell* cell = GetCell(key);
        if (!cell) {
            m_cellQueue.push_back(key);
            continue;
        }
        m_visibleCells.push_back(cell);
        for (const CSkGUID& id : cell->GetDescriptors()) {
            if (m_collectedSet.insert(id).second)
                m_collected.push_back(id);
        }
    }
    ExpireEntityCache();
}

CSkGUID CSkWorld_ObjectContainer::NextGUID()
{
    return m_handedOut < m_collected.size() ? m_collected[m_handedOut++] : CSkGUID::Null();
}

// Cells

void CSkWorld_ObjectContainer::CollectCells()
{
    while (std::optional result = m_cellLoads.TryCollectResult()) {
        if (auto cell = SkCast<CSkWorld_ObjectCell>(result->object))
            m_cells.try_emplace(result->key, std::move(cell));
    }
}

CSkWorld_ObjectCell& CSkWorld_ObjectContainer::MakeEmptyCell(std::int32_t key)
{
    auto cell = SkNew<CSkWorld_ObjectCell>();
    cell->SetKey(key);
    cell->SetBox(CellBox(key));
    cell->SetEmptyCell(true);
    return *m_cells.insert_or_assign(key, std::move(cell)).first->second;
}

CSkWorld_ObjectCell* CSkWorld_ObjectContainer::GetCell(std::int32_t key)
{
    CollectCells();
    if (const auto found = m_cells.find(key); found != m_cells.end())
        return found->second.Get();
    if (m_cellLoads.TakeMissing(key))
        return &MakeEmptyCell(key);
    if (m_asynchronous) {
        m_cellLoads.Request(key);
        return nullptr;
    }
    // Read here rather than waiting for the worker, which may not be running.
    if (auto cell = SkCast<CSkWorld_ObjectCell>(ReadCell(key)))
        return m_cells.insert_or_assign(key, std::move(cell)).first->second.Get();
    return &MakeEmptyCell(key);
}

// Records

void CSkWorld_ObjectContainer::CacheRecord(const CSkGUID& id, SkRef<ISkObject> object)
{
    if (m_records.Contains(id))
        return;
    while (m_records.IsFull() && m_records.Evict()) {
    }
    m_records.Add(id, std::move(object));
}

void CSkWorld_ObjectContainer::CollectRecords()
{
    for (std::size_t count = 0; count < kMaxCollectedRecords; ++count) {
        std::optional result = m_recordLoads.TryCollectResult();
        if (!result)
            break;
        // Under the key that it was asked for: an object of a class that streams no GUID has a new one.
        CacheRecord(result->key, std::move(result->object));
    }
}

ISkObject* CSkWorld_ObjectContainer::GetDescriptor(const CSkGUID& id, bool& pending)
{
    pending = false;
    if (SkRef<ISkObject>* cached = m_records.Find(id))
        return cached->Get();
    if (m_recordLoads.IsMissing(id))
        return nullptr;
    if (!m_asynchronous) {
        if (SkRef<ISkObject> object = ReadRecord(id)) {
            ISkObject* record = object.Get();
            CacheRecord(id, std::move(object));
            return record;
        }
        m_recordLoads.MarkMissing(id);
    } else {
        m_recordLoads.Request(id);
        pending = true;
    }
    CollectRecords();
    return nullptr;
}

// Models

CSkEntity* CSkWorld_ObjectContainer::Place(const CSkGUID& id, SkRef<CSkEntity> entity,
                                           CSkWorld_EntityDescriptor& descriptor, bool setVisibility)
{
    const CSkVector3& scale = descriptor.GetScale();
    entity->SetLocalTransform(std::max({scale.x, scale.y, scale.z}), descriptor.GetRotation(),
                              descriptor.GetTranslation());
    entity->InvalidateTransform(true);
    entity->Update(0.0f);
    if (setVisibility) {
        const bool alwaysVisible =
            descriptor.FindProperty<std::int32_t>(CSkWorld_EntityDescriptor::kAlwaysVisible).value_or(0) != 0;
        entity->SetProperty(kVisibilityProperty, SkPropertyValue(std::int32_t{alwaysVisible ? 0 : 1}));
    }
    CachedEntity& cached = m_entities[id];
    cached = {0, std::move(entity)};
    return cached.entity.Get();
}

CSkEntity* CSkWorld_ObjectContainer::InstantiateObject(const CSkGUID& id, bool& pending)
{
    pending = false;
    if (const auto found = m_entities.find(id); found != m_entities.end()) {
        found->second.idleMs = 0;
        return found->second.entity.Get();
    }
    ISkObject* object = GetDescriptor(id, pending);
    if (!object || object->GetClassType() != CSkWorld_EntityDescriptor::kType)
        return nullptr;
    auto& descriptor = static_cast<CSkWorld_EntityDescriptor&>(*object);

    if (m_asynchronous) {
        SkRef<CSkEntity> entity;
        if (ISkEngine_ResourceManager* resources = Resources();
            resources && resources->InstantiateEntityAsync(descriptor.GetResourceName(), entity)) {
            if (!entity) {
                pending = true;
                return nullptr;
            }
            return Place(id, std::move(entity), descriptor, true);
        }
        if (SkRef<CSkEntity> missing = LoadModel(kMissingModel))
            return Place(id, std::move(missing), descriptor, false);
    } else {
        if (SkRef<CSkEntity> entity = LoadModel(descriptor.GetResourceName()))
            return Place(id, std::move(entity), descriptor, true);
        if (SkRef<CSkEntity> missing = LoadModel(kMissingModel))
            return Place(id, std::move(missing), descriptor, true);
    }
    m_entities[id] = {};
    return nullptr;
}

void CSkWorld_ObjectContainer::ExpireEntityCache()
{
    const std::uint32_t now = platform::TickMs();
    const std::uint32_t elapsed = now - m_lastCheckMs;
    if (elapsed <= kEntityCheckIntervalMs)
        return;
    m_expired.clear();
    for (auto& [id, cached] : m_entities) {
        // Only while nothing but the cache holds it: one in the scene keeps its entry.
        if (!cached.entity || cached.entity->GetRefCount() != 1)
            continue;
        cached.idleMs += elapsed;
        if (cached.idleMs > kEntityIdleLimitMs)
            m_expired.push_back(id);
    }
    for (const CSkGUID& id : m_expired)
        m_entities.erase(id);
    m_lastCheckMs = now;
}

// World events

ISkObject* CSkWorld_ObjectContainer::FilterBySpecialEvent(ISkObject* object, const CSkGUID& id)
{
    if (m_hidden.contains(id))
        return nullptr;
    if (!object || m_events.empty())
        return object;
    SkPropertyValue value;
    if (!object->GetProperty(CSkWorld_EntityDescriptor::kSpecialEvent, value))
        return object;
    const char* event = value.TryGet<const char*>().value_or(nullptr);
    if (!event || !*event)
        return object;
    for (const std::string& active : m_events) {
        if (platform::EqualsIgnoreCase(active, event))
            return object;
    }
    m_hidden.insert(id);
    return nullptr;
}

void CSkWorld_ObjectContainer::SetWorldEventSet(std::string_view events)
{
    m_events.clear();
    m_hidden.clear();
    while (!events.empty()) {
        const std::size_t end = std::min(events.find(';'), events.size());
        if (end > 0)
            m_events.emplace_back(events.substr(0, end));
        events.remove_prefix(std::min(end + 1, events.size()));
    }
}

void CSkWorld_ObjectContainer::EnumerateOfType(const SkType& type, std::vector<ISkObject*>& found)
{
    for (const CSkGUID& id : m_collected) {
        bool pending = false;
        ISkObject* object = GetDescriptor(id, pending);
        if (object && SkType_IsKindOf(object->GetClassType(), type))
            found.push_back(object);
    }
}

void CSkWorld_ObjectContainer::EnumerateVisibleOfType(const SkType& type, std::vector<ISkObject*>& found)
{
    for (const CSkGUID& id : m_collected) {
        bool pending = false;
        ISkObject* object = FilterBySpecialEvent(GetDescriptor(id, pending), id);
        if (object && SkType_IsKindOf(object->GetClassType(), type))
            found.push_back(object);
    }
}

void CSkWorld_ObjectContainer::EnumerateAllOfType(const SkType& type, std::vector<SkRef<ISkObject>>& found)
{
    const std::scoped_lock lock(m_storeLock);
    if (!m_store)
        return;
    const int count = m_store->GetRecordCount(m_objectTable);
    for (int position = 0; position < count; ++position) {
        std::unique_ptr<CSkMemoryStream> record = m_store->RetrieveByIndex(m_objectTable, position);
        if (!record)
            continue;
        SkRef<ISkObject> object = CSkObjectFactory::GetInstance().CreateObjectFromStream(*record);
        if (object && SkType_IsKindOf(object->GetClassType(), type))
            found.push_back(std::move(object));
    }
}

// Loading

SkRef<ISkObject> CSkWorld_ObjectContainer::ReadCell(std::int32_t key)
{
    const std::scoped_lock lock(m_storeLock);
    if (!m_store)
        return nullptr;
    std::unique_ptr<CSkMemoryStream> record = m_store->Retrieve(m_cellTable, BytesOf(key));
    if (!record)
        return nullptr;
    SkRef<ISkObject> cell =
        SkCast<CSkWorld_ObjectCell>(CSkObjectFactory::GetInstance().CreateObjectFromStream(*record));
    if (!cell)
        platform::DebugPrint("[WORLD] Object cell %d, %d is damaged", SkGrid_KeyX(key), SkGrid_KeyZ(key));
    return cell;
}

SkRef<ISkObject> CSkWorld_ObjectContainer::ReadRecord(const CSkGUID& id)
{
    const std::scoped_lock lock(m_storeLock);
    if (!m_store)
        return nullptr;
    std::unique_ptr<CSkMemoryStream> record = m_store->Retrieve(m_objectTable, id.GetBytes());
    if (!record)
        return nullptr;
    SkRef<ISkObject> object = CSkObjectFactory::GetInstance().CreateObjectFromStream(*record);
    if (!object)
        platform::DebugPrint("[WORLD] Object %s is damaged", id.ToString().c_str());
    return object;
}

void CSkWorld_ObjectContainer::LoadJob()
{
    m_cellLoads.ServeOne([this](std::int32_t key) { return ReadCell(key); });
    m_recordLoads.ServeOne([this](const CSkGUID& id) { return ReadRecord(id); });
}

std::int64_t CSkWorld_ObjectContainer::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    m_records.ForAllElements([&](const CSkGUID&, const SkRef<ISkObject>& object) {
        bytes += SkFootprintOf(object.Get(), visited);
        return true;
    });
    for (const auto& [id, cached] : m_entities)
        bytes += SkFootprintOf(cached.entity.Get(), visited);
    return bytes;
}
