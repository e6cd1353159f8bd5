#include "sample/paths/PathWriter.h"

#include "engine/core/ByteWriter.h"
#include "engine/files/Compression.h"
#include "engine/files/DataStore.h"
#include "engine/pathfinding/PathHierarchy.h"

#include <algorithm>

namespace sample {
namespace {

constexpr float kNodeHalfHeight = 10;
/// The steepest rise between the centres of two neighbouring cells that still links them, for each unit across: a
/// node reaches this far up and down, so that the boxes of cells on walkable ground overlap and are linked.
constexpr float kSteepestLinkedRise = 0.9f;

bool Put(CSkDataStore_Base& store, std::string_view table, std::int32_t key, ByteView bytes)
{
    CSkMemoryStream record(bytes);
    return store.Store(store.CreateTable(table, sizeof key), BytesOf(key), record);
}

bool PutPacked(CSkDataStore_Base& store, std::string_view table, std::int32_t key, ByteView bytes)
{
    return Put(store, table, key, SkCompression_Pack(SkCompression::Zlib, bytes).View());
}

} // namespace

std::vector<SkRef<ISkPathGraph_Base>> GridPathGraphs(const CSkAABB& area, float cellSize, int cellsPerGraph,
                                                     const WalkableHeight& heightAt)
{
    const float side = cellSize * static_cast<float>(cellsPerGraph);
    const CSkVector3 halfNode{cellSize / 2, std::max(kNodeHalfHeight, cellSize * kSteepestLinkedRise / 2),
                              cellSize / 2};
    std::vector<SkRef<ISkPathGraph_Base>> graphs;
    for (float z = area.min.z; z < area.max.z; z += side) {
        for (float x = area.min.x; x < area.max.x; x += side) {
            const auto graph = SkNew<CSkPathGraph_AStar>(
                CSkAABB{{x, area.min.y, z}, SkMath_Min({x + side, area.max.y, z + side}, area.max)});
            graph->SetGraphID(static_cast<std::int32_t>(graphs.size()));
            for (int cell = 0; cell < cellsPerGraph * cellsPerGraph; ++cell) {
                const float centerX = x + (static_cast<float>(cell % cellsPerGraph) + 0.5f) * cellSize;
                const float centerZ = z + (static_cast<float>(cell / cellsPerGraph) + 0.5f) * cellSize;
                if (const auto height = heightAt(centerX, centerZ))
                    graph->AddNode(CSkAABB::FromCenter({centerX, *height, centerZ}, halfNode), false);
            }
            graphs.push_back(graph);
        }
    }
    return graphs;
}

bool WritePathTables(CSkDataStore_Base& store, std::span<const SkRef<ISkPathGraph_Base>> graphs)
{
    constexpr std::int32_t kVersion = 1;
    const auto count = static_cast<std::int32_t>(graphs.size());
    ByteWriter entries;
    ByteWriter summaries;
    for (const auto& graph : graphs) {
        const std::int32_t key = graph->GetGraphID();
        entries.Write(key).Write<std::int32_t>(0);
        summaries.Write(SkPathNodeRecord{0, graph->GetBounds()});

        CSkMemoryStream stream;
        if (!graph->SerializeTo(stream) || !PutPacked(store, SkPathTables::kGraphs, key, stream.View()) ||
            !Put(store, SkPathTables::kGraphKeys, key, BytesOf(SkPathKeyEntry{key, graph->GetBounds()})))
            return false;
    }

    ByteWriter header;
    header.Write(kVersion).Write(count).Bytes(entries.View()).Write(count).Bytes(summaries.View());
    return PutPacked(store, SkPathTables::kHeader, 0, header.View());
}

} // namespace sample
