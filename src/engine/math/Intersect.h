#pragma once

// Overlap and hit tests. The shapes are solid and touching counts; the arguments come in the order of the name.

#include "engine/math/Cylinder.h"
#include "engine/math/Distance.h"
#include "engine/math/OBB.h"
#include "engine/math/Plane4.h"

#include <optional>

/// Where something that moves along a direction first meets a shape.
struct SkHit {
    CSkVector3 point;
    float t = 0.0f; ///< In units of the direction: a distance for a unit ray, 0..1 for a segment.
};

/// An SkHit in a plane.
struct SkHit2 {
    CSkVector2 point;
    float t = 0.0f;
};

constexpr bool SkIntersect_AABBAABB(const CSkAABB& a, const CSkAABB& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.z <= b.max.z && b.min.z <= a.max.z && //
           a.min.y <= b.max.y && b.min.y <= a.max.y;
}

constexpr bool SkIntersect_SphereSphere(const CSkSphere& a, const CSkSphere& b)
{
    return CSkSphere{a.center, a.radius + b.radius}.ContainsPoint(b.center);
}

constexpr bool SkIntersect_SphereAABB(const CSkSphere& sphere, const CSkAABB& box)
{
    return SkMath_DistanceSquaredPointAABB(sphere.center, box) <= sphere.radius * sphere.radius;
}

/// False only when the sphere lies wholly behind one of the planes, so one just off a corner passes.
constexpr bool SkIntersect_SphereFrustum(const CSkSphere& sphere, const SkFrustum& frustum)
{
    for (const CSkPlane4& plane : frustum) {
        if (plane.Distance(sphere.center) < -sphere.radius)
            return false;
    }
    return true;
}

bool SkIntersect_OBBOBB(const CSkOBB& a, const CSkOBB& b);
bool SkIntersect_OBBAABB(const CSkOBB& oriented, const CSkAABB& aligned);

// A ray or segment that starts inside a box hits it at its origin, with t = 0.
bool SkIntersect_RayAABB(const CSkRay3& ray, const CSkAABB& box);
std::optional<SkHit> SkIntersect_RayAABBPoint(const CSkRay3& ray, const CSkAABB& box);
std::optional<SkHit> SkIntersect_SegmentAABBPoint(const CSkSegment3& segment, const CSkAABB& box);
std::optional<SkHit2> SkIntersect_Segment2Rect(const CSkSegment2& segment, const CSkAABB2& rectangle);

/// Cheaper than SkIntersect_SegmentAABBPoint, and a hair more generous.
bool SkIntersect_SegmentAABB(const CSkSegment3& segment, const CSkAABB& box);

bool SkIntersect_RayOBB(const CSkRay3& ray, const CSkOBB& box);

/// The point is given as if the box were turned about its centre onto the world's axes; ray.PointAt(t) is the one in
/// the ray's own space.
std::optional<SkHit> SkIntersect_RayOBBPoint(const CSkRay3& ray, const CSkOBB& box);

bool SkIntersect_RaySphere(const CSkRay3& ray, const CSkSphere& sphere);

/// How far a ray with a unit direction runs before it enters the sphere; 0 from inside.
std::optional<float> SkGeom_RaySphereDistance(const CSkRay3& ray, const CSkSphere& sphere);

bool SkIntersect_SegmentSphere(const CSkSegment3& segment, const CSkSphere& sphere);

/// From either side. A ray that lies in the plane hits it at its origin.
std::optional<SkHit> SkIntersect_RayPlane(const CSkRay3& ray, const CSkPlane4& plane);

// From either side. A ray or segment that lies in the triangle's plane misses.
std::optional<SkHit> SkIntersect_RayTriangle(const CSkRay3& ray, const CSkVector3& a, const CSkVector3& b,
                                             const CSkVector3& c);
std::optional<SkHit> SkIntersect_SegmentTriangle(const CSkSegment3& segment, const CSkVector3& a, const CSkVector3& b,
                                                 const CSkVector3& c);

bool SkIntersect_TriangleAABB(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, const CSkAABB& box);
bool SkIntersect_TriangleOBB(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c, const CSkOBB& box);

/// The t, at most 10000, at which the ray enters through the side or an end. From inside, only a ray along the axis
/// hits, at 0.
std::optional<float> SkIntersect_RayCylinder(const CSkRay3& ray, const CSkCylinder& cylinder);

/// When and where a moving sphere first touches a normalised plane. t = 1 is the whole velocity, and a later touch is
/// reported too. A sphere that cuts the plane already gives its centre and t = 0.
std::optional<SkHit> SkIntersect_MovingSpherePlane(const CSkSphere& sphere, const CSkVector3& velocity,
                                                   const CSkPlane4& plane);
