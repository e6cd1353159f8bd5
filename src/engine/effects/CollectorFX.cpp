#include "engine/effects/CollectorFX.h"

#include "engine/animation/EntityMotion.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/Scalar.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_Entity_CollectorFX, CSkEntity_CollectorFX);

namespace {

constexpr float kTwoPiF = 2.0f * std::numbers::pi_v<float>;
constexpr float kTiny = 0.00001f;

float NextRandom()
{
    return SkRandom_GetGlobalGenerator().GenerateFloat();
}

} // namespace

CSkEntity_CollectorFX::CSkEntity_CollectorFX()
{
    SetOption(SkEntityOption::Inheritance, skINHERIT_NO_ROTATION);
}

void CSkEntity_CollectorFX::CopyTo(CSkEntity_CollectorFX&) {}

bool CSkEntity_CollectorFX::SerializeFrom(ISkStream& stream)
{
    return SkEffectEntity_SerializeFrom(*this, stream);
}

bool CSkEntity_CollectorFX::SerializeTo(ISkStream& stream) const
{
    return SkEffectEntity_SerializeTo(*this, stream);
}

bool CSkEntity_CollectorFX::Update(float seconds)
{
    Super::Update(seconds);
    if (m_state == State::NotLaunched) {
        Launch();
        m_state = State::Flying;
    } else if (m_state == State::Flying) {
        bool active = false;
        for (SkCollectorFlyer& flyer : m_flyers)
            active = Fly(flyer, seconds) || active;
        if (!active)
            m_state = State::Finished;
    }
    return true;
}

void CSkEntity_CollectorFX::Launch()
{
    if (!m_model)
        return;
    const CSkVector3 origin = GetTranslation(SkSpace::World);
    CSkVector3 direction(m_target.x - origin.x, 0.0f, m_target.z - origin.z);
    if (direction.Magnitude() < kTiny)
        direction = CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), NextRandom() * kTwoPiF)
                        .TransformVector(CSkVector3::UnitX());
    direction = direction.NormalizedOr(CSkVector3::UnitX());

    for (std::int32_t launch = 0; launch < m_flyerCount; ++launch) {
        const SkRef<CSkEntity> copy = SkCast<CSkEntity>(m_model->Clone());
        if (!copy)
            continue;
        m_flyers.push_back({.entity = copy,
                            .velocity = direction * m_launchSpeed,
                            .turnPoint = origin,
                            .phase = NextRandom() * kTwoPiF,
                            .amplitude = m_launchSpeed,
                            .arrived = false});
        copy->SetOption(SkEntityOption::Inheritance, skINHERIT_NONE);
        copy->SetTranslation(origin);
        AddChild(*copy);
        if (m_appear)
            SkEntity_PlayMotion(*copy, *m_appear, 0.0f, false, nullptr, true);
    }
}

void CSkEntity_CollectorFX::PlayOnce(CSkEntity& entity, const std::optional<std::string>& motion)
{
    if (motion)
        SkEntity_PlayMotionEx(entity, kSkWholeBodyChannel, *motion, SkMotionSettings(), true);
}

bool CSkEntity_CollectorFX::Fly(SkCollectorFlyer& flyer, float seconds)
{
    CSkEntity& entity = *flyer.entity;
    if (!flyer.arrived && SkEntity_IsMotionComplete(entity))
        PlayOnce(entity, m_idle);

    if (const float speed = flyer.velocity.Magnitude(); speed > kTiny) {
        entity.Translate(flyer.velocity * seconds, SkTransformMode::ParentSpace);
        const float slower = std::max(speed - m_deceleration * seconds, 0.0f);
        flyer.velocity = flyer.velocity / speed * slower;
        if (flyer.velocity.Magnitude() <= kTiny)
            flyer.turnPoint = entity.GetTranslation(SkSpace::World);
        return true;
    }
    if (flyer.arrived)
        return !SkEntity_IsMotionComplete(entity);

    // The way back starts from the effect's present position, so flyers follow an effect that moves.
    const CSkVector3 way = GetTranslation(SkSpace::World) - flyer.turnPoint;
    const float length = way.Magnitude();
    const float covered =
        length > kTiny ? (entity.GetTranslation(SkSpace::World) - flyer.turnPoint).Dot(way) / length : 0.0f;
    const float progress = (length > kTiny ? std::fabs(covered) / length : 1.0f) + m_returnRate * seconds;
    if (progress >= 1.0f) {
        flyer.arrived = true;
        PlayOnce(entity, m_disappear);
        return true;
    }

    CSkVector3 side = SkMath_CrossProduct(CSkVector3::UnitY(), way);
    if (side.Magnitude() < kTiny)
        side = SkMath_CrossProduct(CSkVector3::UnitX(), way);
    side = CSkQuaternion::FromAngleAxis(way / length, flyer.phase).TransformVector(side).NormalizedOr({});
    const float lift = std::sin(progress * std::numbers::pi_v<float>) * flyer.amplitude;
    entity.SetTranslation(flyer.turnPoint + way * progress + side * lift);
    return true;
}
