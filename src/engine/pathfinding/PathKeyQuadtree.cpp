#include "engine/pathfinding/PathKeyQuadtree.h"

#include "engine/pathfinding/PathNode.h"

#include <algorithm>

CSkPathKeyQuadtree::CSkPathKeyQuadtree(const CSkAABB& bounds, int depth) : m_cell(SkPath_Column(bounds)), m_depth(depth)
{}

bool CSkPathKeyQuadtree::Insert(const SkPathKeyEntry& entry)
{
    if (!entry.box.IsInside(m_cell))
        return false;
    if (std::ranges::any_of(m_children, [&](CSkPathKeyQuadtree& child) { return child.Insert(entry); }))
        return true;

    m_entries.push_back(entry);
    if (m_children.empty() && m_entries.size() > kLeafSize && m_depth < kMaxDepth) {
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            m_children.emplace_back(m_cell.GetQuadrant(quadrant), m_depth + 1);
        for (const SkPathKeyEntry& held : std::vector(std::move(m_entries)))
            Insert(held);
    }
    return true;
}

bool CSkPathKeyQuadtree::Remove(std::int32_t key)
{
    const auto entry = std::ranges::find(m_entries, key, &SkPathKeyEntry::key);
    if (entry == m_entries.end())
        return std::ranges::any_of(m_children, [&](CSkPathKeyQuadtree& child) { return child.Remove(key); });
    m_entries.erase(entry);
    return true;
}

void CSkPathKeyQuadtree::Enumerate(const Meets& meets, std::vector<std::int32_t>& keys) const
{
    if (!meets(m_cell))
        return;
    for (const SkPathKeyEntry& entry : m_entries) {
        if (meets(entry.box))
            keys.push_back(entry.key);
    }
    for (const CSkPathKeyQuadtree& child : m_children)
        child.Enumerate(meets, keys);
}
