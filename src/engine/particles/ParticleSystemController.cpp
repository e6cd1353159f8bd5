#include "engine/particles/ParticleSystemController.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/particles/ParticleSprite.h"
#include "engine/particles/ParticleVisualizer.h"
#include "engine/resources/ResourceManager.h"

#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_Controller_ParticleSystem, CSkController_ParticleSystem);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

CSkController_ParticleSystem::CSkController_ParticleSystem() = default;

CSkController_ParticleSystem::~CSkController_ParticleSystem()
{
    RemoveSystem();
}

void CSkController_ParticleSystem::CopyTo(CSkController_ParticleSystem& copy)
{
    if (!m_name.empty())
        copy.SetSystemName(m_name);
}

bool CSkController_ParticleSystem::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && version == kVersion)
        m_name = in.String();
    return in.Ok();
}

bool CSkController_ParticleSystem::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).String(m_name);
    return out.Ok();
}

bool CSkController_ParticleSystem::Update(float seconds)
{
    if (IsEnabled() && m_target && m_source) {
        if (!m_inserted) {
            m_target->AddEntity(*m_system);
            m_inserted = true;
        }
        float from = m_age - m_startTime;
        float to = from + seconds;
        if (m_loopTime >= 0.0f) {
            const float period = m_duration + m_loopTime;
            if (period > 0.0f) {
                from = std::fmod(from, period);
                to = std::fmod(to, period);
                if (from > to)
                    from -= period;
            }
        }
        if (from <= 0.0f && 0.0f <= to && !m_emitting) {
            SetRate(m_savedRate);
            m_emitting = true;
        }
        if (from <= m_duration && m_duration <= to && m_emitting) {
            SetRate(0.0f);
            m_emitting = false;
        }
    }
    return ISkEntity_Controller::Update(seconds);
}

bool CSkController_ParticleSystem::SetTarget(ISkObject* target)
{
    auto* container = SkCast<CSkEntity_Container_Impl>(target);
    if (!container)
        return true;
    if (m_target.Get() != container)
        RemoveSystem();
    m_target = container;
    return true;
}

void CSkController_ParticleSystem::SetSystemName(std::string_view name)
{
    m_name = name;
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance()) {
        if (SkRef<CSkEntity> system = resources->InstantiateEntity(name))
            AttachSystem(std::move(system));
    }
}

void CSkController_ParticleSystem::AttachSystem(SkRef<CSkEntity> system)
{
    RemoveSystem();
    m_system = nullptr;
    m_source = nullptr;
    auto* container = SkCast<ISkEntity_Container>(system.Get());
    if (!container)
        return;
    m_system = std::move(system);
    CSkEntity* first = container->GetEntity(0);
    if (const auto* visualizer = SkCast<ISkEntity_Particle_Visualizer>(first)) {
        m_source = visualizer->GetEmitter();
    } else if (SkIsKindOf<CSkEntity_Particle_Sprite>(first)) {
        m_source = first;
    }
    if (auto* emitter = SkCast<CSkEntity_Particle_Emitter>(m_source.Get())) {
        m_savedRate = emitter->GetEmission().rate;
        emitter->GetEmission().rate = 0.0f;
    } else if (auto* sprite = SkCast<CSkEntity_Particle_Sprite>(m_source.Get())) {
        m_savedRate = sprite->GetSettings().rate;
        sprite->GetSettings().rate = 0.0f;
    }
    m_emitting = false;
}

void CSkController_ParticleSystem::RemoveSystem()
{
    if (m_inserted && m_target && m_system)
        m_target->RemoveEntity(*m_system);
    m_inserted = false;
}

void CSkController_ParticleSystem::SetRate(float rate)
{
    if (auto* emitter = SkCast<CSkEntity_Particle_Emitter>(m_source.Get()))
        emitter->GetEmission().rate = rate;
    else if (auto* sprite = SkCast<CSkEntity_Particle_Sprite>(m_source.Get()))
        sprite->GetSettings().rate = rate;
}
