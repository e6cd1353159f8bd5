#include "engine/math/Intersect.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Of the faces that the origin lies outside of, a ray can only enter through the one that it reaches last.
template <typename Hit, std::size_t kAxes, typename Vector>
std::optional<Hit> EnterBox(const Vector& origin, const Vector& direction, const Vector& min, const Vector& max)
{
    bool startsInside = true;
    std::size_t entryAxis = 0;
    float entryFace = 0.0f;
    float entry = -1.0f;
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
        if (origin[axis] >= min[axis] && origin[axis] <= max[axis])
            continue;
        startsInside = false;
        if (direction[axis] == 0.0f)
            return std::nullopt;
        const float face = origin[axis] < min[axis] ? min[axis] : max[axis];
        const float t = (face - origin[axis]) / direction[axis];
        if (t > entry) {
            entry = t;
            entryAxis = axis;
            entryFace = face;
        }
    }
    if (startsInside)
        return Hit{origin, 0.0f};
    if (entry < 0.0f)
        return std::nullopt;

    Vector point = origin + direction * entry;
    point[entryAxis] = entryFace;
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
        if (axis != entryAxis && !(point[axis] >= min[axis] && point[axis] <= max[axis]))
            return std::nullopt;
    }
    return Hit{point, entry};
}

template <typename Hit>
std::optional<Hit> WithinSegment(const std::optional<Hit>& hit)
{
    return hit && hit->t <= 1.0f ? hit : std::nullopt;
}

bool AnyGreater(const CSkVector3& a, const CSkVector3& b)
{
    return a.x > b.x || a.y > b.y || a.z > b.z;
}

/// How far a box around the origin reaches along the cross products of its three axes with a direction, given that
/// direction's absolute components.
CSkVector3 ReachAcross(const CSkVector3& half, const CSkVector3& size)
{
    return {half.y * size.z + half.z * size.y, half.x * size.z + half.z * size.x, half.x * size.y + half.y * size.x};
}

/// Whether one of the cross products of the box's axes with an edge parts a triangle from a box around the origin. Both
/// ends of the edge project to the same place, so one of them and the opposite corner are enough.
bool EdgeSeparates(const CSkVector3& edge, const CSkVector3& onEdge, const CSkVector3& opposite, const CSkVector3& half)
{
    const CSkVector3 first = SkMath_CrossProduct(edge, onEdge);
    const CSkVector3 second = SkMath_CrossProduct(edge, opposite);
    const CSkVector3 reach = ReachAcross(half, SkMath_Abs(edge));
    return AnyGreater(SkMath_Min(first, second), reach) || AnyGreater(-reach, SkMath_Max(first, second));
}

bool TriangleMeetsCenteredBox(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, const CSkVector3& half)
{
    if (AnyGreater(SkMath_Min(SkMath_Min(a, b), c), half) || AnyGreater(-half, SkMath_Max(SkMath_Max(a, b), c)))
        return false;
    if (EdgeSeparates(b - a, a, c, half) || EdgeSeparates(c - b, b, a, half) || EdgeSeparates(a - c, c, b, half))
        return false;
    const CSkVector3 normal = SkMath_CrossProduct(b - a, c - b);
    return std::abs(normal.Dot(a)) <= SkMath_Abs(normal).Dot(half);
}

/// The stretch of t for which a line is inside something.
struct Passage {
    float enter = -kInfinity;
    float leave = kInfinity;
};

/// Where start + t * rate lies in 0..1.
std::optional<Passage> PassBetweenEnds(float start, float rate)
{
    if (rate == 0.0f)
        return start >= 0.0f && start <= 1.0f ? std::optional(Passage{}) : std::nullopt;
    const float atBase = -start / rate;
    const float atTop = (1.0f - start) / rate;
    return Passage{std::min(atBase, atTop), std::max(atBase, atTop)};
}

/// Where start + t * rate lies within `radius` of the origin.
std::optional<Passage> PassWithinRadius(const CSkVector3& start, const CSkVector3& rate, float radius)
{
    const float rateSquared = rate.SquaredMagnitude();
    if (rateSquared == 0.0f)
        return start.SquaredMagnitude() <= radius * radius ? std::optional(Passage{}) : std::nullopt;
    const float nearest = -start.Dot(rate) / rateSquared;
    const float depthSquared = radius * radius - (start + rate * nearest).SquaredMagnitude();
    if (!(depthSquared >= 0.0f))
        return std::nullopt;
    const float halfChord = std::sqrt(depthSquared / rateSquared);
    return Passage{nearest - halfChord, nearest + halfChord};
}

} // namespace

bool SkIntersect_OBBOBB(const CSkOBB& a, const CSkOBB& b)
{
    constexpr float kParallelCosine = 0.999999f;

    // Everything is measured in the frame of a.
    const CSkVector3 offset = a.AlongAxes(b.center - a.center);
    std::array<CSkVector3, 3> axes;
    std::array<CSkVector3, 3> sizes;
    CSkVector3 reach = a.halfExtents;
    bool parallel = false;
    for (std::size_t j = 0; j < 3; ++j) {
        axes[j] = a.AlongAxes(b.axes[j]);
        sizes[j] = SkMath_Abs(axes[j]);
        reach += sizes[j] * b.halfExtents[j];
        parallel = parallel || AnyGreater(sizes[j], CSkVector3::All(kParallelCosine));
        if (std::abs((b.center - a.center).Dot(b.axes[j])) > b.halfExtents[j] + a.halfExtents.Dot(sizes[j]))
            return false;
    }
    if (AnyGreater(SkMath_Abs(offset), reach))
        return false;

    // With two axes parallel the faces have decided, and the cross product of those two would be noise.
    if (parallel)
        return true;

    for (std::size_t j = 0; j < 3; ++j) {
        const std::size_t j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const CSkVector3 reachOfB = sizes[j2] * b.halfExtents[j1] + sizes[j1] * b.halfExtents[j2];
        const CSkVector3 gap = SkMath_Abs(SkMath_CrossProduct(axes[j], offset));
        if (AnyGreater(gap, ReachAcross(a.halfExtents, sizes[j]) + reachOfB))
            return false;
    }
    return true;
}

bool SkIntersect_OBBAABB(const CSkOBB& oriented, const CSkAABB& aligned)
{
    return SkIntersect_OBBOBB(CSkOBB().SetFromAABB(aligned), oriented);
}

bool SkIntersect_RayAABB(const CSkRay3& ray, const CSkAABB& box)
{
    return SkIntersect_RayAABBPoint(ray, box).has_value();
}

std::optional<SkHit> SkIntersect_RayAABBPoint(const CSkRay3& ray, const CSkAABB& box)
{
    return EnterBox<SkHit, 3>(ray.origin, ray.direction, box.min, box.max);
}

std::optional<SkHit> SkIntersect_SegmentAABBPoint(const CSkSegment3& segment, const CSkAABB& box)
{
    return WithinSegment(SkIntersect_RayAABBPoint({segment.origin, segment.direction}, box));
}

std::optional<SkHit2> SkIntersect_Segment2Rect(const CSkSegment2& segment, const CSkAABB2& rectangle)
{
    return WithinSegment(EnterBox<SkHit2, 2>(segment.origin, segment.direction, rectangle.min, rectangle.max));
}

bool SkIntersect_SegmentAABB(const CSkSegment3& segment, const CSkAABB& box)
{
    const CSkVector3 half = box.HalfExtents();
    const CSkVector3 toEnd = segment.direction * 0.5f;
    const CSkVector3 middle = segment.origin + toEnd - box.Center();
    const CSkVector3 size = SkMath_Abs(toEnd);
    if (AnyGreater(SkMath_Abs(middle), half + size))
        return false;
    // The epsilon keeps a segment along one of the axes from being parted from the box by a cross product of zero.
    return !AnyGreater(SkMath_Abs(SkMath_CrossProduct(middle, toEnd)),
                       ReachAcross(half, size + CSkVector3::All(kMathEpsilon)));
}

bool SkIntersect_RayOBB(const CSkRay3& ray, const CSkOBB& box)
{
    const CSkVector3 origin = box.AlongAxes(ray.origin - box.center);
    const CSkVector3 direction = box.AlongAxes(ray.direction);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (std::abs(origin[axis]) > box.halfExtents[axis] && origin[axis] * direction[axis] >= 0.0f)
            return false;
    }
    return !AnyGreater(SkMath_Abs(SkMath_CrossProduct(direction, origin)),
                       ReachAcross(box.halfExtents, SkMath_Abs(direction)));
}

std::optional<SkHit> SkIntersect_RayOBBPoint(const CSkRay3& ray, const CSkOBB& box)
{
    const CSkRay3 local{box.AlongAxes(ray.origin - box.center), box.AlongAxes(ray.direction)};
    std::optional<SkHit> hit = SkIntersect_RayAABBPoint(local, {-box.halfExtents, box.halfExtents});
    if (hit)
        hit->point += box.center;
    return hit;
}

bool SkIntersect_RaySphere(const CSkRay3& ray, const CSkSphere& sphere)
{
    return SkMath_DistanceSquaredPointRay(sphere.center, ray) <= sphere.radius * sphere.radius;
}

std::optional<float> SkGeom_RaySphereDistance(const CSkRay3& ray, const CSkSphere& sphere)
{
    const CSkVector3 offset = ray.origin - sphere.center;
    const float along = offset.Dot(ray.direction);
    const float outside = offset.SquaredMagnitude() - sphere.radius * sphere.radius;
    const float discriminant = along * along - outside;
    if ((outside > 0.0f && along > 0.0f) || !(discriminant >= 0.0f))
        return std::nullopt;
    return std::max(-along - std::sqrt(discriminant), 0.0f);
}

bool SkIntersect_SegmentSphere(const CSkSegment3& segment, const CSkSphere& sphere)
{
    const float along = (sphere.center - segment.origin).Dot(segment.direction);
    const float nearest = along > 0.0f ? std::min(along / segment.direction.SquaredMagnitude(), 1.0f) : 0.0f;
    return sphere.ContainsPoint(segment.PointAt(nearest));
}

std::optional<SkHit> SkIntersect_RayPlane(const CSkRay3& ray, const CSkPlane4& plane)
{
    const float rate = plane.normal.Dot(ray.direction);
    const float height = plane.Distance(ray.origin);
    if (height == 0.0f)
        return SkHit{ray.origin, 0.0f};
    if (rate == 0.0f)
        return std::nullopt;
    const float t = -height / rate;
    return t >= 0.0f ? std::optional(SkHit{ray.PointAt(t), t}) : std::nullopt;
}

std::optional<SkHit> SkIntersect_RayTriangle(const CSkRay3& ray, const CSkVector3& a, const CSkVector3& b,
                                             const CSkVector3& c)
{
    const CSkVector3 ab = b - a;
    const CSkVector3 ac = c - a;
    const CSkVector3 p = SkMath_CrossProduct(ray.direction, ac);
    const float determinant = ab.Dot(p);
    if (std::abs(determinant) < kMathEpsilon)
        return std::nullopt;

    const CSkVector3 offset = ray.origin - a;
    const float weightB = offset.Dot(p) / determinant;
    if (weightB < 0.0f || weightB > 1.0f)
        return std::nullopt;

    const CSkVector3 q = SkMath_CrossProduct(offset, ab);
    const float weightC = ray.direction.Dot(q) / determinant;
    if (weightC < 0.0f || weightB + weightC > 1.0f)
        return std::nullopt;

    const float t = ac.Dot(q) / determinant;
    return t >= 0.0f ? std::optional(SkHit{ray.PointAt(t), t}) : std::nullopt;
}

std::optional<SkHit> SkIntersect_SegmentTriangle(const CSkSegment3& segment, const CSkVector3& a, const CSkVector3& b,
                                                 const CSkVector3& c)
{
    return WithinSegment(SkIntersect_RayTriangle({segment.origin, segment.direction}, a, b, c));
}

bool SkIntersect_TriangleAABB(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, const CSkAABB& box)
{
    const CSkVector3 center = box.Center();
    return TriangleMeetsCenteredBox(a - center, b - center, c - center, box.HalfExtents());
}

bool SkIntersect_TriangleOBB(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, const CSkOBB& box)
{
    return TriangleMeetsCenteredBox(box.AlongAxes(a - box.center), box.AlongAxes(b - box.center),
                                    box.AlongAxes(c - box.center), box.halfExtents);
}

std::optional<float> SkIntersect_RayCylinder(const CSkRay3& ray, const CSkCylinder& cylinder)
{
    constexpr float kReach = 10000.0f;

    const float lengthSquared = cylinder.axis.SquaredMagnitude();
    if (lengthSquared == 0.0f)
        return std::nullopt;

    // Along the axis the ray must be between the ends, and across it within the radius.
    const CSkVector3 offset = ray.origin - cylinder.base;
    const float height = offset.Dot(cylinder.axis) / lengthSquared;
    const float climb = ray.direction.Dot(cylinder.axis) / lengthSquared;
    const CSkVector3 drift = ray.direction - cylinder.axis * climb;
    const auto along = PassBetweenEnds(height, climb);
    const auto across = PassWithinRadius(offset - cylinder.axis * height, drift, cylinder.radius);
    if (!along || !across)
        return std::nullopt;

    const float enter = std::max(along->enter, across->enter);
    const float leave = std::min(along->leave, across->leave);
    if (enter > leave || enter > kReach || leave < 0.0f)
        return std::nullopt;
    if (enter >= 0.0f)
        return enter;
    return drift.Magnitude() < kMathEpsilon ? std::optional(0.0f) : std::nullopt;
}

std::optional<SkHit> SkIntersect_MovingSpherePlane(const CSkSphere& sphere, const CSkVector3& velocity,
                                                   const CSkPlane4& plane)
{
    const float height = plane.Distance(sphere.center);
    if (sphere.radius > std::abs(height) + kMathEpsilon)
        return SkHit{sphere.center, 0.0f};

    const float rate = plane.normal.Dot(velocity);
    if (height * rate >= 0.0f)
        return std::nullopt;
    const float touchingHeight = height > 0.0f ? sphere.radius : -sphere.radius;
    const float t = (touchingHeight - height) / rate;
    return SkHit{sphere.center + velocity * t - plane.normal * touchingHeight, t};
}
