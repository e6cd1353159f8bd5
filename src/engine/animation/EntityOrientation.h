#pragma once

// Standing an entity on the ground and turning it. `front` is the level direction in which the model looks in its own
// space. All directions are unit vectors; when one is zero the result is the identity.

#include "engine/math/Matrix4x4.h"

class CSkEntity;

/// Scales, leans the y axis onto `up`, and turns about it by the angle from `front` to `facing`.
CSkMatrix4x4 SkEntity_BuildOrientationMatrix(const CSkVector3& front, const CSkVector3& facing, const CSkVector3& up,
                                             float scale);

/// Scales, turns `front` onto `facing`, and pitches without rolling. `pitch` is kept by the caller from frame to frame,
/// and each call moves it by the share `blend` towards the slope that `up` gives.
CSkMatrix4x4 SkEntity_BuildOrientationMatrixSmoothed(const CSkVector3& front, const CSkVector3& facing,
                                                     const CSkVector3& up, float scale, float blend, float& pitch);

// These replace the entity's whole local transform, so its translation becomes 0.

/// Upright.
void SkEntity_OrientEntity(CSkEntity& entity, const CSkVector3& front, const CSkVector3& facing, float scale);
void SkEntity_OrientEntityEx(CSkEntity& entity, const CSkVector3& front, const CSkVector3& facing, const CSkVector3& up,
                             float scale);
/// With the smoothed matrix.
void SkEntity_OrientEntityAlt(CSkEntity& entity, const CSkVector3& front, const CSkVector3& facing,
                              const CSkVector3& up, float scale, float blend, float& pitch);
