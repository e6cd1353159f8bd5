#pragma once

// Sky, clouds and water.

#include "engine/shaders/ShaderBase.h"

/// Two skies on a dome around the camera, of which skPARAMTYPE_SKY_BLEND is the share of the first. The red and green
/// of a vertex are its texture coordinate.
class CSkShader_SMUNI_SkyDome final : public CSkShader_SMUNI_Base {
public:
    explicit CSkShader_SMUNI_SkyDome(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_SKYDOME"; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kSky; }
    void BeginPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;
};

/// Clouds from eight octaves of noise. All their values come as extra constants; glsl/CloudDome.* has the layout.
class CSkShader_SMUNI_CloudDome final : public CSkShader_SMUNI_Base {
public:
    explicit CSkShader_SMUNI_CloudDome(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_CLOUD_DOME"; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kClouds; }
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t pass) override;
};

/// A surface with four scrolling octaves of one texture. Effect parameter 0 is the time, 1 to 4 point at each
/// octave's (scroll x, scroll y, scale, 0), and 5 has their weights as bytes, the first octave's on top.
class CSkShader_SM20EZ_Water_Base : public CSkShader_SM20EZ_Base {
public:
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kWater; }
    void BeginPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    CSkShader_SM20EZ_Water_Base(SkProgramLibrary& library, const char* pixelProgram,
                                std::span<const std::int32_t> channels);

private:
    virtual void ApplySamplers() = 0;

    void StoreTextureProjection(CSkMatrix4x4 projection);
};

/// Water that mirrors the scene and lets it show through.
class CSkShader_SM20EZ_Water_Full final : public CSkShader_SM20EZ_Water_Base {
public:
    explicit CSkShader_SM20EZ_Water_Full(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_WATER_FULL"; }

private:
    void ApplySamplers() override;
};

/// Water that needs no render targets: it shows the wave colour where it would mirror.
class CSkShader_SM20EZ_Water_Minimal final : public CSkShader_SM20EZ_Water_Base {
public:
    explicit CSkShader_SM20EZ_Water_Minimal(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_WATER_MINIMAL"; }

private:
    void ApplySamplers() override;
};

/// The octaves taken as colour.
class CSkShader_SM20EZ_Water_Lava final : public CSkShader_SM20EZ_Water_Base {
public:
    explicit CSkShader_SM20EZ_Water_Lava(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_WATER_LAVA"; }

    /// The second channel has a place, but the program does not read it.
    std::int32_t GetNumSamplers(std::int32_t) const override { return 1; }

private:
    void ApplySamplers() override;
};
