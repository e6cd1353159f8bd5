#pragma once

#include "engine/collision/TriangleSource.h"

class CSkCollisionQuery;
class SkChunkReader;
class SkChunkWriter;
class SkTriangleSearch;

/// A k-d tree of triangle numbers. A triangle lies in every leaf whose cell it touches.
///
/// Node i has the children 2i + 1 and 2i + 2. A node is one word: its low two bits are the split axis and the whole
/// word is the split value as a float, or they are 3 and the rest is the number of a leaf.
class SkKdTree {
public:
    /// Whether a search remembers the triangles that it has examined, so that it reports none twice. `Reset` clears
    /// them as a query that uses them would, but examines every triangle that it reaches.
    enum class Marks { Ignored, Used, Reset };

    SkKdTree() = default;
    /// Splits by surface area, until a leaf has at most 100 triangles or the tree is 12 levels deep.
    SkKdTree(const SkTriangleSource& triangles, std::vector<std::uint32_t> numbers);

    const CSkAABB& GetBounds() const { return m_bounds; }
    std::span<const std::uint32_t> Nodes() const { return m_nodes; }
    std::size_t LeafCount() const { return m_leafStarts.size() - 1; }

    /// Answers a query of any type about triangles 0 to `triangleCount` - 1.
    void Answer(const CSkCollisionQuery& query, SkTriangleSearch& search, std::size_t triangleCount, Marks marks);

    // A stream holds the bounds, the counts and the nodes with their leaves apart, with the owner's fields between.

    struct Counts {
        std::int32_t nodes = 0;
        std::int32_t leaves = 0;
    };
    Counts GetCounts() const;

    /// `Number` is the stored type of a triangle number.
    template <class Number>
    static SkKdTree Read(SkChunkReader& in, const CSkAABB& bounds, Counts counts);
    template <class Number>
    void Write(SkChunkWriter& out) const;

    /// With 16-bit triangle numbers.
    std::int64_t GetMemoryFootprint() const;

private:
    class Builder;
    class Walk;

    std::span<const std::uint32_t> Leaf(std::size_t leaf) const;
    void AddLeaf(std::span<const std::uint32_t> numbers);

    CSkAABB m_bounds;
    std::vector<std::uint32_t> m_nodes;
    std::vector<std::uint32_t> m_numbers; ///< Those of all leaves, one leaf after another.
    std::vector<std::uint32_t> m_leafStarts{0};
    std::vector<bool> m_marks;
};
