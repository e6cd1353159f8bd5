#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/particles/ParticleVisualizer.h"

/// Emits particles along the segment between two entities of the scene and sends them from the first towards the
/// second, so that the segment follows both as they move: a beam, a drain of life. It holds its visualizer, and its
/// particles lie in its own space. Main thread only.
class CSkEntity_Particle_Emitter_Line : public ISkEntity_Particle_Emitter {
public:
    SK_STREAMED_CLASS(CSkEntity_Particle_Emitter_Line, ISkEntity_Particle_Emitter);
    /// Copies the counts, the rate and the ranges, and clones the visualizer; not the links nor where on the segment
    /// particles are born, which the controller supplies.
    SK_CLONEABLE();

    struct Parameters {
        std::int32_t maxParticles = 200;
        float positionWeight = 0.0f;    ///< Where on the segment they gather: 0 at its start, 1 at its end.
        float positionDeviation = 0.0f; ///< How far along it they spread to either side, as a share of its length.
        float radialDeviation = 1.0f;   ///< How far from it they may be born.
        float rate = 50.0f;
        float preRoll = 0.0f;
        float minExtinction = 1.0f;
        float maxExtinction = 1.0f;
        float minSpeed = 5.0f;
        float maxSpeed = 10.0f;
        float minScale = 1.0f;
        float maxScale = 1.0f;
    };

    CSkEntity_Particle_Emitter_Line();

    /// Its entity record and its visualizer.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    void ResetStates() override;
    bool Update(float seconds) override;
    /// It answers no query.
    bool QueryCollision(CSkCollisionQuery&) override { return true; }

    bool IsOwnedByVisualizer() const override { return false; }
    std::span<const SkParticle> GetParticles() const override { return m_simulation.Particles(); }
    bool IsLocalSpace() const override { return true; }
    std::int32_t GetPlaneAxis() const override { return 6; }
    ISkEntity_Particle_Visualizer* GetVisualizer() const override { return m_visualizer.Get(); }
    bool SetVisualizer(ISkEntity_Particle_Visualizer* visualizer) override;

    Parameters& GetParameters() { return m_parameters; }

    /// Where the segment starts and ends. Without the start it starts at the emitter; without the end it ends 5 units
    /// above its start. Losing either entity loses both.
    CSkEntity* GetLinkEntity0() const { return m_links[0].entity; }
    CSkEntity* GetLinkEntity1() const { return m_links[1].entity; }
    void SetLinkEntity0(CSkEntity* entity) { SetLink(0, entity); }
    void SetLinkEntity1(CSkEntity* entity) { SetLink(1, entity); }

protected:
    void CalculateEntityBounds() override;

private:
    struct Link {
        CSkEntity* entity = nullptr;
        SkSubscription onDispose; ///< One for each link, also when both are the same entity.
    };

    void SetLink(std::size_t index, CSkEntity* entity);
    void OnLinkDisposed();
    /// The segment in world space.
    std::pair<CSkVector3, CSkVector3> Ends() const;
    void Step();

    Parameters m_parameters;
    Link m_links[2];
    bool m_boundsDirty = true;
    SkParticleSimulation m_simulation{1};
    SkRef<ISkEntity_Particle_Visualizer> m_visualizer;
};

/// Animates a line emitter, and finds its two ends by the names in two text tracks.
class CSkController_Particle_Emitter_Line : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Particle_Emitter_Line, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_Particle_Emitter_Line();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Sets the age to 0 as well.
    void ResetStates() override;

    ISkObject* GetTarget() const override;
    /// Takes a line emitter, or the visualizer of one; anything else is left alone, with true.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 15; }
    SkAnimTrackRef GetTrack(int index) override;

    void SetPreRoll(float seconds) { m_preRoll = seconds; }

private:
    void OnEmitterStep(float seconds);
    /// Looks the link up again only when its key has changed.
    void Resolve(const CSkAnimTrack_String& track, float time, const std::string*& resolved, int link);

    float m_preRoll = 0.0f;
    CSkAnimTrack<int> m_maxParticles{"Maximum Particles", "Emitter"};
    CSkAnimTrack_String m_link0{"Emission Link Pt 0", "Emitter"};
    CSkAnimTrack_String m_link1{"Emission Link Pt 1", "Emitter"};
    CSkAnimTrack<float> m_positionWeight{"Emission Pos Weight", "Emitter"};
    CSkAnimTrack<float> m_positionDeviation{"Emission Pos Deviation", "Emitter"};
    CSkAnimTrack<float> m_radialDeviation{"Emission Radial Deviation", "Emitter"};
    CSkAnimTrack<float> m_rate{"Emission Rate", "Emitter"};
    CSkAnimTrack<float> m_minExtinction{"Minimum Extinction", "Particle"};
    CSkAnimTrack<float> m_maxExtinction{"Maximum Extinction", "Particle"};
    CSkAnimTrack<float> m_minSpeed{"Minimum Speed", "Particle"};
    CSkAnimTrack<float> m_maxSpeed{"Maximum Speed", "Particle"};
    CSkAnimTrack<float> m_minScale{"Minimum Scale", "Particle"};
    CSkAnimTrack<float> m_maxScale{"Maximum Scale", "Particle"};
    // Nothing reads these two.
    CSkAnimTrack<CSkVector3> m_minOrientation{"Minimum Orientation", "Particle"};
    CSkAnimTrack<CSkVector3> m_maxOrientation{"Maximum Orientation", "Particle"};

    SkWeakRef<CSkEntity_Particle_Emitter_Line> m_emitter;
    SkSubscription m_onStep;
    const std::string* m_resolved0 = nullptr;
    const std::string* m_resolved1 = nullptr;
};
