#pragma once

#include "engine/core/Numeric.h"

#include <cstdint>

/// A colour as four floats, normally in 0..1. Streams store it in another order: a, r, g, b.
struct CSkColor4 {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr CSkColor4() = default;
    constexpr CSkColor4(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr CSkColor4 White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    static constexpr CSkColor4 FromARGB(std::uint32_t argb)
    {
        const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
        return {channel(16), channel(8), channel(0), channel(24)};
    }

    constexpr void SetARGB(std::uint32_t argb) { *this = FromARGB(argb); }

    /// Each channel is truncated and keeps its low eight bits, so one outside 0..1 wraps: clamp first where it can be.
    constexpr std::uint32_t GetARGB() const
    {
        const auto byte = [](float channel) { return static_cast<std::uint32_t>(FloatToInt(channel * 255.0f)) & 0xFF; };
        return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
    }

    constexpr CSkColor4 operator+(const CSkColor4& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    constexpr CSkColor4 operator-(const CSkColor4& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    constexpr CSkColor4 operator*(const CSkColor4& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    constexpr CSkColor4 operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    friend constexpr CSkColor4 operator*(float s, const CSkColor4& c) { return c * s; }

    constexpr CSkColor4& operator+=(const CSkColor4& c) { return *this = *this + c; }
    constexpr CSkColor4& operator-=(const CSkColor4& c) { return *this = *this - c; }
    constexpr CSkColor4& operator*=(const CSkColor4& c) { return *this = *this * c; }
    constexpr CSkColor4& operator*=(float s) { return *this = *this * s; }

    constexpr bool operator==(const CSkColor4&) const = default;
};
