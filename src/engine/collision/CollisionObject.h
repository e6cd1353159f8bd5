#pragma once

#include "engine/core/Object.h"
#include "engine/math/AABB.h"

class CSkCollisionQuery;

/// Geometry that exists only to be collided with. One thread at a time: a query may change it.
class ISkCollisionObject : public ISkObject {
public:
    SK_CLASS(ISkCollisionObject, ISkObject);
    SK_CLASS_GUID(0x910712BC, 0x00384F66, 0x8C3F52E5, 0xE4ABFF10);

    /// In the object's own space.
    virtual const CSkAABB& GetBounds() const = 0;
    /// False tells the caller to stop asking others.
    virtual bool QueryCollision(CSkCollisionQuery& query) = 0;

    /// What a hierarchy knows this object by. Not streamed.
    std::int32_t GetCollisionKey() const { return m_collisionKey; }
    void SetCollisionKey(std::int32_t key) { m_collisionKey = key; }

private:
    std::int32_t m_collisionKey = 0;
};

/// A collision object that is made of others.
class ISkCollisionHierarchy : public ISkCollisionObject {
public:
    SK_CLASS(ISkCollisionHierarchy, ISkCollisionObject);

    /// False when a child has the same key.
    virtual bool AddCollisionObject(ISkCollisionObject& object) = 0;
    virtual ISkCollisionObject* FindCollisionObject(std::int32_t key) const = 0;
    virtual bool RemoveCollisionObject(std::int32_t key) = 0;
};
