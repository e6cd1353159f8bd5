#pragma once

#include "engine/scene/Renderable.h"

#include <memory>
#include <string>
#include <vector>

class CSkMesh;
class ISkTexture;

/// A whole particle effect in one entity: it emits from a point, a box or a sphere, moves its particles by two forces
/// and draws them in batches of 100, growing and changing colour over their lives. Main thread only.
class CSkEntity_Particle_Sprite : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_Particle_Sprite, ISkEntity_Renderable);
    /// Shares the texture; the particles stay behind.
    SK_CLONEABLE();

    static constexpr std::int32_t kBatchSize = 100;

    /// Its file's fields after the texture's name, in their order there.
    struct Settings {
        std::int32_t cellWidth = 16; ///< Texels of one frame of the texture's animation.
        std::int32_t cellHeight = 16;
        std::int32_t frameCount = 1;
        float frameRate = 1.0f;     ///< Frames a second.
        std::int32_t alphaMode = 0; ///< The materials' skPARAMTYPE_BLEND_MODE.
        std::int32_t reservedB = 0;
        std::int32_t type = 0; ///< SkParticleEmitterType: a point, a box or a sphere.
        std::array<float, 3> reservedFloats = {};
        CSkVector3 extents;  ///< Half sizes of the box.
        float radius = 0.0f; ///< Of the sphere.
        std::int32_t reservedC = 0;
        float reservedD = 0.0f;
        float minExtinction = 1.0f;
        float maxExtinction = 1.0f;
        float rate = 100.0f; ///< Particles a second.
        float minSpeed = 0.0f;
        float maxSpeed = 1.0f;
        CSkVector3 direction = CSkVector3::UnitY();
        float deviation = 0.0f;                  ///< Radians about x and about z.
        std::uint32_t colorAtBirth = 0xFFFFFFFF; ///< ARGB
        std::uint32_t colorAtDeath = 0xFFFFFFFF;
        float sizeAtBirth = 1.0f;
        float sizeAtDeath = 1.0f;
        CSkVector3 force0; ///< Accelerations.
        CSkVector3 force1;
    };

    CSkEntity_Particle_Sprite();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Keeps its particles, and leaves its children alone.
    void ResetStates() override {}
    /// Moves, kills and emits with the frame's time, and batches what lives.
    bool Update(float seconds) override;
    /// A ray that passes within the bounds hits the emission point.
    bool QueryCollision(CSkCollisionQuery& query) override;

    std::size_t GetNumMeshes() const override { return m_activeBatches; }
    SkMeshPair GetMesh(std::size_t index) override;

    Settings& GetSettings() { return m_settings; }
    const std::string& GetTextureName() const { return m_textureName; }
    void LoadTextureByName(std::string_view name);
    std::size_t GetLiveCount() const { return m_particles.size() - m_free.size(); }
    /// The sprites of each batch of the last update.
    std::vector<std::int32_t> GetBatchCounts() const;
    std::span<const float> GetBatchConstants(std::size_t batch) const;

protected:
    ~CSkEntity_Particle_Sprite() override;

private:
    struct Particle {
        CSkVector3 position;
        CSkVector3 velocity;
        std::int32_t unused = 0;
        float extinction = 0.0f;
        float age = 0.0f;
        float frameTime = 0.0f; ///< Since its cell last changed.
        float size = 0.0f;
        std::int32_t cell = 0;
        std::int32_t alive = 0;
    };
    static_assert(sizeof(Particle) == 13 * sizeof(std::int32_t));
    struct Batch;

    void Move(float seconds);
    void Emit();
    void Bear();
    /// Only when there is no batch to use again.
    Batch& CreateBatch();
    void BuildBatches();
    void WriteHeader(std::span<float> header) const;
    void PlaceBounds();

    CSkVector3 m_emissionPoint;
    std::int32_t m_reservedA = 0;
    std::string m_textureName;
    SkRef<ISkTexture> m_texture;
    Settings m_settings;
    float m_emissionTime = 0.0f; ///< Gathered towards the next births.
    SkRef<CSkMesh> m_quads;
    std::vector<Particle> m_particles;
    std::vector<std::uint32_t> m_free;
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::size_t m_activeBatches = 0;
};
