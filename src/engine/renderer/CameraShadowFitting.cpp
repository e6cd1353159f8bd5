// A camera as the light's view of what another camera sees.

#include "engine/math/Planar.h"
#include "engine/renderer/Camera.h"

#include <algorithm>

namespace {

using HullPoints = std::array<CSkVector3, 24>;

// The nearest fifth of the viewer's depth gets four fifths of the shadow map: it ends at y = -0.6 there.
constexpr float kFocusShare = 0.2f;
constexpr float kFocusLine = -0.6f;
/// The clip depth at which a trapezoid is carried into the world.
constexpr float kTrapezoidDepth = 0.1f;

CSkAABB BoundsThrough(HullPoints points, const CSkMatrix4x4& matrix)
{
    for (CSkVector3& point : points)
        point = matrix.TransformPointProjective(point);
    return CSkAABB::FromPoints(points);
}

CSkMatrix4x4 OrthographicAround(const CSkAABB& box)
{
    return CSkMatrix4x4().SetOrthoOffCenter(box.min, box.max);
}

/// The turn about z that carries one unit direction of the x-y plane onto another.
CSkMatrix4x4 TurnInPlane(const CSkVector3& from, const CSkVector3& to)
{
    const float cosine = from.Dot(to);
    const float sine = SkMath_CrossProduct(from, to).z;
    return SkMath_MatrixFromRows({cosine, sine, 0}, {-sine, cosine, 0}, CSkVector3::UnitZ());
}

/// A perspective that looks along y: y' = (y * scale + offset) / y.
CSkMatrix4x4 PerspectiveAlongY(float scale, float offset)
{
    return {{1, 0, 0, 0}, {0, scale, 0, 1}, {0, 0, 1, 0}, {0, offset, 0, 0}};
}

/// Of the hull's points on one side of x = 0, the one that the apex sees furthest from straight down.
CSkVector3 Support(std::span<const CSkVector3> hull, const CSkVector3& apex, float side)
{
    CSkVector3 support = hull.front();
    float leastCosine = 1.0f;
    for (const CSkVector3& point : hull) {
        const float cosine = -(point - apex).Normalized().y;
        if (point.x * side > 0.0f && cosine < leastCosine) {
            support = point;
            leastCosine = cosine;
        }
    }
    return support;
}

/// The trapezoid round points whose middle line runs down the y axis.
SkShadowTrapezoid UprightTrapezoid(std::array<CSkVector3, 8> points)
{
    std::ranges::sort(points, {}, [](const CSkVector3& point) { return std::pair(point.x, point.y); });
    const std::vector<CSkVector3> hull = SkConvexHull2D(points);
    const CSkAABB bounds = CSkAABB::FromPoints(hull);

    const float height = bounds.Size().y;
    const float focus = kFocusShare * height;
    const float apexHeight = height * focus * (1.0f + kFocusLine) / (height - 2.0f * focus - kFocusLine * height);
    const CSkVector3 apex(0.0f, bounds.max.y + apexHeight, 0.0f);

    const auto corner = [&](float side, float y) {
        return SkIntersectLines2D(apex, Support(hull, apex, side), {0, y, 0}, {1, y, 0}).value_or(CSkVector3());
    };
    return {corner(-1, bounds.min.y), corner(1, bounds.min.y), corner(1, bounds.max.y), corner(-1, bounds.max.y), apex};
}

/// The projective map that takes the trapezoid to the square from -1 to 1; nothing for a degenerate one.
std::optional<CSkMatrix4x4> WarpToSquare(const SkShadowTrapezoid& trapezoid)
{
    const auto& [bottomLeft, bottomRight, topRight, topLeft, apex] = trapezoid;
    const CSkVector3 topEdge = topRight - topLeft;
    const CSkVector3 topMiddle = (topLeft + topRight) * 0.5f;
    const std::optional<CSkVector3> sidesMeet = SkIntersectLines2D(topLeft, bottomLeft, topRight, bottomRight);
    if (!(topEdge.SquaredMagnitude() > kMathEpsilon) || !sidesMeet)
        return std::nullopt;

    CSkMatrix4x4 warp =
        CSkMatrix4x4::Translation(-*sidesMeet) * TurnInPlane(topEdge.Normalized(), -CSkVector3::UnitX());

    const CSkVector3 middle = warp.TransformPoint(topMiddle);
    CSkMatrix4x4 shear = CSkMatrix4x4::Identity();
    shear.m[1][0] = -middle.x / middle.y;
    warp *= shear;

    // With the sides at right angles and the top at y = 1, the division by y makes a rectangle.
    const CSkVector3 corner = warp.TransformPoint(topRight);
    warp *= CSkMatrix4x4::Scaling({1.0f / corner.x, 1.0f / corner.y, 1.0f}) * PerspectiveAlongY(1.0f, 1.0f);

    const float bottom = warp.TransformPointProjective(bottomLeft).y;
    const float top = warp.TransformPointProjective(topRight).y;
    warp *= CSkMatrix4x4::Translation({0.0f, -(bottom + top) / 2.0f, 0.0f});
    return warp * CSkMatrix4x4::Scaling({1.0f, -1.0f / warp.TransformPointProjective(bottomLeft).y, 1.0f});
}

} // namespace

std::array<CSkVector3, 8> CSkCamera::GetFrustumCorners() const
{
    std::array<CSkVector3, 8> corners = {
        {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}};
    for (CSkVector3& corner : corners)
        corner = GetInverseViewProjection().TransformPointProjective(corner);
    return corners;
}

std::array<CSkCamera::FrustumFace, 6> CSkCamera::GetFrustumFaces() const
{
    const std::array<CSkVector3, 8> corners = GetFrustumCorners();
    const auto face = [&](auto... index) { return FrustumFace{corners[index]...}; };
    return {face(0, 1, 2, 3), face(7, 6, 5, 4), face(0, 3, 7, 4), face(1, 5, 6, 2), face(4, 5, 1, 0), face(6, 7, 3, 2)};
}

HullPoints CSkCamera::GetFrustumHullPoints() const
{
    HullPoints points;
    auto next = points.begin();
    for (const FrustumFace& face : GetFrustumFaces())
        next = std::ranges::copy(face, next).out;
    return points;
}

void CSkCamera::LookAlongLight(const CSkVector3& position, const CSkVector3& lightDirection, const CSkVector3& up)
{
    m_pose.position = position;
    m_pose.target = position + lightDirection;
    m_pose.up = up;
    UpdateBasis();
    UpdateMatrices();
}

void CSkCamera::OverwriteProjection(const CSkMatrix4x4& projection)
{
    m_main.projection = projection;
    m_main.inverseProjection = projection.GetInverse();
    m_main.viewProjection = m_main.view * projection;
    m_main.inverseViewProjection = m_main.inverseProjection * m_main.inverseView;
}

void CSkCamera::FitOrthographicShadow(const CSkCamera& viewer, const CSkVector3& lightDirection)
{
    const HullPoints points = viewer.GetFrustumHullPoints();
    LookAlongLight(viewer.GetPosition(), lightDirection, viewer.GetForward());

    m_main.view *= OrthographicAround(BoundsThrough(points, m_main.view));
    m_main.inverseView = m_main.view.GetInverse();
    OverwriteProjection(CSkMatrix4x4::Identity());
}

void CSkCamera::FitPerspectiveShadow(const CSkCamera& viewer, const CSkVector3& lightDirection)
{
    const CSkVector3 forward = viewer.GetForward();
    const float cosine = forward.Dot(-lightDirection);
    const float sineSquared = 1.0f - cosine * cosine;
    // The warp's centre recedes without limit as the light lines up with the view.
    if (!(sineSquared > kMathEpsilon))
        return FitOrthographicShadow(viewer, lightDirection);

    const HullPoints points = viewer.GetFrustumHullPoints();
    LookAlongLight(viewer.GetPosition(), lightDirection, forward);

    const float sine = std::sqrt(sineSquared);
    const float depth = BoundsThrough(points, m_main.view).Size().y;
    const float viewerNear = 1.0f / sine;
    const float nearPlane = (viewerNear + std::sqrt(viewerNear * (viewerNear + depth * sine))) / sine;
    const float farPlane = nearPlane + depth;
    LookAlongLight(viewer.GetPosition() - forward * (nearPlane - 1.0f), lightDirection, forward);

    const CSkMatrix4x4 warp = PerspectiveAlongY((farPlane + nearPlane) / depth, -2.0f * farPlane * nearPlane / depth);
    OverwriteProjection(warp * OrthographicAround(BoundsThrough(points, m_main.view * warp)));
}

SkShadowTrapezoid CSkCamera::ComputeShadowTrapezoid(const CSkCamera& viewer, bool toWorld) const
{
    std::array<CSkVector3, 8> corners = viewer.GetFrustumCorners();
    for (CSkVector3& corner : corners) {
        corner = GetViewProjection().TransformPointProjective(corner);
        corner.z = 0.0f;
    }
    const CSkVector3 nearCenter = (corners[0] + corners[1] + corners[2] + corners[3]) / 4.0f;
    const CSkVector3 farCenter = (corners[4] + corners[5] + corners[6] + corners[7]) / 4.0f;

    const CSkVector3 down = -CSkVector3::UnitY();
    const CSkMatrix4x4 upright = CSkMatrix4x4::Translation((nearCenter + farCenter) * -0.5f) *
                                 TurnInPlane((farCenter - nearCenter).NormalizedOr(down), down);
    for (CSkVector3& corner : corners)
        corner = upright.TransformPoint(corner);

    SkShadowTrapezoid trapezoid = UprightTrapezoid(corners);
    const CSkMatrix4x4 back = upright.GetInverse();
    const auto restore = [&](CSkVector3& point, float depth) {
        point = back.TransformPoint(point);
        if (toWorld)
            point = GetInverseViewProjection().TransformPointProjective({point.x, point.y, depth});
    };
    for (CSkVector3* corner : {&trapezoid.bottomLeft, &trapezoid.bottomRight, &trapezoid.topRight, &trapezoid.topLeft})
        restore(*corner, kTrapezoidDepth);
    restore(trapezoid.center, 0.0f);
    return trapezoid;
}

void CSkCamera::ApplyShadowTrapezoid(const CSkCamera& viewer)
{
    if (const std::optional<CSkMatrix4x4> warp = WarpToSquare(ComputeShadowTrapezoid(viewer, false)))
        OverwriteProjection(GetProjection() * *warp);
}
