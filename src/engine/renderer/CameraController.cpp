#include "engine/renderer/CameraController.h"

#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/CameraEntity.h"

#include <algorithm>

namespace {

// In units a second.
constexpr float kCollisionSpeed = 2000.0f;
constexpr float kReturnSpeed = 10.0f;

/// What the eye passes through: water, whose surface the eye of a swimmer's camera crosses, the sheets placed like
/// it, and whatever nothing is stopped by.
constexpr std::uint32_t kSeenThrough =
    SkCollisionFlags::kWater | SkCollisionFlags::kPlainSurface | SkCollisionFlags::kPassable;

} // namespace

CSkController_Camera::CSkController_Camera() = default;

CSkController_Camera::~CSkController_Camera() = default;

ISkObject* CSkController_Camera::GetTarget() const
{
    return m_camera.Get();
}

bool CSkController_Camera::SetTarget(ISkObject* target)
{
    m_camera = SkCast<CSkCamera>(target);
    SyncDistance();
    return true;
}

void CSkController_Camera::SyncDistance()
{
    if (m_camera)
        m_desiredDistance = m_allowedDistance = GetDistance();
}

void CSkController_Camera::SetCameraEntity(CSkEntity_Camera* entity)
{
    m_cameraEntity = entity;
}

bool CSkController_Camera::Update(float seconds)
{
    if (m_camera && m_cameraEntity) {
        // A camera entity looks down its own y axis, with z up.
        const CSkEntity_Camera::ViewFrame& frame = m_cameraEntity->GetViewFrame();
        m_camera->SetPosition(frame.eye);
        m_camera->SetTarget(frame.downPoint);
        m_camera->SetUp(frame.forward);
    } else if (m_camera) {
        Follow(seconds);
    }
    return Super::Update(seconds);
}

void CSkController_Camera::Follow(float seconds)
{
    const std::optional<float> toWall = SegmentDistance();
    m_allowedDistance = toWall ? std::min(m_allowedDistance, *toWall) : m_desiredDistance;
    Approach(toWall ? kCollisionSpeed : kReturnSpeed, seconds);

    const std::optional<float> toClearing = SphereDistance();
    m_allowedDistance = std::min(m_allowedDistance, toClearing.value_or(FLT_MAX));
    Approach(toClearing ? kCollisionSpeed : kReturnSpeed, seconds);
}

void CSkController_Camera::Approach(float speed, float seconds)
{
    const float excess = GetDistance() - m_allowedDistance;
    if (excess > 0.0f) {
        m_camera->MovePosition({0.0f, 0.0f, std::min(excess, speed * seconds)}, true);
    } else if (excess < 0.0f) {
        const CSkVector3 eye = m_camera->GetPosition();
        m_camera->MovePosition({0.0f, 0.0f, std::max(excess, -speed * seconds)}, true);
        if (SegmentDistance() || SphereDistance())
            m_camera->SetPosition(eye);
    }
}

float CSkController_Camera::GetDistance() const
{
    return (m_camera->GetPosition() - m_camera->GetTarget()).Magnitude();
}

std::optional<float> CSkController_Camera::SegmentDistance() const
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(m_camera->GetTarget(), m_camera->GetPosition()));
    query.excludeMask = kSeenThrough;
    Ask(query);
    return query.hit ? std::optional(std::max(GetDistance() * query.parameter, kLeastDistance)) : std::nullopt;
}

std::optional<float> CSkController_Camera::SphereDistance() const
{
    const CSkVector3& target = m_camera->GetTarget();
    CSkVector3 eye = m_camera->GetPosition();
    const CSkVector3 direction = (eye - target).NormalizedOr(eye - target);

    std::optional<float> nearest;
    for (int step = 0; step < kMaxPullInSteps; ++step) {
        CSkCollisionQuery_Sphere_HitTest query(CSkSphere{eye, kEyeRadius});
        query.excludeMask = kSeenThrough;
        Ask(query);
        if (!query.hit)
            break;
        const float distance = (eye - target).Magnitude() - kPullInStep;
        eye = target + direction * distance;
        nearest = std::min(nearest.value_or(FLT_MAX), std::max(distance, kLeastDistance));
    }
    return nearest;
}

void CSkController_Camera::Ask(CSkCollisionQuery& query) const
{
    if (auto* entity = SkCast<CSkEntity>(m_collisionObject.Get()))
        entity->QueryCollision(query);
    else if (auto* hierarchy = SkCast<ISkCollisionHierarchy>(m_collisionObject.Get()))
        hierarchy->QueryCollision(query);
}
