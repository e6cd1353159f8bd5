#pragma once

#include "engine/math/Vector4.h"
#include "engine/scene/LightEntity.h"

#include <vector>

/// The light that falls on one entity, in the forms that the shaders take.
struct SkEntityLighting {
    static constexpr std::size_t kCoefficientCount = 9;

    std::uint32_t timeToLiveMs = 0;
    std::uint32_t computedFrame = 0;
    CSkColor4 ambient = CSkColor4::White();
    std::vector<SkLight> directionalLights;
    std::vector<SkLight> pointLights; ///< The nearest first.
    /// Spherical harmonics up to the second band; each has red, green, blue and alpha.
    std::array<CSkVector4, kCoefficientCount> irradiance;
    std::uint32_t sunColor = 0; ///< ARGB
    CSkVector3 sunDirection;    ///< In the entity's space.

    /// Adds a light that comes from a unit direction.
    void Accumulate(const CSkColor4& color, const CSkVector3& direction);
};
