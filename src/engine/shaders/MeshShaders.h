#pragma once

// The shaders of nearly every model: rigid, skinned, and skinned with dyes.

#include "engine/shaders/ShaderBase.h"

#include <optional>

/// What rigid and skinned meshes share: a transform for their texture coordinates, which is the identity by default.
class CSkShader_SM20EZ_Mesh_Base : public CSkShader_SM20EZ_Base {
public:
    std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const override;
    void SetDefaultParameters() override;
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    CSkShader_SM20EZ_Mesh_Base(SkProgramLibrary& library, const SkShaderRecipe& recipe);

private:
    void ResetUvTransform();
};

/// Rigid meshes.
class CSkShader_SM20EZ_Static_Base : public CSkShader_SM20EZ_Mesh_Base {
public:
    const char* GetShaderName() const override { return "CSkShader_SM20EZ_Static_Base"; }

protected:
    CSkShader_SM20EZ_Static_Base(SkProgramLibrary& library, const char* pixelProgram,
                                 std::span<const std::int32_t> channels);
};

/// Rigid meshes with diffuse, gloss and glow textures and a light map.
class CSkShader_SM20EZ_Static final : public CSkShader_SM20EZ_Static_Base {
public:
    explicit CSkShader_SM20EZ_Static(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_STATIC"; }
    void BeginPass(std::int32_t pass) override;
};

/// Meshes that follow a palette of bones. The bones are forgotten at SetDefaultParameters; without any, a mesh stands
/// in its bind pose.
class CSkShader_SM20EZ_Skin_Base : public CSkShader_SM20EZ_Mesh_Base {
public:
    static constexpr int kFirstBoneRegister = 32;
    static constexpr std::int32_t kMaxBones = (SkVertexRegister::kCount - kFirstBoneRegister) / kSkAffineColumns;

    const char* GetShaderName() const override { return "skSHADER_SKIN_BASE"; }
    void BeginPass(std::int32_t pass) override;
    void SetDefaultParameters() override;
    void SetParameters(const CSkParameterCache& cache) override;

protected:
    CSkShader_SM20EZ_Skin_Base(SkProgramLibrary& library, const char* pixelProgram, int pixelRegisters,
                               std::span<const std::int32_t> channels);

private:
    struct Bones {
        std::int32_t count = 0;
        const CSkMatrix4x4* matrices = nullptr;
        const std::uint16_t* remap = nullptr;

        /// Known when the skeleton's count came with its matrices, before a batch's palette took its place.
        std::optional<std::int32_t> matrixCount;
    };

    void StorePalette();

    Bones m_bones;
};

/// Skinned meshes with diffuse, gloss and glow textures.
class CSkShader_SM20EZ_Skin final : public CSkShader_SM20EZ_Skin_Base {
public:
    explicit CSkShader_SM20EZ_Skin(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_SKIN"; }
    void BeginPass(std::int32_t pass) override;
};

/// Skinned meshes whose diffuse texture is dyed in up to four colours.
class CSkShader_SM20EZ_Paperdoll final : public CSkShader_SM20EZ_Skin_Base {
public:
    explicit CSkShader_SM20EZ_Paperdoll(SkProgramLibrary& library);

    const char* GetShaderName() const override { return "skSHADER_PAPERDOLL"; }
    void BeginPass(std::int32_t pass) override;
};
