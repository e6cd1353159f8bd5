#include "engine/math/AABB.h"

#include "engine/math/Matrix4x4.h"
#include "engine/math/OBB.h"
#include "engine/math/Sphere.h"

CSkAABB CSkAABB::FromPoints(std::span<const CSkVector3> points)
{
    if (points.empty())
        return {};
    CSkAABB bounds{points.front(), points.front()};
    for (const CSkVector3& point : points)
        bounds.MergePoint(point);
    return bounds;
}

void CSkAABB::SetFromOBB(const CSkOBB& box)
{
    CSkVector3 reach;
    for (std::size_t i = 0; i < 3; ++i)
        reach += SkMath_Abs(box.axes[i] * box.halfExtents[i]);
    *this = FromCenter(box.center, reach);
}

std::array<CSkVector3, 8> CSkAABB::Corners() const
{
    std::array<CSkVector3, 8> corners;
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    return corners;
}

void CSkAABB::MergeSphere(const CSkSphere& sphere)
{
    Merge(FromCenter(sphere.center, CSkVector3::All(sphere.radius)));
}

CSkAABB& CSkAABB::Transform(const CSkMatrix4x4& matrix)
{
    // Each axis adds to a corner independently of the others, so the extreme corners need not be looked for.
    CSkAABB moved;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const CSkVector3 low = matrix.Row(axis) * min[axis];
        const CSkVector3 high = matrix.Row(axis) * max[axis];
        moved.min += SkMath_Min(low, high);
        moved.max += SkMath_Max(low, high);
    }
    return *this = {moved.min + matrix.GetTranslation(), moved.max + matrix.GetTranslation()};
}

CSkAABB CSkAABB::GetQuadrant(int index) const
{
    const CSkVector3 middle = Center();
    switch (index) {
    case 0: return {min, {middle.x, max.y, middle.z}};
    case 1: return {{middle.x, min.y, min.z}, {max.x, max.y, middle.z}};
    case 2: return {{middle.x, min.y, middle.z}, max};
    case 3: return {{min.x, min.y, middle.z}, {middle.x, max.y, max.z}};
    default: return {{0.0f, min.y, 0.0f}, {0.0f, max.y, 0.0f}};
    }
}

std::optional<CSkSegment2> CSkAABB2::GetEdge(int index) const
{
    const CSkVector2 size = max - min;
    switch (index) {
    case 0: return CSkSegment2{min, {size.x, 0.0f}};
    case 1: return CSkSegment2{max, {0.0f, -size.y}};
    case 2: return CSkSegment2{max, {-size.x, 0.0f}};
    case 3: return CSkSegment2{min, {0.0f, size.y}};
    default: return std::nullopt;
    }
}
