#include "engine/world/doodads/DoodadManager.h"

#include "engine/world/doodads/DoodadCluster.h"
#include "engine/world/doodads/DoodadContainer.h"
#include "engine/world/doodads/DoodadGroup.h"
#include "engine/world/doodads/DoodadTemplate.h"

CSkWorld_DoodadManager::CSkWorld_DoodadManager() = default;

CSkWorld_DoodadManager::~CSkWorld_DoodadManager()
{
    ClearCache();
}

bool CSkWorld_DoodadManager::SetContainer(CSkWorld_DoodadContainer* container)
{
    if (!container)
        return false;
    ClearCache();
    m_container = container;
    return true;
}

void CSkWorld_DoodadManager::SetRegion(const CSkAABB& box)
{
    if (box.IsInside(m_region))
        return;
    Reset();
    const CSkVector3 margin(kMargin, kMargin, kMargin);
    m_region = {box.min - margin, box.max + margin};
    if (m_groupSource) {
        for (const SkChunkDoodadGroup& group : m_groupSource()) {
            if (group.group)
                m_waitingGroups.push_back(group);
        }
    }
    AttachClusters();
}

void CSkWorld_DoodadManager::Reset()
{
    m_region = {};
    // The chunks that these point into may go once the region has been left.
    m_waitingGroups.clear();
    m_clusters.ForAllElements([](const CSkGUID&, const SkRef<CSkDoodad_Cluster>& cluster) {
        cluster->ClearInstances();
        return true;
    });
    RemoveAllChildren();
}

void CSkWorld_DoodadManager::AttachClusters()
{
    RemoveAllChildren();
    m_clusters.ForAllElements([this](const CSkGUID&, const SkRef<CSkDoodad_Cluster>& cluster) {
        cluster->Update(0.0f);
        if (cluster->GetFirstChild()) {
            cluster->UpdateWorldTransform();
            if (cluster->GetParent() != this)
                AddChild(*cluster);
        }
        return true;
    });
}

bool CSkWorld_DoodadManager::Update(float seconds)
{
    const std::size_t waiting = m_waitingGroups.size();
    std::vector<SkChunkDoodadGroup> retry;
    for (std::size_t index = 0; index < waiting; ++index) {
        const SkChunkDoodadGroup group = m_waitingGroups[index];
        bool pending = false;
        if (CSkDoodad_Cluster* cluster = GetCluster(*group.group, pending))
            cluster->AddInstances(group.chunkKey, group.group->instances);
        else if (pending)
            retry.push_back(group);
    }
    m_waitingGroups.erase(m_waitingGroups.begin(), m_waitingGroups.begin() + static_cast<std::ptrdiff_t>(waiting));
    m_waitingGroups.insert(m_waitingGroups.end(), retry.begin(), retry.end());

    m_clusters.ForAllElements([this](const CSkGUID&, const SkRef<CSkDoodad_Cluster>& cluster) {
        cluster->Update(0.0f);
        if (cluster->GetFirstChild() && cluster->GetParent() != this) {
            cluster->UpdateWorldTransform();
            AddChild(*cluster);
        }
        return true;
    });
    return CSkEntity_Container_Impl::Update(seconds);
}

CSkDoodad_Cluster* CSkWorld_DoodadManager::GetCluster(const CSkWorld_DoodadCluster& group, bool& pending)
{
    pending = false;
    if (SkRef<CSkDoodad_Cluster>* cached = m_clusters.Find(group.templateId))
        return cached->Get();
    if (!m_container)
        return nullptr;
    CSkDoodad_Template* doodad = m_container->GetTemplate(group.templateId, pending);
    if (!doodad)
        return nullptr;
    auto cluster = SkNew<CSkDoodad_Cluster>();
    cluster->SetTemplate(*doodad);
    while (m_clusters.IsFull()) {
        std::optional<SkRef<CSkDoodad_Cluster>> evicted = m_clusters.Evict();
        if (!evicted)
            break;
        if ((*evicted)->GetParent() == this)
            RemoveChild(**evicted);
    }
    CSkDoodad_Cluster* made = cluster.Get();
    m_clusters.Add(group.templateId, std::move(cluster));
    return made;
}

void CSkWorld_DoodadManager::ClearCache()
{
    RemoveAllChildren();
    m_clusters.Clear();
}
