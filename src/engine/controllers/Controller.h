#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Entity.h"

/// The base of every timed behaviour. A controller hangs in a tree so that updates reach it, and acts on a target that
/// it does not keep alive (see SkWeakRef). It has an age, in seconds, and on that axis a span in which it is active.
class ISkEntity_Controller : public CSkEntity {
public:
    SK_CLASS(ISkEntity_Controller, CSkEntity);
    SK_CLASS_GUID("3B7F47AD-4843-4784-C1E7-2E97B33C50B7");

    /// Null without a target to copy into. The copy starts at age 0.
    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;

    /// The lifetime, the span and the enabled flag alone: no name, no properties and no transform.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Advances the age, and leaves the parent once the lifetime is over. That destroys a controller that nobody else
    /// holds, but not before the parent's call of Update returns. Raises no update event and updates no children.
    bool Update(float seconds) override;

    // The setters answer the new value.
    virtual float GetStartTime() const { return m_startTime; }
    virtual float SetStartTime(float seconds) { return m_startTime = seconds; }
    virtual float GetDuration() const { return m_duration; }
    virtual float SetDuration(float seconds) { return m_duration = seconds; }
    /// Negative when the span does not repeat.
    virtual float GetLoopTime() const { return m_loopTime; }
    virtual float SetLoopTime(float seconds) { return m_loopTime = seconds; }

    virtual float GetAge() const { return m_age; }
    void SetAge(float seconds) { m_age = seconds; }

    /// Whether the span has passed, which a looping one never does.
    virtual bool HasExpired() const { return m_loopTime < 0.0f && m_age >= m_startTime + m_duration; }
    virtual bool IsLooping() const { return m_loopTime >= 0.0f; }

    virtual ISkObject* GetTarget() const { return nullptr; }
    /// False for an object that this kind of controller cannot drive.
    virtual bool SetTarget(ISkObject*) { return false; }

    /// The age at which it removes itself. Without limit unless positive.
    float GetLifetime() const { return m_lifetime; }
    void SetLifetime(float seconds) { m_lifetime = seconds; }
    bool IsLifetimeOver() const { return m_lifetime > 0.0f && m_age >= m_lifetime; }

    /// A disabled controller leaves its target alone.
    bool IsEnabled() const { return m_flags != 0; }
    void SetEnabled(bool enabled) { m_flags = enabled; }

    /// While it is paused Update leaves the age alone: also for a controller that moves its age itself.
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

protected:
    ISkEntity_Controller() = default;

    /// For SetTarget. False, and the target stays, unless the object is a T.
    template <class T>
    static bool BindTarget(SkWeakRef<T>& target, ISkObject* object)
    {
        T* match = SkCast<T>(object);
        if (match)
            target = match;
        return match != nullptr;
    }

    float m_lifetime = -1.0f;
    float m_age = 0.0f;
    float m_startTime = 0.0f;
    float m_duration = 0.0f;
    float m_loopTime = -1.0f;

private:
    std::int32_t m_flags = 1; ///< Kept as the file had it.
    bool m_paused = false;
};
