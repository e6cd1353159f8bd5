#pragma once

#include "engine/core/Color4.h"
#include "engine/effects/ValueInterpolator.h"
#include "engine/scene/Entity.h"

#include <array>

class CSkMaterial;
class CSkMesh;
class CSkModel;
class CSkWorld_CloudPlane;
class ISkBaseTexture;

/// The sky round the camera: a textured dome that follows it, whose texture can cross-fade to another, and the cloud
/// layer with the blended values that drive it. The environment owns one. Main thread only.
class CSkSkyDome : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkSkyDome, CSkEntity);

    static constexpr std::size_t kOctaves = 8;
    /// How far the dome's skirt hangs below its last ring.
    static constexpr float kSkirtDrop = 2000.0f;

    using Octaves = std::array<float, kOctaves>;

    CSkSkyDome();

    /// It is built afresh by its environment, never stored.
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }
    /// Leaves the children alone.
    void ResetStates() override {}
    /// Runs the cross-fade and the blends, and switches the clouds by "gfx:sky detail".
    bool Update(float seconds) override;

    /// `angle` is that from the zenith to the last ring.
    void CreateDome(std::int32_t segments, std::int32_t rings, float angle, float radius, float verticalScale);
    void PlaceAtCamera(const CSkCamera& camera);

    void SetSkyTexture(ISkBaseTexture* texture);
    /// Over that many seconds. A new SetSkyTexture ends it at once.
    void CrossFadeSkyTexture(ISkBaseTexture* texture, float seconds);
    /// The share of the current texture.
    float GetBlend() const { return m_blend; }
    bool IsCrossFading() const { return m_blendRate > 0.0f; }

    void SetCloudCoverTarget(float cover, float seconds);
    /// Takes a rate, in blends a second, where the cover takes a time.
    void SetCloudSharpnessTarget(float sharpness, float rate);
    void SetCloudColor0(float r, float g, float b, float a) { m_cloudColors[0].SetValue({r, g, b, a}); }
    void SetCloudColor1(float r, float g, float b, float a) { m_cloudColors[1].SetValue({r, g, b, a}); }
    void SetOctaveWeights(const Octaves& weights);
    void SetLayerSpeeds(const Octaves& speeds);
    void SetOctaveWeightTargets(const Octaves& weights, float rate);
    void SetLayerSpeedTargets(const Octaves& speeds, float rate);

    // The environment also sets these directly.
    CSkValueInterpolator<float>& GetCloudCover() { return m_cloudCover; }
    CSkValueInterpolator<float>& GetCloudSharpness() { return m_cloudSharpness; }
    CSkValueInterpolator<CSkColor4>& GetCloudColor(std::size_t index) { return m_cloudColors[index]; }

    CSkWorld_CloudPlane* GetCloudPlane() const { return m_cloudPlane.Get(); }
    CSkMaterial* GetMaterial() const { return m_material.Get(); }
    CSkMesh* GetMesh() const { return m_mesh.Get(); }

protected:
    ~CSkSkyDome() override;

private:
    void OnCamera(const CSkCamera& camera);
    void ShowTextures();
    void FeedClouds(float seconds);

    std::int32_t m_segments = 0;
    std::int32_t m_rings = 0;
    float m_heightOffset = 0.0f;
    float m_blend = 1.0f;
    float m_blendRate = 0.0f;
    SkRef<ISkBaseTexture> m_current;
    SkRef<ISkBaseTexture> m_next;
    SkRef<CSkModel> m_model;
    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
    SkRef<CSkWorld_CloudPlane> m_cloudPlane;
    CSkValueInterpolator<float> m_cloudCover;
    CSkValueInterpolator<float> m_cloudSharpness;
    std::array<CSkValueInterpolator<CSkColor4>, 2> m_cloudColors;
    std::array<CSkValueInterpolator<float>, kOctaves> m_octaveWeights;
    std::array<CSkValueInterpolator<float>, kOctaves> m_layerSpeeds;
};
