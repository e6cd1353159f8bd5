#pragma once

#include <cstdint>
#include <span>

/// Fills the index array of a square grid of (d + 1) x (d + 1) vertices, row after row along z, that is followed by
/// four skirts of d + 1 vertices: under the row z = 0, under the row z = d, under the column x = 0 and under the column
/// x = d. Cells are taken in pairs, and the diagonals alternate by row so that they form diamonds. Any thread.
///
/// Nothing is written past the end of the array, and pairs that would leave the grid are left out.
class SkTerrainIndexWriter {
public:
    /// `alpha`, one for each vertex, holds 0 where the ground has a hole; empty for none.
    SkTerrainIndexWriter(std::span<std::uint16_t> indices, std::int32_t dimension,
                         std::span<const std::uint8_t> alpha = {});

    /// Indices written so far.
    std::uint32_t GetCount() const { return m_count; }

    /// `cells` x `cells` cells of `step` grid cells each, from the grid point (first, first). With the hole test a cell
    /// without any visible corner becomes six zero indices.
    void Grid(std::int32_t first, std::int32_t cells, std::int32_t step, bool holeTest);
    /// The walls under the four edges, at `step`. With the hole test a pair is left out when it has no visible vertex.
    void Skirts(std::int32_t step, bool holeTest);
    /// The ring of cells round the interior of a level, with its skirt. On the sides whose bit is in `stitchMask` every
    /// second edge vertex is passed over, to meet a neighbour of half the detail.
    void BorderRing(std::int32_t cells, std::int32_t step, std::uint32_t stitchMask);

private:
    std::uint32_t GridVertex(std::int32_t x, std::int32_t z) const;
    std::uint32_t SkirtVertex(std::int32_t row, std::int32_t along) const;
    bool IsVisible(std::uint32_t vertex) const;
    bool AnyVisible(std::span<const std::uint32_t> vertices) const;
    void Emit(const std::uint32_t (&vertices)[9], std::span<const std::uint8_t> triangles);
    void EmitZeros(std::uint32_t count);

    std::span<std::uint16_t> m_indices;
    std::int32_t m_dimension;
    std::span<const std::uint8_t> m_alpha;
    std::uint32_t m_count = 0;
};
