#pragma once

#include "engine/core/LRUQueue.h"
#include "engine/math/AABB.h"
#include "engine/scene/EntityContainer.h"

#include <functional>

class CSkDoodad_Cluster;
class CSkWorld_DoodadContainer;
struct CSkWorld_DoodadCluster;

/// A group of doodads, borrowed from the chunk with that key.
struct SkChunkDoodadGroup {
    std::int32_t chunkKey = 0;
    const CSkWorld_DoodadCluster* group = nullptr;
};

/// The doodads around the camera: a cluster for each template, which is a child while it has something to draw.
/// Main thread only.
class CSkWorld_DoodadManager final : public CSkEntity_Container_Impl {
public:
    SK_CLASS(CSkWorld_DoodadManager, CSkEntity_Container_Impl);

    /// Answers the groups of the chunks in view. The list is copied; the groups must live until the next Reset.
    using GroupSource = std::function<std::span<const SkChunkDoodadGroup>()>;

    static constexpr float kMargin = 120.0f;
    static constexpr std::size_t kMaxCachedClusters = 512;

    CSkWorld_DoodadManager();

    /// False for null.
    bool SetContainer(CSkWorld_DoodadContainer* container);
    void SetGroupSource(GroupSource source) { m_groupSource = std::move(source); }

    /// Once a frame. When the box leaves the present region, starts afresh with the source's groups and a region that
    /// is the box grown by kMargin.
    void SetRegion(const CSkAABB& box);
    /// Forgets the region and every group, also those still waiting, so that the next SetRegion asks the source again.
    void Reset();
    /// Gives the waiting groups to their clusters, but for those whose templates are still being read.
    bool Update(float seconds) override;

    /// The cluster of the group's template, made if need be. Null, and `pending`, as the container's GetTemplate.
    CSkDoodad_Cluster* GetCluster(const CSkWorld_DoodadCluster& group, bool& pending);
    void ClearCache();

    const CSkAABB& GetRegion() const { return m_region; }
    std::size_t GetWaitingGroupCount() const { return m_waitingGroups.size(); }
    std::size_t GetCachedClusterCount() const { return m_clusters.GetCount(); }

private:
    ~CSkWorld_DoodadManager() override;

    void AttachClusters();

    SkRef<CSkWorld_DoodadContainer> m_container;
    GroupSource m_groupSource;
    CSkAABB m_region;
    std::vector<SkChunkDoodadGroup> m_waitingGroups;
    CSkLRUQueue<CSkGUID, SkRef<CSkDoodad_Cluster>> m_clusters{2048, kMaxCachedClusters};
};
