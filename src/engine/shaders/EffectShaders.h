#pragma once

// Decals, trails, lightning and labels, and the plain shaders of tools and overlays.

#include "engine/shaders/ShaderBase.h"

/// The base of unlit shaders with one texture, which they name for whichever sampler is asked about.
class CSkShader_SMUNI_Textured_Base : public CSkShader_SMUNI_Base {
public:
    std::int32_t GetNumSamplers(std::int32_t) const override { return 1; }
    std::int32_t GetSamplerChannel(std::int32_t, std::int32_t) const override { return SkTextureChannel::kDiffuse; }

protected:
    using CSkShader_SMUNI_Base::CSkShader_SMUNI_Base;
};

/// Any rigid mesh in plain white.
class CSkShader_SMUNI_NULL final : public CSkShader_SMUNI_Base {
public:
    explicit CSkShader_SMUNI_NULL(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_NULL"; }
    std::int32_t GetShaderPriority() const override { return 1001; }
    void BeginPass(std::int32_t pass) override;
};

/// Darkens the screen by the alpha of vertices that are in clip space.
class CSkShader_SMUNI_FX2D_UIFX_Darken final : public CSkShader_SMUNI_Base {
public:
    explicit CSkShader_SMUNI_FX2D_UIFX_Darken(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_FX2D_UIFX_DARKEN"; }
    void BeginPass(std::int32_t pass) override;
};

/// The ribbon behind a swung weapon.
class CSkShader_SMUNI_FX_GhostTrail final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_FX_GhostTrail(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_FX_GHOSTTRAIL"; }
    std::int32_t GetShaderPriority() const override { return kEffectPriority; }
    void BeginPass(std::int32_t pass) override;
};

/// A texture that skPARAMTYPE_UV_TRANSFORM projects onto triangles in world space.
class CSkShader_SMUNI_FX_Decal final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_FX_Decal(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_FX_DECAL"; }
    std::int32_t GetShaderPriority() const override { return kEffectPriority; }
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;
};

/// A silhouette projected like a decal, and cut off by a mask that skPARAMTYPE_CLAMP_TRANSFORM projects.
class CSkShader_SMUNI_FX_DecalShadow final : public CSkShader_SMUNI_Base {
public:
    explicit CSkShader_SMUNI_FX_DecalShadow(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_FX_DECALSHADOW"; }
    std::int32_t GetShaderPriority() const override { return kEffectPriority; }
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;
};

/// Bolts, chains and beams, in the diffuse colour.
class CSkShader_SMUNI_FX_Lightning final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_FX_Lightning(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_FX_LIGHTNING"; }
    std::int32_t GetShaderPriority() const override { return kEffectPriority; }
    void BeginPass(std::int32_t pass) override;
};

/// Text or pictures that face the camera. Effect parameter 0 is the scale, and 1 is non-zero for a picture.
class CSkShader_SMUNI_Widget_Label final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_Widget_Label(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_WIDGET_LABEL"; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kParticles; }
    void BeginPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;

private:
    SkPixelProgram m_pictureProgram;
    bool m_isPicture = false;
};

/// Untextured shapes of the editing tools, which are blended and yet write depth.
class CSkShader_SMUNI_Editor_Translucent final : public CSkShader_SMUNI_Base {
public:
    explicit CSkShader_SMUNI_Editor_Translucent(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_EDITOR_TRANSLUCENT"; }
    std::int32_t GetShaderPriority() const override { return 3000; }
    void BeginPass(std::int32_t pass) override;
};

/// Up to 112 boxes at once. The instance data is one unused register, then each box's scale and position.
class CSkShader_SMUNI_Editor_GraphVis final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_Editor_GraphVis(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_EDITOR_GRAPHVIS"; }
    std::int32_t GetShaderPriority() const override { return 2000; }
    void BeginPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;

private:
    std::int32_t m_boxCount = 0;
};
