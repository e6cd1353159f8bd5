#pragma once

#include "engine/pathfinding/PathGraph.h"

class CSkDataStore_Base;

namespace sample {

/// The ground's height at x and z, or nothing where one cannot walk.
using WalkableHeight = std::function<std::optional<float>(float x, float z)>;

/// Covers an area with square graphs of `cellsPerGraph` x `cellsPerGraph` cells, and each walkable cell with a node.
std::vector<SkRef<ISkPathGraph_Base>> GridPathGraphs(const CSkAABB& area, float cellSize, int cellsPerGraph,
                                                     const WalkableHeight& heightAt);

/// The three path tables of a world's store, with each graph under its ID.
bool WritePathTables(CSkDataStore_Base& store, std::span<const SkRef<ISkPathGraph_Base>> graphs);

} // namespace sample
