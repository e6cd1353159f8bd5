#pragma once

#include "engine/collision/QuadtreeNode.h"
#include "engine/core/Object.h"

/// Triangles grouped by where they lie. The tree is not stored: reading inserts them again. It answers no queries.
class CSkPolySoup_Quadtree : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkPolySoup_Quadtree, ISkObject);
    using Node = SkQuadtreeNode<std::int32_t>;

    const Node& GetRoot() const { return m_root; }

    /// It cannot be cloned: always null.
    SkRef<ISkObject> Clone(ISkObject* = nullptr) override { return nullptr; }
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    std::array<CSkVector3, 3> Polygon(std::int32_t number) const;
    void InsertPolygon(Node& node, std::int32_t number, int depth);
    void AddToLeaf(Node& leaf, std::int32_t number) const;
    void SplitNode(Node& node, int depth);

    std::int32_t m_leafSize = 50;
    std::vector<CSkVector3> m_vertices;
    std::vector<std::int32_t> m_indices;
    Node m_root;
};
