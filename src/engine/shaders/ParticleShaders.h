#pragma once

// The shaders that draw many copies of a small mesh at once. The alpha of a vertex is the number of its copy.

#include "engine/math/Matrix4x4.h"
#include "engine/shaders/EffectShaders.h"

#include <optional>

/// Up to 73 sprites. The instance data is six registers for all and three for each; glsl/Sprite.vert.glsl has the
/// layout. The billboard type and its axis last until they are given again.
class CSkShader_SMUNI_Particle_SpriteEx final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_Particle_SpriteEx(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_PARTICLE_SPRITEEX"; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kParticles; }
    std::int32_t GetShaderPriority() const override { return 1100; }
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;

private:
    CSkMatrix4x4 BuildBillboard() const;

    std::optional<CSkMatrix4x4> m_view;
    SkSpriteBillboard m_billboard = skSPRITEBILLBOARD_FULL;
    std::int32_t m_axisNumber = 2;
    std::int32_t m_spriteCount = 0;
};

/// Up to 109 sprites that grow and change colour over their lives. The instance data is six registers for all and two
/// for each; glsl/ParticleSprite.vert.glsl has the layout. They always face the camera.
class CSkShader_SMUNI_Particle_Sprite final : public CSkShader_SMUNI_Textured_Base {
public:
    explicit CSkShader_SMUNI_Particle_Sprite(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_PARTICLE_SPRITE"; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kParticles; }
    std::int32_t GetShaderPriority() const override { return 1100; }
    void BeginPass(std::int32_t pass) override;
    void EndPass(std::int32_t pass) override;
    void SetParameters(const CSkParameterCache& cache) override;

private:
    std::optional<CSkMatrix4x4> m_view;
    std::int32_t m_spriteCount = 0;
};

/// Up to 74 lit doodads. The instance data is six registers for all and three for each; glsl/Doodad.vert.glsl has the
/// layout. A caller who draws a second pass gets the soft edges that the first one cuts off.
class CSkShader_SM20EZ_Particle_Doodad final : public CSkShader_SM20EZ_Base {
public:
    explicit CSkShader_SM20EZ_Particle_Doodad(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_PARTICLE_DOODAD"; }
    std::int32_t GetShaderLayer() const override { return SkShaderLayer::kParticles; }
    void BeginPass(std::int32_t pass) override;
    std::int32_t GetSamplerChannel(std::int32_t, std::int32_t) const override { return SkTextureChannel::kDiffuse; }
    void SetParameters(const CSkParameterCache& cache) override;

private:
    std::int32_t m_doodadCount = 0;
};
