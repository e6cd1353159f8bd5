#include "engine/animation/controllers/EntityController.h"

#include "engine/animation/EntityMotion.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityContainer.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_Entity, CSkController_Entity);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

CSkController_Entity::CSkController_Entity()
{
    SetPaused(true);
}

void CSkController_Entity::CopyTo(CSkController_Entity& copy)
{
    copy.m_entityName = m_entityName;
    copy.m_motionName = m_motionName;
    copy.m_reserved = m_reserved;
}

bool CSkController_Entity::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && version == kVersion) {
        m_entityName = in.String();
        m_motionName = in.String();
        m_reserved = in.Read<decltype(m_reserved)>();
    }
    return in.Ok();
}

bool CSkController_Entity::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).String(m_entityName).String(m_motionName).Write(m_reserved);
    return out.Ok();
}

bool CSkController_Entity::SetTarget(ISkObject* target)
{
    auto* container = SkCast<ISkEntity_Container_Mutable>(target);
    if (container && container != m_target) {
        Hide();
        m_target = container;
        m_onTargetDisposed = container->GetDisposeEvent().Subscribe([this] { OnDispose(); });
    }
    return true;
}

void CSkController_Entity::Dispose()
{
    OnDispose();
    Super::Dispose();
}

void CSkController_Entity::OnDispose()
{
    Hide();
    m_target = nullptr;
    m_instance.Reset();
    m_entityName.clear();
    m_motionName.clear();
}

bool CSkController_Entity::Update(float seconds)
{
    if (const std::optional<float> step = IsEnabled() ? m_steps.Add(seconds) : std::nullopt)
        Step(*step);
    return Super::Update(seconds);
}

void CSkController_Entity::Step(float seconds)
{
    m_age += seconds;
    if (m_age > m_startTime + m_duration) {
        Hide();
        if (IsLooping())
            m_age -= m_duration + m_loopTime;
    } else if (m_age > m_startTime && m_target) {
        Show();
    }
}

void CSkController_Entity::Show()
{
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance(); resources && !m_instance)
        m_instance = resources->InstantiateEntity(m_entityName);
    if (!m_instance || m_shown)
        return;

    m_target->AddEntity(*m_instance);
    m_shown = true;
    SkEntity_PlayMotionEx(*m_instance, kSkWholeBodyChannel, m_motionName, {.restart = true}, /*force=*/true);
}

void CSkController_Entity::Hide()
{
    if (std::exchange(m_shown, false))
        m_target->RemoveEntity(*m_instance);
}
