#include "engine/world/terrain/TerrainIndexWriter.h"

#include <array>

namespace {

// The corners of a pair of cells: 0, 1, 2 along one row and 3, 4, 5 along the next.
constexpr std::uint8_t kEvenRow[] = {0, 3, 4, 0, 4, 1, 1, 4, 2, 2, 4, 5};
constexpr std::uint8_t kOddRow[] = {0, 3, 1, 1, 3, 4, 1, 5, 2, 1, 4, 5};

// 0, 1, 2 along an edge, 3, 4, 5 one step inwards and 6, 7, 8 the skirt under 0, 1, 2.
constexpr std::uint8_t kSkirt[] = {0, 7, 6, 0, 1, 7, 1, 2, 7, 2, 8, 7};
constexpr std::uint8_t kStitchedSkirt[] = {0, 8, 6, 2, 8, 0};
constexpr std::uint8_t kRingFirst[] = {0, 4, 1, 1, 4, 2, 2, 4, 5};
constexpr std::uint8_t kRingLast[] = {0, 3, 4, 0, 4, 1, 1, 4, 2};
constexpr std::uint8_t kRingMiddle[] = {0, 3, 4, 0, 4, 1, 1, 4, 2, 2, 4, 5};
constexpr std::uint8_t kStitchedFirst[] = {0, 4, 2, 2, 4, 5};
constexpr std::uint8_t kStitchedLast[] = {0, 3, 4, 0, 4, 2};
constexpr std::uint8_t kStitchedMiddle[] = {0, 3, 4, 0, 4, 2, 2, 4, 5};

} // namespace

namespace {

// In the order of the stitching bits; the skirt rows are those of the vertex layout.
constexpr std::array<std::int32_t, 4> kSkirtRows = {0, 3, 1, 2};

} // namespace

SkTerrainIndexWriter::SkTerrainIndexWriter(std::span<std::uint16_t> indices, std::int32_t dimension,
                                           std::span<const std::uint8_t> alpha)
    : m_indices(indices), m_dimension(dimension), m_alpha(alpha)
{}

std::uint32_t SkTerrainIndexWriter::GridVertex(std::int32_t x, std::int32_t z) const
{
    return static_cast<std::uint32_t>(z * (m_dimension + 1) + x);
}

std::uint32_t SkTerrainIndexWriter::SkirtVertex(std::int32_t row, std::int32_t along) const
{
    const std::int32_t side = m_dimension + 1;
    return static_cast<std::uint32_t>(side * side + row * side + along);
}

bool SkTerrainIndexWriter::IsVisible(std::uint32_t vertex) const
{
    return m_alpha.empty() || (vertex < m_alpha.size() && m_alpha[vertex] != 0);
}

bool SkTerrainIndexWriter::AnyVisible(std::span<const std::uint32_t> vertices) const
{
    for (const std::uint32_t vertex : vertices) {
        if (IsVisible(vertex))
            return true;
    }
    return false;
}

void SkTerrainIndexWriter::Emit(const std::uint32_t (&vertices)[9], std::span<const std::uint8_t> triangles)
{
    for (const std::uint8_t corner : triangles) {
        if (m_count >= m_indices.size())
            return;
        m_indices[m_count++] = static_cast<std::uint16_t>(vertices[corner]);
    }
}

void SkTerrainIndexWriter::EmitZeros(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count && m_count < m_indices.size(); ++i)
        m_indices[m_count++] = 0;
}

void SkTerrainIndexWriter::Grid(std::int32_t first, std::int32_t cells, std::int32_t step, bool holeTest)
{
    for (std::int32_t row = 0; row < cells; ++row) {
        for (std::int32_t column = 0; column + 2 <= cells; column += 2) {
            std::uint32_t v[9] = {};
            for (std::int32_t i = 0; i < 3; ++i) {
                const std::int32_t x = first + (column + i) * step;
                v[i] = GridVertex(x, first + row * step);
                v[3 + i] = GridVertex(x, first + (row + 1) * step);
            }
            const std::span<const std::uint8_t> pattern = row % 2 == 0 ? kEvenRow : kOddRow;
            const std::uint32_t leftCell[] = {v[0], v[1], v[3], v[4]};
            const std::uint32_t rightCell[] = {v[1], v[2], v[4], v[5]};
            if (holeTest && !AnyVisible(leftCell))
                EmitZeros(6);
            else
                Emit(v, pattern.first(6));
            if (holeTest && !AnyVisible(rightCell))
                EmitZeros(6);
            else
                Emit(v, pattern.last(6));
        }
    }
}

void SkTerrainIndexWriter::Skirts(std::int32_t step, bool holeTest)
{
    const std::int32_t d = m_dimension;
    for (std::int32_t side = 0; side < 4; ++side) {
        const bool alongX = side == 0 || side == 2;
        const bool decreasing = side >= 2;
        const bool far = side == 1 || side == 2;
        for (std::int32_t j = 0; j + 2 * step <= d; j += 2 * step) {
            std::uint32_t v[9] = {};
            for (std::int32_t i = 0; i < 3; ++i) {
                const std::int32_t along = decreasing ? d - j - i * step : j + i * step;
                const std::int32_t across = far ? d : 0;
                const std::int32_t inward = far ? d - step : step;
                v[i] = alongX ? GridVertex(along, across) : GridVertex(across, along);
                v[3 + i] = alongX ? GridVertex(along, inward) : GridVertex(inward, along);
                v[6 + i] = SkirtVertex(kSkirtRows[static_cast<std::size_t>(side)], along);
            }
            if (!holeTest || AnyVisible(std::span(v).first(6)))
                Emit(v, kSkirt);
        }
    }
}

void SkTerrainIndexWriter::BorderRing(std::int32_t cells, std::int32_t step, std::uint32_t stitchMask)
{
    const std::int32_t d = m_dimension;
    for (std::int32_t side = 0; side < 4; ++side) {
        const bool alongX = side == 0 || side == 2;
        const bool decreasing = side >= 2;
        const bool far = side == 1 || side == 2;
        const bool stitched = (stitchMask & (1u << side)) != 0;
        for (std::int32_t pair = 0; pair + 2 <= cells; pair += 2) {
            std::uint32_t v[9] = {};
            for (std::int32_t i = 0; i < 3; ++i) {
                const std::int32_t offset = (pair + i) * step;
                const std::int32_t along = decreasing ? d - offset : offset;
                const std::int32_t across = far ? d : 0;
                const std::int32_t inward = far ? d - step : step;
                v[i] = alongX ? GridVertex(along, across) : GridVertex(across, along);
                v[3 + i] = alongX ? GridVertex(along, inward) : GridVertex(inward, along);
                v[6 + i] = SkirtVertex(kSkirtRows[static_cast<std::size_t>(side)], along);
            }
            const bool isFirst = pair == 0;
            const bool isLast = pair + 2 >= cells;
            std::span<const std::uint8_t> surface;
            if (stitched)
                surface = isFirst  ? std::span<const std::uint8_t>(kStitchedFirst)
                          : isLast ? std::span<const std::uint8_t>(kStitchedLast)
                                   : std::span<const std::uint8_t>(kStitchedMiddle);
            else
                surface = isFirst  ? std::span<const std::uint8_t>(kRingFirst)
                          : isLast ? std::span<const std::uint8_t>(kRingLast)
                                   : std::span<const std::uint8_t>(kRingMiddle);
            bool visible = m_alpha.empty();
            for (const std::uint8_t corner : surface)
                visible = visible || IsVisible(v[corner]);
            if (!visible)
                continue;
            Emit(v, surface);
            Emit(v, stitched ? std::span<const std::uint8_t>(kStitchedSkirt) : std::span<const std::uint8_t>(kSkirt));
        }
    }
}
