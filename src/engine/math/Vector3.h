#pragma once

#include "engine/math/Scalar.h"

#include <cstddef>

/// A point, a direction, three scale factors or three Euler angles. In the world, y is up.
struct CSkVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr CSkVector3() = default;
    constexpr CSkVector3(float x, float y, float z) : x(x), y(y), z(z) {}

    static constexpr CSkVector3 UnitX() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr CSkVector3 UnitY() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr CSkVector3 UnitZ() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr CSkVector3 All(float value) { return {value, value, value}; }

    constexpr float operator[](std::size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float& operator[](std::size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr CSkVector3 operator-() const { return {-x, -y, -z}; }
    constexpr CSkVector3 operator+(const CSkVector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr CSkVector3 operator-(const CSkVector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr CSkVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr CSkVector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr CSkVector3 operator*(float s, const CSkVector3& v) { return v * s; }

    // Component by component.
    constexpr CSkVector3 operator*(const CSkVector3& v) const { return {x * v.x, y * v.y, z * v.z}; }
    constexpr CSkVector3 operator/(const CSkVector3& v) const { return {x / v.x, y / v.y, z / v.z}; }

    constexpr CSkVector3& operator+=(const CSkVector3& v) { return *this = *this + v; }
    constexpr CSkVector3& operator-=(const CSkVector3& v) { return *this = *this - v; }
    constexpr CSkVector3& operator*=(const CSkVector3& v) { return *this = *this * v; }
    constexpr CSkVector3& operator*=(float s) { return *this = *this * s; }
    constexpr CSkVector3& operator/=(float s) { return *this = *this / s; }

    constexpr bool operator==(const CSkVector3&) const = default;
    /// Whether any component differs from the value.
    constexpr bool NotEqualScalar(float value) const { return x != value || y != value || z != value; }

    constexpr float Dot(const CSkVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr float SquaredMagnitude() const { return Dot(*this); }
    float Magnitude() const { return std::sqrt(SquaredMagnitude()); }

    /// In place. The vector must not be zero: where it can be, use NormalizedOr.
    CSkVector3& Normalize() { return *this *= 1.0f / Magnitude(); }
    [[nodiscard]] CSkVector3 Normalized() const { return CSkVector3(*this).Normalize(); }

    /// The unit vector, or `fallback` when the length is not above kMathEpsilon.
    [[nodiscard]] CSkVector3 NormalizedOr(const CSkVector3& fallback) const
    {
        const float length = Magnitude();
        return length > kMathEpsilon ? *this * (1.0f / length) : fallback;
    }

    /// For values that come from a file or a peer.
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

constexpr CSkVector3 SkMath_CrossProduct(const CSkVector3& a, const CSkVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// dot(a x b, c)
constexpr float SkMath_TripleProduct(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c)
{
    return SkMath_CrossProduct(a, b).Dot(c);
}

constexpr CSkVector3 SkMath_Min(const CSkVector3& a, const CSkVector3& b)
{
    return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z};
}

constexpr CSkVector3 SkMath_Max(const CSkVector3& a, const CSkVector3& b)
{
    return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z};
}

constexpr float SkMath_MaxComponent(const CSkVector3& v)
{
    const float xy = v.y > v.x ? v.y : v.x;
    return v.z > xy ? v.z : xy;
}

inline CSkVector3 SkMath_Abs(const CSkVector3& v)
{
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

/// The part of `v` that lies along `direction`, which may have any length but zero.
CSkVector3 SkMath_ProjectOntoDirection(const CSkVector3& direction, const CSkVector3& v);

/// The angle that turns the unit vector b onto a, positive by the right-hand rule about `reference`. Within about a
/// quarter of a degree it snaps to 0 or pi.
float SkMath_SignedAngle(const CSkVector3& a, const CSkVector3& b, const CSkVector3& reference);

/// The right-handed turn about the unit `axis` that brings `from`, which lies in the plane normal to the axis, onto the
/// projection of `to` into that plane. 0 when `to` lies along the axis.
float SkMath_AngleAboutAxis(const CSkVector3& from, const CSkVector3& to, const CSkVector3& axis);

/// (-1, 0, 0) turned by `yaw` about +y, then by `pitch` about the z axis as the yaw left it.
CSkVector3 SkMath_DirectionFromAngles(float yaw, float pitch);
