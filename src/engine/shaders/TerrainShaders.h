#pragma once

// The ground: layers of textures blended by weight maps. The extra vertex constants are the six layers' scales.

#include "engine/shaders/ShaderBase.h"

/// How many layers a chunk has, and the passes that they take.
class SkSplatLayers {
public:
    static constexpr std::int32_t kLayersPerPass = 6;
    static constexpr std::int32_t kMaxLayers = 12;

    void SetParameters(const CSkParameterCache& cache);
    bool IsEmpty() const { return m_count == 0; }
    std::int32_t GetNumPasses() const { return IsEmpty() ? 1 : (m_count + kLayersPerPass - 1) / kLayersPerPass; }

private:
    std::int32_t m_count = 0;
};

/// Terrain with full vertices.
class CSkShader_SM20EZ_Terrain_Base : public CSkShader_SM20EZ_Base {
public:
    const char* GetShaderName() const override { return "CSkShader_SM20EZ_Terrain_Base"; }
    std::int32_t GetShaderPriority() const override { return 999; }
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    CSkShader_SM20EZ_Terrain_Base(SkProgramLibrary& library, const char* pixelProgram);
};

/// Up to twelve layers on full vertices, six in each pass.
class CSkShader_SM20EZ_Terrain final : public CSkShader_SM20EZ_Terrain_Base {
public:
    explicit CSkShader_SM20EZ_Terrain(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_TERRAIN"; }
    std::int32_t GetNumPasses() const override { return m_layers.GetNumPasses(); }
    void BeginPass(std::int32_t pass) override;
    std::int32_t GetNumSamplers(std::int32_t pass) const override;
    std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const override;
    void SetParameters(const CSkParameterCache& cache) override;

private:
    SkSplatLayers m_layers;
};

/// Terrain with vertices of eight bytes, which the spacing, the height base and the height step unpack. Those three
/// last until they are given again.
class CSkShader_SM20EZ_Terrain_Packed_Base : public CSkShader_SM20EZ_Base {
public:
    const char* GetShaderName() const override { return "skSHADER_TERRAIN_PACKED_BASE"; }
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    CSkShader_SM20EZ_Terrain_Packed_Base(SkProgramLibrary& library, const char* vertexProgram,
                                         const char* pixelProgram);

private:
    float m_spacing = 0.0f;
    float m_heightBase = 0.0f;
    float m_heightStep = 0.0f;
};

/// Six layers on packed vertices. A setting decides whether highlights and the chunk's light map are drawn too.
class CSkShader_SM20EZ_Terrain_Packed final : public CSkShader_SM20EZ_Terrain_Packed_Base {
public:
    explicit CSkShader_SM20EZ_Terrain_Packed(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_TERRAIN_PACKED"; }
    std::int32_t GetShaderPriority() const override { return 999; }
    std::int32_t GetNumPasses() const override { return m_layers.GetNumPasses(); }
    void BeginPass(std::int32_t pass) override;
    std::int32_t GetNumSamplers(std::int32_t pass) const override;
    std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const override;
    void SetParameters(const CSkParameterCache& cache) override;

private:
    SkSplatLayers m_layers;
    SkVertexProgram m_plainProgram;
    SkPixelProgram m_lightMapProgram;
};

/// The silhouette of distant terrain, in the colour of the fog.
class CSkShader_SM20EZ_Terrain_Packed_Backdrop final : public CSkShader_SM20EZ_Terrain_Packed_Base {
public:
    explicit CSkShader_SM20EZ_Terrain_Packed_Backdrop(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_TERRAIN_PACKED_BACKDROP"; }
    std::int32_t GetShaderPriority() const override { return 998; }
    void BeginPass(std::int32_t pass) override;
};
