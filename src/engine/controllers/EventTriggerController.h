#pragma once

#include "engine/controllers/Controller.h"
#include "engine/controllers/StepAccumulator.h"

#include <string>

/// A moment in a motion: raises its target's trigger event when its age passes its start time. A looping one does so
/// again after its duration and its loop time. Its age moves in steps, and stands still while it is disabled.
class CSkController_EventTrigger : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_EventTrigger, ISkEntity_Controller);
    SK_CLONEABLE();

    CSkController_EventTrigger();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// The event's handlers may let go of the trigger and of its target.
    bool Update(float seconds) override;
    /// Sets the duration that listeners are told too.
    float SetDuration(float seconds) override { return m_duration = m_eventDuration = seconds; }
    /// Ignores anything but an entity, and answers true all the same. The text goes when the target does.
    bool SetTarget(ISkObject* target) override;

    std::int32_t GetEventId() const { return m_eventId; }
    void SetEventId(std::int32_t id) { m_eventId = id; }

    // These mean what the listeners take them to mean.
    std::int32_t GetParameter1() const { return m_parameter1; }
    std::int32_t GetParameter2() const { return m_parameter2; }
    void SetParameters(std::int32_t first, std::int32_t second);
    /// Null when there is none, which comes back from a stream as an empty text.
    const char* GetEventText() const { return m_text ? m_text->c_str() : nullptr; }
    void SetEventText(std::string_view text) { m_text = text; }
    float GetEventDuration() const { return m_eventDuration; }

private:
    void Step(float seconds);
    void Fire();

    CSkEntity* m_target = nullptr;
    SkSubscription m_onTargetDisposed;
    SkStepAccumulator m_steps;
    std::int32_t m_eventId = 0;
    std::int32_t m_parameter1 = 0;
    std::int32_t m_parameter2 = 0;
    std::optional<std::string> m_text;
    float m_eventDuration = 0.0f;
};
