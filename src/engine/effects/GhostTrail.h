#pragma once

#include "engine/scene/Renderable.h"

#include <vector>

class CSkDynamicMesh;
class CSkMaterial;

/// The fading ribbon behind a pair of moving points, such as the two ends of a swung blade. It samples the two link
/// entities at a fixed interval, ages and fades the samples, smooths them with a spline and rewrites its mesh at each
/// sample. Its controller makes it, sets it up, and hangs it in the tree for the span of a motion. Main thread only.
class CSkEntity_GhostTrail : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_GhostTrail, ISkEntity_Renderable);

    /// Vertices across the ribbon, from the first link to the second.
    static constexpr std::int32_t kColumns = 8;

    /// Where the links are sampled.
    enum SpaceMode : std::int32_t {
        kWorldSpace = 0, ///< And any value but kLocalSpace.
        kLocalSpace = 1,
    };

    /// One sample of the two links, and one row of the smoothed ribbon.
    struct Sample {
        float age = 0.0f;
        float u = 0.0f; ///< In the history, the age from youngest to oldest; in a row, the length along the first link.
        float alpha = 0.0f;
        CSkVector3 pointA;
        CSkVector3 pointB;
    };

    CSkEntity_GhostTrail();

    bool Update(float seconds) override;
    /// One once it has been built.
    std::size_t GetNumMeshes() const override { return m_built ? 1 : 0; }
    SkMeshPair GetMesh(std::size_t index) override;
    /// A query of its own that it does not answer.
    virtual bool ExtraQuery() { return false; }

    // The controller's settings.
    void SetSpaceMode(std::int32_t mode) { m_spaceMode = mode; }
    void SetSampleInterval(float seconds) { m_sampleInterval = seconds; }
    void SetSplineStep(float seconds) { m_splineStep = seconds; }
    /// The age at which a sample has faded away and is dropped.
    void SetLifetime(float seconds) { m_lifetime = seconds; }
    /// A sample's fade is 1 - (c1 x + c2 x^2 + c3 x^3), with x its age over the lifetime.
    void SetFadeCoefficients(float c1, float c2, float c3) { m_fade = {c1, c2, c3}; }
    /// How long samples are taken; 0 without end. The whole trail fades out after it.
    void SetDuration(float seconds) { m_duration = seconds; }
    void SetFadeOutTime(float seconds) { m_fadeOutTime = seconds; }
    /// Frames of the texture stacked along v, and the rate at which they follow each other.
    void SetTextureFrames(std::int32_t frames, float framesPerSecond);

    /// Forgets the samples.
    void SetHistoryCapacity(std::int32_t count);
    /// Keeps the rows that fit, and makes a mesh for that many.
    void SetOutputCapacity(std::int32_t count);
    /// False, and the old links stay, when either is null.
    bool SetLinks(CSkEntity* first, CSkEntity* second);

    CSkMaterial& GetMaterial() const { return *m_material; }
    const CSkDynamicMesh& GetTrailMesh() const { return *m_mesh; }
    std::span<const Sample> GetRows() const { return {m_output.data(), m_outputCount}; }
    float GetTrailAlpha() const { return m_trailAlpha; }

private:
    struct Fade {
        float c1 = 0.0f;
        float c2 = 0.0f;
        float c3 = 0.0f;
    };

    bool IsSampling() const { return m_duration > m_elapsed || m_duration == 0.0f; }
    void TakeSample();
    /// Answers the age span of the live samples.
    std::pair<float, float> AgeSamples();
    void Resample(float youngest, float oldest);
    void CopySamples();
    void AppendRow(const Sample& row);
    void FadeOut();
    void RewriteRibbon();
    Sample& Live(std::int32_t index) { return m_history[(m_historyStart + index) % m_historyCapacity]; }

    std::int32_t m_spaceMode = kLocalSpace;
    float m_sampleInterval = 0.025f;
    float m_splineStep = 0.016f;
    float m_lifetime = 1.0f;
    Fade m_fade;
    std::int32_t m_historyCapacity = 32;
    std::int32_t m_outputCapacity = 32;
    float m_duration = 0.0f;
    float m_fadeOutTime = 0.0f;
    std::int32_t m_textureFrames = 1;
    float m_frameRate = 30.0f;
    std::int32_t m_historyCount = 0;
    std::int32_t m_historyStart = 0;
    std::int32_t m_writeIndex = 0;
    std::vector<Sample> m_history;
    std::size_t m_outputCount = 0;
    std::vector<Sample> m_output;
    SkRef<CSkEntity> m_linkA;
    SkRef<CSkEntity> m_linkB;
    float m_elapsed = 0.0f;
    float m_sinceSample = 0.0f;
    float m_frameTimer = 0.0f;
    std::int32_t m_frameIndex = 0;
    float m_trailAlpha = 1.0f;
    bool m_built = false;
    SkRef<CSkDynamicMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
};
