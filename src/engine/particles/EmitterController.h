#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/particles/ParticleEmitter.h"

/// The time at which an emitter's controller reads its tracks: its age less its start, wrapped round its duration
/// when it loops.
float SkParticle_GetTrackTime(const ISkEntity_Controller& controller);

/// Animates a standard emitter: its tracks are curves of the emission and particle parameters over the controller's
/// time, written into the emitter at each of its steps. The settings that do not change are handed over when it binds.
class CSkController_Particle_Emitter : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Particle_Emitter, ISkEntity_KeyableController);
    SK_CLONEABLE();

    /// The settings, in the order of the stream.
    struct Settings {
        float boundsRadius = 5.0f;
        std::int32_t localSpace = 1;
        std::int32_t reservedA = 1;
        std::int32_t pathMirroring = 0;
        std::int32_t mirrorPlane = 1;
        CSkVector3 pathSpinAxis = CSkVector3::UnitY();
        float maxPathSpin = 0.0f;  ///< Degrees.
        std::string pathAnimation; ///< The resource that each particle's path follows.
        float pathParameter = -1.0f;
        std::int32_t reservedB = 1;
        std::string motionAnimation; ///< The resource that moves the emission point.
        float motionParameter = -1.0f;
        float preRoll = 0.0f;
        std::int32_t planeAxis = 6;
    };

    CSkController_Particle_Emitter();

    /// Reads every version from 1 on. One before the bounds radius was stored takes it from the tracks' first values.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Sets the age to 0 as well.
    void ResetStates() override;

    ISkObject* GetTarget() const override;
    /// Takes a standard emitter, or the one that a visualizer draws. Anything else is left alone, with true.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 27; }
    SkAnimTrackRef GetTrack(int index) override;
    std::int32_t GetPlaneAxis() const { return m_settings.planeAxis; }

    Settings& GetSettings() { return m_settings; }

private:
    void Unbind();
    void OnEmitterStep(float seconds);
    /// The interpolator of a GR2 animation or else of a key-frame animation of that name, or null.
    static SkRef<ISkObject> LoadAnimation(const std::string& name, float parameter);

    Settings m_settings;
    CSkAnimTrack<int> m_maxParticles{"Maximum Particles", "Emitter"};
    CSkAnimTrack<SkParticleEmitterType> m_type{"Type", "Emitter"};
    CSkAnimTrack<CSkVector3> m_position{"Position", "Emitter"};
    CSkAnimTrack<CSkVector3> m_extents{"Extents", "Emitter"};
    CSkAnimTrack<float> m_radius{"Radius", "Emitter"};
    // Nothing reads the four angles.
    CSkAnimTrack<float> m_minTheta{"Minimum Theta", "Emitter"};
    CSkAnimTrack<float> m_maxTheta{"Maximum Theta", "Emitter"};
    CSkAnimTrack<float> m_minPhi{"Minimum Phi", "Emitter"};
    CSkAnimTrack<float> m_maxPhi{"Maximum Phi", "Emitter"};
    CSkAnimTrack<float> m_rate{"Emission Rate", "Emitter"};
    CSkAnimTrack<CSkVector3> m_direction{"Emission Direction", "Emitter"};
    CSkAnimTrack<float> m_deviation{"Emission Deviation", "Emitter"};
    CSkAnimTrack<float> m_minExtinction{"Minimum Extinction", "Particle"};
    CSkAnimTrack<float> m_maxExtinction{"Maximum Extinction", "Particle"};
    CSkAnimTrack<float> m_minSpeed{"Minimum Speed", "Particle"};
    CSkAnimTrack<float> m_maxSpeed{"Maximum Speed", "Particle"};
    CSkAnimTrack<float> m_minScale{"Minimum Scale", "Particle"};
    CSkAnimTrack<float> m_maxScale{"Maximum Scale", "Particle"};
    CSkAnimTrack<CSkVector3> m_minOrientation{"Minimum Orientation", "Particle"};
    CSkAnimTrack<CSkVector3> m_maxOrientation{"Maximum Orientation", "Particle"};
    CSkAnimTrack<CSkVector3> m_force0{"Force 0"};
    CSkAnimTrack<CSkVector3> m_force1{"Force 1"};
    CSkAnimTrack<CSkVector3> m_collector{"Position", "Collector"};
    CSkAnimTrack<float> m_strength{"Strength", "Collector"};
    CSkAnimTrack<float> m_constantFalloff{"Constant Falloff", "Collector"};
    CSkAnimTrack<float> m_linearFalloff{"Linear Falloff", "Collector"};
    CSkAnimTrack<float> m_quadraticFalloff{"Quadratic Falloff", "Collector"};

    SkWeakRef<CSkEntity_Particle_Emitter> m_emitter;
    SkSubscription m_onStep;
};
