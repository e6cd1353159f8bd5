#include "engine/particles/EntityVisualizer.h"

#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/ResourceManager.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_Particle_Visualizer_Entity, CSkEntity_Particle_Visualizer_Entity);
SK_OBJECT_MODULE(CSkObjectModule_Controller_Particle_Visualizer_Entity, CSkController_Particle_Visualizer_Entity);

namespace {

constexpr std::int32_t kVersion = 3;
constexpr std::int32_t kVersionWithEntity = 3;
constexpr std::int32_t kControllerVersion = 2;

/// Both at 0 and at 1.
template <class T>
void SetTwoKeys(CSkAnimTrack<T>& track, const T& value)
{
    track.Clear();
    track.InsertKeyWithValue(0.0f, value);
    track.InsertKeyWithValue(1.0f, value);
}

void SetCurves(CSkAnimTrack_String& motion, CSkAnimTrack<CSkColor4>& color, CSkAnimTrack<float>& alpha,
               CSkAnimTrack<float>& scale)
{
    SetTwoKeys(motion, std::string());
    SetTwoKeys(color, CSkColor4::White());
    SetTwoKeys(alpha, 1.0f);
    SetTwoKeys(scale, 1.0f);
}

template <class T>
auto OverLife(const CSkAnimTrack<T>& track, float life) -> decltype(track.GetValueAt(0.0f))
{
    return track.GetValueAt(life * track.GetDuration());
}

} // namespace

CSkEntity_Particle_Visualizer_Entity::CSkEntity_Particle_Visualizer_Entity()
{
    SetCurves(m_motion, m_color, m_alpha, m_scale);
    SetOption(SkEntityOption::Collision, 0);
}

CSkEntity_Particle_Visualizer_Entity::~CSkEntity_Particle_Visualizer_Entity() = default;

void CSkEntity_Particle_Visualizer_Entity::CopyTo(CSkEntity_Particle_Visualizer_Entity& copy)
{
    copy.m_name = m_name;
    copy.m_motion.CopyFrom(m_motion);
    copy.m_color.CopyFrom(m_color);
    copy.m_alpha.CopyFrom(m_alpha);
    copy.m_scale.CopyFrom(m_scale);
    CloneEmitterInto(copy);
    if (m_template)
        copy.m_template = SkCast<CSkEntity>(m_template->Clone());
}

bool CSkEntity_Particle_Visualizer_Entity::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (version >= kVersionWithEntity)
        in.Require(in.Ok() && CSkEntity::SerializeFrom(stream));
    if (version >= 2 && version <= kVersion) {
        m_name = in.String();
        for (CSkAnimTrackBase* track :
             std::initializer_list<CSkAnimTrackBase*>{&m_motion, &m_color, &m_alpha, &m_scale})
            in.Require(in.Ok() && track->SerializeFrom(stream));
        ReadEmitter(in);
    } else if (version == 1) {
        // The first layout had a start and an end in place of curves.
        m_name = in.String();
        const std::string motion = in.String();
        const auto colors = in.Read<std::array<std::uint32_t, 2>>();
        const auto scales = in.Read<std::array<float, 2>>();
        for (int key = 0; key < 2; ++key) {
            const CSkColor4 color = CSkColor4::FromARGB(colors[key]);
            m_motion.SetKeyValue(key, motion);
            m_color.SetKeyValue(key, color);
            m_alpha.SetKeyValue(key, color.a);
            m_scale.SetKeyValue(key, scales[key]);
        }
        ReadEmitter(in);
    }
    ReleaseParticleEntities();
    m_template = nullptr;
    return in.Ok();
}

bool CSkEntity_Particle_Visualizer_Entity::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion);
    if (!CSkEntity::SerializeTo(stream))
        out.Fail();
    out.String(m_name);
    for (const CSkAnimTrackBase* track :
         std::initializer_list<const CSkAnimTrackBase*>{&m_motion, &m_color, &m_alpha, &m_scale}) {
        if (out.Ok() && !track->SerializeTo(stream))
            out.Fail();
    }
    WriteEmitter(out);
    return out.Ok();
}

void CSkEntity_Particle_Visualizer_Entity::ResetStates()
{
    for (SkParticleEntitySlot& slot : m_slots) {
        if (slot.entity)
            slot.entity->SetOption(SkEntityOption::Hidden, 1);
    }
    CSkEntity::ResetStates();
}

bool CSkEntity_Particle_Visualizer_Entity::Update(float seconds)
{
    // It and its emitter rest while nobody sees them.
    if (m_passes > 0 && (!WasRendered() || HasOption(SkEntityOption::Hidden)))
        return true;
    if (!m_name.empty() && !m_template) {
        if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
            resources->InstantiateEntityAsync(m_name, m_template);
    }

    m_sincePass += seconds;
    if (m_sincePass < m_updateInterval)
        return true;
    m_sincePass = 0.0f;

    if (const ISkEntity_Particle_Emitter* emitter = GetEmitter(); emitter && m_template) {
        const std::span<const SkParticle> particles = emitter->GetParticles();
        if (m_slots.size() < particles.size())
            m_slots.resize(particles.size());
        for (std::size_t index = 0; index < particles.size(); ++index) {
            const SkParticle& particle = particles[index];
            SkParticleEntitySlot& slot = m_slots[index];
            if (!particle.alive) {
                if (slot.entity)
                    slot.entity->SetOption(SkEntityOption::Hidden, 1);
                continue;
            }
            if (!slot.entity) {
                slot.entity = SkCast<CSkEntity>(m_template->Clone());
                if (!slot.entity)
                    continue;
                SkParticle_MarkOwned(*slot.entity);
                SkEntity_SetOptionRecursive(*slot.entity, SkEntityOption::BoundsFromParent, 1);
                AddChild(*slot.entity);
            } else {
                slot.entity->SetOption(SkEntityOption::Hidden, 0);
            }
            Place(particle, slot, seconds);
            slot.entity->SetOption(SkEntityOption::Inheritance,
                                   emitter->IsLocalSpace() ? skINHERIT_FULL : skINHERIT_NONE);
            slot.entity->SetOption(SkEntityOption::DistanceCulling, 0);
        }
    }

    const bool result = CSkEntity::Update(seconds);
    ++m_passes;
    return result;
}

void CSkEntity_Particle_Visualizer_Entity::Place(const SkParticle& particle, SkParticleEntitySlot& slot, float seconds)
{
    CSkEntity& entity = *slot.entity;
    const float life = particle.LifeFraction();
    const CSkColor4 color = OverLife(m_color, life);
    const float alpha = OverLife(m_alpha, life);
    entity.ResetLocalTransform();
    entity.Scale(OverLife(m_scale, life) * particle.scale, SkTransformMode::Replace);
    if (m_orient) {
        // A particle at rest keeps the copy upright.
        CSkQuaternion turn;
        turn.SetRotationArc(particle.direction, CSkVector3::UnitY());
        entity.Rotate(turn, SkTransformMode::ParentSpace);
    }
    entity.SetTranslation(particle.position);

    CSkParameterBlock& parameters = entity.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_ALPHA, alpha);
    parameters.SetParameter(skPARAMTYPE_DIFFUSE_COLOR, color.GetARGB());
    if (alpha < 1.0f)
        parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, 0);
    else
        parameters.RemoveParameter(skPARAMTYPE_ALPHA_TEST_MODE);

    const std::string& motion = OverLife(m_motion, life);
    if (slot.serial == particle.serial) {
        SkEntity_PlayMotionEx(entity, kSkWholeBodyChannel, motion, {}, true);
    } else {
        // A copy that shows a new particle starts its motion at the particle's age.
        slot.serial = particle.serial;
        entity.ResetStates();
        SkEntity_PlayMotionEx(entity, kSkWholeBodyChannel, motion, {.restart = true}, true);
        entity.Update(std::max(particle.age - seconds, 0.0f));
    }
}

bool CSkEntity_Particle_Visualizer_Entity::QueryCollision(CSkCollisionQuery& query)
{
    return GetEmitter() ? GetEmitter()->QueryCollision(query) : true;
}

void CSkEntity_Particle_Visualizer_Entity::SetEntityName(std::string_view name)
{
    if (name == m_name)
        return;
    m_name = name;
    if (m_template) {
        m_template = nullptr;
        ReleaseParticleEntities();
    }
}

CSkEntity* CSkEntity_Particle_Visualizer_Entity::GetParticleEntity(std::size_t record) const
{
    return record < m_slots.size() ? m_slots[record].entity.Get() : nullptr;
}

void CSkEntity_Particle_Visualizer_Entity::ReleaseParticleEntities()
{
    for (SkParticleEntitySlot& slot : m_slots) {
        if (slot.entity)
            slot.entity->DetachFromParent();
    }
    m_slots.clear();
}

CSkController_Particle_Visualizer_Entity::CSkController_Particle_Visualizer_Entity()
{
    SetDuration(1.0f);
    SetCurves(m_motion, m_color, m_alpha, m_scale);
}

void CSkController_Particle_Visualizer_Entity::CopyTo(CSkController_Particle_Visualizer_Entity& copy)
{
    copy.m_name = m_name;
    copy.m_orient = m_orient;
}

bool CSkController_Particle_Visualizer_Entity::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this) || version < 1 || version > kControllerVersion)
        return in.Ok();
    m_name = in.String();
    if (version >= 2)
        m_orient = in.Flag();
    ReadTracks(in);
    return in.Ok();
}

bool CSkController_Particle_Visualizer_Entity::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kControllerVersion).BaseChunk(*this).String(m_name).Flag(m_orient);
    WriteTracks(out);
    return out.Ok();
}

bool CSkController_Particle_Visualizer_Entity::SetTarget(ISkObject* target)
{
    if (target && target->GetClassType() == CSkEntity_Particle_Visualizer_Entity::kType)
        m_target = static_cast<CSkEntity_Particle_Visualizer_Entity*>(target);
    if (CSkEntity_Particle_Visualizer_Entity* visualizer = m_target.Get()) {
        visualizer->SetEntityName(m_name);
        visualizer->SetOrientToDirection(m_orient);
        visualizer->GetMotionTrack().CopyFrom(m_motion);
        visualizer->GetColorTrack().CopyFrom(m_color);
        visualizer->GetAlphaTrack().CopyFrom(m_alpha);
        visualizer->GetScaleTrack().CopyFrom(m_scale);
    }
    return true;
}
