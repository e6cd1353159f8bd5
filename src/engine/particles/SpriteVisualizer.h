#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/core/Profiler.h"
#include "engine/particles/ParticleVisualizer.h"

#include <memory>

class CSkMaterial;
class CSkMesh;
class CSkModel;
class CSkProxyMesh;
class ISkTexture;

/// Draws an emitter's live particles as textured quads that the shader turns to the camera, 70 to a batch over one
/// quad mesh that all sprite visualizers share. Colour, alpha, size and spin follow curves over each particle's life.
/// It, and its emitter with it, rest while it is not drawn. Main thread only.
class CSkEntity_Particle_Visualizer_Sprite : public ISkEntity_Particle_Visualizer {
public:
    SK_STREAMED_CLASS(CSkEntity_Particle_Visualizer_Sprite, ISkEntity_Particle_Visualizer);
    /// Shares the texture, and clones an emitter that it holds.
    SK_CLONEABLE();

    static constexpr std::int32_t kBatchSize = 70;
    /// The registry's name of the quad mesh.
    static constexpr const char* kQuadMeshName = "0xA0EE1154, 0xB6364ba0, 0xAD532783, 0x1B88EA31";

    /// What its controller hands it, in that stream's order.
    struct Look {
        bool billboard = false;
        std::int32_t orientationMode = 3; ///< Which way the quads face before the shader turns them: 2 to 6.
        std::int32_t facing = 1;          ///< SkSpriteBillboard
        std::int32_t facingAxis = 2;      ///< For skSPRITEBILLBOARD_AXIS: +x, +y, +z, -x, -y, -z as 1 to 6.
        std::int32_t alphaMode = 0;       ///< The materials' skPARAMTYPE_BLEND_MODE.
        std::string textureName;
        std::int32_t cellWidth = 16; ///< Texels of one frame of the texture's animation.
        std::int32_t cellHeight = 16;
        float frameRate = 1.0f; ///< Frames a second of a particle's age.
        std::int32_t frameCount = 1;
        bool alignToDirection = false; ///< The quads turn with their particles' movement in the emission plane.
        bool randomSpin = false;       ///< Each particle spins one way or the other.
        CSkVector3 quadOffset;
        CSkVector3 quadSize{1.0f, 1.0f, 0.0f};
    };

    CSkEntity_Particle_Visualizer_Sprite();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Rebuilds the batches at most every update interval, and not while it is hidden or was not drawn.
    bool Update(float seconds) override;
    /// Passed on to an emitter that it holds.
    bool QueryCollision(CSkCollisionQuery& query) override;

    /// Its one entity is the model that draws the sprites.
    std::size_t GetNumEntities() const override { return 1; }
    CSkEntity* GetEntity(std::size_t index) const override;

    const Look& GetLook() const { return m_look; }
    /// Applies a whole look, and loads its texture.
    void SetLook(const Look& look);
    void LoadTextureByName(std::string_view name);

    CSkAnimTrack<CSkColor4>& GetColorTrack() { return m_color; }
    CSkAnimTrack<float>& GetAlphaTrack() { return m_alpha; }
    CSkAnimTrack<float>& GetScaleTrack() { return m_scale; }
    /// Degrees a second.
    CSkAnimTrack<float>& GetRotationSpeedTrack() { return m_rotationSpeed; }

    float GetUpdateInterval() const { return m_updateInterval; }
    void SetUpdateInterval(float seconds) { m_updateInterval = seconds; }
    /// Has the next update rebuild whatever the interval says.
    void RebuildSoon() { m_sinceRebuild = kRebuildNow; }

    /// The batches of the last rebuild: how many sprites each draws.
    std::vector<std::int32_t> GetBatchCounts() const;
    CSkModel& GetModel() const { return *m_model; }
    /// The constants of a batch of the last rebuild, as the shader reads them.
    std::span<const float> GetBatchConstants(std::size_t batch) const;

    /// Finds the shared quad mesh, or makes it.
    void CreateQuadMesh();

protected:
    ~CSkEntity_Particle_Visualizer_Sprite() override;

private:
    struct Batch;
    struct Spin {
        std::int32_t serial = 0;
        float sign = 1.0f;
    };

    static constexpr float kRebuildNow = 1000000.0f;

    void BuildBatches();
    /// Only when there is no batch to use again.
    Batch& CreateBatch();
    Batch& OpenBatch();
    void CloseBatch(Batch& batch, const CSkSphere& bounds);
    void WriteHeader(std::span<float> header) const;
    float SpriteAngle(const SkParticle& particle, float spin, float sign) const;
    void CopyBounds();

    Look m_look;
    SkRef<ISkTexture> m_texture;
    CSkAnimTrack<CSkColor4> m_color{"Color"};
    CSkAnimTrack<float> m_alpha{"Alpha"};
    CSkAnimTrack<float> m_scale{"Scale"};
    CSkAnimTrack<float> m_rotationSpeed{"Rotation Speed"};
    float m_sinceRebuild = kRebuildNow;
    float m_updateInterval = 0.01f;
    SkRef<CSkModel> m_model;
    SkRef<CSkMesh> m_quads;
    std::vector<Spin> m_spins;                     ///< One for each record of the emitter.
    std::vector<std::unique_ptr<Batch>> m_batches; ///< Made as they are first needed and kept.
    std::size_t m_activeBatches = 0;
    std::int32_t m_rebuilds = 0;
    SkProbe m_updateProbe;
    SkProbe m_rebuildProbe;
};

/// Carries the settings and the four curves of a sprite visualizer, and hands them over once, when it binds.
class CSkController_Particle_Visualizer_Sprite : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Particle_Visualizer_Sprite, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_Particle_Visualizer_Sprite();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Sets the age to 0 as well.
    void ResetStates() override;
    /// Takes a sprite visualizer, or the emitter that holds one; anything else is left alone, with true.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 4; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_color, m_alpha, m_scale, m_spin}); }

    CSkEntity_Particle_Visualizer_Sprite::Look& GetLook() { return m_look; }

private:
    CSkEntity_Particle_Visualizer_Sprite::Look m_look;
    CSkAnimTrack<CSkColor4> m_color{"Color"};
    CSkAnimTrack<float> m_alpha{"Alpha"};
    CSkAnimTrack<float> m_scale{"Scale"};
    CSkAnimTrack<float> m_spin{"Rotation Speed"};
    SkWeakRef<CSkEntity_Particle_Visualizer_Sprite> m_target;
};
