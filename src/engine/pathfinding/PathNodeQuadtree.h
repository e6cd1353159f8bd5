#pragma once

#include "engine/math/Sphere.h"
#include "engine/pathfinding/PathNode.h"

/// The node that a segment enters first, and where: 0 at its origin, 1 at its end.
struct SkPathNodePick {
    SkPathNode* node = nullptr;
    float parameter = 0.0f;
};

/// Finds a graph's nodes by where they are. Each lies in the one cell that holds its centre. It does not own them.
class CSkPathNodeQuadtree {
public:
    explicit CSkPathNodeQuadtree(const CSkAABB& bounds) : m_cell(SkPath_Column(bounds)), m_content(m_cell) {}

    /// False when the node's centre lies outside the bounds.
    bool Insert(SkPathNode& node);
    bool Remove(const SkPathNode& node);

    SkPathNode* FindContaining(const CSkVector3& point) const;
    /// By its centre, among the nodes that touch the cube `point` +- `radius`.
    SkPathNode* FindNearest(const CSkVector3& point, float radius) const;
    std::optional<SkPathNodePick> PickBySegment(const CSkSegment3& segment) const;

    // These append.
    void EnumerateOverlappingBox(const CSkAABB& box, SkPathNodeList& nodes) const;
    void EnumerateOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes) const;
    void EnumerateInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const;
    void EnumerateCentresInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const;

private:
    static constexpr std::size_t kLeafSize = 50;

    void Split();

    /// Calls `visit` with every node whose box `meets` accepts.
    template <class Meets, class Visit>
    void ForEach(const Meets& meets, const Visit& visit) const;

    CSkAABB m_cell;
    CSkAABB m_content; ///< The cell and all of its nodes' boxes.
    SkPathNodeList m_nodes;
    std::vector<CSkPathNodeQuadtree> m_children; ///< Quadrants 3, 2, 1, 0.
};
