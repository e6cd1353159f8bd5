#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class CSkCollisionQuery;

/// The triangles that path building and walkers pass through: water, and those that never block movement.
inline constexpr std::uint32_t kSkPathExclusionMask = 0xA00000;

/// Stands in for a walker, when the path system needs to know what the real geometry allows.
class ISkPathRover_Base : public ISkObject {
public:
    SK_CLASS(ISkPathRover_Base, ISkObject);
    SK_CLASS_GUID(0x68482C3B, 0x7EB54E58, 0xA4516EF6, 0x1C59A2D5);

    /// An entity or a collision object.
    virtual void SetCollisionContainer(ISkObject& container) = 0;
    /// Moves the point down onto the ground, when that is at most 20 below it.
    virtual bool ProbeSegment(CSkVector3& point) = 0;
    virtual bool CanTraverse(const CSkVector3& from, const CSkVector3& to) = 0;
};

/// Passes the query to an entity, a collision object or a collision structure. Anything else, or null, is not asked.
void SkPath_QueryCollision(ISkObject* geometry, CSkCollisionQuery& query);
