#include "engine/pathfinding/PathNodeQuadtree.h"

#include "engine/math/Intersect.h"

#include <algorithm>

template <class Meets, class Visit>
void CSkPathNodeQuadtree::ForEach(const Meets& meets, const Visit& visit) const
{
    if (!meets(m_content))
        return;
    for (const CSkPathNodeQuadtree& child : m_children)
        child.ForEach(meets, visit);
    for (SkPathNode* const node : m_nodes) {
        if (meets(node->box))
            visit(node);
    }
}

bool CSkPathNodeQuadtree::Insert(SkPathNode& node)
{
    if (!m_cell.ContainsPoint(node.box.Center()))
        return false;

    m_content.Merge(node.box);
    if (!m_children.empty())
        return std::ranges::any_of(m_children, [&](CSkPathNodeQuadtree& child) { return child.Insert(node); });
    m_nodes.push_back(&node);
    if (m_nodes.size() > kLeafSize)
        Split();
    return true;
}

void CSkPathNodeQuadtree::Split()
{
    const auto quadrantOf = [&](const SkPathNode* node) {
        int quadrant = 3;
        while (quadrant > 0 && !m_cell.GetQuadrant(quadrant).ContainsPoint(node->box.Center()))
            --quadrant;
        return quadrant;
    };
    const int first = quadrantOf(m_nodes.front());
    if (std::ranges::all_of(m_nodes, [&](const SkPathNode* node) { return quadrantOf(node) == first; }))
        return;

    for (int quadrant = 3; quadrant >= 0; --quadrant)
        m_children.emplace_back(m_cell.GetQuadrant(quadrant));
    for (SkPathNode* const node : SkPathNodeList(std::move(m_nodes)))
        Insert(*node);
}

bool CSkPathNodeQuadtree::Remove(const SkPathNode& node)
{
    return std::erase(m_nodes, &node) != 0 ||
           std::ranges::any_of(m_children, [&](CSkPathNodeQuadtree& child) { return child.Remove(node); });
}

SkPathNode* CSkPathNodeQuadtree::FindContaining(const CSkVector3& point) const
{
    SkPathNode* found = nullptr;
    ForEach([&](const CSkAABB& box) { return !found && box.ContainsPoint(point); },
            [&](SkPathNode* node) { found = node; });
    return found;
}

SkPathNode* CSkPathNodeQuadtree::FindNearest(const CSkVector3& point, float radius) const
{
    SkPathNodeList nodes;
    EnumerateOverlappingBox(SkPath_Expanded({point, point}, radius), nodes);
    const auto distance = [&](const SkPathNode* node) { return (node->box.Center() - point).SquaredMagnitude(); };
    return nodes.empty() ? nullptr : std::ranges::min(nodes, {}, distance);
}

std::optional<SkPathNodePick> CSkPathNodeQuadtree::PickBySegment(const CSkSegment3& segment) const
{
    std::optional<SkPathNodePick> best;
    ForEach([&](const CSkAABB& box) { return SkIntersect_SegmentAABB(segment, box); },
            [&](SkPathNode* node) {
                const auto entry = SkIntersect_SegmentAABBPoint(segment, node->box);
                if (entry && (!best || entry->t < best->parameter))
                    best = {node, entry->t};
            });
    return best;
}

void CSkPathNodeQuadtree::EnumerateOverlappingBox(const CSkAABB& box, SkPathNodeList& nodes) const
{
    ForEach([&](const CSkAABB& other) { return SkIntersect_AABBAABB(box, other); },
            [&](SkPathNode* node) { nodes.push_back(node); });
}

void CSkPathNodeQuadtree::EnumerateOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes) const
{
    ForEach([&](const CSkAABB& box) { return SkIntersect_SegmentAABB(segment, box); },
            [&](SkPathNode* node) { nodes.push_back(node); });
}

void CSkPathNodeQuadtree::EnumerateInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const
{
    ForEach([&](const CSkAABB& box) { return SkIntersect_SphereAABB(sphere, box); },
            [&](SkPathNode* node) { nodes.push_back(node); });
}

void CSkPathNodeQuadtree::EnumerateCentresInSphere(const CSkSphere& sphere, SkPathNodeList& nodes) const
{
    ForEach([&](const CSkAABB& box) { return SkIntersect_SphereAABB(sphere, box); },
            [&](SkPathNode* node) {
                if (sphere.ContainsPoint(node->box.Center()))
                    nodes.push_back(node);
            });
}
