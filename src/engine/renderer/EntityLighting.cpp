#include "engine/renderer/EntityLighting.h"

#include <bit>

namespace {

// They fold the cosine lobe and the basis functions' own factors into one number for each kind of term.
constexpr float kConstantWeight = std::bit_cast<float>(0x3E70F106);   // about 4/17
constexpr float kLinearWeight = std::bit_cast<float>(0x3EF0F111);     // about 8/17
constexpr float kProductWeight = std::bit_cast<float>(0x3F61E1D7);    // about 15/17
constexpr float kZonalWeight = std::bit_cast<float>(0x3D9696B1);      // about 5/68
constexpr float kDifferenceWeight = std::bit_cast<float>(0x3E61E1D7); // about 15/68

} // namespace

void SkEntityLighting::Accumulate(const CSkColor4& color, const CSkVector3& direction)
{
    const auto [x, y, z] = direction;
    const std::array<float, kCoefficientCount> weights = {
        kConstantWeight,
        kLinearWeight * x,
        kLinearWeight * y,
        kLinearWeight * z,
        kProductWeight * z * x,
        kProductWeight * z * y,
        kProductWeight * y * x,
        kZonalWeight * (3.0f * z * z - 1.0f),
        kDifferenceWeight * (x * x - y * y),
    };
    for (std::size_t index = 0; index < kCoefficientCount; ++index)
        irradiance[index] += color * weights[index];
}

void SkEntityLighting::AccumulateEvenly(const CSkColor4& color)
{
    irradiance[0] += color * kConstantWeight;
}
