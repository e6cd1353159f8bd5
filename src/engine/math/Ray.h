#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

struct CSkMatrix4x4;

/// The points origin + t * direction for t >= 0. The direction normally has unit length, which makes t a distance.
struct CSkRay3 {
    CSkVector3 origin;
    CSkVector3 direction;

    constexpr CSkVector3 PointAt(float t) const { return origin + direction * t; }

    /// In place. The direction is renormalised unless it has vanished, so distances are those of the new space.
    CSkRay3& Transform(const CSkMatrix4x4& matrix);

    constexpr bool operator==(const CSkRay3&) const = default;
};

/// The points origin + t * direction for t in 0..1.
struct CSkSegment3 {
    CSkVector3 origin;
    CSkVector3 direction; ///< From the origin to the end.

    static constexpr CSkSegment3 Between(const CSkVector3& start, const CSkVector3& end)
    {
        return {start, end - start};
    }

    constexpr CSkVector3 PointAt(float t) const { return origin + direction * t; }
    constexpr CSkVector3 End() const { return origin + direction; }

    /// In place. A point keeps its t.
    CSkSegment3& Transform(const CSkMatrix4x4& matrix);

    constexpr bool operator==(const CSkSegment3&) const = default;
};

/// A segment in a plane.
struct CSkSegment2 {
    CSkVector2 origin;
    CSkVector2 direction; ///< From the origin to the end.

    constexpr CSkVector2 PointAt(float t) const { return origin + direction * t; }
    constexpr CSkVector2 End() const { return origin + direction; }

    constexpr bool operator==(const CSkSegment2&) const = default;
};
