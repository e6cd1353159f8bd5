#pragma once

#include <cmath>
#include <cstddef>

/// A point or direction in a plane, or a pair of texture coordinates.
struct CSkVector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr CSkVector2() = default;
    constexpr CSkVector2(float x, float y) : x(x), y(y) {}

    constexpr float operator[](std::size_t axis) const { return axis == 0 ? x : y; }
    constexpr float& operator[](std::size_t axis) { return axis == 0 ? x : y; }

    constexpr CSkVector2 operator-() const { return {-x, -y}; }
    constexpr CSkVector2 operator+(const CSkVector2& v) const { return {x + v.x, y + v.y}; }
    constexpr CSkVector2 operator-(const CSkVector2& v) const { return {x - v.x, y - v.y}; }
    constexpr CSkVector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr CSkVector2 operator/(float s) const { return {x / s, y / s}; }
    friend constexpr CSkVector2 operator*(float s, const CSkVector2& v) { return v * s; }

    constexpr CSkVector2& operator+=(const CSkVector2& v) { return *this = *this + v; }
    constexpr CSkVector2& operator-=(const CSkVector2& v) { return *this = *this - v; }
    constexpr CSkVector2& operator*=(float s) { return *this = *this * s; }
    constexpr CSkVector2& operator/=(float s) { return *this = *this / s; }

    constexpr bool operator==(const CSkVector2&) const = default;

    constexpr float Dot(const CSkVector2& v) const { return x * v.x + y * v.y; }
    constexpr float SquaredMagnitude() const { return Dot(*this); }
    float Magnitude() const { return std::sqrt(SquaredMagnitude()); }
};
