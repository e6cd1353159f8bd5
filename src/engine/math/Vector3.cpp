#include "engine/math/Vector3.h"

#include "engine/math/Matrix4x4.h"

CSkVector3 SkMath_ProjectOntoDirection(const CSkVector3& direction, const CSkVector3& v)
{
    const CSkVector3 unit = direction.Normalized();
    return unit * v.Dot(unit);
}

float SkMath_SignedAngle(const CSkVector3& a, const CSkVector3& b, const CSkVector3& reference)
{
    constexpr float kParallelCosine = 0.99999f;
    const float cosine = a.Dot(b);
    if (cosine > kParallelCosine)
        return 0.0f;
    if (cosine < -kParallelCosine)
        return kPi;
    const float angle = SkMath_Acos(cosine);
    return SkMath_TripleProduct(reference, b, a) < 0.0f ? -angle : angle;
}

float SkMath_AngleAboutAxis(const CSkVector3& from, const CSkVector3& to, const CSkVector3& axis)
{
    const CSkVector3 projected = SkMath_CrossProduct(axis, SkMath_CrossProduct(to, axis));
    if (projected == CSkVector3())
        return 0.0f;
    const CSkVector3 normal = SkMath_CrossProduct(from, projected);
    const float angle = std::atan2(normal.Magnitude(), from.Dot(projected));
    return normal.Dot(axis) < 0.0f ? -angle : angle;
}

CSkVector3 SkMath_DirectionFromAngles(float yaw, float pitch)
{
    CSkMatrix4x4 turn = SkMath_AxisAngleToMatrix(CSkVector3::UnitY(), yaw);
    turn.RotateAboutAxis(turn.Row(2), pitch);
    return -turn.Row(0);
}
