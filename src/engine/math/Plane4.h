#pragma once

#include "engine/math/Vector3.h"

#include <array>

/// The points p with dot(normal, p) + d = 0. The side that the normal points to is the positive one.
struct CSkPlane4 {
    CSkVector3 normal;
    float d = 0.0f;

    constexpr CSkPlane4() = default;
    constexpr CSkPlane4(float a, float b, float c, float d) : normal(a, b, c), d(d) {}
    constexpr CSkPlane4(const CSkVector3& normal, float d) : normal(normal), d(d) {}

    /// The plane through `point`. The direction may have any length but zero.
    CSkPlane4(const CSkVector3& direction, const CSkVector3& point)
        : normal(direction / direction.Magnitude()), d(-normal.Dot(point))
    {}

    void SetFromNormalAndPoint(const CSkVector3& direction, const CSkVector3& point)
    {
        *this = CSkPlane4(direction, point);
    }

    /// Gives the normal unit length without moving the plane.
    CSkPlane4& Normalize()
    {
        const float scale = 1.0f / normal.Magnitude();
        return *this = CSkPlane4(normal * scale, d * scale);
    }

    /// Signed, and in units of the normal's length.
    constexpr float Distance(const CSkVector3& point) const { return normal.Dot(point) + d; }

    /// The nearest point of a normalised plane.
    [[nodiscard]] constexpr CSkVector3 ProjectPoint(const CSkVector3& point) const
    {
        return point - normal * Distance(point);
    }

    /// The same plane facing the other way.
    constexpr CSkPlane4 operator-() const { return {-normal, -d}; }

    constexpr bool operator==(const CSkPlane4&) const = default;
};

/// Six normalised planes whose normals point inwards.
using SkFrustum = std::array<CSkPlane4, 6>;
