#pragma once

#include "engine/math/Vector3.h"

#include <array>

struct CSkAABB;
struct CSkMatrix4x4;

/// An oriented box; its faces belong to it. The default is all zeros, axes included.
struct CSkOBB {
    CSkVector3 center;
    std::array<CSkVector3, 3> axes; ///< Of unit length and at right angles.
    CSkVector3 halfExtents;         ///< Along axes 0, 1 and 2.

    CSkOBB& SetFromAABB(const CSkAABB& box);
    CSkOBB& SetFromAABBTransformed(const CSkAABB& box, const CSkMatrix4x4& matrix);

    /// In place. The matrix's scale goes into the half-extents, except along an axis that it all but flattens.
    CSkOBB& Transform(const CSkMatrix4x4& matrix);

    /// The components of a direction along the box's axes.
    constexpr CSkVector3 AlongAxes(const CSkVector3& v) const
    {
        return {v.Dot(axes[0]), v.Dot(axes[1]), v.Dot(axes[2])};
    }

    /// The point itself when it is inside.
    [[nodiscard]] CSkVector3 ClosestPoint(const CSkVector3& point) const;

    /// 0 inside.
    float Distance(const CSkVector3& point) const;

    bool ContainsPoint(const CSkVector3& point) const;

    constexpr bool operator==(const CSkOBB&) const = default;
};
