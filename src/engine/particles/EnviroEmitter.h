#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/particles/ParticleVisualizer.h"

/// Fills a box of the world around its emission point with particles, such as snow or rain or dust, that drift with
/// two forces and random gusts of wind, and fade once they leave a larger box. It holds its visualizer, and its
/// controller sets its parameters at every step. Main thread only.
class CSkEntity_Particle_Emitter_Enviro : public ISkEntity_Particle_Emitter {
public:
    SK_STREAMED_CLASS(CSkEntity_Particle_Emitter_Enviro, ISkEntity_Particle_Emitter);
    /// Copies the parameters and clones the visualizer.
    SK_CLONEABLE();

    /// The parameters, all of which a clone copies.
    struct Parameters {
        std::int32_t maxParticles = 200;
        CSkVector3 position;                    ///< The emission point, in the emitter's space.
        CSkVector3 extents{10.0f, 5.0f, 10.0f}; ///< Half sizes of the box, along the world's axes, where they are born.
        float rate = 50.0f;
        float preRoll = 0.0f;
        float fadeMargin = 0.3f;  ///< The life that is left to a particle outside the active box.
        CSkVector3 activeExtents; ///< Half sizes of the active box.
        float minExtinction = 1.0f;
        float maxExtinction = 1.0f;
        float minSpeed = 5.0f;
        float maxSpeed = 10.0f;
        float minScale = 1.0f;
        float maxScale = 1.0f;
        CSkVector3 force0;
        CSkVector3 force1;
        float gustFrequency = 0.5f;   ///< Gusts a second.
        float gustProbability = 0.1f; ///< That a gust catches a particle.
        float gustLifetime = 0.5f;    ///< Seconds that a caught particle feels it.
        float minGustStrength = 5.0f; ///< An acceleration.
        float maxGustStrength = 10.0f;
        float gustAscent = 0.6283185f; ///< The steepest tilt upwards, in radians.
        float gustDescent = 0.6283185f;
    };

    CSkEntity_Particle_Emitter_Enviro();

    /// Its entity record and its visualizer; the controller supplies the parameters.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    void ResetStates() override;
    bool Update(float seconds) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool IsOwnedByVisualizer() const override { return false; }
    std::span<const SkParticle> GetParticles() const override { return m_simulation.Particles(); }
    bool IsLocalSpace() const override { return false; }
    std::int32_t GetPlaneAxis() const override { return 6; }
    ISkEntity_Particle_Visualizer* GetVisualizer() const override { return m_visualizer.Get(); }
    bool SetVisualizer(ISkEntity_Particle_Visualizer* visualizer) override;

    Parameters& GetParameters() { return m_parameters; }

protected:
    void CalculateEntityBounds() override;

private:
    void Step();
    void Bear(const CSkVector3& center);

    Parameters m_parameters;
    CSkVector3 m_emissionPoint;
    SkParticleSimulation m_simulation{1};
    SkRef<ISkEntity_Particle_Visualizer> m_visualizer;
};

/// Animates an environment emitter: its tracks are written into the emitter at each of its steps.
class CSkController_Particle_Emitter_Enviro : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Particle_Emitter_Enviro, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_Particle_Emitter_Enviro();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Sets the age to 0 as well.
    void ResetStates() override;

    ISkObject* GetTarget() const override;
    /// Takes an environment emitter, or the visualizer of one; anything else is left alone, with true.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 24; }
    SkAnimTrackRef GetTrack(int index) override;

    float GetPreRoll() const { return m_preRoll; }
    void SetPreRoll(float seconds) { m_preRoll = seconds; }

private:
    void OnEmitterStep(float seconds);

    float m_preRoll = 0.0f;
    float m_fadeMargin = 0.3f;
    CSkAnimTrack<int> m_maxParticles{"Maximum Particles", "Emitter"};
    CSkAnimTrack<CSkVector3> m_position{"Position", "Emitter"};
    CSkAnimTrack<CSkVector3> m_extents{"Extents", "Emitter"};
    CSkAnimTrack<float> m_rate{"Emission Rate", "Emitter"};
    // Nothing reads these four.
    CSkAnimTrack<CSkVector3> m_direction{"Emission Direction", "Emitter"};
    CSkAnimTrack<float> m_deviation{"Emission Deviation", "Emitter"};
    CSkAnimTrack<CSkVector3> m_activeExtents{"Active Extents", "Particle"};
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
    CSkAnimTrack<float> m_gustFrequency{"Gust Frequency"};
    CSkAnimTrack<float> m_gustProbability{"Gust Affect Probability"};
    CSkAnimTrack<float> m_gustLifetime{"Gust TTL"};
    CSkAnimTrack<float> m_minGustStrength{"Gust Min Strength"};
    CSkAnimTrack<float> m_maxGustStrength{"Gust Max Strength"};
    CSkAnimTrack<float> m_gustAscent{"Gust Ascent"};
    CSkAnimTrack<float> m_gustDescent{"Gust Descent"};

    SkWeakRef<CSkEntity_Particle_Emitter_Enviro> m_emitter;
    SkSubscription m_onStep;
};
