#pragma once

// Feeling for the ground, and picking. The `container` of a probe is an entity or an ISkCollisionHierarchy: in anything
// else, and in null, nothing is hit.

#include "engine/math/Vector3.h"

#include <cfloat>
#include <optional>

class CSkCamera;
class CSkEntity;
class ISkObject;

/// What SkEntity_ProbeHeight answers without a hit.
inline constexpr float kSkNoGround = -FLT_MAX;

/// Looks `range` up and down from `lift` above the point. A surface above wins unless the one below is at most half as
/// far away. The point's own height without either.
float SkEntity_FindGroundHeight(const CSkVector3& point, ISkObject* container, float range, float lift);

/// The unit normal of the surface within 4 units above or below the point, chosen in the same way; else (0, 1, 0).
CSkVector3 SkEntity_FindGroundNormal(const CSkVector3& point, ISkObject* container);

/// The height of the first solid surface within `depth` below a start that is `lift` above the point, or kSkNoGround.
float SkEntity_ProbeHeight(const CSkVector3& point, ISkObject* container, float lift, float depth);

/// The distance at which the ray through a pixel of the view meets the bounds of the subtree; nothing when it misses.
std::optional<float> SkEntity_PickRay(CSkEntity& root, const CSkCamera& camera, int viewWidth, int viewHeight, int x,
                                      int y, bool boundingSphereOnly);
