#pragma once

#include "engine/collision/CollisionObject.h"
#include "engine/collision/KdTree.h"

/// An indexed triangle list with one word of user flags for each triangle.
struct SkCollisionGeometry {
    /// The flags start as zeros.
    static SkCollisionGeometry From(std::vector<CSkVector3> vertices, std::vector<std::uint16_t> indices);

    std::vector<CSkVector3> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> flags;
};

/// Tests every triangle in turn, and ignores the query's masks. Answers rays and segments only.
class CSkCollision_Simple : public ISkCollisionObject {
public:
    SK_STREAMED_CLASS(CSkCollision_Simple, ISkCollisionObject);

    CSkCollision_Simple() = default;
    explicit CSkCollision_Simple(SkCollisionGeometry geometry);

    const CSkAABB& GetBounds() const override { return m_bounds; }
    bool QueryCollision(CSkCollisionQuery& query) override;

    /// A version other than 1 loads nothing and is not an error.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    CSkAABB m_bounds;
    SkCollisionGeometry m_geometry;
};

/// Any number of loose triangles in a k-d tree. It answers in the query's own space, whatever the transforms say, and
/// may list a triangle once for every leaf that holds it.
class CSkCollision_kdTree : public ISkCollisionObject {
public:
    SK_STREAMED_CLASS(CSkCollision_kdTree, ISkCollisionObject);

    CSkCollision_kdTree() = default;
    /// Three vertices for each triangle.
    explicit CSkCollision_kdTree(std::vector<CSkVector3> vertices);

    const CSkAABB& GetBounds() const override { return m_tree.GetBounds(); }
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    std::vector<CSkVector3> m_vertices;
    std::vector<std::uint32_t> m_flags;
    SkKdTree m_tree;
};

/// Up to 65,536 indexed triangles in a k-d tree.
class CSkCollision_kdTree_16 : public ISkCollisionObject {
public:
    SK_STREAMED_CLASS(CSkCollision_kdTree_16, ISkCollisionObject);

    CSkCollision_kdTree_16() = default;
    /// Throws std::length_error for too many triangles.
    explicit CSkCollision_kdTree_16(SkCollisionGeometry geometry);

    const CSkAABB& GetBounds() const override { return m_tree.GetBounds(); }
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    SkCollisionGeometry m_geometry;
    SkKdTree m_tree;
};
