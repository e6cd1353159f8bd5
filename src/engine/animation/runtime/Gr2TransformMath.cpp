#include "engine/animation/runtime/Gr2TransformMath.h"

namespace {

constexpr Gr2Transform kIdentity;
constexpr std::uint32_t kAllParts =
    Gr2Transform::kHasPosition | Gr2Transform::kHasOrientation | Gr2Transform::kHasScaleShear;

// The matrices here are the engine's, for row vectors: products read in the order in which they apply.

CSkMatrix4x4 RotationMatrix(const Gr2Transform& transform)
{
    return Gr2CompositeMatrix({.orientation = transform.orientation});
}

void SetScaleShear(Gr2Transform& transform, const CSkMatrix4x4& matrix)
{
    transform.flags |= Gr2Transform::kHasScaleShear;
    for (std::size_t i = 0; i < transform.scaleShear.size(); ++i)
        transform.scaleShear[i] = matrix.m[i % 3][i / 3];
}

CSkVector3 Turn(const CSkQuaternion& orientation, const CSkVector3& vector)
{
    return orientation.Conjugate().TransformVector(vector);
}

} // namespace

Gr2Transform Gr2Tidy(const Gr2Transform& stored)
{
    return {stored.flags & kAllParts, (stored.flags & Gr2Transform::kHasPosition ? stored : kIdentity).position,
            (stored.flags & Gr2Transform::kHasOrientation ? stored : kIdentity).orientation,
            (stored.flags & Gr2Transform::kHasScaleShear ? stored : kIdentity).scaleShear};
}

Gr2Transform Gr2MakeTransform(const CSkVector3& position, const CSkQuaternion& orientation, const CSkVector3& scale)
{
    Gr2Transform transform;
    if (position != CSkVector3())
        Gr2SetPosition(transform, position);
    if (orientation != CSkQuaternion())
        Gr2SetOrientation(transform, orientation);
    if (scale != CSkVector3::All(1))
        SetScaleShear(transform, CSkMatrix4x4::Scaling(scale));
    return transform;
}

Gr2Transform operator*(const Gr2Transform& outer, const Gr2Transform& inner)
{
    Gr2Transform product = inner;
    CSkVector3 offset = Gr2PositionOf(inner);
    if (outer.flags & Gr2Transform::kHasScaleShear) {
        // The outer scale-shear has to pass the inner rotation to join the inner one.
        const CSkMatrix4x4 outerScale = Gr2ScaleShearMatrix(outer);
        const CSkMatrix4x4 rotation = RotationMatrix(inner);
        SetScaleShear(product, Gr2ScaleShearMatrix(inner) * rotation * outerScale * SkMath_Transpose(rotation));
        offset = outerScale.TransformVector(offset);
    }
    Gr2SetPosition(product, Gr2PositionOf(outer) + Turn(Gr2OrientationOf(outer), offset));
    Gr2SetOrientation(product, Gr2OrientationOf(outer) * Gr2OrientationOf(inner));
    product.flags = outer.flags | inner.flags;
    return product;
}

Gr2Transform Gr2Inverse(const Gr2Transform& transform)
{
    const CSkQuaternion opposite = Gr2OrientationOf(transform).Conjugate();
    CSkVector3 position = Turn(opposite, -Gr2PositionOf(transform));

    Gr2Transform inverse;
    const CSkMatrix4x4 scale = Gr2ScaleShearMatrix(transform);
    if ((transform.flags & Gr2Transform::kHasScaleShear) &&
        std::isnormal(SkMath_TripleProduct(scale.Row(0), scale.Row(1), scale.Row(2)))) {
        const CSkMatrix4x4 inverseScale = scale.GetInverse();
        const CSkMatrix4x4 rotation = RotationMatrix(transform);
        SetScaleShear(inverse, SkMath_Transpose(rotation) * inverseScale * rotation);
        position = inverseScale.TransformVector(position);
    }
    Gr2SetPosition(inverse, position);
    Gr2SetOrientation(inverse, opposite);
    return inverse;
}
