#include "engine/particles/LineEmitter.h"

#include "engine/animation/EntitySearch.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/math/MersenneTwister.h"
#include "engine/particles/EmitterController.h"

#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Particle_Emitter_Line, CSkEntity_Particle_Emitter_Line);
SK_OBJECT_MODULE(CSkObjectModule_Controller_Particle_Emitter_Line, CSkController_Particle_Emitter_Line);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kStep = SkParticleSimulation::kStep;
/// How far the segment reaches without an end.
constexpr CSkVector3 kDefaultReach{0.0f, 5.0f, 0.0f};

float Draw()
{
    return SkRandom_GetGlobalGenerator().GenerateFloat();
}

CSkVector3 WorldPosition(const CSkEntity& entity)
{
    return entity.GetWorldTransformMatrix().GetTranslation();
}

} // namespace

CSkEntity_Particle_Emitter_Line::CSkEntity_Particle_Emitter_Line() = default;

void CSkEntity_Particle_Emitter_Line::CopyTo(CSkEntity_Particle_Emitter_Line& copy)
{
    Parameters& p = copy.m_parameters;
    const Parameters& from = m_parameters;
    p.maxParticles = from.maxParticles;
    p.rate = from.rate;
    p.preRoll = from.preRoll;
    p.minExtinction = from.minExtinction;
    p.maxExtinction = from.maxExtinction;
    p.minSpeed = from.minSpeed;
    p.maxSpeed = from.maxSpeed;
    p.minScale = from.minScale;
    p.maxScale = from.maxScale;
    if (m_visualizer) {
        if (const auto clone = SkCast<ISkEntity_Particle_Visualizer>(m_visualizer->Clone()))
            copy.SetVisualizer(clone.Get());
    }
}

bool CSkEntity_Particle_Emitter_Line::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    if (in.BaseChunk(*this)) {
        if (const auto visualizer = SkParticle_ReadVisualizer(in))
            SetVisualizer(visualizer.Get());
    }
    return in.Ok();
}

bool CSkEntity_Particle_Emitter_Line::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    SkParticle_WriteVisualizer(out, m_visualizer.Get());
    return out.Ok();
}

void CSkEntity_Particle_Emitter_Line::ResetStates()
{
    m_simulation.Reset();
    CSkEntity::ResetStates();
}

bool CSkEntity_Particle_Emitter_Line::Update(float seconds)
{
    const bool result = CSkEntity::Update(seconds);
    UpdateWorldTransform();
    if (m_boundsDirty) {
        InvalidateBounds();
        m_boundsDirty = false;
    }
    m_simulation.Advance(*this, seconds, m_parameters.preRoll, [&] { Step(); });
    return result;
}

bool CSkEntity_Particle_Emitter_Line::SetVisualizer(ISkEntity_Particle_Visualizer* visualizer)
{
    return SkParticle_ReplaceVisualizer(*this, m_visualizer, visualizer);
}

void CSkEntity_Particle_Emitter_Line::CalculateEntityBounds()
{
    const auto [start, end] = Ends();
    SetLocalBounds({{}, 1.5f * (start - end).Magnitude()});
}

void CSkEntity_Particle_Emitter_Line::SetLink(std::size_t index, CSkEntity* entity)
{
    Link& link = m_links[index];
    link.entity = entity;
    link.onDispose = entity ? entity->GetDisposeEvent().Subscribe([this] { OnLinkDisposed(); }) : SkSubscription();
    m_boundsDirty = true;
}

void CSkEntity_Particle_Emitter_Line::OnLinkDisposed()
{
    for (Link& link : m_links) {
        link.entity = nullptr;
        link.onDispose.Reset();
    }
}

std::pair<CSkVector3, CSkVector3> CSkEntity_Particle_Emitter_Line::Ends() const
{
    const CSkVector3 start = m_links[0].entity ? WorldPosition(*m_links[0].entity) : WorldPosition(*this);
    const CSkVector3 end = m_links[1].entity ? WorldPosition(*m_links[1].entity) : start + kDefaultReach;
    return {start, end};
}

void CSkEntity_Particle_Emitter_Line::Step()
{
    const Parameters& p = m_parameters;
    const auto [worldStart, worldEnd] = Ends();
    const CSkMatrix4x4& toLocal = GetInverseWorldTransform();
    const CSkVector3 start = toLocal.TransformPoint(worldStart);
    const CSkVector3 span = toLocal.TransformPoint(worldEnd) - start;
    // Ends at one place send the particles up.
    const float length = span.Magnitude();
    const CSkVector3 along = length > 0.0f ? span / length : CSkVector3::UnitY();
    const CSkVector3 reference = std::abs(along.x) > 0.99999f ? CSkVector3::UnitZ() : CSkVector3::UnitX();
    const CSkVector3 across = SkMath_CrossProduct(along, reference).NormalizedOr(CSkVector3::UnitX());

    const std::span<SkParticle> particles = m_simulation.Particles();
    for (std::size_t index = 0; index < particles.size(); ++index) {
        SkParticle& particle = particles[index];
        if (!particle.alive)
            continue;
        particle.position += particle.velocity * kStep;
        const CSkVector3 movement = particle.velocity * kStep;
        if (movement.SquaredMagnitude() > 0.00001f)
            particle.direction = movement / movement.Magnitude();
        m_simulation.Age(index);
    }

    for (std::int32_t births = m_simulation.TakeBirths(p.rate, p.maxParticles); births > 0; --births) {
        SkParticle& particle = m_simulation.Bear();
        const float shift = (2.0f * Draw() - 1.0f) * p.positionDeviation;
        const float distance = Draw() * p.radialDeviation;
        const float angle = Draw() * kTurn;
        const CSkVector3 offset = CSkQuaternion::FromAngleAxis(along, angle).TransformVector(across * distance);
        particle.origin = start + span * p.positionWeight + span * shift + offset;
        particle.position = particle.origin;
        particle.orientation = {};
        particle.extinction = p.minExtinction + Draw() * (p.maxExtinction - p.minExtinction);
        particle.age = 0.0f;
        particle.velocity = along * (p.minSpeed + Draw() * (p.maxSpeed - p.minSpeed));
        particle.scale = p.minScale + Draw() * (p.maxScale - p.minScale);
        particle.gustTime = 0.0f;
        particle.gust = {};
    }
}

CSkController_Particle_Emitter_Line::CSkController_Particle_Emitter_Line()
{
    m_maxParticles.InsertKeyWithValue(0.0f, 200);
    m_positionWeight.InsertKeyWithValue(0.0f, 0.0f);
    m_positionDeviation.InsertKeyWithValue(0.0f, 0.0f);
    m_radialDeviation.InsertKeyWithValue(0.0f, 1.0f);
    m_rate.InsertKeyWithValue(0.0f, 5.0f);
    for (CSkAnimTrack<float>* value : {&m_minExtinction, &m_maxExtinction, &m_minSpeed, &m_maxSpeed})
        value->InsertKeyWithValue(0.0f, 3.0f);
    m_minScale.InsertKeyWithValue(0.0f, 1.0f);
    m_maxScale.InsertKeyWithValue(0.0f, 1.0f);
    m_minOrientation.InsertKeyWithValue(0.0f, {});
    m_maxOrientation.InsertKeyWithValue(0.0f, {});
}

void CSkController_Particle_Emitter_Line::CopyTo(CSkController_Particle_Emitter_Line& copy)
{
    copy.m_preRoll = m_preRoll;
}

SkAnimTrackRef CSkController_Particle_Emitter_Line::GetTrack(int index)
{
    return PickTrack(index, {m_maxParticles, m_link0, m_link1, m_positionWeight, m_positionDeviation, m_radialDeviation,
                             m_rate, m_minExtinction, m_maxExtinction, m_minSpeed, m_maxSpeed, m_minScale, m_maxScale,
                             m_minOrientation, m_maxOrientation});
}

bool CSkController_Particle_Emitter_Line::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (in.BaseChunk(*this) && version == kVersion) {
        m_preRoll = in.Read<float>();
        ReadTracks(in);
    }
    return in.Ok();
}

bool CSkController_Particle_Emitter_Line::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_preRoll);
    WriteTracks(out);
    return out.Ok();
}

void CSkController_Particle_Emitter_Line::ResetStates()
{
    m_age = 0.0f;
    ISkEntity_KeyableController::ResetStates();
}

ISkObject* CSkController_Particle_Emitter_Line::GetTarget() const
{
    return m_emitter.Get();
}

bool CSkController_Particle_Emitter_Line::SetTarget(ISkObject* target)
{
    if (const auto* visualizer = SkCast<ISkEntity_Particle_Visualizer>(target)) {
        target = visualizer->GetEmitter();
        if (!target || target->GetClassType() != CSkEntity_Particle_Emitter_Line::kType)
            return true;
    }
    auto* emitter = SkCast<CSkEntity_Particle_Emitter_Line>(target);
    if (!emitter)
        return true;

    m_emitter = emitter;
    m_onStep =
        emitter->GetEmitterEvent().Subscribe([this](SkEntityTimeEventArgs& args) { OnEmitterStep(args.seconds); });
    emitter->GetParameters().preRoll = m_preRoll;
    if (m_preRoll > 0.0f)
        ISkEntity_Controller::Update(m_preRoll);
    return true;
}

void CSkController_Particle_Emitter_Line::OnEmitterStep(float seconds)
{
    m_age += seconds;
    CSkEntity_Particle_Emitter_Line* emitter = m_emitter.Get();
    if (!emitter)
        return;

    const float t = SkParticle_GetTrackTime(*this);
    CSkEntity_Particle_Emitter_Line::Parameters& p = emitter->GetParameters();
    p.maxParticles = m_maxParticles.GetValueAt(t);
    p.positionWeight = m_positionWeight.GetValueAt(t);
    p.positionDeviation = m_positionDeviation.GetValueAt(t);
    p.radialDeviation = m_radialDeviation.GetValueAt(t);
    p.rate = m_rate.GetValueAt(t);
    p.minSpeed = m_minSpeed.GetValueAt(t);
    p.maxSpeed = m_maxSpeed.GetValueAt(t);
    p.minExtinction = m_minExtinction.GetValueAt(t);
    p.maxExtinction = m_maxExtinction.GetValueAt(t);
    p.minScale = m_minScale.GetValueAt(t);
    p.maxScale = m_maxScale.GetValueAt(t);
    Resolve(m_link0, t, m_resolved0, 0);
    Resolve(m_link1, t, m_resolved1, 1);
}

void CSkController_Particle_Emitter_Line::Resolve(const CSkAnimTrack_String& track, float time,
                                                  const std::string*& resolved, int link)
{
    const std::string& name = track.GetValueAt(time);
    if (&name == resolved)
        return;
    resolved = &name;
    if (name.empty())
        return;
    CSkEntity_Particle_Emitter_Line& emitter = *m_emitter;
    if (CSkEntity* found = SkEntity_FindNamedNearest(emitter, name))
        link == 0 ? emitter.SetLinkEntity0(found) : emitter.SetLinkEntity1(found);
}
