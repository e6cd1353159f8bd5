#pragma once

#include "engine/core/Color4.h"

#include <array>
#include <cstdint>
#include <span>

class CSkParameterCache;
struct CSkMatrix4x4;

/// One constant register.
using SkRegister = std::array<float, 4>;

constexpr SkRegister SkRegister_FromColor(const CSkColor4& color)
{
    return {color.r, color.g, color.b, color.a};
}

/// The vertex registers that all 3D shaders share; glsl/Transform.glsl has the same numbers.
namespace SkVertexRegister {
inline constexpr int kWorld = 0;      ///< 3 columns
inline constexpr int kView = 3;       ///< 3 columns
inline constexpr int kProjection = 6; ///< 4 columns
inline constexpr int kAmbient = 10;
inline constexpr int kIrradiance = 11; ///< 9 spherical harmonics
inline constexpr int kNumbers = 20;    ///< 3, 1, 0.5, 0
inline constexpr int kSpecularDirection = 21;
inline constexpr int kSpecularColor = 22;
inline constexpr int kSelfIllumination = 23; ///< colour, strength
inline constexpr int kFog = 25;              ///< constant, start, end, extrude scale
inline constexpr int kDiffuse = 26;
inline constexpr int kFirstOwn = 27; ///< From here on each shader has a layout of its own.
inline constexpr int kCount = 256;
} // namespace SkVertexRegister

/// The pixel registers that all 3D shaders share; glsl/Fog.glsl has the same numbers.
namespace SkPixelRegister {
inline constexpr int kNumbers = 0; ///< 1, 0.5, 0, 0
inline constexpr int kFogColor = 1;
inline constexpr int kFirstOwn = 2;
inline constexpr int kCount = 32;
} // namespace SkPixelRegister

/// A matrix takes one register for each column, and one without projection leaves out the last.
inline constexpr int kSkAffineColumns = 3;
inline constexpr int kSkProjectiveColumns = 4;

/// Copies `count` registers to `first` and up. Those that would fall outside `registers` are left out.
void SkRegisters_Copy(std::span<SkRegister> registers, std::int32_t first, const float* values, std::int32_t count);

void SkRegisters_StoreMatrix(std::span<SkRegister> registers, int first, const CSkMatrix4x4& matrix, int columns);

/// How skPARAMTYPE_INSTANCE_DATA lies in the vertex registers: a header, then the instances.
struct SkInstanceLayout {
    int first = 0;
    int headerRegisters = 0;
    int registersEach = 1;

    constexpr int MaxInstances() const { return (SkVertexRegister::kCount - first - headerRegisters) / registersEach; }

    /// The register after the last of `instances`.
    constexpr int End(int instances) const { return first + headerRegisters + instances * registersEach; }
};

/// Takes the instance count, cut to what fits, and then copies the instance data by the count that is in force.
/// Answers whether there was data.
bool SkRegisters_TakeInstances(std::span<SkRegister> registers, const CSkParameterCache& cache,
                               const SkInstanceLayout& layout, std::int32_t& instanceCount);
