#include "engine/controllers/EventTriggerController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_EventTrigger, CSkController_EventTrigger);

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kVersionWithoutText = 1;

} // namespace

CSkController_EventTrigger::CSkController_EventTrigger()
{
    SetPaused(true);
}

void CSkController_EventTrigger::CopyTo(CSkController_EventTrigger& copy)
{
    copy.m_eventId = m_eventId;
    copy.SetParameters(m_parameter1, m_parameter2);
    copy.m_text = m_text;
    copy.m_eventDuration = m_eventDuration;
}

bool CSkController_EventTrigger::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && (version == kVersion || version == kVersionWithoutText)) {
        m_eventId = in.Read<std::int32_t>();
        m_parameter1 = in.Read<std::int32_t>();
        m_parameter2 = in.Read<std::int32_t>();
        if (version != kVersionWithoutText)
            m_text = in.String();
        m_eventDuration = in.Read<float>();
    }
    return in.Ok();
}

bool CSkController_EventTrigger::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Write(m_eventId).Write(m_parameter1).Write(m_parameter2).String(m_text.value_or("")).Write(m_eventDuration);
    return out.Ok();
}

bool CSkController_EventTrigger::SetTarget(ISkObject* target)
{
    if (auto* entity = SkCast<CSkEntity>(target)) {
        m_target = entity;
        m_onTargetDisposed = entity->GetDisposeEvent().Subscribe([this] {
            m_target = nullptr;
            m_text.reset();
        });
    }
    return true;
}

void CSkController_EventTrigger::SetParameters(std::int32_t first, std::int32_t second)
{
    m_parameter1 = first;
    m_parameter2 = second;
}

bool CSkController_EventTrigger::Update(float seconds)
{
    const SkRef<CSkEntity> keepAlive = this;
    if (const std::optional<float> step = IsEnabled() ? m_steps.Add(seconds) : std::nullopt)
        Step(*step);
    return Super::Update(seconds);
}

void CSkController_EventTrigger::Step(float seconds)
{
    const float previousAge = std::exchange(m_age, m_age + seconds);
    if (previousAge <= m_startTime && m_startTime < m_age) {
        Fire();
        if (IsLooping())
            m_age -= m_duration + m_loopTime;
    }
}

void CSkController_EventTrigger::Fire()
{
    if (const SkRef<CSkEntity> target = m_target) {
        target->GetTriggerEvent().Trigger(
            {{}, target.Get(), this, m_eventId, m_parameter1, m_parameter2, GetEventText(), m_eventDuration});
    }
}
