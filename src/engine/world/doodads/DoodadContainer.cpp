#include "engine/world/doodads/DoodadContainer.h"

#include "engine/core/Worker.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/doodads/DoodadTemplate.h"
#include "engine/world/terrain/TerrainTables.h"
#include "platform/os/DebugOutput.h"

namespace {

constexpr int kKeyLength = 16;

} // namespace

CSkWorld_DoodadContainer::CSkWorld_DoodadContainer()
{
    m_hasJob = SkThread_RegisterJob(GetGUID(), [this] { LoadJob(); });
}

CSkWorld_DoodadContainer::~CSkWorld_DoodadContainer()
{
    if (m_hasJob)
        SkThread_UnregisterJob(GetGUID());
    while (m_queue.TryCollectResult()) {
    }
}

void CSkWorld_DoodadContainer::Attach(CSkDataStore_Disk& store)
{
    int table = store.FindTable(SkTerrainTable::kDoodadTemplates);
    if (table == CSkDataStore_Base::kNoTable)
        table = store.CreateTable(SkTerrainTable::kDoodadTemplates, kKeyLength);
    {
        const std::scoped_lock lock(m_storeLock);
        m_store = &store;
        m_table = table;
    }
    m_cache.Clear();
    m_preloaded.clear();
    const int count = store.GetRecordCount(table);
    for (int position = 0; position < count; ++position) {
        std::unique_ptr<CSkMemoryStream> record = store.RetrieveByIndex(table, position);
        auto doodad = SkNew<CSkDoodad_Template>();
        if (!record || !doodad->SerializeFrom(*record)) {
            platform::DebugPrint("[WORLD] Doodad template %d is damaged", position);
            continue;
        }
        const CSkGUID id = doodad->GetGUID();
        m_preloaded.try_emplace(id, std::move(doodad));
    }
}

CSkDoodad_Template* CSkWorld_DoodadContainer::GetTemplate(const CSkGUID& id, bool& pending)
{
    pending = false;
    if (SkRef<CSkDoodad_Template>* cached = m_cache.Find(id))
        return cached->Get();
    if (const auto preloaded = m_preloaded.find(id); preloaded != m_preloaded.end())
        return preloaded->second.Get();
    if (m_queue.IsMissing(id))
        return nullptr;
    if (!m_asynchronous) {
        if (SkRef<CSkDoodad_Template> doodad = ReadTemplate(id)) {
            CSkDoodad_Template* found = doodad.Get();
            Cache(id, std::move(doodad));
            return found;
        }
        // Not marked missing: the store is asked again at the next call.
    } else {
        m_queue.Request(id);
        pending = true;
    }
    for (int collected = 0; collected < kMaxCollectedTemplates; ++collected) {
        std::optional result = m_queue.TryCollectResult();
        if (!result)
            break;
        Cache(result->key, std::move(result->object));
    }
    return nullptr;
}

void CSkWorld_DoodadContainer::Cache(const CSkGUID& id, SkRef<CSkDoodad_Template> doodad)
{
    if (m_cache.Contains(id))
        return;
    while (m_cache.IsFull() && m_cache.Evict()) {
    }
    m_cache.Add(id, std::move(doodad));
}

void CSkWorld_DoodadContainer::ClearCache()
{
    m_cache.Clear();
}

SkRef<CSkDoodad_Template> CSkWorld_DoodadContainer::ReadTemplate(const CSkGUID& id)
{
    const std::scoped_lock lock(m_storeLock);
    if (!m_store)
        return nullptr;
    std::unique_ptr<CSkMemoryStream> record = m_store->Retrieve(m_table, id.GetBytes());
    if (!record)
        return nullptr;
    auto doodad = SkNew<CSkDoodad_Template>();
    if (!doodad->SerializeFrom(*record)) {
        platform::DebugPrint("[WORLD] Doodad template %s is damaged", id.ToString().c_str());
        return nullptr;
    }
    return doodad;
}

void CSkWorld_DoodadContainer::LoadJob()
{
    m_queue.ServeOne([this](const CSkGUID& id) { return ReadTemplate(id); });
}
