#pragma once

#include "engine/core/Profiler.h"
#include "engine/math/AABB.h"
#include "engine/scene/EntityContainer.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CSkPartition_QuadTree;
class CSkWorld_EntityDescriptor;
class CSkWorld_ObjectContainer;

/// The placed world objects around the camera, as children. It has the container enumerate the cells of an area
/// about the camera, places the objects that they list as they arrive, and answers collision queries for every object
/// of the area, also for those that are not shown. Main thread only.
class CSkWorld_ObjectManager final : public CSkEntity_Container_Impl {
public:
    SK_CLASS(CSkWorld_ObjectManager, CSkEntity_Container_Impl);

    /// Added on every side of the camera's box, so that small moves start no new enumeration.
    static constexpr float kMargin = 120.0f;
    static constexpr std::int32_t kDefaultDetailLimit = 3;
    /// Of the placed models, and of their particle systems.
    static constexpr float kObjectUpdateInterval = 0.0333f;

    CSkWorld_ObjectManager();

    /// Holds a reference. Null for none.
    void SetContainer(CSkWorld_ObjectContainer* container);
    CSkWorld_ObjectContainer* GetContainer() const { return m_container.Get(); }

    /// Once a frame, before the update. A box that leaves the enumerated area starts a new enumeration round it.
    bool UpdateEnumerationBox(const CSkAABB& cameraBox);
    const CSkAABB& GetEnumerationBox() const { return m_enumerationBox; }

    /// The container's, and then a Reset.
    bool SetWorldEventSet(std::string_view events);
    /// Drops every placed object, and the enumerated area with them.
    bool Reset();

    /// Objects whose detail class is above this are not shown.
    void SetDetailLimit(std::int32_t limit) { m_detailLimit = limit; }
    std::int32_t GetDetailLimit() const { return m_detailLimit; }
    /// Without it, a model becomes a child at its first sweep rather than at once.
    void SetAttachAtPlacement(bool attach) { m_attachAtPlacement = attach; }
    /// Whether the camera stands in a room that hides the world outside.
    bool IsExteriorHidden() const { return m_exteriorHidden; }

    /// Slightly above 1 once every cell and object of the area has settled.
    float GetLoadingProgress() const;
    std::int32_t GetObjectCount() const { return m_objectCount; }
    std::int32_t GetMissingCount() const { return m_missingCount; }
    std::int32_t GetDeferredCount() const { return m_deferredCount; }
    std::size_t GetPlacedCount() const { return m_placed.size(); }
    /// Null before the first enumeration.
    CSkPartition_QuadTree* GetPartition() const { return m_partition.Get(); }

    bool Update(float seconds) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

private:
    struct Placed {
        SkRef<CSkWorld_EntityDescriptor> descriptor;
        SkRef<CSkEntity> entity;
        bool idleStarted = false;
    };

    ~CSkWorld_ObjectManager() override;

    void ResetPartition();
    void Settle(const CSkGUID& id);
    void PlaceObject(const CSkGUID& id, CSkWorld_EntityDescriptor& descriptor, CSkEntity& entity);
    void SweepObject(Placed& placed);

    SkRef<CSkWorld_ObjectContainer> m_container;
    CSkAABB m_enumerationBox;
    CSkVector3 m_cameraCenter;
    std::unordered_set<CSkGUID> m_known;
    std::unordered_map<CSkGUID, Placed> m_placed;
    std::deque<CSkGUID> m_pending;
    bool m_attachAtPlacement = true;
    std::int32_t m_detailLimit = kDefaultDetailLimit;
    bool m_exteriorHidden = false;

    SkRef<CSkPartition_QuadTree> m_partition;
    /// What the partition points at: the record cache may let a descriptor go while the partition still lists it. Each
    /// goes in once, also when its model keeps it waiting for several updates.
    std::unordered_map<CSkGUID, SkRef<CSkWorld_EntityDescriptor>> m_partitioned;
    std::vector<ISkObject*> m_hits;

    std::int32_t m_objectCount = 0;
    std::int32_t m_missingCount = 0;
    std::int32_t m_deferredCount = 0;
    SkProbe m_objectProbe{"Object Count", "World"};
    SkProbe m_missingProbe{"Missing Objects", "World"};
    SkProbe m_deferredProbe{"Deferred Objects", "World"};
    SkProbe m_particleProbe{"PrtSys Count", "World"};
    SkProbe m_traversalProbe{"ColTree Traversal", "World"};
};
