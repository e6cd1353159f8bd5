#pragma once

#include "engine/math/Vector3.h"

/// A homogeneous point, or the four floats of a shader constant.
struct CSkVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr CSkVector4() = default;
    constexpr CSkVector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr CSkVector4(const CSkVector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    constexpr CSkVector3 XYZ() const { return {x, y, z}; }

    constexpr CSkVector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr CSkVector4 operator+(const CSkVector4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr CSkVector4 operator-(const CSkVector4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr CSkVector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    friend constexpr CSkVector4 operator*(float s, const CSkVector4& v) { return v * s; }

    constexpr bool operator==(const CSkVector4&) const = default;

    constexpr float Dot(const CSkVector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
};
