#include "engine/particles/ParticleEmitter.h"

#include "engine/animation/AnimationGR2.h"
#include "engine/animation/AnimationInterpolator.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/Distance.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/Quaternion.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Particle_Emitter, CSkEntity_Particle_Emitter);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kTiny = 0.00001f;

static_assert(sizeof(CSkEntity_Particle_Emitter::Emission) == 27 * 4);

float Draw()
{
    return SkRandom_GetGlobalGenerator().GenerateFloat();
}

/// Between the two, by a fresh draw.
float Between(float low, float high)
{
    return low + (high - low) * Draw();
}

/// A point at an angle and a distance in the plane that the axis code names, or nothing for another code.
CSkVector3 InPlane(std::int32_t planeAxis, float angle, float distance)
{
    const float across = distance * std::sin(angle);
    const float along = distance * std::cos(angle);
    switch (planeAxis) {
    case 1:
    case 4: return {0.0f, across, along};
    case 2:
    case 5: return {across, 0.0f, along};
    case 3:
    case 6: return {across, along, 0.0f};
    default: return {};
    }
}

CSkVector3 Mirrored(CSkVector3 point, std::int32_t plane)
{
    switch (plane) {
    case 1: point.z = -point.z; break;
    case 2: point.x = -point.x; break;
    case 3: point.y = -point.y; break;
    default: break;
    }
    return point;
}

} // namespace

void SkParticle_AnswerRay(CSkEntity& entity, CSkCollisionQuery& query, const CSkVector3& point)
{
    if (auto* ray = query.As<CSkCollisionQuery_Ray>()) {
        const CSkSphere& bounds = entity.GetWorldBounds();
        if (SkMath_DistanceSquaredPointRay(bounds.center, ray->ray) <= bounds.radius * bounds.radius) {
            ray->points.push_back(point);
            ray->distances.push_back(0.0f);
        }
    }
}

float SkParticle_GetAnimationDuration(const ISkObject* interpolator)
{
    if (const auto* frames = SkCast<CSkAnimationInterpolator>(interpolator))
        return frames->GetEndTime();
    if (const auto* curves = SkCast<CSkAnimationInterpolator_GR2>(interpolator))
        return curves->GetDuration();
    return 0.0f;
}

std::optional<CSkVector3> SkParticle_SampleAnimationRoot(ISkObject& interpolator, float time)
{
    if (auto* frames = SkCast<CSkAnimationInterpolator>(&interpolator)) {
        frames->SetTime(time);
        return frames->GetPose().empty() ? CSkVector3() : frames->GetPose().front().translation;
    }
    if (const auto* curves = SkCast<CSkAnimationInterpolator_GR2>(&interpolator)) {
        CSkVector3 position, scale;
        CSkQuaternion rotation;
        curves->Sample(time, position, rotation, scale);
        return position;
    }
    return std::nullopt;
}

CSkEntity_Particle_Emitter::CSkEntity_Particle_Emitter() = default;

void CSkEntity_Particle_Emitter::CopyTo(CSkEntity_Particle_Emitter& copy)
{
    copy.m_emission = m_emission;
    copy.m_axisA = m_axisA;
    copy.m_axisB = m_axisB;
}

bool CSkEntity_Particle_Emitter::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    const auto emission = in.Read<Emission>();
    if (!in.Ok())
        return false;
    m_emission = emission;
    if (m_emission.localSpace != 0 && m_emission.localSpace != 1)
        m_emission.localSpace = 0;
    return true;
}

bool CSkEntity_Particle_Emitter::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).Write(m_emission);
    return out.Ok();
}

void CSkEntity_Particle_Emitter::ResetStates()
{
    m_simulation.Reset();
    CSkEntity::ResetStates();
}

bool CSkEntity_Particle_Emitter::Update(float seconds)
{
    const bool result = CSkEntity::Update(seconds);
    UpdateWorldTransform();
    const float pathDuration = SkParticle_GetAnimationDuration(m_pathAnimation.Get());
    m_simulation.Advance(*this, seconds, m_behaviour.preRoll, [&] { Step(pathDuration); });
    return result;
}

bool CSkEntity_Particle_Emitter::QueryCollision(CSkCollisionQuery& query)
{
    SkParticle_AnswerRay(*this, query, m_emissionPoint);
    return true;
}

void CSkEntity_Particle_Emitter::SetEmissionDirection(const CSkVector3& direction)
{
    if (direction.Magnitude() <= kTiny) {
        m_emission.direction = CSkVector3::UnitY();
        m_axisA = CSkVector3::UnitX();
        m_axisB = CSkVector3::UnitZ();
        return;
    }
    m_emission.direction = direction / direction.Magnitude();
    m_axisB = SkMath_CrossProduct(m_emission.direction, CSkVector3::UnitX());
    if (m_axisB.Magnitude() < kTiny)
        m_axisB = SkMath_CrossProduct(m_emission.direction, CSkVector3::UnitY());
    m_axisA = SkMath_CrossProduct(m_emission.direction, m_axisB);
    m_axisA = m_axisA / m_axisA.Magnitude();
    m_axisB = m_axisB / m_axisB.Magnitude();
}

void CSkEntity_Particle_Emitter::SetPathSpinAxis(const CSkVector3& axis)
{
    if (axis.Magnitude() > kTiny)
        m_pathSpinAxis = axis / axis.Magnitude();
}

void CSkEntity_Particle_Emitter::SetMotionAnimation(ISkObject* interpolator)
{
    m_motionAnimation = interpolator;
    m_motionStart = GetAge();
}

void CSkEntity_Particle_Emitter::CalculateEntityBounds()
{
    SetLocalBounds({{}, m_behaviour.boundsRadius});
}

void CSkEntity_Particle_Emitter::Step(float pathDuration)
{
    // The forces of this step, as its controller has just written them, so that the frame rate changes nothing.
    const CSkVector3 force = m_emission.force0 + m_emission.force1;
    PlaceEffectivePoints();
    const std::span<SkParticle> particles = m_simulation.Particles();
    for (std::size_t index = 0; index < particles.size(); ++index) {
        SkParticle& particle = particles[index];
        if (!particle.alive)
            continue;
        if (m_pathAnimation) {
            const CSkVector3 position = particle.origin + PathPoint(particle, particle.LifeFraction() * pathDuration);
            const CSkVector3 movement = position - particle.position;
            if (movement.SquaredMagnitude() > kTiny)
                particle.direction = movement / movement.Magnitude();
            particle.position = position;
        } else {
            MoveFreely(particle, force);
        }
        m_simulation.Age(index);
    }

    for (std::int32_t births = m_simulation.TakeBirths(m_emission.rate, m_emission.maxParticles); births > 0; --births)
        Bear();
}

void CSkEntity_Particle_Emitter::PlaceEffectivePoints()
{
    m_emissionPoint = m_emission.position;
    m_collectorPoint = m_behaviour.collector;
    if (m_motionAnimation) {
        const float time = GetAge() - m_motionStart;
        if (auto* frames = SkCast<CSkAnimationInterpolator>(m_motionAnimation.Get())) {
            frames->SetTime(time);
            if (!frames->GetPose().empty()) {
                const CSkMatrix4x4 motion = frames->GetPose().front().GetMatrix();
                m_emissionPoint = motion.TransformPoint(m_emissionPoint);
                m_collectorPoint = motion.TransformPoint(m_collectorPoint);
            }
        } else if (const auto offset = SkParticle_SampleAnimationRoot(*m_motionAnimation, time)) {
            m_emissionPoint += *offset;
            m_collectorPoint += *offset;
        }
    }
    if (!IsLocalSpace()) {
        m_emissionPoint = GetWorldTransformMatrix().TransformPoint(m_emissionPoint);
        m_collectorPoint = GetWorldTransformMatrix().TransformPoint(m_collectorPoint);
    }
}

CSkVector3 CSkEntity_Particle_Emitter::PathPoint(const SkParticle& particle, float time) const
{
    CSkVector3 point = SkParticle_SampleAnimationRoot(*m_pathAnimation, time).value_or(CSkVector3());
    if (particle.mirrored)
        point = Mirrored(point, m_behaviour.mirrorPlane);
    if (particle.spin > 0.0f)
        point = CSkQuaternion::FromAngleAxis(m_pathSpinAxis, particle.spin).TransformVector(point);
    return point;
}

void CSkEntity_Particle_Emitter::MoveFreely(SkParticle& particle, const CSkVector3& force) const
{
    constexpr float kStep = SkParticleSimulation::kStep;
    CSkVector3 movement;
    if (m_behaviour.strength != 0.0f) {
        const CSkVector3 toCollector = m_collectorPoint - particle.position;
        const float distance = toCollector.Magnitude();
        if (distance > kTiny) {
            const float falloff = m_behaviour.constantFalloff + m_behaviour.linearFalloff * distance +
                                  m_behaviour.quadraticFalloff * distance * distance;
            const float attenuation = falloff > kTiny ? 1.0f / falloff : 1.0f;
            movement = toCollector / distance * m_behaviour.strength * attenuation * kStep;
            particle.position += movement;
        }
    }
    particle.velocity += force * kStep;
    particle.position += particle.velocity * kStep;
    movement += particle.velocity * kStep;
    if (movement.SquaredMagnitude() > kTiny)
        particle.direction = movement / movement.Magnitude();
}

void CSkEntity_Particle_Emitter::Bear()
{
    SkParticle& particle = m_simulation.Bear();
    const CSkVector3& from = m_emissionPoint;
    const float radius = m_emission.radius;
    bool deviates = true;
    switch (m_emission.type) {
    case SkParticleEmitterType::Box: {
        const float x = Draw(), y = Draw(), z = Draw();
        particle.origin = from + CSkVector3(2.0f * x - 1.0f, 2.0f * y - 1.0f, 2.0f * z - 1.0f) * m_emission.extents;
        break;
    }
    case SkParticleEmitterType::Sphere: {
        const float z = (2.0f * Draw() - 1.0f) * radius;
        const float angle = kTurn * Draw();
        const float rho = std::sqrt(std::max(radius * radius - z * z, 0.0f));
        particle.origin = from + CSkVector3(rho * std::cos(angle), rho * std::sin(angle), z);
        break;
    }
    case SkParticleEmitterType::Disc:
    case SkParticleEmitterType::Ring: {
        // A disc takes its distance without a square root, so its particles gather towards the middle.
        const float angle = kTurn * Draw();
        const float distance = m_emission.type == SkParticleEmitterType::Disc ? Draw() * radius : radius;
        particle.origin = from + InPlane(m_behaviour.planeAxis, angle, distance);
        particle.direction = InPlane(m_behaviour.planeAxis, angle, 1.0f);
        deviates = false;
        break;
    }
    default: particle.origin = from; break; // a shape of no known number is a point
    }

    if (deviates) {
        const float first = Draw(), second = Draw();
        const CSkQuaternion turn = CSkQuaternion::FromAngleAxis(m_axisA, (2.0f * first - 1.0f) * m_emission.deviation) *
                                   CSkQuaternion::FromAngleAxis(m_axisB, (2.0f * second - 1.0f) * m_emission.deviation);
        particle.direction = turn.TransformVector(m_emission.direction);
    }

    particle.position = particle.origin;
    if (m_pathAnimation) {
        particle.mirrored = m_behaviour.pathMirroring && Draw() > 0.5f;
        particle.spin = m_behaviour.maxPathSpin > 0.0f ? Draw() * m_behaviour.maxPathSpin * kDegrees : 0.0f;
        particle.position += PathPoint(particle, 0.0f);
    }

    const float x = Between(m_behaviour.minOrientation.x, m_behaviour.maxOrientation.x);
    const float y = Between(m_behaviour.minOrientation.y, m_behaviour.maxOrientation.y);
    const float z = Between(m_behaviour.minOrientation.z, m_behaviour.maxOrientation.z);
    particle.orientation = CSkVector3(x, y, z) * kDegrees;
    particle.extinction = Draw() * (m_emission.maxExtinction - m_emission.minExtinction) + m_emission.minExtinction;
    particle.age = 0.0f;
    const float speed = Draw() * (m_emission.maxSpeed - m_emission.minSpeed) + m_emission.minSpeed;
    particle.velocity = particle.direction * speed;
    particle.scale = Between(m_behaviour.minScale, m_behaviour.maxScale);
}
