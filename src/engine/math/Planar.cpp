#include "engine/math/Planar.h"

namespace {

/// Positive when b lies anticlockwise of a.
float Cross(const CSkVector3& a, const CSkVector3& b)
{
    return a.x * b.y - a.y * b.x;
}

} // namespace

std::optional<CSkVector3> SkIntersectLines2D(const CSkVector3& a1, const CSkVector3& a2, const CSkVector3& b1,
                                             const CSkVector3& b2)
{
    const float denominator = Cross(b2 - b1, a2 - a1);
    if (!(std::abs(denominator) > kMathEpsilon))
        return std::nullopt;
    const CSkVector3 point = b1 + (b2 - b1) * (Cross(a2 - a1, b1 - a1) / denominator);
    return CSkVector3(point.x, point.y, 0.0f);
}

std::vector<CSkVector3> SkConvexHull2D(std::span<const CSkVector3> sortedPoints)
{
    if (sortedPoints.empty())
        return {};

    std::vector<CSkVector3> hull;
    const auto extendChain = [&](const CSkVector3& point, std::size_t chainStart) {
        while (hull.size() >= chainStart + 2 && Cross(hull.back() - hull.end()[-2], point - hull.back()) <= 0.0f)
            hull.pop_back();
        hull.push_back(point);
    };

    for (const CSkVector3& point : sortedPoints)
        extendChain(point, 0);
    const std::size_t upperStart = hull.size() - 1;
    for (auto point = sortedPoints.rbegin() + 1; point != sortedPoints.rend(); ++point)
        extendChain(*point, upperStart);

    // Points that all coincide have one corner.
    if (hull.size() == 3 && hull[0].x == hull[1].x && hull[0].y == hull[1].y)
        hull.pop_back();
    return hull;
}
