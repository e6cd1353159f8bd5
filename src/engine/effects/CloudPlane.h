#pragma once

#include "engine/scene/Renderable.h"

#include <array>
#include <vector>

class CSkMaterial;
class CSkMesh;
class CSkNoise_Base;
class CSkTexture_Proxy;

/// The clouds: a gently curved grid over the camera, on which the cloud shader sums eight scrolling octaves of noise.
/// It bakes the octaves itself, the first time it is drawn. The sky dome owns it and feeds it its values.
/// Main thread only.
class CSkWorld_CloudPlane : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkWorld_CloudPlane, ISkEntity_Renderable);

    static constexpr std::size_t kLayerCount = 8;
    static constexpr std::int32_t kBaseSize = 1024;
    /// Rows and columns of grid squares.
    static constexpr std::int32_t kGridCells = 40;

    struct Layer {
        std::int32_t size = 0; ///< Texels along either side of its texture.
        float frequency = 0.0f;
        float weight = 0.0f;
        float speed = 0.0f;
        float directionU = 1.0f; ///< The signs of its scrolling.
        float directionV = 1.0f;
    };

    CSkWorld_CloudPlane();

    /// It is made afresh with its sky, never copied or stored.
    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }
    /// Scrolls the octaves.
    bool Update(float seconds) override;
    bool QueryCollision(CSkCollisionQuery&) override { return false; }

    std::size_t GetNumMeshes() const override { return 1; }
    SkMeshPair GetMesh(std::size_t index) override;

    void SetColor0(std::uint32_t argb);
    void SetColor1(std::uint32_t argb);
    void SetOctaveWeights(std::span<const float> weights);
    void SetCover(float cover) { m_pixel[kCover] = cover; }
    void SetSharpness(float sharpness) { m_pixel[kSharpness] = sharpness; }
    float GetCover() const { return m_pixel[kCover]; }
    float GetSharpness() const { return m_pixel[kSharpness]; }
    std::array<Layer, kLayerCount>& GetLayers() { return m_layers; }

    /// Bakes a texture for each octave from the noise, each with a seed of its own when it is a Perlin noise.
    void BuildNoiseTextures(CSkNoise_Base& noise);
    void ClearTextures();
    std::span<const SkRef<CSkTexture_Proxy>> GetTextures() const { return m_textures; }
    /// Where octave i has scrolled to: (u, v) at 2i and 2i + 1.
    std::span<const float> GetOffsets() const { return {m_vertex.data(), 2 * kLayerCount}; }
    std::span<const float> GetScales() const { return {m_vertex.data() + 2 * kLayerCount, kLayerCount}; }

protected:
    ~CSkWorld_CloudPlane() override;

private:
    // Where the shader's values lie in the two constant blocks.
    static constexpr std::size_t kScales = 2 * kLayerCount;
    static constexpr std::size_t kColor0 = 3 * kLayerCount;
    static constexpr std::size_t kColor1 = kColor0 + 4;
    static constexpr std::size_t kCover = 0;
    static constexpr std::size_t kSharpness = 1;
    static constexpr std::size_t kWeights = 4;

    void SetupLayers();
    void BuildMesh(float width, float peakHeight, float baseHeight);
    void BakeLayer(CSkNoise_Base& noise, std::size_t index);
    void OnSubmit();

    std::array<Layer, kLayerCount> m_layers;
    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
    std::vector<SkRef<CSkTexture_Proxy>> m_textures;
    std::vector<float> m_textureWeights;
    std::vector<std::int32_t> m_textureSizes;
    std::array<float, 32> m_vertex{}; ///< Offsets, scales and the two colours, as eight registers.
    std::array<float, 12> m_pixel{};  ///< Cover and sharpness, then the octaves' weights, as three registers.
};
