#include "engine/world/ChunkTree.h"

#include "engine/math/Intersect.h"
#include "engine/world/GridKey.h"

namespace {

// What the tree counts for itself, for each node, and for each entry slot of a leaf.
constexpr std::int64_t kTreeFootprint = 8;
constexpr std::int64_t kNodeFootprint = 36;
constexpr std::int64_t kEntryFootprint = 32;

} // namespace

CSkWorld_ChunkTree::CSkWorld_ChunkTree() = default;
CSkWorld_ChunkTree::~CSkWorld_ChunkTree() = default;

bool CSkWorld_ChunkTree::Initialize(const CSkAABB& box, std::int32_t leafCapacity)
{
    m_root = std::make_unique<Node>();
    m_root->box = box;
    m_leafCapacity = std::max(leafCapacity, 1);
    return true;
}

bool CSkWorld_ChunkTree::InsertChunk(std::int32_t x, std::int32_t z, const CSkAABB& box)
{
    return m_root && Insert(*m_root, {x, z, box});
}

bool CSkWorld_ChunkTree::Insert(Node& node, const Entry& entry)
{
    if (!node.box.ContainsPoint(entry.box.Center()))
        return false;
    if (!node.IsLeaf()) {
        // A centre on a split line goes to the first quadrant that holds it.
        for (const std::unique_ptr<Node>& child : node.children) {
            if (Insert(*child, entry))
                return true;
        }
        return false;
    }
    if (node.entries.capacity() == 0)
        node.entries.reserve(static_cast<std::size_t>(m_leafCapacity));
    if (std::ssize(node.entries) >= m_leafCapacity)
        return Split(node) && Insert(node, entry);
    node.entries.push_back(entry);
    return true;
}

bool CSkWorld_ChunkTree::Split(Node& node)
{
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        node.children[quadrant] = std::make_unique<Node>();
        node.children[quadrant]->box = node.box.GetQuadrant(quadrant);
    }
    std::vector<Entry> entries = std::move(node.entries);
    node.entries = {};
    for (const Entry& entry : entries) {
        if (!Insert(node, entry))
            return false;
    }
    return true;
}

template <class Touches>
void CSkWorld_ChunkTree::Enumerate(const Node& node, const Touches& touches, Keys& keys, Boxes* boxes) const
{
    if (!touches(node.box))
        return;
    if (!node.IsLeaf()) {
        for (const std::unique_ptr<Node>& child : node.children)
            Enumerate(*child, touches, keys, boxes);
        return;
    }
    for (const Entry& entry : node.entries) {
        if (!touches(entry.box))
            continue;
        keys.push_back(SkGrid_MakeKey(entry.x, entry.z));
        if (boxes)
            boxes->push_back(entry.box);
    }
}

template <class Touches>
void CSkWorld_ChunkTree::Enumerate(const Touches& touches, Keys& keys, Boxes* boxes) const
{
    if (m_root)
        Enumerate(*m_root, touches, keys, boxes);
}

void CSkWorld_ChunkTree::EnumerateInAABB(const CSkAABB& box, Keys& keys, Boxes* boxes) const
{
    Enumerate([&](const CSkAABB& other) { return SkIntersect_AABBAABB(box, other); }, keys, boxes);
}

void CSkWorld_ChunkTree::EnumerateInOBB(const CSkOBB& box, Keys& keys, Boxes* boxes) const
{
    Enumerate([&](const CSkAABB& other) { return SkIntersect_OBBAABB(box, other); }, keys, boxes);
}

void CSkWorld_ChunkTree::EnumerateInSphere(const CSkSphere& sphere, Keys& keys, Boxes* boxes) const
{
    Enumerate([&](const CSkAABB& other) { return SkIntersect_SphereAABB(sphere, other); }, keys, boxes);
}

void CSkWorld_ChunkTree::EnumerateOnRay(const CSkRay3& ray, Keys& keys, Boxes* boxes) const
{
    Enumerate([&](const CSkAABB& other) { return SkIntersect_RayAABB(ray, other); }, keys, boxes);
}

void CSkWorld_ChunkTree::EnumerateOnSegment(const CSkSegment3& segment, Keys& keys, Boxes* boxes) const
{
    Enumerate([&](const CSkAABB& other) { return SkIntersect_SegmentAABB(segment, other); }, keys, boxes);
}

std::int64_t CSkWorld_ChunkTree::FootprintOf(const Node& node)
{
    std::int64_t bytes = kNodeFootprint + kEntryFootprint * static_cast<std::int64_t>(node.entries.capacity());
    if (!node.IsLeaf()) {
        for (const std::unique_ptr<Node>& child : node.children)
            bytes += FootprintOf(*child);
    }
    return bytes;
}

std::int64_t CSkWorld_ChunkTree::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t base = Super::GetMemoryFootprint(visited);
    if (base == kAlreadyCounted)
        return base;
    return base + kTreeFootprint + (m_root ? FootprintOf(*m_root) : 0);
}
