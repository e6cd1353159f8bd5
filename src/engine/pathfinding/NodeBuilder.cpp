#include "engine/pathfinding/NodeBuilder.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/core/Exception.h"
#include "engine/core/Numeric.h"
#include "engine/math/Intersect.h"
#include "engine/math/MersenneTwister.h"
#include "engine/pathfinding/PathGraph.h"

#include <algorithm>

namespace {

constexpr float kSnapDistance = 10.0f;
constexpr float kWalkerHalfHeight = 9.0f;
constexpr float kNodeHalfHeight = 10.0f;

/// No subdivision could make a triangle with a longer edge small, for want of precision.
constexpr float kLongestEdgeInCells = 1e6f;

} // namespace

/// Of cells, with both ends included.
struct CSkPathEngine_NodeBuilder::Rectangle {
    bool IsCompact() const
    {
        const int rows = lastRow - firstRow + 1;
        const int columns = lastColumn - firstColumn + 1;
        return rows <= 2 * columns && columns <= 2 * rows;
    }

    int firstRow, lastRow, firstColumn, lastColumn;
};

void CSkPathEngine_NodeBuilder::AllocateGrid(int rows, int columns)
{
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    m_cells.assign(static_cast<std::size_t>(m_rows) * m_columns, {});
}

bool CSkPathEngine_NodeBuilder::AddSample(const SkPathSample& sample)
{
    if (!IsInGrid(sample.row, sample.column))
        return false;
    std::vector<SkPathSample>& cell = m_cells[sample.row * m_columns + sample.column];
    cell.insert(cell.begin(), sample);
    return true;
}

const SkPathSample& CSkPathEngine_NodeBuilder::GetSample(int row, int column, std::size_t index) const
{
    if (!IsInGrid(row, column) || index >= m_cells[row * m_columns + column].size())
        throw CSkArgumentOutOfRangeException();
    return m_cells[row * m_columns + column][index];
}

void CSkPathEngine_NodeBuilder::AddCollisionObject(ISkObject& object)
{
    m_objects.emplace_back(&object);
    CSkCollisionQuery_OBB_TriEnum query(CSkOBB().SetFromAABB(bounds));
    query.excludeMask = exclusionMask;
    SkPath_QueryCollision(&object, query);
    for (std::size_t i = 0; i + 2 < query.vertices.size(); i += 3)
        m_triangles.push_back({{query.vertices[i], query.vertices[i + 1], query.vertices[i + 2]}});
}

void CSkPathEngine_NodeBuilder::ClassifyWalkable(const CSkVector3& up, float threshold)
{
    for (SkPathBuildTriangle& triangle : m_triangles) {
        const auto& [a, b, c] = triangle.corners;
        triangle.walkable = threshold > 1.0f - up.Dot(SkMath_CrossProduct(b - a, c - b).Normalized());
    }
}

void CSkPathEngine_NodeBuilder::SubdivideTriangles()
{
    for (std::size_t i = 0; i < m_triangles.size();) {
        const auto corners = m_triangles[i].corners;
        const auto length = [&](int edge) { return (corners[(edge + 1) % 3] - corners[edge]).Magnitude(); };
        const int longest = std::ranges::max({0, 1, 2}, {}, length);
        if (!m_triangles[i].walkable ||
            !(length(longest) > cellSize && length(longest) < kLongestEdgeInCells * cellSize)) {
            ++i;
            continue;
        }

        const CSkVector3 start = corners[longest];
        const CSkVector3 end = corners[(longest + 1) % 3];
        const CSkVector3 opposite = corners[(longest + 2) % 3];
        const CSkVector3 middle = (start + end) * 0.5f;
        m_triangles[i].corners = {start, middle, opposite};
        if (SkIntersect_TriangleAABB(middle, end, opposite, bounds))
            m_triangles.push_back({{middle, end, opposite}});
    }
}

void CSkPathEngine_NodeBuilder::QueryAll(CSkCollisionQuery& query) const
{
    query.excludeMask = exclusionMask;
    for (const SkRef<ISkObject>& object : m_objects)
        SkPath_QueryCollision(object.Get(), query);
}

bool CSkPathEngine_NodeBuilder::SnapToSurface(CSkVector3& point) const
{
    // One segment from above, not two that meet at the point: a surface right there could slip between them.
    CSkCollisionQuery_Segment_Nearest query(
        CSkSegment3{point + CSkVector3(0, kSnapDistance, 0), {0, -2 * kSnapDistance, 0}});
    query.cullBackFaces = false;
    QueryAll(query);
    if (query.hit)
        point = query.point;
    return query.hit;
}

bool CSkPathEngine_NodeBuilder::TestClearance(const CSkVector3& point) const
{
    CSkCollisionQuery_OBB_HitTest query;
    query.box.center = point + CSkVector3(0, stepHeight + kWalkerHalfHeight, 0);
    query.box.halfExtents = {cellSize / 2.0f, kWalkerHalfHeight, cellSize / 2.0f};
    QueryAll(query);
    return !query.hit;
}

SkPathSample* CSkPathEngine_NodeBuilder::FindUnusedSample(int row, int column, float height)
{
    if (!IsInGrid(row, column))
        return nullptr;
    for (SkPathSample& sample : m_cells[row * m_columns + column]) {
        if (!sample.used && std::abs(sample.position.y - height) < stepHeight)
            return &sample;
    }
    return nullptr;
}

void CSkPathEngine_NodeBuilder::PlaceSamples()
{
    for (const SkPathBuildTriangle& triangle : m_triangles) {
        const CSkVector3 centroid = triangle.Centroid();
        const int row = FloatToInt((centroid.x - bounds.min.x) / cellSize + 0.5f);
        const int column = FloatToInt((centroid.z - bounds.min.z) / cellSize + 0.5f);
        if (!triangle.walkable || !IsInGrid(row, column) || FindUnusedSample(row, column, centroid.y))
            continue;

        CSkVector3 position{bounds.min.x + (static_cast<float>(row) + 0.5f) * cellSize, centroid.y,
                            bounds.min.z + (static_cast<float>(column) + 0.5f) * cellSize};
        if (SnapToSurface(position) && !FindUnusedSample(row, column, position.y) && TestClearance(position))
            AddSample({position, row, column});
    }
}

bool CSkPathEngine_NodeBuilder::IsFree(const Rectangle& cells, float height)
{
    for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            if (!FindUnusedSample(row, column, height))
                return false;
        }
    }
    return true;
}

CSkPathEngine_NodeBuilder::Rectangle CSkPathEngine_NodeBuilder::Grow(const SkPathSample& seed)
{
    constexpr std::pair<int Rectangle::*, int> kMoves[] = {{&Rectangle::lastColumn, 1},
                                                           {&Rectangle::lastRow, 1},
                                                           {&Rectangle::firstColumn, -1},
                                                           {&Rectangle::firstRow, -1}};

    Rectangle cells{seed.row, seed.row, seed.column, seed.column};
    for (bool grew = true; std::exchange(grew, false);) {
        for (const auto& [side, step] : kMoves) {
            Rectangle moved = cells;
            moved.*side += step;
            if (moved.IsCompact() && IsFree(moved, seed.position.y)) {
                cells = moved;
                grew = true;
            }
        }
    }
    return cells;
}

void CSkPathEngine_NodeBuilder::BuildNodes(ISkPathGraph_Base& graph)
{
    std::vector<SkPathSample*> seeds;
    for (std::vector<SkPathSample>& cell : m_cells) {
        for (SkPathSample& sample : cell)
            seeds.emplace_back(&sample)->used = false;
    }
    for (SkPathSample*& seed : seeds)
        std::swap(seed, seeds[SkRandom_GetGlobalGenerator().GenerateUInt32() % seeds.size()]);

    for (const SkPathSample* const seed : seeds) {
        if (seed->used)
            continue;
        const Rectangle cells = Grow(*seed);
        const float height = seed->position.y;

        // A seed that could not grow stays free for a neighbour at a height between the two.
        const bool grew = cells.firstRow != cells.lastRow || cells.firstColumn != cells.lastColumn;
        for (int row = cells.firstRow; grew && row <= cells.lastRow; ++row) {
            for (int column = cells.firstColumn; column <= cells.lastColumn; ++column)
                FindUnusedSample(row, column, height)->used = true;
        }

        const auto corner = [&](int row, float y, int column) {
            return CSkVector3(bounds.min.x + static_cast<float>(row) * cellSize, y,
                              bounds.min.z + static_cast<float>(column) * cellSize);
        };
        graph.AddNode({corner(cells.firstRow, height - kNodeHalfHeight, cells.firstColumn),
                       corner(cells.lastRow + 1, height + kNodeHalfHeight, cells.lastColumn + 1)},
                      false);
    }
}
