#pragma once

#include "engine/scene/Renderable.h"

/// A list of meshes with their materials: what most entities of a model file are.
class CSkModel : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkModel, ISkEntity_Renderable);
    /// A clone shares the meshes and has materials of its own.
    SK_CLONEABLE();

    CSkModel();
    ~CSkModel() override;

    /// Replaces the meshes. A damaged chunk leaves them as they were.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// Hands the query to the collision object or, without one, to the meshes; never to the children.
    bool QueryCollision(CSkCollisionQuery& query) override;

    std::size_t GetNumMeshes() const override;
    SkMeshPair GetMesh(std::size_t index) override;

    void AddMesh(ISkMesh& mesh, ISkMaterial& material);
    void ClearMeshes();

protected:
    void CalculateEntityBounds() override;

private:
    struct Entry;

    std::vector<Entry> m_entries;
};
