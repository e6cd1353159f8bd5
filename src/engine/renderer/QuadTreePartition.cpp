#include "engine/renderer/QuadTreePartition.h"

#include "engine/math/Intersect.h"

namespace {

constexpr int kQuadrants = 4;

} // namespace

CSkPartition_QuadTree::Node::Node(const CSkAABB& box, int depth) : m_box(box)
{
    const CSkVector3 size = box.Size();
    if (depth < kMaxDepth && (size.x >= kSplitSize || size.z >= kSplitSize))
        Subdivide(depth);
}

void CSkPartition_QuadTree::Node::Subdivide(int depth)
{
    m_children.reserve(kQuadrants);
    for (int quadrant = 0; quadrant < kQuadrants; ++quadrant)
        m_children.emplace_back(m_box.GetQuadrant(quadrant), depth + 1);
}

void CSkPartition_QuadTree::Node::Insert(ISkObject& object, const CSkSphere& sphere)
{
    if (m_children.empty())
        m_objects.push_back(&object);
    for (Node& child : m_children) {
        if (SkIntersect_SphereAABB(sphere, child.m_box))
            child.Insert(object, sphere);
    }
}

void CSkPartition_QuadTree::Node::Clear()
{
    m_objects.clear();
    for (Node& child : m_children)
        child.Clear();
}

void CSkPartition_QuadTree::Node::Recentre(const CSkVector3& center)
{
    const CSkVector3 shift = center - m_box.Center();
    m_box = {m_box.min + shift, m_box.max + shift};
    for (int quadrant = 0; Node & child : m_children)
        child.Recentre(m_box.GetQuadrant(quadrant++).Center());
}

template <class Touches>
void CSkPartition_QuadTree::Query(const Touches& touches, Objects& found)
{
    if (!m_root)
        return;
    m_reported.ClearAndRecycle();
    Visit(*m_root, touches, found);
}

template <class Touches>
void CSkPartition_QuadTree::Visit(const Node& node, const Touches& touches, Objects& found)
{
    if (!touches(node.GetBox()))
        return;
    for (ISkObject* object : node.GetObjects()) {
        if (m_reported.Add(object))
            found.push_back(object);
    }
    for (const Node& child : node.GetChildren())
        Visit(child, touches, found);
}

void CSkPartition_QuadTree::QueryOBB(const CSkOBB& box, Objects& found)
{
    Query([&](const CSkAABB& cell) { return SkIntersect_OBBAABB(box, cell); }, found);
}

void CSkPartition_QuadTree::QuerySphere(const CSkSphere& sphere, Objects& found)
{
    Query([&](const CSkAABB& cell) { return SkIntersect_SphereAABB(sphere, cell); }, found);
}

void CSkPartition_QuadTree::QueryRay(const CSkRay3& ray, Objects& found)
{
    Query([&](const CSkAABB& cell) { return SkIntersect_RayAABB(ray, cell); }, found);
}

void CSkPartition_QuadTree::QuerySegment(const CSkSegment3& segment, Objects& found)
{
    Query([&](const CSkAABB& cell) { return SkIntersect_SegmentAABB(segment, cell); }, found);
}
