#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/particles/ParticleVisualizer.h"

/// The copy that shows one record of an emitter.
struct SkParticleEntitySlot {
    std::int32_t serial = 0; ///< Of the particle that it showed last.
    SkRef<CSkEntity> entity;
};

/// Shows each live particle of an emitter as a copy of one named entity, placed, sized, tinted and faded along the
/// particle's life, and playing the motion that a track names. A copy stays with its record of the emitter and is only
/// hidden while the record is dead. It, and its emitter with it, rest while it is not drawn. Main thread only.
class CSkEntity_Particle_Visualizer_Entity : public ISkEntity_Particle_Visualizer {
public:
    SK_STREAMED_CLASS(CSkEntity_Particle_Visualizer_Entity, ISkEntity_Particle_Visualizer);
    /// Copies the name, the curves and the loaded entity, and clones an emitter that it holds; not the copies.
    SK_CLONEABLE();

    CSkEntity_Particle_Visualizer_Entity();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Hides every copy, then resets the children.
    void ResetStates() override;
    bool Update(float seconds) override;
    /// Passed on to the emitter.
    bool QueryCollision(CSkCollisionQuery& query) override;

    const std::string& GetEntityName() const { return m_name; }
    /// A new name drops the loaded entity and its copies; the next update loads the new one.
    void SetEntityName(std::string_view name);
    bool GetOrientToDirection() const { return m_orient; }
    void SetOrientToDirection(bool orient) { m_orient = orient; }

    CSkAnimTrack_String& GetMotionTrack() { return m_motion; }
    CSkAnimTrack<CSkColor4>& GetColorTrack() { return m_color; }
    CSkAnimTrack<float>& GetAlphaTrack() { return m_alpha; }
    CSkAnimTrack<float>& GetScaleTrack() { return m_scale; }

    /// The copy that shows the emitter's record, or null.
    CSkEntity* GetParticleEntity(std::size_t record) const;

protected:
    ~CSkEntity_Particle_Visualizer_Entity() override;

private:
    void ReleaseParticleEntities();
    void Place(const SkParticle& particle, SkParticleEntitySlot& slot, float seconds);

    std::string m_name;
    bool m_orient = false;
    CSkAnimTrack_String m_motion{"Motion Name"};
    CSkAnimTrack<CSkColor4> m_color{"Color"};
    CSkAnimTrack<float> m_alpha{"Alpha"};
    CSkAnimTrack<float> m_scale{"Scale"};
    SkRef<CSkEntity> m_template;
    std::vector<SkParticleEntitySlot> m_slots; ///< One for each record of the emitter.
    float m_sincePass = 1000000.0f;
    float m_updateInterval = 0.01f;
    std::int32_t m_passes = 0;
};

/// Carries the name, the switch and the curves of an entity visualizer, and hands them over when it binds.
class CSkController_Particle_Visualizer_Entity : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Particle_Visualizer_Entity, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_Particle_Visualizer_Entity();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    ISkObject* GetTarget() const override { return m_target.Get(); }
    /// Takes an entity visualizer; anything else is left alone, with true.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 4; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_motion, m_color, m_alpha, m_scale}); }

    void SetEntityName(std::string_view name) { m_name = name; }
    void SetOrientToDirection(bool orient) { m_orient = orient; }

private:
    std::string m_name;
    bool m_orient = false;
    CSkAnimTrack_String m_motion{"Motion Name"};
    CSkAnimTrack<CSkColor4> m_color{"Color"};
    CSkAnimTrack<float> m_alpha{"Alpha"};
    CSkAnimTrack<float> m_scale{"Scale"};
    SkWeakRef<CSkEntity_Particle_Visualizer_Entity> m_target;
};
