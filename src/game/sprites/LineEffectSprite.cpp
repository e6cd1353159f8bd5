#include "game/sprites/LineEffectSprite.h"

#include "engine/core/Numeric.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Entity.h"
#include "game/sprites/RoleSprite.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLingerEpsilon = 0.001f;
constexpr float kDelayEpsilon = 0.01f;
constexpr float kMinimumStep = 0.1f;
constexpr float kArrivalLinger = 0.25f;
constexpr float kLostTargetDeleteTime = 0.5f;
/// The step passed the target when the way back to it is within 22.5 degrees of straight back.
constexpr float kPassedCosine = -0.92388f;
/// The estimate of the flight time lets the projectile gain this much speed each second.
constexpr float kEstimateAcceleration = 50.0f;
constexpr CSkVector3 kModelAxis{0.0f, 0.0f, 1.0f};
constexpr float kArcSegmentLength = 15.0f;
/// Enough for any flight in a world; a far-off point from a damaged packet must not stall the frame.
constexpr int kMaxArcSegments = 4096;

} // namespace

CLineEffectSprite::CLineEffectSprite(bool registered) : CEffectSprite(registered)
{
    SetSpriteType(kSpriteType_LineProjectile);
    m_shadowMode = kShadowMode_None;
}

CSkVector3 CLineEffectSprite::SourcePoint() const
{
    CSkVector3 point = m_position;
    if (!m_source)
        return point;
    // A role sprite shoots from its ranged weapon when it holds one.
    if (m_source->GetSpriteType() == kSpriteType_Role &&
        static_cast<const CRoleSprite*>(m_source)->GetShootPoint(point))
        return point;
    m_source->GetAttachPointPosition(m_sourcePoint, point);
    return point;
}

bool CLineEffectSprite::FlightTarget(CSkVector3& target) const
{
    if (m_targetKind == kTarget_SpritePoint && m_owner) {
        m_owner->GetAttachPointPosition(m_ownerPoint, target);
        return true;
    }
    if (m_fixedTarget == CSkVector3{})
        return false;
    // A target sprite that has gone leaves the fixed point, when one was set.
    target = m_fixedTarget;
    return true;
}

bool CLineEffectSprite::UpdateLinger(float seconds)
{
    if (m_linger <= kLingerEpsilon)
        return false;
    m_linger -= seconds;
    if (m_linger < kLingerEpsilon)
        PlayPhase(kPhase_Disappear);
    return true;
}

void CLineEffectSprite::Arrive()
{
    if (m_hitCallback)
        m_hitCallback(this, m_hitValue);
}

void CLineEffectSprite::Update(float seconds)
{
    if (m_launchPending) {
        const CSkVector3 start = m_source ? SourcePoint() : m_position;
        SetPosition(start);
        m_source = nullptr;
        m_sourcePoint = 0;
        m_launchPending = false;
        CSkVector3 target;
        if (FlightTarget(target))
            SetDirection(target - start);
    } else {
        CSkVector3 target;
        if (!FlightTarget(target)) {
            if (!HasDeleteTime())
                SetDeleteTime(kLostTargetDeleteTime);
        } else if (m_phase == kPhase_Disappear || m_phase == kPhase_Finished) {
            m_speed = 0.0f;
        } else if (m_phase == kPhase_Appear || m_phase == kPhase_Loop || m_phase == kPhase_Explode) {
            if (!UpdateLinger(seconds)) {
                if (target != m_position)
                    SetDirection((target - m_position).NormalizedOr(m_facing));
                if (m_startDelay < kDelayEpsilon) {
                    const float step = std::max(m_speed * seconds, kMinimumStep);
                    const CSkVector3 candidate = m_position + m_facing * step;
                    const CSkVector3 back = (target - candidate).NormalizedOr(-m_facing);
                    if (back.Dot(m_facing) < kPassedCosine) {
                        SetPosition(target);
                        Arrive();
                        if (m_targetKind == kTarget_FixedPoint)
                            PlayPhase(kPhase_Finished, nullptr, true);
                        else
                            m_linger = kArrivalLinger;
                    } else {
                        SetPosition(candidate);
                    }
                    m_startDelay = 0.0f;
                } else {
                    m_startDelay -= seconds;
                }
            }
        }
    }
    UpdatePhase(seconds);
    IBaseSprite::Update(seconds);
}

void CLineEffectSprite::OnSpriteRemoved(IBaseSprite* sprite)
{
    if (sprite && sprite == m_source) {
        SetPosition(LaunchPoint());
        m_source = nullptr;
    }
    CEffectSprite::OnSpriteRemoved(sprite);
}

void CLineEffectSprite::SetSpeedFactor(float factor)
{
    IBaseSprite::SetSpeedFactor(factor);
    m_speed = factor;
}

void CLineEffectSprite::SetSource(IBaseSprite* source, std::int32_t pointId)
{
    m_source = source;
    m_sourcePoint = pointId;
    m_launchPending = source != nullptr;
}

void CLineEffectSprite::SetTargetSprite(IBaseSprite* target, std::int32_t pointId)
{
    m_targetKind = kTarget_SpritePoint;
    m_owner = target;
    m_ownerPoint = pointId;
}

void CLineEffectSprite::SetTargetPoint(float x, float y, float z)
{
    m_targetKind = kTarget_FixedPoint;
    m_fixedTarget = {x, y, z};
}

void CLineEffectSprite::SetStartDelay(float seconds)
{
    m_startDelay = seconds;
}

void CLineEffectSprite::SetHitCallback(EffectSpriteCallback callback, std::intptr_t userValue)
{
    m_hitCallback = callback;
    m_hitValue = userValue;
}

void CLineEffectSprite::SetDirection(const CSkVector3& direction)
{
    if (direction == CSkVector3{} || !m_entity)
        return;
    const CSkVector3 unit = direction.Normalized();
    if (unit == m_facing)
        return;
    m_facing = unit;
    CSkQuaternion turn;
    turn.SetRotationArc(unit, kModelAxis);
    m_entity->SetLocalTransform(m_scale, turn, m_entity->GetTranslation(SkSpace::Local));
}

float CLineEffectSprite::GetStartDelay() const
{
    return m_startDelay;
}

float CLineEffectSprite::GetFlightTime() const
{
    float time = m_startDelay;
    CSkVector3 target;
    if (m_speed > 0.0f && FlightTarget(target)) {
        const CSkVector3 start = m_source ? SourcePoint() : m_position;
        const float distance = (target - start).Magnitude();
        time +=
            (std::sqrt(m_speed * m_speed + 2.0f * kEstimateAcceleration * distance) - m_speed) / kEstimateAcceleration;
    }
    return time;
}

float ParabolaFlightTime(const CSkVector3& start, const CSkVector3& end, float arcHeight, float speed)
{
    if (!(speed > 0.0f))
        return 0.0f;
    float distance = (end - start).Magnitude();
    if (arcHeight != 0.0f) {
        const int segments = std::min(FloatToInt(distance / kArcSegmentLength), kMaxArcSegments);
        float length = 0.0f;
        CSkVector3 previous = start;
        for (int i = 1; i <= segments; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(segments);
            const float rise = 2.0f * t - 1.0f;
            const CSkVector3 point =
                start + (end - start) * t + CSkVector3{0.0f, arcHeight * (1.0f - rise * rise), 0.0f};
            length += (point - previous).Magnitude();
            previous = point;
        }
        distance = length;
    }
    return distance / speed;
}
