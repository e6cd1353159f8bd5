#pragma once

#include "engine/math/AABB.h"
#include "engine/math/Ray.h"
#include "engine/math/Sphere.h"

/// A point behind the ray measures to its origin.
float SkMath_DistanceSquaredPointRay(const CSkVector3& point, const CSkRay3& ray);

/// 0 inside.
constexpr float SkMath_DistanceSquaredPointAABB(const CSkVector3& point, const CSkAABB& box)
{
    return (point - SkMath_Min(SkMath_Max(point, box.min), box.max)).SquaredMagnitude();
}

/// 0 inside.
float SkMath_DistancePointSphere(const CSkVector3& point, const CSkSphere& sphere);

/// `start` when the segment's squared length is below kMathEpsilon.
CSkVector3 SkMath_ClosestPointOnSegment(const CSkVector3& point, const CSkVector3& start, const CSkVector3& end);

/// The triangle may have collapsed into a line or a point.
CSkVector3 SkMath_ClosestPointOnTriangle(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b,
                                         const CSkVector3& c);

float SkMath_DistanceSquaredPointTriangle(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b,
                                          const CSkVector3& c);

/// For a point in the triangle's plane. The edges count as inside.
bool SkMath_PointInTriangle(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b, const CSkVector3& c);
