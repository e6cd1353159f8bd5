#include "engine/math/Quaternion.h"

#include "engine/math/Matrix4x4.h"

#include <algorithm>

CSkQuaternion CSkQuaternion::FromAngleAxis(const CSkVector3& axis, float angle)
{
    return {axis * SkMath_Sin(angle * 0.5f), SkMath_Cos(angle * 0.5f)};
}

CSkQuaternion& CSkQuaternion::SetFromEulerAngles(float aboutX, float aboutY, float aboutZ)
{
    return *this = FromAngleAxis(CSkVector3::UnitX(), -aboutX) * FromAngleAxis(CSkVector3::UnitY(), -aboutY) *
                   FromAngleAxis(CSkVector3::UnitZ(), -aboutZ);
}

CSkQuaternion& CSkQuaternion::SetRotationArc(const CSkVector3& to, const CSkVector3& from)
{
    if (to.SquaredMagnitude() == 0.0f || from.SquaredMagnitude() == 0.0f)
        return *this = {};

    const CSkVector3 start = from.Normalized();
    const CSkVector3 end = to.Normalized();
    const CSkVector3 normal = SkMath_CrossProduct(start, end);
    const float cosine = std::clamp(start.Dot(end), -1.0f, 1.0f);
    if (normal.Magnitude() >= kMathEpsilon)
        return *this = {normal.Normalized() * std::sqrt((1.0f - cosine) * 0.5f), -std::sqrt((1.0f + cosine) * 0.5f)};
    if (cosine > 0.0f)
        return *this = {};

    // Opposite directions: half a turn about any axis at right angles to them. The axis is made unit length, as a
    // half turn about a shorter one would shrink what it carries instead of turning it.
    CSkVector3 axis = SkMath_CrossProduct(start, CSkVector3::UnitY());
    if (axis.Magnitude() < kMathEpsilon)
        axis = SkMath_CrossProduct(start, CSkVector3::UnitX());
    return *this = FromAngleAxis(axis.Normalized(), kPi);
}

CSkQuaternion& CSkQuaternion::SetRotationAboutAxis(const CSkVector3& to, const CSkVector3& from, const CSkVector3& axis)
{
    return *this = FromAngleAxis(axis, -SkMath_AngleAboutAxis(from, to, axis));
}

void CSkQuaternion::GetAngleAxis(CSkVector3& axis, float& angle) const
{
    const float sine = std::sqrt(std::max(1.0f - w * w, 0.0f));
    const bool turns = sine > kMathEpsilon;
    axis = turns ? XYZ() / sine : CSkVector3::UnitY();
    angle = turns ? 2.0f * SkMath_Acos(w) : 0.0f;
}

CSkMatrix4x4 CSkQuaternion::GetMatrix() const
{
    const float xx = 2.0f * x * x, yy = 2.0f * y * y, zz = 2.0f * z * z;
    const float xy = 2.0f * x * y, xz = 2.0f * x * z, yz = 2.0f * y * z;
    const float xw = 2.0f * x * w, yw = 2.0f * y * w, zw = 2.0f * z * w;
    return SkMath_MatrixFromRows({1.0f - yy - zz, xy - zw, xz + yw}, //
                                 {xy + zw, 1.0f - xx - zz, yz - xw}, //
                                 {xz - yw, yz + xw, 1.0f - xx - yy});
}

CSkQuaternion SkMath_QuaternionSlerp(const CSkQuaternion& from, const CSkQuaternion& to, float t)
{
    const float dot = from.Dot(to);
    const float cosine = std::abs(dot);
    if (1.0f - cosine <= kMathEpsilon)
        return SkMath_QuaternionLerp(from, to, t);

    const float angle = SkMath_Acos(cosine);
    const float sine = SkMath_Sin(angle);
    return from * (SkMath_Sin((1.0f - t) * angle) / sine) + (dot < 0.0f ? -to : to) * (SkMath_Sin(t * angle) / sine);
}
