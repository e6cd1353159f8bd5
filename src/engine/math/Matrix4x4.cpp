#include "engine/math/Matrix4x4.h"

#include "engine/math/Plane4.h"
#include "engine/math/Quaternion.h"

namespace {

/// Divides a row by its length and answers that length, or 0 when there is next to none.
float TakeScale(CSkVector3& row)
{
    const float length = row.Magnitude();
    if (!(length > kMathEpsilon))
        return 0.0f;
    row /= length;
    return length;
}

/// Removes from a row what lies along a unit axis, and answers how much that was.
float TakeShear(CSkVector3& row, const CSkVector3& axis)
{
    const float shear = axis.Dot(row);
    row -= axis * shear;
    return shear;
}

CSkVector3 EulerAngles(const CSkVector3& xAxis, const CSkVector3& yAxis, const CSkVector3& zAxis)
{
    // Under this cosine the elements that tell the turns about x and z apart are mostly rounding error.
    constexpr float kGimbalLockCosine = 0.0003f;

    const float sineY = -xAxis.z;
    const float cosineY = std::sqrt(xAxis.x * xAxis.x + xAxis.y * xAxis.y);
    const float aboutY = std::atan2(sineY, cosineY);
    if (cosineY < kGimbalLockCosine)
        return {std::atan2(yAxis.x * sineY, yAxis.y), aboutY, 0.0f};
    return {std::atan2(yAxis.z, zAxis.z), aboutY, std::atan2(xAxis.y, xAxis.x)};
}

} // namespace

CSkMatrix4x4& CSkMatrix4x4::SetOrthoOffCenter(const CSkVector3& min, const CSkVector3& max)
{
    const CSkVector3 size = max - min;
    *this = Scaling(CSkVector3(2.0f, 2.0f, 1.0f) / size);
    SetTranslation(-CSkVector3(min.x + max.x, min.y + max.y, min.z) / size);
    return *this;
}

CSkMatrix4x4& CSkMatrix4x4::SetFromEulerAngles(float aboutX, float aboutY, float aboutZ)
{
    const float sx = SkMath_Sin(aboutX), cx = SkMath_Cos(aboutX);
    const float sy = SkMath_Sin(aboutY), cy = SkMath_Cos(aboutY);
    const float sz = SkMath_Sin(aboutZ), cz = SkMath_Cos(aboutZ);
    return *this = SkMath_MatrixFromRows({cy * cz, cy * sz, -sy}, //
                                         {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                                         {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy});
}

CSkMatrix4x4& CSkMatrix4x4::PostScale(const CSkVector3& scale)
{
    for (std::size_t r = 0; r < 4; ++r)
        SetRow(r, Row(r) * scale);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    return *this;
}

CSkMatrix4x4& CSkMatrix4x4::Translate(const CSkVector3& offset)
{
    for (std::size_t r = 0; r < 4; ++r)
        SetRow(r, Row(r) + offset * m[r][3]);
    return *this;
}

CSkMatrix4x4& CSkMatrix4x4::RotateAboutAxis(const CSkVector3& unitAxis, float angle)
{
    return *this *= SkMath_AxisAngleToMatrix(unitAxis, angle);
}

CSkMatrix4x4& CSkMatrix4x4::RotateByQuaternion(const CSkQuaternion& rotation)
{
    return *this *= rotation.GetMatrix();
}

CSkMatrix4x4 CSkMatrix4x4::GetInverse() const
{
    // The cofactors, written with cross products: s, t, u and v hold the twelve 2x2 minors that they share.
    const CSkVector3 a = Row(0), b = Row(1), c = Row(2), d = Row(3);
    const CSkVector4 last = Column4(3);
    const CSkVector3 s = SkMath_CrossProduct(a, b);
    const CSkVector3 t = SkMath_CrossProduct(c, d);
    const CSkVector3 u = a * last.y - b * last.x;
    const CSkVector3 v = c * last.w - d * last.z;
    const float determinant = s.Dot(v) + t.Dot(u);

    const auto column = [determinant](const CSkVector3& xyz, float w) {
        return CSkVector4(xyz / determinant, w / determinant);
    };
    return SkMath_Transpose({column(SkMath_CrossProduct(b, v) + t * last.y, -b.Dot(t)),
                             column(SkMath_CrossProduct(v, a) - t * last.x, a.Dot(t)),
                             column(SkMath_CrossProduct(d, u) + s * last.w, -d.Dot(s)),
                             column(SkMath_CrossProduct(u, c) - s * last.z, c.Dot(s))});
}

std::optional<SkDecomposition> CSkMatrix4x4::Decompose() const
{
    const float w = m[3][3];
    if (std::abs(w) <= kMathEpsilon)
        return std::nullopt;

    CSkVector3 xAxis = Row(0) / w, yAxis = Row(1) / w, zAxis = Row(2) / w;
    CSkVector3 scale, shear;
    scale.x = TakeScale(xAxis);
    shear.x = TakeShear(yAxis, xAxis);
    scale.y = TakeScale(yAxis);
    shear.y = TakeShear(zAxis, xAxis);
    shear.z = TakeShear(zAxis, yAxis);
    scale.z = TakeScale(zAxis);
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f)
        return std::nullopt;

    const float handedness = SkMath_TripleProduct(yAxis, zAxis, xAxis) < 0.0f ? -1.0f : 1.0f;
    return SkDecomposition{.scale = scale * handedness,
                           .shear = shear / CSkVector3(scale.y, scale.z, scale.z),
                           .rotation = EulerAngles(xAxis * handedness, yAxis * handedness, zAxis * handedness),
                           .translation = Row(3) / w};
}

CSkVector3 CSkMatrix4x4::TransformPointProjective(const CSkVector3& p) const
{
    const CSkVector4 projected = TransformPoint4(p);
    return projected.XYZ() / projected.w;
}

CSkVector3 CSkMatrix4x4::TransformVectorProjective(const CSkVector3& v) const
{
    return TransformVector(v) / TransformPoint4(v).w;
}

CSkMatrix4x4 SkMath_AxisAngleToMatrix(const CSkVector3& unitAxis, float angle)
{
    const auto [x, y, z] = unitAxis;
    const float s = SkMath_Sin(angle), c = SkMath_Cos(angle), t = 1.0f - c;
    return SkMath_MatrixFromRows({t * x * x + c, t * x * y + s * z, t * x * z - s * y},
                                 {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
                                 {t * x * z + s * y, t * y * z - s * x, t * z * z + c});
}

CSkMatrix4x4 SkMath_ComposeMatrix(const CSkVector3& scale, const CSkQuaternion& rotation, const CSkVector3& translation)
{
    const CSkMatrix4x4 turn = rotation.GetMatrix();
    return {{turn.Row(0) * scale.x, 0}, {turn.Row(1) * scale.y, 0}, {turn.Row(2) * scale.z, 0}, {translation, 1}};
}

CSkMatrix4x4 SkMath_ComposeMatrixUniform(float scale, const CSkQuaternion& rotation, const CSkVector3& translation)
{
    return SkMath_ComposeMatrix(CSkVector3::All(scale), rotation, translation);
}

CSkMatrix4x4 SkMath_ReflectionMatrix(const CSkPlane4& plane)
{
    const CSkVector3 back = plane.normal * -2.0f;
    CSkMatrix4x4 mirror = CSkMatrix4x4::Translation(back * plane.d);
    for (std::size_t r = 0; r < 3; ++r)
        mirror.SetRow(r, mirror.Row(r) + back * plane.normal[r]);
    return mirror;
}

CSkPlane4 SkMath_TransformPlane(const CSkMatrix4x4& matrix, const CSkPlane4& plane)
{
    const CSkVector4 moved = CSkVector4(plane.normal, plane.d) * SkMath_Transpose(matrix.GetInverse());
    return {moved.XYZ(), moved.w};
}

CSkMatrix4x4 SkMath_BuildBasisRotation(const CSkVector3& up, const CSkMatrix4x4& view, const CSkVector3& forward)
{
    const CSkVector3 viewUp = view.Column(1);
    const CSkVector3 viewForward = -view.Column(2);
    return SkMath_MatrixFromColumns(forward, up, SkMath_CrossProduct(forward, up)) *
           SkMath_MatrixFromRows(viewForward, viewUp, SkMath_CrossProduct(viewForward, viewUp));
}

CSkMatrix4x4 SkMath_RotationTowardAboutAxis(const CSkMatrix4x4& view, const CSkVector3& axis, const CSkVector3& forward)
{
    return SkMath_AxisAngleToMatrix(axis, SkMath_AngleAboutAxis(forward, -view.Column(2), axis));
}
