#include "engine/actors/Paperdoll.h"
#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/EntitySearch.h"
#include "engine/core/HashMap.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/EngineResourceManager.h"
#include "engine/scene/Entity.h"
#include "engine/scene/EntityEnumeration.h"
#include "platform/os/DebugOutput.h"

#include <cinttypes>

namespace {

constexpr std::size_t kManifestBuckets = 4096;

/// Loads or requests whatever an instance of the object needs. False while some of that is still on its way.
bool PrepareResources(ISkObject& object, bool asynchronous)
{
    if (auto* actTemplate = SkCast<CSkACTTemplate>(&object))
        return actTemplate->Prepare(asynchronous);
    auto* entity = SkCast<CSkEntity>(&object);
    return !entity || SkEntity_BindTextures(*entity, asynchronous);
}

} // namespace

SkRef<ISkObject> SkResourceManager_LoadObjectFile(CSkEngine_ResourceManager& manager, std::string_view name)
{
    const auto file = SkResourceManager_OpenFile(manager, name, true);
    if (!file)
        return nullptr;
    const SkRef<ISkObject> object = CSkObjectFactory::GetInstance().CreateObjectFromStream(*file);
    if (object)
        object->SetResourceName(name);
    else
        platform::DebugPrint("Cannot read the object in %s", std::string(name).c_str());
    return object;
}

bool CSkEngine_ResourceManager::AddEntity(std::string_view name, ISkObject* object)
{
    // Its clones are not counted: it stays for as long as someone else holds it.
    if (!object || !m_entities.Add(name, {object}))
        return false;
    object->SetResourceName(name);
    return true;
}

void CSkEngine_ResourceManager::AddLoadedEntity(std::string_view name, SkRef<ISkObject> object)
{
    const SkEntityEntry entry{std::move(object)};
    if (m_entities.Add(name, entry)) {
        entry.object->GetCloneEvent().RegisterHandler(GetGUID(), [count = entry.liveClones] {
            if (*count == SkEntityEntry::kNeverCloned)
                *count = 0;
            ++*count;
        });
    }
}

std::optional<CSkEngine_ResourceManager::SkEntityEntry> CSkEngine_ResourceManager::UseEntity(std::string_view name)
{
    SkEntityEntry* entry = m_entities.Find(name);
    if (!entry)
        return std::nullopt;
    entry->idleMs = 0;
    return *entry;
}

SkRef<CSkEntity> CSkEngine_ResourceManager::MakeInstance(const SkEntityEntry& entry)
{
    if (const auto actTemplate = SkCast<CSkACTTemplate>(entry.object))
        return actTemplate->Instantiate();
    if (const auto paperdollTemplate = SkCast<CSkPaperdollTemplate>(entry.object)) {
        const char* const name = paperdollTemplate->GetResourceName();
        return SkPaperdoll_CreateFromTemplate(*paperdollTemplate, name ? name : "");
    }
    const auto source = SkCast<CSkEntity>(entry.object);
    const SkRef<CSkEntity> clone = source ? SkClone(*source) : nullptr;
    if (clone) {
        // The clone is known by the file that it came from, as its source is.
        clone->SetResourceName(source->GetResourceName());
        clone->GetDisposeEvent().RegisterHandler(GetGUID(), [count = entry.liveClones] {
            if (*count > 0)
                --*count;
        });
    }
    return clone;
}

SkRef<CSkEntity> CSkEngine_ResourceManager::InstantiateEntity(std::string_view name)
{
    m_entityReads.Add();
    if (name.empty())
        return nullptr;
    if (!m_entities.Contains(name)) {
        if (auto object = SkResourceManager_LoadObjectFile(*this, name))
            AddLoadedEntity(name, std::move(object));
    }

    SkRef<CSkEntity> instance;
    if (const auto entry = UseEntity(name)) {
        PrepareResources(*entry->object, false);
        instance = MakeInstance(*entry);
    }
    if (instance)
        SkEntity_MarkMaterialsSkinned(*instance);
    else
        m_failedEntityReads.Add();
    return instance;
}

bool CSkEngine_ResourceManager::InstantiateEntityAsync(std::string_view name, SkRef<CSkEntity>& entity)
{
    m_entityReads.Add();
    entity.Reset();
    if (name.empty())
        return false;

    if (const auto entry = UseEntity(name)) {
        if (!PrepareResources(*entry->object, true))
            return true;
        entity = MakeInstance(*entry);
        return entity != nullptr;
    }
    if (m_entityQueue.IsFailed(name)) {
        m_failedEntityReads.Add();
        return false;
    }
    m_deferredEntityReads.Add();
    m_entityQueue.Enqueue(name);
    return true;
}

void CSkEngine_ResourceManager::SweepEntities(std::uint32_t elapsedMs)
{
    std::vector<std::string> expired;
    m_entities.ForAllElements([&](const std::string& name, SkEntityEntry& entry) {
        const std::int32_t clones = *entry.liveClones;
        if (clones == SkEntityEntry::kNeverCloned ? entry.object->GetRefCount() > 1 : clones > 0)
            return;
        entry.idleMs += elapsedMs;
        if (entry.idleMs > kIdleLimitMs)
            expired.push_back(name);
    });
    for (const std::string& name : expired)
        m_entities.Remove(name);
}

void CSkEngine_ResourceManager::WriteEntityManifest() const
{
    platform::DebugOutput("---------------\n");
    platform::DebugOutput("Entity Manifest\n");
    platform::DebugOutput("---------------\n");
    SkVisitedSet visited(kManifestBuckets);
    std::int64_t meshBytes = 0;
    std::int64_t collisionBytes = 0;
    m_entities.ForAllElements([&](const std::string&, const SkEntityEntry& entry) {
        const char* name = entry.object->GetResourceName();
        platform::DebugPrint("REF: %d, CLONE: %d, SIZE: %" PRId64 ", %s\n", entry.object->GetRefCount(),
                             entry.liveClones->load(), entry.object->GetMemoryFootprint(&visited), name ? name : "");
        if (const auto entity = SkCast<CSkEntity>(entry.object)) {
            meshBytes += SkEntity_GetMeshFootprint(*entity);
            collisionBytes += SkEntity_GetCollisionFootprint(*entity);
        }
    });
    platform::DebugPrint("Total Mesh Footprint: %" PRId64 "\n", meshBytes);
    platform::DebugPrint("Total ColStruct Footprint: %" PRId64 "\n", collisionBytes);
}
