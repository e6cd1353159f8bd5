#pragma once

#include "engine/math/Vector4.h"

#include <optional>

struct CSkPlane4;
struct CSkQuaternion;

/// An affine transform taken apart. Applied in this order, the members give it back.
struct SkDecomposition {
    CSkVector3 scale;    ///< All three are negative for a transform that mirrors.
    CSkVector3 shear;    ///< xy, xz, yz
    CSkVector3 rotation; ///< Euler angles, as SetFromEulerAngles takes them.
    CSkVector3 translation;
};

/// A transform of row vectors, p' = p * M, so `a * b` applies a first. Rows 0 to 2 are the images of the axes and row 3
/// is the translation. Rotations follow the right-hand rule.
///
/// A default matrix is all ZEROS: start from Identity().
struct CSkMatrix4x4 {
    float m[4][4] = {};

    constexpr CSkMatrix4x4() = default;
    constexpr CSkMatrix4x4(const CSkVector4& r0, const CSkVector4& r1, const CSkVector4& r2, const CSkVector4& r3)
        : m{{r0.x, r0.y, r0.z, r0.w}, {r1.x, r1.y, r1.z, r1.w}, {r2.x, r2.y, r2.z, r2.w}, {r3.x, r3.y, r3.z, r3.w}}
    {}

    [[nodiscard]] static constexpr CSkMatrix4x4 Identity() { return Translation({}); }

    [[nodiscard]] static constexpr CSkMatrix4x4 Translation(const CSkVector3& offset)
    {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {offset, 1}};
    }

    [[nodiscard]] static constexpr CSkMatrix4x4 Scaling(const CSkVector3& scale)
    {
        return {{scale.x, 0, 0, 0}, {0, scale.y, 0, 0}, {0, 0, scale.z, 0}, {0, 0, 0, 1}};
    }

    constexpr CSkMatrix4x4& SetIdentity() { return *this = Identity(); }

    /// A rotation about x, then y, then z, without a translation.
    CSkMatrix4x4& SetFromEulerAngles(float aboutX, float aboutY, float aboutZ);
    /// The orthographic projection that takes a box to x and y from -1 to 1, and z from 0 to 1.
    CSkMatrix4x4& SetOrthoOffCenter(const CSkVector3& min, const CSkVector3& max);

    constexpr CSkVector3 Row(std::size_t r) const { return {m[r][0], m[r][1], m[r][2]}; }
    constexpr CSkVector4 Row4(std::size_t r) const { return {Row(r), m[r][3]}; }
    constexpr CSkVector3 Column(std::size_t c) const { return {m[0][c], m[1][c], m[2][c]}; }
    constexpr CSkVector4 Column4(std::size_t c) const { return {Column(c), m[3][c]}; }

    /// Leaves the row's fourth element alone.
    constexpr void SetRow(std::size_t r, const CSkVector3& v)
    {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }

    constexpr CSkVector3 GetTranslation() const { return Row(3); }
    constexpr void SetTranslation(const CSkVector3& translation) { SetRow(3, translation); }

    /// This transform, then `next`.
    constexpr CSkMatrix4x4 operator*(const CSkMatrix4x4& next) const
    {
        return {Row4(0) * next, Row4(1) * next, Row4(2) * next, Row4(3) * next};
    }
    constexpr CSkMatrix4x4& operator*=(const CSkMatrix4x4& next) { return *this = *this * next; }

    // Left to itself the compiler calls this, four times for each product of matrices.
    [[gnu::always_inline]] friend constexpr CSkVector4 operator*(const CSkVector4& v, const CSkMatrix4x4& matrix)
    {
        return matrix.Row4(0) * v.x + matrix.Row4(1) * v.y + matrix.Row4(2) * v.z + matrix.Row4(3) * v.w;
    }

    constexpr bool operator==(const CSkMatrix4x4&) const = default;

    // These add a step after the transform, so they act on its translation too.

    /// Also clears m03, m13 and m23.
    CSkMatrix4x4& PostScale(const CSkVector3& scale);
    CSkMatrix4x4& Translate(const CSkVector3& offset);
    CSkMatrix4x4& RotateAboutAxis(const CSkVector3& unitAxis, float angle);
    CSkMatrix4x4& RotateByQuaternion(const CSkQuaternion& rotation);

    /// The matrix must be invertible: a singular one gives infinities and NaNs.
    [[nodiscard]] CSkMatrix4x4 GetInverse() const;

    /// Nothing when m33 or the scale along an axis vanishes.
    [[nodiscard]] std::optional<SkDecomposition> Decompose() const;

    /// Ignores the fourth column.
    [[nodiscard]] constexpr CSkVector3 TransformPoint(const CSkVector3& p) const { return TransformVector(p) + Row(3); }

    /// Ignores the translation and the fourth column.
    [[nodiscard]] constexpr CSkVector3 TransformVector(const CSkVector3& v) const
    {
        return Row(0) * v.x + Row(1) * v.y + Row(2) * v.z;
    }

    /// (p, 1) * M
    [[nodiscard]] constexpr CSkVector4 TransformPoint4(const CSkVector3& p) const { return CSkVector4(p, 1) * *this; }

    /// TransformPoint, divided by the w of TransformPoint4.
    [[nodiscard]] CSkVector3 TransformPointProjective(const CSkVector3& p) const;

    /// TransformVector, divided by the w of TransformPoint4.
    [[nodiscard]] CSkVector3 TransformVectorProjective(const CSkVector3& v) const;
};

constexpr CSkMatrix4x4 SkMath_Transpose(const CSkMatrix4x4& matrix)
{
    return {matrix.Column4(0), matrix.Column4(1), matrix.Column4(2), matrix.Column4(3)};
}

/// Carries the x, y and z axes onto the three vectors.
constexpr CSkMatrix4x4 SkMath_MatrixFromRows(const CSkVector3& x, const CSkVector3& y, const CSkVector3& z)
{
    return {{x, 0}, {y, 0}, {z, 0}, {0, 0, 0, 1}};
}

/// Carries three orthonormal vectors onto the x, y and z axes.
constexpr CSkMatrix4x4 SkMath_MatrixFromColumns(const CSkVector3& x, const CSkVector3& y, const CSkVector3& z)
{
    return SkMath_Transpose(SkMath_MatrixFromRows(x, y, z));
}

CSkMatrix4x4 SkMath_AxisAngleToMatrix(const CSkVector3& unitAxis, float angle);

/// Scales, then rotates, then translates.
CSkMatrix4x4 SkMath_ComposeMatrix(const CSkVector3& scale, const CSkQuaternion& rotation,
                                  const CSkVector3& translation);
CSkMatrix4x4 SkMath_ComposeMatrixUniform(float scale, const CSkQuaternion& rotation, const CSkVector3& translation);

/// Mirrors through a normalised plane.
CSkMatrix4x4 SkMath_ReflectionMatrix(const CSkPlane4& plane);

/// The plane on which the matrix puts the points of `plane`. It is not renormalised.
CSkPlane4 SkMath_TransformPlane(const CSkMatrix4x4& matrix, const CSkPlane4& plane);

/// The rotation that carries the orthonormal `forward` and `up` onto those of a view matrix: its negated column 2 and
/// its column 1.
CSkMatrix4x4 SkMath_BuildBasisRotation(const CSkVector3& up, const CSkMatrix4x4& view, const CSkVector3& forward);

/// The rotation about the unit `axis` that carries `forward` towards that of a view matrix, its negated column 2.
CSkMatrix4x4 SkMath_RotationTowardAboutAxis(const CSkMatrix4x4& view, const CSkVector3& axis,
                                            const CSkVector3& forward);
