#include "engine/animation/EntityOrientation.h"

#include "engine/scene/Entity.h"

#include <algorithm>

namespace {

constexpr CSkVector3 kUp = CSkVector3::UnitY();

bool AnyVanishes(const CSkVector3& a, const CSkVector3& b, const CSkVector3& c)
{
    return std::min({a.SquaredMagnitude(), b.SquaredMagnitude(), c.SquaredMagnitude()}) < kMathEpsilon;
}

CSkVector3 UnitCross(const CSkVector3& a, const CSkVector3& b)
{
    return SkMath_CrossProduct(a, b).NormalizedOr(CSkVector3::UnitX());
}

/// Carries the model's side, y axis and front onto a basis with that up and forward direction.
struct BasisChange {
    BasisChange(const CSkVector3& front, const CSkVector3& up, CSkVector3 forward)
    {
        const CSkVector3 modelSide = UnitCross(kUp, front);
        if (SkMath_CrossProduct(up, forward).Magnitude() <= kMathEpsilon)
            forward = UnitCross(modelSide, up);
        side = UnitCross(up, forward);
        matrix = SkMath_MatrixFromColumns(modelSide, kUp, front) * SkMath_MatrixFromRows(side, up, forward);
    }

    CSkMatrix4x4 ScaledAndTurned(float scale, const CSkVector3& axis, float angle) const
    {
        return CSkMatrix4x4::Scaling(CSkVector3::All(scale)) * matrix *
               CSkQuaternion::FromAngleAxis(axis, angle).GetMatrix();
    }

    CSkVector3 side;
    CSkMatrix4x4 matrix;
};

} // namespace

CSkMatrix4x4 SkEntity_BuildOrientationMatrix(const CSkVector3& front, const CSkVector3& facing, const CSkVector3& up,
                                             float scale)
{
    if (AnyVanishes(front, facing, up))
        return CSkMatrix4x4::Identity();
    return BasisChange(front, up, front).ScaledAndTurned(scale, up, SkMath_SignedAngle(front, facing, kUp));
}

CSkMatrix4x4 SkEntity_BuildOrientationMatrixSmoothed(const CSkVector3& front, const CSkVector3& facing,
                                                     const CSkVector3& up, float scale, float blend, float& pitch)
{
    if (AnyVanishes(front, facing, up))
        return CSkMatrix4x4::Identity();
    const BasisChange change(front, kUp, facing);
    pitch = SkMath_Lerp(pitch, SkMath_SignedAngle(kUp, up, change.side), std::min(blend, 1.0f));
    return change.ScaledAndTurned(scale, change.side, pitch);
}

void SkEntity_OrientEntity(CSkEntity& entity, const CSkVector3& front, const CSkVector3& facing, float scale)
{
    SkEntity_OrientEntityEx(entity, front, facing, kUp, scale);
}

void SkEntity_OrientEntityEx(CSkEntity& entity, const CSkVector3& front, const CSkVector3& facing, const CSkVector3& up,
                             float scale)
{
    entity.SetTransformFromMatrix(SkEntity_BuildOrientationMatrix(front, facing, up, scale));
}

void SkEntity_OrientEntityAlt(CSkEntity& entity, const CSkVector3& front, const CSkVector3& facing,
                              const CSkVector3& up, float scale, float blend, float& pitch)
{
    entity.SetTransformFromMatrix(SkEntity_BuildOrientationMatrixSmoothed(front, facing, up, scale, blend, pitch));
}
