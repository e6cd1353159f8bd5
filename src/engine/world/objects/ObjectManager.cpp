#include "engine/world/objects/ObjectManager.h"

#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/math/Intersect.h"
#include "engine/renderer/QuadTreePartition.h"
#include "engine/renderer/plugins/PortalContainer.h"
#include "engine/world/objects/EntityDescriptor.h"
#include "engine/world/objects/ObjectContainer.h"

namespace {

constexpr float kPartitionSlack = 0.00001f;
constexpr float kProgressEpsilon = 0.00001f;

bool IsOutgrown(const CSkAABB& box, const CSkAABB& partition)
{
    const CSkVector3 size = box.Size();
    const CSkVector3 room = partition.Size();
    return size.x > room.x + kPartitionSlack || size.y > room.y + kPartitionSlack || size.z > room.z + kPartitionSlack;
}

} // namespace

CSkWorld_ObjectManager::CSkWorld_ObjectManager() = default;

CSkWorld_ObjectManager::~CSkWorld_ObjectManager()
{
    Reset();
}

void CSkWorld_ObjectManager::SetContainer(CSkWorld_ObjectContainer* container)
{
    m_container = container;
}

bool CSkWorld_ObjectManager::UpdateEnumerationBox(const CSkAABB& cameraBox)
{
    if (!cameraBox.IsInside(m_enumerationBox)) {
        m_objectCount = 0;
        m_missingCount = 0;
        Reset();
        const CSkVector3 margin(kMargin, kMargin, kMargin);
        m_enumerationBox = {cameraBox.min - margin, cameraBox.max + margin};
        if (m_container)
            m_container->BeginEnumeration(m_enumerationBox);
        ResetPartition();
    }
    m_cameraCenter = cameraBox.Center();
    return true;
}

void CSkWorld_ObjectManager::ResetPartition()
{
    if (!m_partition || IsOutgrown(m_enumerationBox, m_partition->GetRoot()->GetBox())) {
        m_partition = SkNew<CSkPartition_QuadTree>();
        m_partition->Build(m_enumerationBox);
    } else {
        m_partition->GetRoot()->Recentre(m_enumerationBox.Center());
    }
    m_partition->GetRoot()->Clear();
    m_partitioned.clear();
}

bool CSkWorld_ObjectManager::SetWorldEventSet(std::string_view events)
{
    if (m_container)
        m_container->SetWorldEventSet(events);
    return Reset();
}

bool CSkWorld_ObjectManager::Reset()
{
    RemoveAllChildren();
    m_enumerationBox = {};
    m_known.clear();
    m_placed.clear();
    m_pending.clear();
    return true;
}

bool CSkWorld_ObjectManager::Update(float seconds)
{
    m_deferredCount = 0;
    if (m_container) {
        m_container->ProcessCellQueue();
        for (CSkGUID id = m_container->NextGUID(); !id.IsNull(); id = m_container->NextGUID()) {
            if (m_known.insert(id).second) {
                m_pending.push_back(id);
                ++m_objectCount;
            }
        }
        for (std::size_t remaining = m_pending.size(); remaining > 0 && !m_pending.empty(); --remaining) {
            const CSkGUID id = m_pending.front();
            m_pending.pop_front();
            Settle(id);
        }
    }

    m_exteriorHidden = false;
    for (auto& [id, placed] : m_placed)
        SweepObject(placed);

    m_objectProbe.Set(static_cast<float>(m_objectCount));
    m_missingProbe.Set(static_cast<float>(m_missingCount));
    m_deferredProbe.Set(static_cast<float>(m_deferredCount));
    m_particleProbe.Set(0.0f);
    return Super::Update(seconds);
}

void CSkWorld_ObjectManager::Settle(const CSkGUID& id)
{
    bool pending = false;
    ISkObject* object = m_container->FilterBySpecialEvent(m_container->GetDescriptor(id, pending), id);
    if (pending) {
        m_pending.push_back(id);
        ++m_deferredCount;
        return;
    }
    if (!object) {
        ++m_missingCount;
        return;
    }
    if (object->GetClassType() != CSkWorld_EntityDescriptor::kType)
        return; // triggers and other records are not drawn
    auto& descriptor = static_cast<CSkWorld_EntityDescriptor&>(*object);

    const CSkSphere& bounds = descriptor.GetWorldBounds();
    if (m_partition && SkIntersect_SphereAABB(bounds, m_partition->GetRoot()->GetBox()) &&
        m_partitioned.try_emplace(id, &descriptor).second) {
        m_partition->GetRoot()->Insert(descriptor, bounds);
    }
    if (!SkIntersect_SphereAABB(bounds, m_enumerationBox) || descriptor.GetDetailClass() > m_detailLimit)
        return;

    CSkEntity* entity = m_container->InstantiateObject(id, pending);
    if (pending) {
        m_pending.push_back(id);
        ++m_deferredCount;
        return;
    }
    if (entity)
        PlaceObject(id, descriptor, *entity);
}

void CSkWorld_ObjectManager::PlaceObject(const CSkGUID& id, CSkWorld_EntityDescriptor& descriptor, CSkEntity& entity)
{
    if (!m_placed.try_emplace(id, Placed{&descriptor, &entity}).second)
        return;
    if (!m_attachAtPlacement)
        AddChild(entity);
    const bool culled =
        entity.FindProperty<std::int32_t>(CSkWorld_ObjectContainer::kVisibilityProperty).value_or(1) != 0;
    SkEntity_SetOptionRecursive(entity, SkEntityOption::DistanceCulling, culled ? 1 : 0);
    SkEntity_SetSpriteVisualizerValue(entity, kObjectUpdateInterval);
    entity.SetUpdateInterval(kObjectUpdateInterval);
}

void CSkWorld_ObjectManager::SweepObject(Placed& placed)
{
    CSkWorld_EntityDescriptor& descriptor = *placed.descriptor;
    CSkEntity& entity = *placed.entity;
    if (!descriptor.GetPortalObject().IsNull() && !descriptor.GetPortalCell().IsNull()) {
        if (const auto building = m_placed.find(descriptor.GetPortalObject()); building != m_placed.end()) {
            if (CSkContainer_Portal* portals = SkEntity_FindPortalContainer(*building->second.entity))
                portals->AttachEntity(descriptor.GetPortalCell(), entity);
        }
    }
    if (!entity.GetParent())
        AddChild(entity);
    if (!placed.idleStarted) {
        SkEntity_PlayMotionEx(entity, kSkWholeBodyChannel, "idle", SkMotionSettings{}, true);
        placed.idleStarted = true;
    }
    if (CSkContainer_Portal* portals = SkEntity_FindPortalContainer(entity);
        portals && portals->GetCameraState() == CSkContainer_Portal::CameraState::Inside && portals->GetInsideFlag()) {
        m_exteriorHidden = true;
    }
}

bool CSkWorld_ObjectManager::QueryCollision(CSkCollisionQuery& query)
{
    m_hits.clear();
    if (!m_partition || !m_container)
        return true;
    switch (query.type) {
    case SkQueryType::Ray:
    case SkQueryType::RayNearest:
    case SkQueryType::RayPick:
    case SkQueryType::RayTriPick:
        if (const CSkRay3* ray = query.GetRay())
            m_partition->QueryRay(*ray, m_hits);
        break;
    case SkQueryType::Segment:
    case SkQueryType::SegmentHitTest:
    case SkQueryType::SegmentNearest:
    case SkQueryType::SegmentFlagNearest:
        if (const CSkSegment3* segment = query.GetSegment())
            m_partition->QuerySegment(*segment, m_hits);
        break;
    case SkQueryType::OBBHitTest:
    case SkQueryType::OBBTriEnum:
        if (const CSkOBB* box = query.GetOBB())
            m_partition->QueryOBB(*box, m_hits);
        break;
    case SkQueryType::SphereHitTest:
    case SkQueryType::SphereTriEnum:
        if (const CSkSphere* sphere = query.GetSphere())
            m_partition->QuerySphere(*sphere, m_hits);
        break;
    default: break;
    }
    for (ISkObject* hit : m_hits) {
        bool pending = false;
        if (CSkEntity* entity = m_container->InstantiateObject(hit->GetGUID(), pending))
            entity->QueryCollision(query);
    }
    return true;
}

float CSkWorld_ObjectManager::GetLoadingProgress() const
{
    const float queued = m_container ? static_cast<float>(m_container->GetQueuedCellCount()) : 0.0f;
    const float started = m_container ? static_cast<float>(m_container->GetEnumeratedCellCount()) : 0.0f;
    const float cellShare = started > 0.0f ? queued / started : 0.0f;
    const float cells = (1.0f - cellShare + kProgressEpsilon) * 0.5f;
    const float objects =
        m_objectCount < 1 ? 0.5f
                          : (1.0f - static_cast<float>(m_pending.size()) / static_cast<float>(m_objectCount)) * 0.5f;
    return cells + objects + kProgressEpsilon;
}
