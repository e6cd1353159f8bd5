#include "engine/pathfinding/PathRover.h"

#include "engine/collision/CollisionObject.h"
#include "engine/collision/CollisionStructure.h"
#include "engine/scene/Entity.h"

void SkPath_QueryCollision(ISkObject* geometry, CSkCollisionQuery& query)
{
    if (auto* const entity = SkCast<CSkEntity>(geometry))
        entity->QueryCollision(query);
    else if (auto* const object = SkCast<ISkCollisionObject>(geometry))
        object->QueryCollision(query);
    else if (auto* const structure = SkCast<ISkCollisionStructure>(geometry))
        structure->QueryCollision(query);
}
