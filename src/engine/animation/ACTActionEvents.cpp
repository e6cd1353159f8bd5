#include "engine/animation/ACTActionEvents.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTNodeTable.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/controllers/EventTriggerController.h"

namespace {

std::int32_t SequenceNumberOf(const ISkObject* object)
{
    return object ? object->FindProperty<std::int32_t>(CSkACT_ActionEvents::kSequenceNumber).value_or(0) : 0;
}

} // namespace

CSkACT_ActionEvents::CSkACT_ActionEvents() = default;
CSkACT_ActionEvents::~CSkACT_ActionEvents() = default;

void CSkACT_ActionEvents::Dispose()
{
    ClearHandlers();
    Super::Dispose();
}

void CSkACT_ActionEvents::AddHandler(std::int32_t eventId, Handler handler, std::uintptr_t userValue)
{
    m_listeners.push_back({eventId, std::move(handler), userValue});
}

void CSkACT_ActionEvents::ClearHandlers()
{
    m_listeners.clear();
    ++m_timesCleared;
    m_invalid = false;
    Unbind();
}

bool CSkACT_ActionEvents::Bind(CSkACTEntity* entity, const CSkACTMotion* motion)
{
    const SkRef<CSkACTEntity> kept = entity; // the present binding may be all that holds it
    Unbind();
    if (!kept)
        return false;

    m_entity = kept;
    if (motion) {
        const auto triggers = motion->GetControllers<CSkController_EventTrigger>();
        m_triggers.assign(triggers.begin(), triggers.end());
    }
    m_onTrigger = kept->GetTriggerEvent().Subscribe([this](const SkTriggerEventArgs& args) { OnTrigger(args); });
    return true;
}

bool CSkACT_ActionEvents::BindByMotionName(CSkEntity* root, std::string_view name)
{
    if (!root)
        return false;
    for (CSkEntity* candidate : SkACT_ListSubtree(*root)) {
        auto* entity = SkCast<CSkACTEntity>(candidate);
        const CSkACTTemplate* actTemplate = entity ? entity->GetTemplate() : nullptr;
        if (const CSkACTMotion* motion = actTemplate ? actTemplate->FindMotion(name) : nullptr)
            return Bind(entity, motion);
    }
    return false;
}

void CSkACT_ActionEvents::Unbind()
{
    m_triggers.clear();
    m_onTrigger.Reset();
    m_entity.Reset();
}

CSkController_EventTrigger* CSkACT_ActionEvents::FindTrigger(std::int32_t eventId) const
{
    for (const SkRef<CSkController_EventTrigger>& trigger : m_triggers) {
        if (trigger->GetEventId() == eventId)
            return trigger.Get();
    }
    return nullptr;
}

void CSkACT_ActionEvents::OnTrigger(const SkTriggerEventArgs& args)
{
    const SkRef<CSkController_EventTrigger> trigger = SkCast<CSkController_EventTrigger>(args.trigger);
    if (m_invalid || !trigger || trigger->GetEventId() != args.eventId)
        return;
    if (SequenceNumberOf(this) != SequenceNumberOf(args.entity))
        return;

    // Handlers that are added from here on are for the next event.
    const SkRef<CSkACT_ActionEvents> self = this;
    const std::uint32_t timesCleared = m_timesCleared;
    for (std::size_t i = 0, count = m_listeners.size(); i < count && m_timesCleared == timesCleared; ++i) {
        if (m_listeners[i].eventId == args.eventId) {
            const Listener listener = m_listeners[i];
            listener.handler(*trigger, listener.userValue);
        }
    }
}
