#include "engine/actors/PathRoverSimple.h"

#include "engine/actors/Sojourner.h"
#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/scene/Entity.h"

namespace {

constexpr float kProbeDepth = 20.0f;
constexpr float kBodyHalfHeight = 9.0f;
const CSkVector3 kBodyRadii{4.0f, 9.0f, 4.0f};
constexpr int kWalkSteps = 5;
/// A fall at 98 units/s², over the time that walking the distance takes at 40 units/s.
constexpr float kFallPerUnit = 98.0f / 40.0f;
constexpr float kStuckShare = 0.1f;
constexpr float kArrivalHeight = 4.0f;
constexpr float kArrivalDistance = 1.0f;

float HorizontalDistance(const CSkVector3& a, const CSkVector3& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

} // namespace

CSkPathRover_Simple::CSkPathRover_Simple() : m_sojourner(SkNew<CSkFusion_Sojourner>()) {}

CSkPathRover_Simple::~CSkPathRover_Simple() = default;

void CSkPathRover_Simple::SetCollisionContainer(ISkObject& container)
{
    m_container = &container;
    m_sojourner->SetCollisionContainer(&container);
}

bool CSkPathRover_Simple::ProbeSegment(CSkVector3& point)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3{point, {0, -kProbeDepth, 0}});
    if (auto* const entity = SkCast<CSkEntity>(m_container.Get()))
        entity->QueryCollision(query);
    else if (auto* const hierarchy = SkCast<ISkCollisionHierarchy>(m_container.Get()))
        hierarchy->QueryCollision(query);
    if (query.hit)
        point = query.point;
    return query.hit;
}

bool CSkPathRover_Simple::CanTraverse(const CSkVector3& from, const CSkVector3& to)
{
    if (m_mode == kWalk)
        return Walk(from, to);
    if (!m_container)
        return true;

    CSkCollisionQuery_Segment_HitTest query(CSkSegment3{from + CSkVector3(0, kBodyHalfHeight, 0), to - from});
    query.excludeMask = kSkPathExclusionMask;
    if (auto* const entity = SkCast<CSkEntity>(m_container.Get()))
        entity->QueryCollision(query);
    else if (auto* const object = SkCast<ISkCollisionObject>(m_container.Get()))
        object->QueryCollision(query);
    return !query.hit;
}

bool CSkPathRover_Simple::Walk(const CSkVector3& from, const CSkVector3& to)
{
    CSkVector3 current = from;
    for (int step = 0; step < kWalkSteps; ++step) {
        const float distance = HorizontalDistance(current, to);
        const CSkVector3 move{to.x - current.x, -kFallPerUnit * distance, to.z - current.z};
        CSkVector3 end;
        if (!m_sojourner->Sweep(current + CSkVector3(0, kBodyHalfHeight, 0), move, kBodyRadii, end))
            return false;
        end.y -= kBodyHalfHeight;

        if ((end - current).Magnitude() <= kStuckShare * distance)
            return false;
        if (std::abs(end.y - to.y) < kArrivalHeight && HorizontalDistance(end, to) <= kArrivalDistance)
            return true;
        current = end;
    }
    return false;
}
