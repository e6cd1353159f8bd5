#include "engine/math/Distance.h"

#include <algorithm>

namespace {

CSkVector3 ClosestPointOnEdges(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b, const CSkVector3& c)
{
    return std::min({SkMath_ClosestPointOnSegment(point, a, b), SkMath_ClosestPointOnSegment(point, b, c),
                     SkMath_ClosestPointOnSegment(point, c, a)},
                    [&point](const CSkVector3& one, const CSkVector3& other) {
                        return (one - point).SquaredMagnitude() < (other - point).SquaredMagnitude();
                    });
}

} // namespace

float SkMath_DistanceSquaredPointRay(const CSkVector3& point, const CSkRay3& ray)
{
    CSkVector3 offset = point - ray.origin;
    const float along = offset.Dot(ray.direction);
    if (along > 0.0f)
        offset -= ray.direction * (along / ray.direction.SquaredMagnitude());
    return offset.SquaredMagnitude();
}

float SkMath_DistancePointSphere(const CSkVector3& point, const CSkSphere& sphere)
{
    return std::max((point - sphere.center).Magnitude() - sphere.radius, 0.0f);
}

CSkVector3 SkMath_ClosestPointOnSegment(const CSkVector3& point, const CSkVector3& start, const CSkVector3& end)
{
    const CSkVector3 direction = end - start;
    const float lengthSquared = direction.SquaredMagnitude();
    if (lengthSquared < kMathEpsilon)
        return start;
    return start + direction * std::clamp(direction.Dot(point - start) / lengthSquared, 0.0f, 1.0f);
}

CSkVector3 SkMath_ClosestPointOnTriangle(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b,
                                         const CSkVector3& c)
{
    const CSkVector3 ab = b - a;
    const CSkVector3 ac = c - a;

    // Where the sides are as good as parallel, the signs that pick a region below are rounding errors.
    constexpr float kFlatSineSquared = 1e-8f;
    const float areaSquared = SkMath_CrossProduct(ab, ac).SquaredMagnitude();
    if (areaSquared <= kFlatSineSquared * ab.SquaredMagnitude() * ac.SquaredMagnitude())
        return ClosestPointOnEdges(point, a, b, c);

    // How far the point lies past each corner along the two sides tells which corner, edge or face is nearest.
    const float abPastA = ab.Dot(point - a), acPastA = ac.Dot(point - a);
    if (abPastA <= 0.0f && acPastA <= 0.0f)
        return a;

    const float abPastB = ab.Dot(point - b), acPastB = ac.Dot(point - b);
    if (abPastB >= 0.0f && acPastB <= abPastB)
        return b;

    const float weightC = abPastA * acPastB - abPastB * acPastA;
    if (weightC <= 0.0f && abPastA >= 0.0f && abPastB <= 0.0f && abPastA > abPastB)
        return a + ab * (abPastA / (abPastA - abPastB));

    const float abPastC = ab.Dot(point - c), acPastC = ac.Dot(point - c);
    if (acPastC >= 0.0f && abPastC <= acPastC)
        return c;

    const float weightB = abPastC * acPastA - abPastA * acPastC;
    if (weightB <= 0.0f && acPastA >= 0.0f && acPastC <= 0.0f && acPastA > acPastC)
        return a + ac * (acPastA / (acPastA - acPastC));

    const float weightA = abPastB * acPastC - abPastC * acPastB;
    const float pastB = acPastB - abPastB, shortOfC = abPastC - acPastC;
    if (weightA <= 0.0f && pastB >= 0.0f && shortOfC >= 0.0f && pastB + shortOfC > 0.0f)
        return b + (c - b) * (pastB / (pastB + shortOfC));

    const float total = weightA + weightB + weightC;
    if (!(total > 0.0f))
        return ClosestPointOnEdges(point, a, b, c);
    return a + ab * (weightB / total) + ac * (weightC / total);
}

float SkMath_DistanceSquaredPointTriangle(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b,
                                          const CSkVector3& c)
{
    return (point - SkMath_ClosestPointOnTriangle(point, a, b, c)).SquaredMagnitude();
}

bool SkMath_PointInTriangle(const CSkVector3& point, const CSkVector3& a, const CSkVector3& b, const CSkVector3& c)
{
    // From inside, the three edges all run the same way round the point. In line with an edge one of the three
    // normals is zero and agrees with anything, which is why every pair is compared.
    const CSkVector3 u = SkMath_CrossProduct(b - point, c - point);
    const CSkVector3 v = SkMath_CrossProduct(c - point, a - point);
    const CSkVector3 w = SkMath_CrossProduct(a - point, b - point);
    return u.Dot(v) >= 0.0f && u.Dot(w) >= 0.0f && v.Dot(w) >= 0.0f;
}
