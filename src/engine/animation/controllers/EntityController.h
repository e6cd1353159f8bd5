#pragma once

#include "engine/controllers/Controller.h"
#include "engine/controllers/StepAccumulator.h"

#include <string>

class ISkEntity_Container_Mutable;

/// Shows an instance of an entity file in a container while its span lasts, and starts a motion on it each time. A
/// looping one shows the same instance again after its loop time. Its age moves in steps, and stands still while it is
/// disabled.
class CSkController_Entity : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_Entity, ISkEntity_Controller);
    SK_CLONEABLE();

    CSkController_Entity();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;
    /// Ignores anything but a mutable container, and answers true all the same. The names go when the target does.
    bool SetTarget(ISkObject* target) override;

    const std::string& GetEntityName() const { return m_entityName; }
    void SetEntityName(std::string_view name) { m_entityName = name; }
    const std::string& GetMotionName() const { return m_motionName; }
    void SetMotionName(std::string_view name) { m_motionName = name; }

protected:
    void Dispose() override;

private:
    void OnDispose();
    void Step(float seconds);
    void Show();
    void Hide();

    ISkEntity_Container_Mutable* m_target = nullptr;
    SkSubscription m_onTargetDisposed;
    SkStepAccumulator m_steps;
    bool m_shown = false;
    SkRef<CSkEntity> m_instance;
    std::string m_entityName;
    std::string m_motionName;
    std::array<std::uint32_t, 2> m_reserved = {}; ///< Files hold them, and the engine only carries them along.
};
