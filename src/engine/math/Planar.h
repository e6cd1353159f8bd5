#pragma once

// Geometry in the x-y plane, on points whose z is ignored.

#include "engine/math/Vector3.h"

#include <optional>
#include <span>
#include <vector>

/// Where the line through a1 and a2 meets the one through b1 and b2, with z = 0. Nothing when they are parallel.
std::optional<CSkVector3> SkIntersectLines2D(const CSkVector3& a1, const CSkVector3& a2, const CSkVector3& b1,
                                             const CSkVector3& b2);

/// The corners of the convex hull of points that are sorted by x and then by y: anticlockwise, from the first point and
/// back to it.
std::vector<CSkVector3> SkConvexHull2D(std::span<const CSkVector3> sortedPoints);
