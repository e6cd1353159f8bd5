#include "engine/animation/EntityProbes.h"

#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"

namespace {

constexpr std::uint32_t kNotSolid = SkCollisionFlags::kWater | SkCollisionFlags::kPassable;
constexpr float kNormalProbeLength = 20.0f;
constexpr float kNormalReach = 4.0f;

struct Surface {
    float distance = FLT_MAX;
    CSkVector3 point;
    CSkVector3 normal;
};

/// Upwards for a positive rise.
Surface Probe(ISkObject* container, const CSkVector3& start, float rise, std::uint32_t excludeMask)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3{start, {0.0f, rise, 0.0f}});
    query.excludeMask = excludeMask;
    if (auto* entity = SkCast<CSkEntity>(container))
        entity->QueryCollision(query);
    else if (auto* hierarchy = SkCast<ISkCollisionHierarchy>(container))
        hierarchy->QueryCollision(query);
    return query.hit ? Surface{query.parameter * std::abs(rise), query.point, query.normal} : Surface{};
}

std::optional<Surface> ChooseGround(const Surface& above, const Surface& below, float reach)
{
    if (below.distance > above.distance * 0.5f && above.distance < reach)
        return above;
    if (below.distance < reach)
        return below;
    return std::nullopt;
}

} // namespace

float SkEntity_FindGroundHeight(const CSkVector3& point, ISkObject* container, float range, float lift)
{
    const CSkVector3 start(point.x, point.y + lift, point.z);
    const Surface above = Probe(container, start, range, kNotSolid);
    const Surface below = Probe(container, start, -range, 0);
    const auto ground = ChooseGround(above, below, range);
    return ground ? ground->point.y : point.y;
}

CSkVector3 SkEntity_FindGroundNormal(const CSkVector3& point, ISkObject* container)
{
    const Surface above = Probe(container, point, kNormalProbeLength, SkCollisionFlags::kPassable);
    const Surface below = Probe(container, point, -kNormalProbeLength, SkCollisionFlags::kPassable);
    return ChooseGround(above, below, kNormalReach).value_or(Surface{}).normal.NormalizedOr(CSkVector3::UnitY());
}

float SkEntity_ProbeHeight(const CSkVector3& point, ISkObject* container, float lift, float depth)
{
    const Surface below = Probe(container, {point.x, point.y + lift, point.z}, -depth, kNotSolid);
    return below.distance < FLT_MAX ? below.point.y : kSkNoGround;
}

std::optional<float> SkEntity_PickRay(CSkEntity& root, const CSkCamera& camera, int viewWidth, int viewHeight, int x,
                                      int y, bool boundingSphereOnly)
{
    const CSkVector3 clip = CSkCamera::ScreenToClip(x, y, viewWidth, viewHeight);
    const CSkVector3 direction = camera.ViewToWorld(camera.ClipToViewDirection(clip)) - camera.GetPosition();

    CSkCollisionQuery_Ray_Pick query(CSkRay3{camera.GetPosition(), direction.NormalizedOr(direction)});
    query.boundingSphereOnly = boundingSphereOnly;
    root.QueryCollision(query);
    // A hit nearer than the near plane lies where nothing is drawn: the camera stands inside the figure's bounds
    // (a bounding sphere answers 0 from within), so the pointer is not on the figure there.
    if (!query.hit || query.distance < camera.GetNearPlane())
        return std::nullopt;
    return query.distance;
}
