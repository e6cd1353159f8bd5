#pragma once

#include "engine/math/Vector3.h"

struct CSkMatrix4x4;

/// A rotation; the identity by default. No operation renormalises its result.
///
/// Mind the sense, which stored motions depend on: FromAngleAxis(axis, angle) turns vectors by MINUS the angle, where
/// a matrix made from the same axis and angle turns them by plus it. In return, `a * b` applies a first, as with
/// matrices.
struct CSkQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr CSkQuaternion() = default;
    constexpr CSkQuaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr CSkQuaternion(const CSkVector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}

    /// (axis * sin(angle / 2), cos(angle / 2)). The axis is used as it is.
    [[nodiscard]] static CSkQuaternion FromAngleAxis(const CSkVector3& axis, float angle);

    /// The same rotation as CSkMatrix4x4::SetFromEulerAngles.
    CSkQuaternion& SetFromEulerAngles(float aboutX, float aboutY, float aboutZ);

    /// The shortest rotation that carries the SECOND direction onto the first. They may have any length; the identity
    /// when either is zero.
    CSkQuaternion& SetRotationArc(const CSkVector3& to, const CSkVector3& from);

    /// The rotation about the unit `axis` that carries the SECOND direction towards the first (SkMath_AngleAboutAxis).
    CSkQuaternion& SetRotationAboutAxis(const CSkVector3& to, const CSkVector3& from, const CSkVector3& axis);

    /// What FromAngleAxis makes this rotation from; (0, 1, 0) and 0 when it turns nothing.
    void GetAngleAxis(CSkVector3& axis, float& angle) const;

    [[nodiscard]] CSkMatrix4x4 GetMatrix() const;

    [[nodiscard]] constexpr CSkVector3 TransformVector(const CSkVector3& v) const
    {
        const CSkVector3 q = XYZ();
        return v * (2.0f * w * w - 1.0f) + q * (2.0f * v.Dot(q)) + SkMath_CrossProduct(v, q) * (2.0f * w);
    }

    /// The opposite rotation.
    [[nodiscard]] constexpr CSkQuaternion Conjugate() const { return {-x, -y, -z, w}; }

    constexpr CSkVector3 XYZ() const { return {x, y, z}; }
    constexpr float Dot(const CSkQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

    /// In place. The quaternion must not be zero.
    CSkQuaternion& Normalize() { return *this = *this * (1.0f / std::sqrt(Dot(*this))); }

    /// The Hamilton product: this rotation, then `q`.
    constexpr CSkQuaternion operator*(const CSkQuaternion& q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr CSkQuaternion& operator*=(const CSkQuaternion& q) { return *this = *this * q; }

    // For blending.
    constexpr CSkQuaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr CSkQuaternion operator+(const CSkQuaternion& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    constexpr CSkQuaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }

    constexpr bool operator==(const CSkQuaternion&) const = default;
};

/// `from` at t = 0 and `to` at t = 1, at a steady speed along the shorter arc.
CSkQuaternion SkMath_QuaternionSlerp(const CSkQuaternion& from, const CSkQuaternion& to, float t);

/// `from` at t = 0 and `to` at t = 1, along the chord of the shorter arc: in between, the result is short of unit
/// length.
constexpr CSkQuaternion SkMath_QuaternionLerp(const CSkQuaternion& from, const CSkQuaternion& to, float t)
{
    return from * (1.0f - t) + to * (from.Dot(to) < 0.0f ? -t : t);
}
