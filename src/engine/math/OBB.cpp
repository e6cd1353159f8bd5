#include "engine/math/OBB.h"

#include "engine/math/AABB.h"
#include "engine/math/Matrix4x4.h"

#include <algorithm>

namespace {

bool HasLength(const CSkVector3& axis)
{
    return axis.SquaredMagnitude() > kMathEpsilon;
}

} // namespace

CSkOBB& CSkOBB::SetFromAABB(const CSkAABB& box)
{
    return *this = {box.Center(), {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, box.HalfExtents()};
}

CSkOBB& CSkOBB::SetFromAABBTransformed(const CSkAABB& box, const CSkMatrix4x4& matrix)
{
    return SetFromAABB(box).Transform(matrix);
}

CSkOBB& CSkOBB::Transform(const CSkMatrix4x4& matrix)
{
    center = matrix.TransformPoint(center);
    for (std::size_t i = 0; i < 3; ++i) {
        axes[i] = matrix.TransformVector(axes[i]);
        if (HasLength(axes[i])) {
            const float length = axes[i].Magnitude();
            axes[i] /= length;
            halfExtents[i] *= length;
        }
    }
    return *this;
}

CSkVector3 CSkOBB::ClosestPoint(const CSkVector3& point) const
{
    const CSkVector3 local = AlongAxes(point - center);
    const CSkVector3 clamped = SkMath_Max(SkMath_Min(local, halfExtents), -halfExtents);
    // Putting an inner point together again from the axes would move it by a rounding error.
    if (clamped == local && std::all_of(axes.begin(), axes.end(), HasLength))
        return point;
    return center + axes[0] * clamped.x + axes[1] * clamped.y + axes[2] * clamped.z;
}

float CSkOBB::Distance(const CSkVector3& point) const
{
    return (point - ClosestPoint(point)).Magnitude();
}

bool CSkOBB::ContainsPoint(const CSkVector3& point) const
{
    return ClosestPoint(point) == point;
}
