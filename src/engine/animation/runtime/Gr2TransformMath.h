#pragma once

// Arithmetic of bone transforms. A transform applies its scale-shear, then its orientation, then its position, to
// COLUMN vectors, and its quaternion turns by the right-hand rule: it is the conjugate of the engine's for the same
// rotation.
//
// Everything here takes and gives tidy transforms, in which a part whose flag is clear holds the identity's values.

#include "engine/gr2/Gr2Type.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

/// Stored transforms may hold anything in the parts that their flags leave out.
Gr2Transform Gr2Tidy(const Gr2Transform& stored);

/// `orientation` is in the data's convention.
Gr2Transform Gr2MakeTransform(const CSkVector3& position, const CSkQuaternion& orientation = {},
                              const CSkVector3& scale = CSkVector3::All(1));

inline CSkVector3 Gr2PositionOf(const Gr2Transform& transform)
{
    return {transform.position[0], transform.position[1], transform.position[2]};
}

/// In the data's convention.
inline CSkQuaternion Gr2OrientationOf(const Gr2Transform& transform)
{
    const auto& [x, y, z, w] = transform.orientation;
    return {x, y, z, w};
}

inline void Gr2SetPosition(Gr2Transform& transform, const CSkVector3& position)
{
    transform.flags |= Gr2Transform::kHasPosition;
    transform.position = {position.x, position.y, position.z};
}

inline void Gr2SetOrientation(Gr2Transform& transform, const CSkQuaternion& orientation)
{
    transform.flags |= Gr2Transform::kHasOrientation;
    transform.orientation = {orientation.x, orientation.y, orientation.z, orientation.w};
}

/// Applies `inner` first: a parent's transform times its child's.
Gr2Transform operator*(const Gr2Transform& outer, const Gr2Transform& inner);

/// A scale-shear that flattens space cannot be undone, and is left out of the result.
Gr2Transform Gr2Inverse(const Gr2Transform& transform);

/// For the engine's row vectors.
inline CSkMatrix4x4 Gr2ScaleShearMatrix(const Gr2Transform& transform)
{
    const auto& s = transform.scaleShear;
    return SkMath_MatrixFromColumns({s[0], s[1], s[2]}, {s[3], s[4], s[5]}, {s[6], s[7], s[8]});
}

/// The same transform for the engine's row vectors.
inline CSkMatrix4x4 Gr2CompositeMatrix(const Gr2Transform& transform)
{
    const auto& [x, y, z, w] = transform.orientation;
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    const CSkMatrix4x4 rigid({1 - y * y2 - z * z2, x * y2 + w * z2, x * z2 - w * y2, 0},
                             {x * y2 - w * z2, 1 - x * x2 - z * z2, y * z2 + w * x2, 0},
                             {x * z2 + w * y2, y * z2 - w * x2, 1 - x * x2 - y * y2, 0}, {Gr2PositionOf(transform), 1});
    return transform.flags & Gr2Transform::kHasScaleShear ? Gr2ScaleShearMatrix(transform) * rigid : rigid;
}
