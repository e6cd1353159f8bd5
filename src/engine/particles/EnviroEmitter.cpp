#include "engine/particles/EnviroEmitter.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/AABB.h"
#include "engine/math/MersenneTwister.h"
#include "engine/particles/EmitterController.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Particle_Emitter_Enviro, CSkEntity_Particle_Emitter_Enviro);
SK_OBJECT_MODULE(CSkObjectModule_Controller_Particle_Emitter_Enviro, CSkController_Particle_Emitter_Enviro);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kStep = SkParticleSimulation::kStep;

static_assert(sizeof(CSkEntity_Particle_Emitter_Enviro::Parameters) == 32 * 4);

float Draw()
{
    return SkRandom_GetGlobalGenerator().GenerateFloat();
}

bool Contains(const CSkVector3& low, const CSkVector3& high, const CSkVector3& point)
{
    return low.x <= point.x && point.x <= high.x && low.y <= point.y && point.y <= high.y && low.z <= point.z &&
           point.z <= high.z;
}

} // namespace

CSkEntity_Particle_Emitter_Enviro::CSkEntity_Particle_Emitter_Enviro() = default;

void CSkEntity_Particle_Emitter_Enviro::CopyTo(CSkEntity_Particle_Emitter_Enviro& copy)
{
    copy.m_parameters = m_parameters;
    if (m_visualizer) {
        if (const auto clone = SkCast<ISkEntity_Particle_Visualizer>(m_visualizer->Clone()))
            copy.SetVisualizer(clone.Get());
    }
}

bool CSkEntity_Particle_Emitter_Enviro::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    if (in.BaseChunk(*this)) {
        if (const auto visualizer = SkParticle_ReadVisualizer(in))
            SetVisualizer(visualizer.Get());
    }
    return in.Ok();
}

bool CSkEntity_Particle_Emitter_Enviro::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    SkParticle_WriteVisualizer(out, m_visualizer.Get());
    return out.Ok();
}

void CSkEntity_Particle_Emitter_Enviro::ResetStates()
{
    m_simulation.Reset();
    CSkEntity::ResetStates();
}

bool CSkEntity_Particle_Emitter_Enviro::Update(float seconds)
{
    const bool result = CSkEntity::Update(seconds);
    UpdateWorldTransform();
    m_simulation.Advance(*this, seconds, m_parameters.preRoll, [&] { Step(); });
    return result;
}

bool CSkEntity_Particle_Emitter_Enviro::QueryCollision(CSkCollisionQuery& query)
{
    SkParticle_AnswerRay(*this, query, m_emissionPoint);
    return true;
}

bool CSkEntity_Particle_Emitter_Enviro::SetVisualizer(ISkEntity_Particle_Visualizer* visualizer)
{
    return SkParticle_ReplaceVisualizer(*this, m_visualizer, visualizer);
}

void CSkEntity_Particle_Emitter_Enviro::CalculateEntityBounds()
{
    SetLocalBounds({{}, (m_parameters.activeExtents * 2.0f).Magnitude()});
}

void CSkEntity_Particle_Emitter_Enviro::Step()
{
    // The wind of this step, as its controller has just written it, so that the frame rate changes nothing.
    const Parameters& p = m_parameters;
    const CSkVector3 wind = p.force0 + p.force1;
    m_emissionPoint = p.position;
    const CSkVector3 center = GetWorldTransformMatrix().TransformPoint(m_emissionPoint);
    const CSkVector3 low = center - p.activeExtents;
    const CSkVector3 high = center + p.activeExtents;

    const bool gusts = Draw() < kStep * p.gustFrequency;
    CSkVector3 gust;
    if (gusts) {
        const float strength = p.minGustStrength + Draw() * (p.maxGustStrength - p.minGustStrength);
        const float tilt = Draw() * (p.gustAscent + p.gustDescent) - p.gustDescent;
        const float heading = Draw() * kTurn;
        gust = CSkVector3(-std::cos(tilt) * std::sin(heading), std::sin(tilt), std::cos(tilt) * std::cos(heading)) *
               strength;
    }

    const std::span<SkParticle> particles = m_simulation.Particles();
    for (std::size_t index = 0; index < particles.size(); ++index) {
        SkParticle& particle = particles[index];
        if (!particle.alive)
            continue;
        if (gusts && p.gustProbability > Draw()) {
            particle.gustTime = p.gustLifetime;
            particle.gust = gust;
        }
        particle.gustTime -= kStep;
        if (particle.gustTime <= 0.0f) {
            particle.gustTime = 0.0f;
            particle.gust = {};
        }
        particle.velocity += (wind + particle.gust) * kStep;
        particle.position += particle.velocity * kStep;
        const CSkVector3 movement = particle.velocity * kStep;
        if (movement.SquaredMagnitude() > 0.00001f)
            particle.direction = movement / movement.Magnitude();
        if (!Contains(low, high, particle.position))
            particle.age = std::max(particle.age, particle.extinction - p.fadeMargin);
        m_simulation.Age(index);
    }

    for (std::int32_t births = m_simulation.TakeBirths(p.rate, p.maxParticles); births > 0; --births)
        Bear(center);
}

void CSkEntity_Particle_Emitter_Enviro::Bear(const CSkVector3& center)
{
    const Parameters& p = m_parameters;
    SkParticle& particle = m_simulation.Bear();
    const float first = Draw(), second = Draw(), third = Draw();
    particle.origin = center + CSkVector3(2 * third - 1, 2 * second - 1, 2 * first - 1) * p.extents;
    particle.position = particle.origin;
    particle.orientation = {};
    particle.extinction = p.minExtinction + Draw() * (p.maxExtinction - p.minExtinction);
    particle.age = 0.0f;
    // A record that is used again keeps the direction of its last particle; a new one starts at rest.
    particle.velocity = particle.direction * (p.minSpeed + Draw() * (p.maxSpeed - p.minSpeed));
    particle.scale = p.minScale + Draw() * (p.maxScale - p.minScale);
    particle.gustTime = 0.0f;
    particle.gust = {};
}

CSkController_Particle_Emitter_Enviro::CSkController_Particle_Emitter_Enviro()
{
    m_maxParticles.InsertKeyWithValue(0.0f, 200);
    m_position.InsertKeyWithValue(0.0f, {});
    m_extents.InsertKeyWithValue(0.0f, {100.0f, 5.0f, 100.0f});
    m_rate.InsertKeyWithValue(0.0f, 5.0f);
    m_direction.InsertKeyWithValue(0.0f, CSkVector3::UnitY());
    m_deviation.InsertKeyWithValue(0.0f, 0.2f);
    m_activeExtents.InsertKeyWithValue(0.0f, {100.0f, 400.0f, 100.0f});
    for (CSkAnimTrack<float>* value : {&m_minExtinction, &m_maxExtinction, &m_minSpeed, &m_maxSpeed})
        value->InsertKeyWithValue(0.0f, 3.0f);
    m_minScale.InsertKeyWithValue(0.0f, 1.0f);
    m_maxScale.InsertKeyWithValue(0.0f, 1.0f);
    for (CSkAnimTrack<CSkVector3>* vector : {&m_minOrientation, &m_maxOrientation, &m_force0, &m_force1})
        vector->InsertKeyWithValue(0.0f, {});
    m_gustFrequency.InsertKeyWithValue(0.0f, 0.5f);
    m_gustProbability.InsertKeyWithValue(0.0f, 0.1f);
    m_gustLifetime.InsertKeyWithValue(0.0f, 0.5f);
    m_minGustStrength.InsertKeyWithValue(0.0f, 8.0f);
    m_maxGustStrength.InsertKeyWithValue(0.0f, 15.0f);
    m_gustAscent.InsertKeyWithValue(0.0f, 0.6283185f);
    m_gustDescent.InsertKeyWithValue(0.0f, 0.6283185f);
}

void CSkController_Particle_Emitter_Enviro::CopyTo(CSkController_Particle_Emitter_Enviro& copy)
{
    copy.m_preRoll = m_preRoll;
}

SkAnimTrackRef CSkController_Particle_Emitter_Enviro::GetTrack(int index)
{
    return PickTrack(index, {m_maxParticles,    m_position,        m_extents,         m_rate,
                             m_direction,       m_deviation,       m_activeExtents,   m_minExtinction,
                             m_maxExtinction,   m_minSpeed,        m_maxSpeed,        m_minScale,
                             m_maxScale,        m_minOrientation,  m_maxOrientation,  m_force0,
                             m_force1,          m_gustFrequency,   m_gustProbability, m_gustLifetime,
                             m_minGustStrength, m_maxGustStrength, m_gustAscent,      m_gustDescent});
}

bool CSkController_Particle_Emitter_Enviro::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (in.BaseChunk(*this) && version == kVersion) {
        m_preRoll = in.Read<float>();
        ReadTracks(in);
    }
    return in.Ok();
}

bool CSkController_Particle_Emitter_Enviro::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_preRoll);
    WriteTracks(out);
    return out.Ok();
}

void CSkController_Particle_Emitter_Enviro::ResetStates()
{
    m_age = 0.0f;
    ISkEntity_KeyableController::ResetStates();
}

ISkObject* CSkController_Particle_Emitter_Enviro::GetTarget() const
{
    return m_emitter.Get();
}

bool CSkController_Particle_Emitter_Enviro::SetTarget(ISkObject* target)
{
    if (const auto* visualizer = SkCast<ISkEntity_Particle_Visualizer>(target)) {
        target = visualizer->GetEmitter();
        if (!target || target->GetClassType() != CSkEntity_Particle_Emitter_Enviro::kType)
            return true;
    }
    auto* emitter = SkCast<CSkEntity_Particle_Emitter_Enviro>(target);
    if (!emitter)
        return true;

    m_emitter = emitter;
    m_onStep =
        emitter->GetEmitterEvent().Subscribe([this](SkEntityTimeEventArgs& args) { OnEmitterStep(args.seconds); });
    emitter->GetParameters().preRoll = m_preRoll;
    emitter->GetParameters().fadeMargin = m_fadeMargin;
    if (m_preRoll > 0.0f)
        ISkEntity_Controller::Update(m_preRoll);
    return true;
}

void CSkController_Particle_Emitter_Enviro::OnEmitterStep(float seconds)
{
    m_age += seconds;
    CSkEntity_Particle_Emitter_Enviro* emitter = m_emitter.Get();
    if (!emitter)
        return;

    const float t = SkParticle_GetTrackTime(*this);
    CSkEntity_Particle_Emitter_Enviro::Parameters& p = emitter->GetParameters();
    p.maxParticles = m_maxParticles.GetValueAt(t);
    p.position = m_position.GetValueAt(t);
    p.extents = m_extents.GetValueAt(t);
    p.rate = m_rate.GetValueAt(t);
    p.minSpeed = m_minSpeed.GetValueAt(t);
    p.maxSpeed = m_maxSpeed.GetValueAt(t);
    p.activeExtents = m_activeExtents.GetValueAt(t);
    emitter->InvalidateBounds();
    p.minExtinction = m_minExtinction.GetValueAt(t);
    p.maxExtinction = m_maxExtinction.GetValueAt(t);
    p.minScale = m_minScale.GetValueAt(t);
    p.maxScale = m_maxScale.GetValueAt(t);
    p.force0 = m_force0.GetValueAt(t);
    p.force1 = m_force1.GetValueAt(t);
    p.gustFrequency = m_gustFrequency.GetValueAt(t);
    p.gustProbability = m_gustProbability.GetValueAt(t);
    p.gustLifetime = m_gustLifetime.GetValueAt(t);
    p.minGustStrength = m_minGustStrength.GetValueAt(t);
    p.maxGustStrength = m_maxGustStrength.GetValueAt(t);
    p.gustAscent = m_gustAscent.GetValueAt(t);
    p.gustDescent = m_gustDescent.GetValueAt(t);
}
