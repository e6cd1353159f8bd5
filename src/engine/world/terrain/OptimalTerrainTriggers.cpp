#include "engine/world/terrain/OptimalTerrain.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/zones/ZoneDescriptor.h"

#include <algorithm>

namespace {

constexpr float kNearReach = 5.0f;
constexpr float kFarReach = 10000.0f;
constexpr std::int32_t kZoneTrigger = 0;
constexpr std::int32_t kAreaValueTrigger = 3;

/// Where a segment from the point meets the trigger's volume, 0 to 1; nothing when it misses.
std::optional<float> Meet(CSkWorld_Trigger& trigger, const CSkVector3& from, const CSkVector3& to)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(from, to));
    query.force = true;
    query.cullBackFaces = false;
    trigger.QueryCollision(query);
    return query.hit ? std::optional(query.parameter) : std::nullopt;
}

bool Lists(std::span<const std::int32_t> types, std::int32_t type)
{
    for (const std::int32_t listed : types) {
        if (listed == CSkOptimalTerrain::kEndOfTypes)
            return false;
        if (listed == type)
            return true;
    }
    return false;
}

} // namespace

void CSkOptimalTerrain::GetTriggersOfType(std::int32_t type, std::vector<CSkWorld_Trigger*>& found) const
{
    if (!m_objectContainer)
        return;
    std::vector<ISkObject*> objects;
    m_objectContainer->EnumerateVisibleOfType(CSkWorld_Trigger::kType, objects);
    for (ISkObject* object : objects) {
        auto* trigger = static_cast<CSkWorld_Trigger*>(object);
        if (trigger->GetTriggerType() == type)
            found.push_back(trigger);
    }
}

void CSkOptimalTerrain::GetTriggersAt(const CSkVector3& point, std::vector<CSkWorld_Trigger*>& found) const
{
    if (!m_objectContainer)
        return;
    std::vector<ISkObject*> objects;
    m_objectContainer->EnumerateOfType(CSkWorld_Trigger::kType, objects);
    for (ISkObject* object : objects) {
        auto* trigger = static_cast<CSkWorld_Trigger*>(object);
        if (Meet(*trigger, {point.x, -kFarReach, point.z}, {point.x, kFarReach, point.z}))
            found.push_back(trigger);
    }
}

CSkWorld_Trigger* CSkOptimalTerrain::FindTrigger(std::span<const std::int32_t> types, const CSkVector3& point,
                                                 float reach) const
{
    if (!m_objectContainer)
        return nullptr;
    std::vector<ISkObject*> objects;
    m_objectContainer->EnumerateOfType(CSkWorld_Trigger::kType, objects);
    CSkWorld_Trigger* best = nullptr;
    std::int32_t bestPriority = -1;
    float bestDistance = FLT_MAX;
    for (ISkObject* object : objects) {
        auto* trigger = static_cast<CSkWorld_Trigger*>(object);
        if (!Lists(types, trigger->GetTriggerType()))
            continue;
        const std::int32_t priority = trigger->GetPriority();
        for (const float direction : {-1.0f, 1.0f}) {
            const std::optional<float> distance =
                Meet(*trigger, point, point + CSkVector3(0.0f, direction * reach, 0.0f));
            if (!distance)
                continue;
            const bool wins = priority > bestPriority || (priority == bestPriority && *distance < bestDistance) ||
                              (priority == bestPriority && *distance == bestDistance && best &&
                               IsZoneWithin(trigger->GetZoneID(), best->GetZoneID()));
            if (wins) {
                best = trigger;
                bestPriority = priority;
                bestDistance = *distance;
            }
        }
    }
    return best;
}

CSkWorld_Trigger* CSkOptimalTerrain::GetTriggerAt(std::int32_t type, const CSkVector3& point, bool near) const
{
    const std::int32_t types[] = {type};
    return FindTrigger(types, point, near ? kNearReach : kFarReach);
}

CSkWorld_Trigger* CSkOptimalTerrain::GetTriggerAtOfTypes(std::span<const std::int32_t> types,
                                                         const CSkVector3& point) const
{
    return FindTrigger(types, point, kNearReach);
}

std::int32_t CSkOptimalTerrain::GetTriggerValueAt(const CSkVector3& point) const
{
    const CSkWorld_Trigger* trigger = GetTriggerAt(kAreaValueTrigger, point, true);
    return trigger ? trigger->GetTriggerValue() : 0;
}

CSkWorld_ZoneDescriptor* CSkOptimalTerrain::GetZoneAt(const CSkVector3& point) const
{
    const CSkWorld_Trigger* trigger = GetTriggerAt(kZoneTrigger, point, false);
    return GetZoneDescriptor(trigger ? trigger->GetZoneID() : 0);
}

void CSkOptimalTerrain::GetZoneTriggers(std::int32_t zoneId, std::vector<SkRef<CSkWorld_Trigger>>& found) const
{
    const std::int32_t ids[] = {zoneId};
    GetZoneTriggersOfList(ids, found);
}

void CSkOptimalTerrain::GetZoneTriggersOfList(std::span<const std::int32_t> zoneIds,
                                              std::vector<SkRef<CSkWorld_Trigger>>& found) const
{
    if (!m_objectContainer)
        return;
    std::vector<SkRef<ISkObject>> objects;
    m_objectContainer->EnumerateAllOfType(CSkWorld_Trigger::kType, objects);
    for (SkRef<ISkObject>& object : objects) {
        SkRef<CSkWorld_Trigger> trigger = SkCast<CSkWorld_Trigger>(object.Get());
        if (trigger && trigger->GetTriggerType() == kZoneTrigger &&
            std::ranges::find(zoneIds, trigger->GetZoneID()) != zoneIds.end())
            found.push_back(std::move(trigger));
    }
}
