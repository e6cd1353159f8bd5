#pragma once

#include "engine/core/LRUQueue.h"
#include "engine/world/LoadQueue.h"
#include "engine/world/doodads/DoodadTemplate.h"

#include <unordered_map>

class CSkDataStore_Disk;

/// The doodad templates of a world store. Those that it holds at Attach are read then; the engine's worker can read
/// later ones. Main thread only.
class CSkWorld_DoodadContainer final : public ISkObject {
public:
    SK_CLASS(CSkWorld_DoodadContainer, ISkObject);

    static constexpr std::size_t kMaxCachedTemplates = 512;
    /// Results taken in by one GetTemplate.
    static constexpr int kMaxCollectedTemplates = 5;

    CSkWorld_DoodadContainer();

    void Attach(CSkDataStore_Disk& store);
    /// Whether a template that is not in memory is left to the worker. At first it is read on the spot.
    void SetAsynchronous(bool asynchronous) { m_asynchronous = asynchronous; }

    /// Borrowed until the next call. Null with `pending` set while the worker has yet to answer, and null without it
    /// for a template that is absent or damaged.
    CSkDoodad_Template* GetTemplate(const CSkGUID& id, bool& pending);
    /// Drops the templates that were read after Attach.
    void ClearCache();

private:
    ~CSkWorld_DoodadContainer() override;

    SkRef<CSkDoodad_Template> ReadTemplate(const CSkGUID& id);
    void LoadJob();
    void Cache(const CSkGUID& id, SkRef<CSkDoodad_Template> doodad);

    bool m_asynchronous = false;
    std::unordered_map<CSkGUID, SkRef<CSkDoodad_Template>> m_preloaded;
    CSkLRUQueue<CSkGUID, SkRef<CSkDoodad_Template>> m_cache{1024, kMaxCachedTemplates};
    bool m_hasJob = false;

    // Shared with the worker.
    CSkWorld_LoadQueue<CSkGUID, CSkDoodad_Template> m_queue;
    CSkThread_CriticalSection m_storeLock;
    SkRef<CSkDataStore_Disk> m_store;
    int m_table = -1;
};
