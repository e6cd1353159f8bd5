#include "engine/math/Sphere.h"

#include "engine/math/MersenneTwister.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

constexpr std::size_t kMaxSupport = 4;

/// A sphere in the making, with the one to four points that hold it in place.
struct Ball {
    CSkVector3 center;
    float radiusSquared = 0.0f;
    std::array<CSkVector3, kMaxSupport> support;
    std::size_t supportCount = 0;

    std::span<const CSkVector3> Support() const { return {support.data(), supportCount}; }

    /// Positive outside.
    float Excess(const CSkVector3& point) const { return (point - center).SquaredMagnitude() - radiusSquared; }

    bool IsNearSupport(const CSkVector3& point, float epsilon) const
    {
        const auto points = Support();
        return std::any_of(points.begin(), points.end(),
                           [&](const CSkVector3& other) { return (point - other).SquaredMagnitude() < epsilon; });
    }
};

float FarthestSquared(const CSkVector3& center, std::span<const CSkVector3> points)
{
    float farthest = 0.0f;
    for (const CSkVector3& point : points)
        farthest = std::max(farthest, (point - center).SquaredMagnitude());
    return farthest;
}

std::optional<CSkVector3> TriangleCircumcenter(std::span<const CSkVector3> corners, float epsilon)
{
    const CSkVector3 u = corners[1] - corners[0], v = corners[2] - corners[0];
    const float uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v);
    const float determinant = uu * vv - uv * uv;
    if (std::abs(determinant) <= epsilon)
        return std::nullopt;
    return corners[0] + (u * (vv * (uu - uv)) + v * (uu * (vv - uv))) * (0.5f / determinant);
}

/// Nothing for a flat tetrahedron, or one whose circumcentre lies far outside it.
std::optional<CSkVector3> TetrahedronCircumcenter(std::span<const CSkVector3> corners, float epsilon)
{
    const CSkVector3 u = corners[1] - corners[0], v = corners[2] - corners[0], w = corners[3] - corners[0];
    const CSkVector3 vw = SkMath_CrossProduct(v, w), wu = SkMath_CrossProduct(w, u), uv = SkMath_CrossProduct(u, v);
    const float volume = u.Dot(vw);
    if (volume * volume <= epsilon)
        return std::nullopt;

    const CSkVector3 offset = (vw * u.Dot(u) + wu * v.Dot(v) + uv * w.Dot(w)) * (0.5f / volume);
    const CSkVector3 weights = CSkVector3(offset.Dot(vw), offset.Dot(wu), offset.Dot(uv)) / volume;
    for (const float weight : {weights.x, weights.y, weights.z, 1.0f - weights.x - weights.y - weights.z}) {
        if (std::abs(weight) > 1.0f)
            return std::nullopt;
    }
    return corners[0] + offset;
}

/// The ball through `point` and those of `others` whose bit is set in `chosen`; around their centroid where they have
/// no usable circumcentre.
Ball BallThrough(const CSkVector3& point, std::span<const CSkVector3> others, unsigned chosen, float epsilon)
{
    Ball ball;
    ball.support[ball.supportCount++] = point;
    CSkVector3 sum = point;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (chosen & (1u << i)) {
            ball.support[ball.supportCount++] = others[i];
            sum += others[i];
        }
    }

    ball.center = sum / static_cast<float>(ball.supportCount);
    if (ball.supportCount == 3)
        ball.center = TriangleCircumcenter(ball.Support(), epsilon).value_or(ball.center);
    else if (ball.supportCount == 4)
        ball.center = TetrahedronCircumcenter(ball.Support(), epsilon).value_or(ball.center);
    ball.radiusSquared = FarthestSquared(ball.center, ball.Support());
    return ball;
}

/// The smallest ball through `point` and some of the support that holds the rest of the support; failing that, the one
/// that comes closest to holding it.
Ball Enclose(const Ball& current, const CSkVector3& point, float epsilon)
{
    // Every choice of one, then two, then three out of four.
    static constexpr unsigned kChoices[] = {0b0001, 0b0010, 0b0100, 0b1000, 0b0011, 0b0101, 0b1001,
                                            0b0110, 0b1010, 0b1100, 0b0111, 0b1011, 0b1101, 0b1110};
    const unsigned whole = (1u << current.supportCount) - 1;

    Ball best;
    float bestExcess = std::numeric_limits<float>::infinity();
    for (const unsigned chosen : kChoices) {
        // All of the support comes last, and only counts when no part of it will do.
        if (chosen > whole || (chosen == whole && bestExcess == 0.0f))
            continue;
        const Ball candidate = BallThrough(point, current.Support(), chosen, epsilon);
        const float excess =
            std::max(FarthestSquared(candidate.center, current.Support()) - candidate.radiusSquared, 0.0f);
        if (excess < bestExcess || (excess == bestExcess && candidate.radiusSquared < best.radiusSquared)) {
            best = candidate;
            bestExcess = excess;
        }
    }
    return best;
}

/// The search is only fast for points in random order, and those of a mesh are anything but.
std::vector<CSkVector3> Shuffled(std::span<const CSkVector3> points)
{
    std::vector<CSkVector3> shuffled(points.begin(), points.end());
    CSkMersenneTwister random;
    for (std::size_t left = shuffled.size(); left > 1; --left)
        std::swap(shuffled[left - 1], shuffled[random.GenerateUInt32() % left]);
    return shuffled;
}

} // namespace

void CSkSphere::Merge(const CSkSphere& other)
{
    if (IsInside(other))
        *this = other;
    else if (!other.IsInside(*this))
        *this = {(center + other.center) * 0.5f,
                 std::max(radius, other.radius) + (center - other.center).Magnitude() * 0.5f};
}

std::optional<CSkSphere> SkMath_ComputeBoundingSphere(std::span<const CSkVector3> points, float epsilon)
{
    if (points.empty())
        return std::nullopt;

    // Welzl's method: a point outside the ball joins its support, and then all points are looked at again.
    const std::vector<CSkVector3> shuffled = Shuffled(points);
    Ball ball = BallThrough(shuffled.front(), {}, 0, epsilon);
    for (std::size_t next = 1; next < shuffled.size();) {
        const CSkVector3& point = shuffled[next++];
        if (ball.Excess(point) <= 0.0f || ball.IsNearSupport(point, epsilon))
            continue;
        const Ball grown = Enclose(ball, point, epsilon);
        if (grown.radiusSquared > ball.radiusSquared) {
            ball = grown;
            next = 0;
        }
    }

    // Measured anew, since the tolerances let a point stay just outside.
    return CSkSphere{ball.center, std::sqrt(FarthestSquared(ball.center, points))};
}
