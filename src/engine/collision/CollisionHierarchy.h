#pragma once

#include "engine/collision/CollisionObject.h"

#include <vector>

/// Asks its children in the order in which they were added.
class CSkCollisionHierarchy_Simple : public ISkCollisionHierarchy {
public:
    SK_STREAMED_CLASS(CSkCollisionHierarchy_Simple, ISkCollisionHierarchy);

    const CSkAABB& GetBounds() const override { return m_bounds; }
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool AddCollisionObject(ISkCollisionObject& object) override;
    ISkCollisionObject* FindCollisionObject(std::int32_t key) const override;
    bool RemoveCollisionObject(std::int32_t key) override;

    /// It cannot be cloned: always null.
    SkRef<ISkObject> Clone(ISkObject* = nullptr) override { return nullptr; }
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    void UpdateBounds();

    std::vector<SkRef<ISkCollisionObject>> m_children;
    CSkAABB m_bounds;
};
