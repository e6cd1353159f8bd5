#pragma once

#include "engine/math/AABB.h"

#include <cstdint>
#include <span>
#include <vector>

class ISkMesh;

using SkTriangle = std::array<CSkVector3, 3>;

/// How the packed vertices of a terrain grid become positions.
struct SkGridPacking {
    float cellSize = 0.0f;
    float heightOffset = 0.0f;
    float heightScale = 0.0f;
};

/// Numbered triangles over borrowed arrays, which need not agree with each other: what is not there is not found.
class SkTriangleSource {
public:
    /// Column, row, and the high and low part of the height.
    using PackedVertex = std::array<std::uint16_t, 4>;

    /// Three vertices for each triangle.
    explicit SkTriangleSource(std::span<const CSkVector3> vertices) : m_vertices(vertices) {}
    SkTriangleSource(std::span<const CSkVector3> vertices, std::span<const std::uint16_t> indices)
        : m_vertices(vertices), m_indices(indices), m_indexed(true)
    {}
    /// Empty for null.
    explicit SkTriangleSource(const ISkMesh* mesh);
    SkTriangleSource(const ISkMesh* mesh, const SkGridPacking& packing);

    std::span<const CSkVector3> Vertices() const { return m_vertices; }

    bool Fetch(std::size_t number, SkTriangle& triangle) const
    {
        if (number >= (m_indexed ? m_indices.size() : m_vertices.size()) / 3)
            return false;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::size_t index = m_indexed ? m_indices[3 * number + corner] : 3 * number + corner;
            if (index < m_vertices.size())
                triangle[corner] = m_vertices[index];
            else if (index < m_packed.size())
                triangle[corner] = Unpack(m_packed[index]);
            else
                return false;
        }
        return true;
    }

    /// The default box when none of them is there.
    CSkAABB BoundsOf(std::span<const std::uint32_t> numbers) const;

private:
    CSkVector3 Unpack(const PackedVertex& vertex) const
    {
        // The high part counts 255 steps, not 256.
        const auto steps = static_cast<float>(vertex[2] * 255 + vertex[3]);
        return {m_packing.cellSize * vertex[0], m_packing.heightOffset + m_packing.heightScale * steps,
                m_packing.cellSize * vertex[1]};
    }

    std::span<const CSkVector3> m_vertices;
    std::span<const PackedVertex> m_packed;
    std::span<const std::uint16_t> m_indices;
    SkGridPacking m_packing;
    bool m_indexed = false;
};

/// The triangle numbers of those batches, up to the first that the mesh lacks; of the whole mesh when none is listed.
std::vector<std::uint32_t> SkCollision_ListTriangles(const ISkMesh& mesh, std::span<const std::int32_t> batches);

/// The same for the structures whose numbers have 16 bits. Nothing when the mesh is not a triangle list, has no
/// vertices, or has triangles that they cannot number.
std::optional<std::vector<std::uint32_t>> SkCollision_ListIndexableTriangles(const ISkMesh* mesh,
                                                                             std::span<const std::int32_t> batches);

/// Zeroed flag words, enough to be indexed by any of those numbers.
std::vector<std::uint32_t> SkCollision_FlagsFor(std::span<const std::uint32_t> numbers);
