#pragma once

#include "engine/collision/CollisionStructure.h"
#include "engine/collision/KdTree.h"
#include "engine/collision/QuadtreeNode.h"
#include "engine/math/Sphere.h"

/// What a mesh uses when it has nothing better: tests every triangle in turn, and ignores the query's masks.
/// Answers rays and segments only.
class CSkCollisionStructure_Simple : public ISkCollisionStructure {
public:
    SK_STREAMED_CLASS(CSkCollisionStructure_Simple, ISkCollisionStructure);

    /// Both refuse a mesh without a morph target.
    bool SetMesh(ISkMesh* mesh) override;
    bool BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches = {}) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

    /// A version other than 1 loads nothing and is not an error.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    ISkMesh* m_mesh = nullptr;
    CSkSphere m_bounds;
    std::vector<std::uint32_t> m_flags;
    std::vector<std::uint16_t> m_indices;
};

/// For geometry that is mostly flat. Each triangle lies in the one leaf that holds its centroid.
class CSkCollisionStructure_Quadtree : public ISkCollisionStructure {
public:
    SK_STREAMED_CLASS(CSkCollisionStructure_Quadtree, ISkCollisionStructure);
    using Node = SkQuadtreeNode<std::uint16_t>;

    explicit CSkCollisionStructure_Quadtree(std::int32_t leafSize = 32) : m_leafSize(leafSize) {}

    const Node& GetRoot() const { return m_root; }

    bool SetMesh(ISkMesh* mesh) override;
    bool BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches = {}) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    bool InsertTriangle(Node& node, std::uint16_t number, const SkTriangleSource& triangles, int depth);
    void SplitNode(Node& node, const SkTriangleSource& triangles, int depth);
    static void UpdateBounds(Node& node, const SkTriangleSource& triangles);

    std::int32_t m_leafSize;
    ISkMesh* m_mesh = nullptr;
    std::vector<std::uint32_t> m_flags;
    Node m_root;
};

/// For a terrain chunk: a regular grid of two triangles a cell, over packed vertices. It is never stored, so its
/// triangles are numbered in 32 bits: a chunk of the widest kind has more than 65,536 of them.
class CSkCollisionStructure_PackedGrid : public ISkCollisionStructure {
public:
    SK_CLASS(CSkCollisionStructure_PackedGrid, ISkCollisionStructure);
    SK_CLASS_GUID(0x401C7C90, 0xA0784E9F, 0x819F5D8F, 0xDBAF0AB4);
    using Node = SkQuadtreeNode<std::uint32_t>;

    /// Far more than the widest chunk's grid, whose vertices still take 16-bit indices.
    static constexpr std::int64_t kMaxTriangles = std::int64_t{1} << 24;

    explicit CSkCollisionStructure_PackedGrid(std::int32_t leafSize = 32) : m_leafSize(leafSize) {}

    /// Needs no mesh. False for an empty grid, or one of more than kMaxTriangles / 2 cells.
    bool BuildGrid(const CSkAABB& bounds, std::int32_t columns, std::int32_t rows);
    void SetPacking(const SkGridPacking& packing) { m_packing = packing; }
    const Node& GetRoot() const { return m_root; }

    bool SetMesh(ISkMesh* mesh) override;
    bool BuildFromMesh(ISkMesh*, std::span<const std::int32_t> = {}) override { return false; }
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }

private:
    std::int32_t m_leafSize;
    ISkMesh* m_mesh = nullptr;
    SkGridPacking m_packing;
    std::vector<std::uint32_t> m_flags;
    Node m_root;
};

/// For any shape of up to 65,536 triangles.
class CSkCollisionStructure_kdTree : public ISkCollisionStructure {
public:
    SK_STREAMED_CLASS(CSkCollisionStructure_kdTree, ISkCollisionStructure);

    const CSkAABB& GetBounds() const { return m_tree.GetBounds(); }

    bool SetMesh(ISkMesh* mesh) override;
    bool BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches = {}) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    ISkMesh* m_mesh = nullptr;
    std::vector<std::uint32_t> m_flags;
    SkKdTree m_tree;
};
