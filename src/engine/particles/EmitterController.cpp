#include "engine/particles/EmitterController.h"

#include "engine/animation/AnimationGR2.h"
#include "engine/animation/AnimationInterpolator.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/particles/ParticleVisualizer.h"
#include "engine/resources/ResourceManager.h"

#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Controller_Particle_Emitter, CSkController_Particle_Emitter);

namespace {

constexpr std::int32_t kVersion = 11;

enum Track : int {
    kMaxParticles,
    kType,
    kPosition,
    kExtents,
    kRadius,
    kLastOfVersion2 = 15,
    kForce0 = 20,
    kForce1 = 21,
};

/// The tracks that a stream of this version holds, in their order there.
std::vector<int> StoredTracks(std::int32_t version)
{
    const int last = version >= 5 ? 26 : version >= 4 ? 21 : version >= 3 ? 17 : kLastOfVersion2;
    std::vector<int> tracks;
    for (int index = 0; index <= last; ++index)
        tracks.push_back(index);
    if (version < 4)
        tracks.insert(tracks.end(), {kForce0, kForce1});
    return tracks;
}

} // namespace

float SkParticle_GetTrackTime(const ISkEntity_Controller& controller)
{
    float time = controller.GetAge() - controller.GetStartTime();
    const float duration = controller.GetDuration();
    if (time > duration && duration > 0.0f && controller.GetLoopTime() >= 0.0f)
        time = std::fmod(time, duration);
    return time;
}

CSkController_Particle_Emitter::CSkController_Particle_Emitter()
{
    m_maxParticles.InsertKeyWithValue(0.0f, 200);
    m_type.InsertKeyWithValue(0.0f, SkParticleEmitterType::Point);
    m_position.InsertKeyWithValue(0.0f, {});
    m_extents.InsertKeyWithValue(0.0f, {});
    m_radius.InsertKeyWithValue(0.0f, 20.0f);
    for (CSkAnimTrack<float>* angle : {&m_minTheta, &m_maxTheta, &m_minPhi, &m_maxPhi})
        angle->InsertKeyWithValue(0.0f, 0.0f);
    m_rate.InsertKeyWithValue(0.0f, 5.0f);
    m_direction.InsertKeyWithValue(0.0f, CSkVector3::UnitY());
    m_deviation.InsertKeyWithValue(0.0f, 0.2f);
    for (CSkAnimTrack<float>* value : {&m_minExtinction, &m_maxExtinction, &m_minSpeed, &m_maxSpeed})
        value->InsertKeyWithValue(0.0f, 3.0f);
    m_minScale.InsertKeyWithValue(0.0f, 1.0f);
    m_maxScale.InsertKeyWithValue(0.0f, 1.0f);
    for (CSkAnimTrack<CSkVector3>* vector : {&m_minOrientation, &m_maxOrientation, &m_force0, &m_force1, &m_collector})
        vector->InsertKeyWithValue(0.0f, {});
    for (CSkAnimTrack<float>* value : {&m_strength, &m_constantFalloff, &m_linearFalloff, &m_quadraticFalloff})
        value->InsertKeyWithValue(0.0f, 0.0f);
}

void CSkController_Particle_Emitter::CopyTo(CSkController_Particle_Emitter& copy)
{
    copy.m_settings = m_settings;
}

SkAnimTrackRef CSkController_Particle_Emitter::GetTrack(int index)
{
    return PickTrack(index,
                     {m_maxParticles,    m_type,           m_position,        m_extents,  m_radius,    m_minTheta,
                      m_maxTheta,        m_minPhi,         m_maxPhi,          m_rate,     m_direction, m_deviation,
                      m_minExtinction,   m_maxExtinction,  m_minSpeed,        m_maxSpeed, m_minScale,  m_maxScale,
                      m_minOrientation,  m_maxOrientation, m_force0,          m_force1,   m_collector, m_strength,
                      m_constantFalloff, m_linearFalloff,  m_quadraticFalloff});
}

bool CSkController_Particle_Emitter::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this) || version > kVersion)
        return in.Ok();

    Settings& s = m_settings;
    if (version >= 11)
        s.boundsRadius = in.Read<float>();
    if (version >= 2)
        s.localSpace = in.Read<std::int32_t>();
    if (version >= 6)
        s.reservedA = in.Read<std::int32_t>();
    if (version >= 10) {
        s.pathMirroring = in.Read<std::int32_t>();
        s.mirrorPlane = in.Read<std::int32_t>();
        s.pathSpinAxis = in.Read<CSkVector3>();
        s.maxPathSpin = in.Read<float>();
    }
    if (version >= 6)
        s.pathAnimation = in.String();
    if (version >= 9)
        s.pathParameter = in.Read<float>();
    if (version >= 8) {
        s.reservedB = in.Read<std::int32_t>();
        s.motionAnimation = in.String();
    }
    if (version >= 9)
        s.motionParameter = in.Read<float>();
    if (version >= 7)
        s.preRoll = in.Read<float>();
    if (version >= 10)
        s.planeAxis = in.Read<std::int32_t>();
    if (version >= 1) {
        for (const int track : StoredTracks(version))
            in.Require(in.Ok() && GetTrack(track).Base()->SerializeFrom(stream));
    }

    if (version < 11) {
        // Older files kept no bounds: they cover the shape as it starts.
        s.boundsRadius = m_type.GetValueAt(0.0f) == SkParticleEmitterType::Box
                             ? SkMath_MaxComponent(m_extents.GetValueAt(0.0f))
                             : m_radius.GetValueAt(0.0f);
    }
    return in.Ok();
}

bool CSkController_Particle_Emitter::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    const Settings& s = m_settings;
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Write(s.boundsRadius).Write(s.localSpace).Write(s.reservedA).Write(s.pathMirroring).Write(s.mirrorPlane);
    out.Write(s.pathSpinAxis).Write(s.maxPathSpin).String(s.pathAnimation).Write(s.pathParameter);
    out.Write(s.reservedB).String(s.motionAnimation).Write(s.motionParameter).Write(s.preRoll).Write(s.planeAxis);
    WriteTracks(out);
    return out.Ok();
}

void CSkController_Particle_Emitter::ResetStates()
{
    m_age = 0.0f;
    ISkEntity_KeyableController::ResetStates();
}

ISkObject* CSkController_Particle_Emitter::GetTarget() const
{
    return m_emitter.Get();
}

bool CSkController_Particle_Emitter::SetTarget(ISkObject* target)
{
    if (const auto* visualizer = SkCast<ISkEntity_Particle_Visualizer>(target))
        target = visualizer->GetEmitter();
    if (!target || target->GetClassType() != CSkEntity_Particle_Emitter::kType)
        return true;

    Unbind();
    auto& emitter = static_cast<CSkEntity_Particle_Emitter&>(*target);
    m_emitter = &emitter;
    m_onStep =
        emitter.GetEmitterEvent().Subscribe([this](SkEntityTimeEventArgs& args) { OnEmitterStep(args.seconds); });

    CSkEntity_Particle_Emitter::Behaviour& behaviour = emitter.GetBehaviour();
    behaviour.reservedA = m_settings.reservedA;
    behaviour.pathMirroring = m_settings.pathMirroring != 0;
    behaviour.mirrorPlane = m_settings.mirrorPlane;
    emitter.SetPathSpinAxis(m_settings.pathSpinAxis);
    behaviour.maxPathSpin = m_settings.maxPathSpin;
    emitter.SetPathAnimation(LoadAnimation(m_settings.pathAnimation, m_settings.pathParameter).Get());
    behaviour.reservedB = m_settings.reservedB;
    emitter.SetMotionAnimation(LoadAnimation(m_settings.motionAnimation, m_settings.motionParameter).Get());
    behaviour.planeAxis = m_settings.planeAxis;
    behaviour.preRoll = m_settings.preRoll;
    if (m_settings.preRoll > 0.0f)
        ISkEntity_Controller::Update(m_settings.preRoll);
    return true;
}

void CSkController_Particle_Emitter::Unbind()
{
    m_onStep.Reset();
    m_emitter = nullptr;
}

SkRef<ISkObject> CSkController_Particle_Emitter::LoadAnimation(const std::string& name, float parameter)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (name.empty() || !resources)
        return nullptr;
    if (const SkRef<CSkAnimation_GR2> curves = resources->LoadAnimationGR2(name)) {
        const auto interpolator = SkNew<CSkAnimationInterpolator_GR2>();
        interpolator->SetAnimation(curves.Get());
        interpolator->SetLoopMode(FloatToInt<std::int32_t>(parameter));
        return interpolator;
    }
    if (const SkRef<CSkAnimation> frames = resources->LoadAnimation(name)) {
        const auto interpolator = SkNew<CSkAnimationInterpolator>(frames->GetNumTracks());
        interpolator->AddAnimation(*frames, 0.0f, 0.0f, 0.0f, parameter);
        return interpolator;
    }
    return nullptr;
}

void CSkController_Particle_Emitter::OnEmitterStep(float seconds)
{
    m_age += seconds;
    CSkEntity_Particle_Emitter* emitter = m_emitter.Get();
    if (!emitter)
        return;

    const float t = SkParticle_GetTrackTime(*this);
    CSkEntity_Particle_Emitter::Emission& emission = emitter->GetEmission();
    CSkEntity_Particle_Emitter::Behaviour& behaviour = emitter->GetBehaviour();
    emission.maxParticles = m_maxParticles.GetValueAt(t);
    if (behaviour.boundsRadius != m_settings.boundsRadius) {
        behaviour.boundsRadius = m_settings.boundsRadius;
        emitter->InvalidateBounds();
    }
    emission.localSpace = m_settings.localSpace;
    emission.type = m_type.GetValueAt(t);
    emission.position = m_position.GetValueAt(t);
    emission.extents = m_extents.GetValueAt(t);
    emission.radius = m_radius.GetValueAt(t);
    emission.rate = m_rate.GetValueAt(t);
    emission.minSpeed = m_minSpeed.GetValueAt(t);
    emission.maxSpeed = m_maxSpeed.GetValueAt(t);
    emitter->SetEmissionDirection(m_direction.GetValueAt(t));
    emission.deviation = m_deviation.GetValueAt(t);
    emission.minExtinction = m_minExtinction.GetValueAt(t);
    emission.maxExtinction = m_maxExtinction.GetValueAt(t);
    behaviour.minScale = m_minScale.GetValueAt(t);
    behaviour.maxScale = m_maxScale.GetValueAt(t);
    behaviour.minOrientation = m_minOrientation.GetValueAt(t);
    behaviour.maxOrientation = m_maxOrientation.GetValueAt(t);
    emission.force0 = m_force0.GetValueAt(t);
    emission.force1 = m_force1.GetValueAt(t);
    behaviour.collector = m_collector.GetValueAt(t);
    behaviour.strength = m_strength.GetValueAt(t);
    behaviour.constantFalloff = m_constantFalloff.GetValueAt(t);
    behaviour.linearFalloff = m_linearFalloff.GetValueAt(t);
    behaviour.quadraticFalloff = m_quadraticFalloff.GetValueAt(t);
}
