#pragma once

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
    /// Spherical harmonics up to the second band.
    std::array<CSkColor4, kCoefficientCount> irradiance;
    std::uint32_t sunColor = 0; ///< ARGB
    CSkVector3 sunDirection;    ///< In the entity's space.

    /// Adds a light that comes from a unit direction.
    void Accumulate(const CSkColor4& color, const CSkVector3& direction);
    /// Adds a light that comes from no side in particular.
    void AccumulateEvenly(const CSkColor4& color);
};
