#include "engine/math/Ray.h"

#include "engine/math/Matrix4x4.h"

CSkRay3& CSkRay3::Transform(const CSkMatrix4x4& matrix)
{
    const CSkVector3 turned = matrix.TransformVector(direction);
    return *this = {matrix.TransformPoint(origin), turned.NormalizedOr(turned)};
}

CSkSegment3& CSkSegment3::Transform(const CSkMatrix4x4& matrix)
{
    return *this = {matrix.TransformPoint(origin), matrix.TransformVector(direction)};
}
