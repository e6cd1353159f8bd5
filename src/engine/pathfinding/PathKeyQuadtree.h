#pragma once

#include "engine/math/AABB.h"

#include <cstdint>
#include <functional>
#include <vector>

/// Where one graph lies. Also a record of the key table.
struct SkPathKeyEntry {
    std::int32_t key = 0;
    CSkAABB box;
};
static_assert(sizeof(SkPathKeyEntry) == 28);

/// Finds graphs by where they lie, without loading them. An entry lies in the smallest cell that holds all of it.
class CSkPathKeyQuadtree {
public:
    using Meets = std::function<bool(const CSkAABB&)>;

    explicit CSkPathKeyQuadtree(const CSkAABB& bounds = {}, int depth = 0);

    /// False when the box does not lie wholly inside the bounds.
    bool Insert(const SkPathKeyEntry& entry);
    /// The first entry with that key.
    bool Remove(std::int32_t key);

    /// Appends the keys of the entries whose boxes a shape meets.
    void Enumerate(const Meets& meets, std::vector<std::int32_t>& keys) const;

private:
    static constexpr std::size_t kLeafSize = 25;
    static constexpr int kMaxDepth = 16;

    CSkAABB m_cell;
    int m_depth;
    std::vector<SkPathKeyEntry> m_entries;
    std::vector<CSkPathKeyQuadtree> m_children;
};
