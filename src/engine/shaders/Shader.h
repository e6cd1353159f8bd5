#pragma once

#include "engine/core/ReferenceCounted.h"

#include <cstdint>

class CSkParameterCache;
class ISkVertexDeclaration;

/// The numbers under which a material keeps its textures, and by which a shader's samplers ask for them. Materials
/// store these numbers, and may hold others.
namespace SkTextureChannel {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kDiffuse = 1;
inline constexpr std::int32_t kLightMap = 3;
inline constexpr std::int32_t kReflection = 9;
inline constexpr std::int32_t kRefraction = 10;
inline constexpr std::int32_t kDistortion = 12;
inline constexpr std::int32_t kWaterBump = 14;
inline constexpr std::int32_t kGloss = 21;
inline constexpr std::int32_t kTerrainLightMap = 25;
inline constexpr std::int32_t kGlow = 26;
inline constexpr std::int32_t kDyeMask = 40;
inline constexpr std::int32_t kDyeColors = 41; ///< A volume texture with a slice for each of the four dyes.
inline constexpr std::int32_t kClampMask = 62;
inline constexpr std::int32_t kSplatWeights = 101; ///< The first of 4, each with the weights of three layers.
inline constexpr std::int32_t kSplatLayers = 105;  ///< The first of 12.
inline constexpr std::int32_t kSky = 121;          ///< The first of 2.
inline constexpr std::int32_t kCloudOctaves = 125; ///< The first of 8.
} // namespace SkTextureChannel

/// The answers of ISkShader::GetShaderLayer. Lower layers are drawn first.
namespace SkShaderLayer {
inline constexpr std::int32_t kSky = 900;
inline constexpr std::int32_t kClouds = 901;
inline constexpr std::int32_t kOrdinary = 1000;
inline constexpr std::int32_t kWater = 1500;
inline constexpr std::int32_t kParticles = 2000; ///< Labels too.
} // namespace SkShaderLayer

/// A way of drawing: a vertex layout, programs, device states and the parameters that steer them. Main thread only.
///
/// For each renderable the renderer calls SetDefaultParameters and SetParameters. Then, for each pass, it binds the
/// textures that GetSamplerChannel names and, for each batch of the mesh, calls SetParameters with the batch's own
/// parameters, BeginPass, draws, and calls EndPass. What parameters point at must live until then.
class ISkShader : public ISkReferenceCounted {
public:
    virtual ISkVertexDeclaration* GetVertexDeclaration() const = 0;

    /// The key in the shader manager.
    virtual const char* GetShaderName() const = 0;

    /// Draws are ordered by layer, then by depth, then by priority; the lower comes first.
    virtual std::int32_t GetShaderLayer() const = 0;
    virtual std::int32_t GetShaderPriority() const = 0;
    virtual std::int32_t GetShaderFlags() const = 0;

    /// May depend on the parameters.
    virtual std::int32_t GetNumPasses() const = 0;
    virtual void BeginPass(std::int32_t pass) = 0;

    /// Puts back the states that other shaders do not set for themselves.
    virtual void EndPass(std::int32_t pass) = 0;

    virtual std::int32_t GetNumSamplers(std::int32_t pass) const = 0;

    /// One of SkTextureChannel.
    virtual std::int32_t GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const = 0;

    /// Transforms, lighting and blocks of constants are not reset: they last until they are given again.
    virtual void SetDefaultParameters() = 0;

    /// Takes the parameters that the cache has. The others keep their values.
    virtual void SetParameters(const CSkParameterCache& cache) = 0;
};
