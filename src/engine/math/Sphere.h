#pragma once

#include "engine/math/Vector3.h"

#include <optional>
#include <span>

/// A solid ball; its surface belongs to it.
struct CSkSphere {
    CSkVector3 center;
    float radius = 0.0f;

    constexpr bool ContainsPoint(const CSkVector3& point) const
    {
        return (point - center).SquaredMagnitude() <= radius * radius;
    }

    /// Whether this sphere lies within `outer`.
    constexpr bool IsInside(const CSkSphere& outer) const
    {
        return radius <= outer.radius && CSkSphere{outer.center, outer.radius - radius}.ContainsPoint(center);
    }

    /// Grows to enclose `other` too, cheaply: the result is not the smallest sphere that does.
    void Merge(const CSkSphere& other);

    constexpr bool operator==(const CSkSphere&) const = default;
};

inline constexpr float kBoundingSphereEpsilon = 0.001f;

/// The smallest sphere around the points, or nothing when there are none. Points whose squared distance is below
/// `epsilon` count as one and nearly flat sets as flat, which can make the sphere a little larger than it need be.
/// The same points always give the same sphere. Any thread.
std::optional<CSkSphere> SkMath_ComputeBoundingSphere(std::span<const CSkVector3> points,
                                                      float epsilon = kBoundingSphereEpsilon);
