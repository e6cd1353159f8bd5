#pragma once

#include "engine/math/AABB.h"

#include <cstdint>
#include <vector>

/// A node of a tree that splits the ground plane. Only leaves hold triangle numbers.
template <class Number>
struct SkQuadtreeNode {
    /// No split separates triangles with the same centroid, so from this depth on a leaf just grows.
    static constexpr int kMaxDepth = 16;

    bool IsLeaf() const { return children.empty(); }

    /// Gives the node four empty children, one for each quadrant of its box, and answers what it held.
    std::vector<Number> Split()
    {
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            children.push_back({bounds.GetQuadrant(quadrant), {}, {}});
        return std::move(triangles);
    }

    CSkAABB bounds;
    std::vector<Number> triangles;
    std::vector<SkQuadtreeNode> children;
};
