#pragma once

// Cubic interpolation. t is not clamped: outside 0..1 the cubic carries on.

#include "engine/math/Vector3.h"

/// From p0 at t = 0 to p1 at t = 1, with the slopes m0 and m1 there.
constexpr float SkSpline_Hermite(float p0, float p1, float m0, float m1, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * p0 + (3.0f * t2 - 2.0f * t3) * p1 + (t3 - 2.0f * t2 + t) * m0 +
           (t3 - t2) * m1;
}

/// From p1 at t = 0 to p2 at t = 1; p0 and p3 are the samples before and after them.
constexpr float SkSpline_CatmullRom(float p0, float p1, float p2, float p3, float t)
{
    return SkSpline_Hermite(p1, p2, (p2 - p0) * 0.5f, (p3 - p1) * 0.5f, t);
}

constexpr CSkVector3 SkSpline_CatmullRomPoint(const CSkVector3& p0, const CSkVector3& p1, const CSkVector3& p2,
                                              const CSkVector3& p3, float t)
{
    return {SkSpline_CatmullRom(p0.x, p1.x, p2.x, p3.x, t), SkSpline_CatmullRom(p0.y, p1.y, p2.y, p3.y, t),
            SkSpline_CatmullRom(p0.z, p1.z, p2.z, p3.z, t)};
}
