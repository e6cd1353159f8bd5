#pragma once

#include "engine/controllers/Controller.h"
#include "engine/scene/EntityContainer.h"

#include <string>

/// Puts a named particle system into a container, and lets it emit only within the controller's span, which may
/// repeat. Particles that were born go on living when the span ends.
class CSkController_ParticleSystem : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_ParticleSystem, ISkEntity_Controller);
    /// Each copy loads a system of its own.
    SK_CLONEABLE();

    CSkController_ParticleSystem();

    /// Reads the name, but loads nothing: only a clone does.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    /// A container that takes the system. Anything else is left alone.
    bool SetTarget(ISkObject* target) override;

    const std::string& GetSystemName() const { return m_name; }
    /// Loads a new instance of the named system.
    void SetSystemName(std::string_view name);
    /// Adopts a container whose first entity is a sprite visualizer or a particle sprite; it is silent until the span.
    void AttachSystem(SkRef<CSkEntity> system);
    CSkEntity* GetSystem() const { return m_system.Get(); }
    bool IsEmitting() const { return m_emitting; }

protected:
    /// Takes the system out of the container.
    ~CSkController_ParticleSystem() override;

private:
    void RemoveSystem();
    /// The authored rate, or 0.
    void SetRate(float rate);

    SkWeakRef<CSkEntity_Container_Impl> m_target;
    bool m_inserted = false;
    bool m_emitting = false;
    SkRef<CSkEntity> m_system;
    SkWeakRef<CSkEntity> m_source; ///< Whose rate it switches.
    float m_savedRate = 0.0f;
    std::string m_name;
};
