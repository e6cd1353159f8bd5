#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <vector>

class CSkACTEntity;
class CSkACTMotion;
class CSkController_EventTrigger;
class CSkEntity;
struct SkTriggerEventArgs;

/// Calls the game at the moments that the event triggers of a motion mark, such as the impact of a blow. Add handlers,
/// and pass it along when the motion is played. Main thread only.
class CSkACT_ActionEvents : public ISkObject {
public:
    SK_CLASS(CSkACT_ActionEvents, ISkObject);
    SK_CLASS_GUID("1D08FE47-4354-D878-DFF4-25AA1E02AC97");

    /// An int32 property that tells one playing from the next. An event counts only when this object and the entity
    /// that it was raised on have the same number; having none is 0.
    static constexpr std::string_view kSequenceNumber = "zavaduv:seqnumber";

    /// It may add or clear handlers, bind anew, and let go of this object.
    using Handler = std::function<void(CSkController_EventTrigger& trigger, std::uintptr_t userValue)>;

    CSkACT_ActionEvents();

    /// The handlers of one event run in the order in which they were added.
    void AddHandler(std::int32_t eventId, Handler handler, std::uintptr_t userValue = 0);
    /// Ignores all events until ClearHandlers.
    void Invalidate() { m_invalid = true; }
    /// Also unbinds.
    void ClearHandlers();

    /// Listens to the entity, and keeps it alive, until Unbind. False for a null entity. The motion may be null.
    bool Bind(CSkACTEntity* entity, const CSkACTMotion* motion);
    /// To the first ACT entity of the subtree that has the motion. False, and no change, when none has.
    bool BindByMotionName(CSkEntity* root, std::string_view name);
    void Unbind();

    /// Of the bound motion, for its timing; null when it has none with that id.
    CSkController_EventTrigger* FindTrigger(std::int32_t eventId) const;

protected:
    ~CSkACT_ActionEvents() override;
    void Dispose() override;

private:
    struct Listener {
        std::int32_t eventId;
        Handler handler;
        std::uintptr_t userValue;
    };

    void OnTrigger(const SkTriggerEventArgs& args);

    SkRef<CSkACTEntity> m_entity;
    SkSubscription m_onTrigger;
    std::vector<SkRef<CSkController_EventTrigger>> m_triggers;
    std::vector<Listener> m_listeners;
    std::uint32_t m_timesCleared = 0;
    bool m_invalid = false;
};
