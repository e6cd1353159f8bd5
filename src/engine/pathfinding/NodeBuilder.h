#pragma once

#include "engine/math/AABB.h"
#include "engine/pathfinding/PathRover.h"

#include <vector>

class ISkPathGraph_Base;

struct SkPathBuildTriangle {
    CSkVector3 Centroid() const { return (corners[0] + corners[1] + corners[2]) / 3.0f; }

    std::array<CSkVector3, 3> corners;
    bool walkable = true;
};

/// A place in one cell of the grid where a walker fits. A cell has one for each floor.
struct SkPathSample {
    CSkVector3 position;
    int row = 0;    ///< Along x.
    int column = 0; ///< Along z.
    bool used = false;
};

/// Turns collision geometry into the nodes of one path graph. Set the public fields, then call the steps in the order
/// in which they stand here. Main thread only.
class CSkPathEngine_NodeBuilder : public ISkObject {
public:
    SK_CLASS(CSkPathEngine_NodeBuilder, ISkObject);
    SK_CLASS_GUID(0x06347A1B, 0xB2114C5D, 0xAEE82E9E, 0xE8D78E2B);

    CSkAABB bounds;
    float cellSize = 1.0f;
    float stepHeight = 4.0f; ///< Places that differ by less are on the same floor.
    std::uint32_t exclusionMask = kSkPathExclusionMask;

    void AllocateGrid(int rows, int columns);
    /// An entity, a collision object or a collision structure.
    void AddCollisionObject(ISkObject& object);
    /// A triangle is walkable when 1 - dot(up, its normal) is below the threshold.
    void ClassifyWalkable(const CSkVector3& up, float threshold);
    /// Until no walkable triangle has an edge longer than a cell.
    void SubdivideTriangles();
    void PlaceSamples();
    /// Grows rectangles of cells from samples in a random order. Links are left to the graph.
    void BuildNodes(ISkPathGraph_Base& graph);

    /// In front of its cell's other samples. False when the cell lies outside the grid.
    bool AddSample(const SkPathSample& sample);
    /// Throws CSkArgumentOutOfRangeException when there is none.
    const SkPathSample& GetSample(int row, int column, std::size_t index) const;

    /// Moves the point onto a surface within 10 above it, or else within 10 below.
    bool SnapToSurface(CSkVector3& point) const;
    /// Whether there is room for a walker above the point.
    bool TestClearance(const CSkVector3& point) const;

private:
    struct Rectangle;

    bool IsInGrid(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_columns; }
    SkPathSample* FindUnusedSample(int row, int column, float height);
    bool IsFree(const Rectangle& cells, float height);
    Rectangle Grow(const SkPathSample& seed);
    void QueryAll(CSkCollisionQuery& query) const;

    std::vector<SkPathBuildTriangle> m_triangles;
    std::vector<SkRef<ISkObject>> m_objects;
    int m_rows = 0;
    int m_columns = 0;
    std::vector<std::vector<SkPathSample>> m_cells;
};
