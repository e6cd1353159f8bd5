#pragma once

#include "engine/math/Ray.h"

#include <array>
#include <optional>
#include <span>

struct CSkMatrix4x4;
struct CSkOBB;
struct CSkSphere;

/// An axis-aligned box; its faces belong to it. The default is the single point at the origin, not an empty box: to
/// gather bounds, start from the first item.
struct CSkAABB {
    CSkVector3 min;
    CSkVector3 max;

    static constexpr CSkAABB FromCenter(const CSkVector3& center, const CSkVector3& halfExtents)
    {
        return {center - halfExtents, center + halfExtents};
    }

    /// The bounds of the points; the default box when there are none.
    static CSkAABB FromPoints(std::span<const CSkVector3> points);

    void SetFromOBB(const CSkOBB& box);

    constexpr CSkVector3 Center() const { return (min + max) * 0.5f; }
    constexpr CSkVector3 Size() const { return max - min; }
    constexpr CSkVector3 HalfExtents() const { return Size() * 0.5f; }

    /// Bits 0, 1 and 2 of a corner's index choose the maximum of x, y and z.
    std::array<CSkVector3, 8> Corners() const;

    constexpr void Merge(const CSkAABB& other) { *this = {SkMath_Min(min, other.min), SkMath_Max(max, other.max)}; }
    constexpr void MergePoint(const CSkVector3& point) { Merge({point, point}); }
    void MergeSphere(const CSkSphere& sphere);

    /// Keeps what lies within `other`. On an axis where they do not meet, this box collapses onto its maximum when the
    /// other lies above it, and is left with min > max when the other lies below.
    constexpr void Clip(const CSkAABB& other)
    {
        max = SkMath_Min(max, other.max);
        min = SkMath_Max(min, SkMath_Min(other.min, max));
    }

    /// In place: becomes the bounds of its transformed corners.
    CSkAABB& Transform(const CSkMatrix4x4& matrix);

    /// A quarter of the box, with all of its height: 0 is low x and low z, 1 high x and low z, 2 high x and high z, 3
    /// low x and high z. Another index gives only the height.
    [[nodiscard]] CSkAABB GetQuadrant(int index) const;

    constexpr bool ContainsPoint(const CSkVector3& p) const
    {
        return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
    }

    /// Whether this box lies within `outer`.
    constexpr bool IsInside(const CSkAABB& outer) const { return outer.ContainsPoint(min) && outer.ContainsPoint(max); }

    constexpr bool operator==(const CSkAABB&) const = default;
};

/// An axis-aligned rectangle.
struct CSkAABB2 {
    CSkVector2 min;
    CSkVector2 max;

    /// 0 is the side at min.y and 3 the one at min.x, both starting from `min`; 1 is the side at max.x and 2 the one at
    /// max.y, both starting from `max`. Nothing for another index.
    [[nodiscard]] std::optional<CSkSegment2> GetEdge(int index) const;

    constexpr bool operator==(const CSkAABB2&) const = default;
};
