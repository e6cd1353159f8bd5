#include "engine/world/terrain/Backdrop.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/ProxyMesh.h"
#include "engine/world/terrain/TerrainIndexWriter.h"
#include "engine/world/terrain/TerrainPacking.h"

#include <algorithm>
#include <cmath>
#include <limits>

SK_OBJECT_MODULE(CSkObjectModule_World_Backdrop, CSkWorld_Backdrop);

namespace {

constexpr std::int32_t kVersion = 1;
/// The packed columns and rows have eight bits, and every vertex, skirts too, needs a 16-bit index.
constexpr std::int32_t kMaxCells = 253;
constexpr std::int32_t kMaxLevels = 8;
constexpr float kSkirtDepth = 1.0f;
constexpr std::uint32_t kVertexFormat =
    SkVertexFlags::kPositions | SkVertexFlags::kBlendIndices | SkVertexFlags::kDiffuse;
constexpr std::int64_t kListSlotFootprint = 4;
constexpr std::int64_t kFieldsFootprint = 52;
constexpr std::int64_t kExtentFootprint = 28;

std::uint32_t IndexCount(std::int32_t cells, std::int32_t levelCount)
{
    std::uint32_t count = 0;
    for (std::int32_t level = 0, e = cells; level < levelCount; ++level, e /= 2)
        count += static_cast<std::uint32_t>(e * (e + 4) * 6);
    return count;
}

} // namespace

CSkWorld_Backdrop::CSkWorld_Backdrop() : m_material(SkNew<CSkMaterial>())
{
    m_material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_TERRAIN_PACKED_BACKDROP"));
}

CSkWorld_Backdrop::~CSkWorld_Backdrop() = default;

bool CSkWorld_Backdrop::Build(const CSkVector3& origin, std::int32_t levelCount, float spacing, std::int32_t cells,
                              std::span<const float> heights, ISkMeshTopology* sharedTopology)
{
    if (cells < 2 || cells > kMaxCells || !(spacing > 0.0f) || levelCount < 1)
        return false;
    const auto side = static_cast<std::uint32_t>(cells + 1);
    if (heights.size() != std::size_t{side} * side)
        return false;
    // A height that is no number would give the backdrop bounds that no view can test against.
    const auto finite = [](float value) { return std::isfinite(value); };
    if (!std::isfinite(spacing) || !finite(origin.x) || !finite(origin.y) || !finite(origin.z) ||
        !std::ranges::all_of(heights, finite))
        return false;
    // A level needs pairs of cells along each side.
    std::int32_t levels = 0;
    while (levels < std::min(levelCount, kMaxLevels) && (cells >> levels) >= 2)
        ++levels;

    const std::uint32_t vertexCount = side * side + 4 * side;
    const std::uint32_t indexCount = IndexCount(cells, levels);
    auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, vertexCount, indexCount / 3, kVertexFormat);
    CSkMorphTarget& target = *mesh->GetMorphTarget(0);
    const std::span<CSkVector3> positions = target.GetPositions();
    const std::span<std::uint32_t> colors = target.GetDiffuse();
    const std::span<SkBlendIndices> packed = target.GetBlendIndices();

    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const std::uint32_t i = row * side + column;
            positions[i] = {static_cast<float>(column) * spacing, heights[i], static_cast<float>(row) * spacing};
            colors[i] = 0xFFFFFFFF;
            lowest = std::min(lowest, heights[i]);
            highest = std::max(highest, heights[i]);
        }
    }
    // Under row 0, under the last row, under column 0 and under the last column.
    for (std::uint32_t along = 0; along < side; ++along) {
        const std::uint32_t edges[4] = {along, (side - 1) * side + along, along * side, along * side + side - 1};
        for (std::uint32_t skirt = 0; skirt < 4; ++skirt) {
            const std::uint32_t copy = side * side + skirt * side + along;
            positions[copy] = positions[edges[skirt]] - CSkVector3(0.0f, kSkirtDepth, 0.0f);
            colors[copy] = colors[edges[skirt]];
        }
    }
    const float step = (highest - lowest) / kSkTerrainHeightSteps;
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        packed[i] = SkTerrain_PackVertex(positions[i].x, positions[i].y, positions[i].z, spacing, lowest, step);

    ISkMeshTopology& topology = *mesh->GetTopology();
    topology.ClearBatches();
    SkTerrainIndexWriter writer(topology.GetIndices(), cells);
    std::vector<SkRef<CSkProxyMesh>> proxies;
    for (std::int32_t level = 0; level < levels; ++level) {
        const std::uint32_t first = writer.GetCount();
        writer.Grid(0, cells >> level, 1 << level, false);
        writer.Skirts(1 << level, false);
        topology.AddBatch(first / 3, (writer.GetCount() - first) / 3);
    }
    topology.IncrementRevision();
    if (sharedTopology && sharedTopology->GetNumIndices() == topology.GetNumIndices() &&
        sharedTopology->GetBatch(static_cast<std::uint32_t>(levels - 1)) == topology.GetBatch(levels - 1))
        mesh->SetTopology(SkRef<ISkMeshTopology>(sharedTopology));
    mesh->UpdateBounds();
    // Heights or a spacing so large that the size of the backdrop overflows.
    if (!std::isfinite(mesh->GetBounds().radius) || !std::isfinite(step))
        return false;
    for (std::int32_t level = 0; level < levels; ++level) {
        auto proxy = static_cast<std::size_t>(level) < m_levels.size() ? m_levels[level] : SkNew<CSkProxyMesh>();
        proxy->SetProxiedMesh(static_cast<std::uint32_t>(level), *mesh);
        proxies.push_back(std::move(proxy));
    }

    m_origin = origin;
    m_spacing = spacing;
    m_cells = cells;
    m_extent = CSkAABB{CSkVector3(origin.x, lowest, origin.z),
                       CSkVector3(origin.x + static_cast<float>(cells) * spacing, highest,
                                  origin.z + static_cast<float>(cells) * spacing)};
    m_mesh = std::move(mesh);
    m_levels = std::move(proxies);
    SetLocalBounds(m_mesh->GetBounds());

    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_TERRAIN_SPACING, spacing);
    parameters.SetParameter(skPARAMTYPE_TERRAIN_HEIGHT_BASE, lowest);
    parameters.SetParameter(skPARAMTYPE_TERRAIN_HEIGHT_STEP, step);
    SetLocalTransform(1.0f, {}, origin);
    return true;
}

bool CSkWorld_Backdrop::Read(ISkStream& stream, ISkMeshTopology* sharedTopology)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(*this);
    const auto key = in.Read<std::int32_t>();
    const auto origin = in.Read<CSkVector3>();
    const auto spacing = in.Read<float>();
    const auto cells = in.Read<std::int32_t>();
    const auto levelCount = in.Read<std::int32_t>();
    if (!in.Require(cells >= 0 && cells <= kMaxCells))
        return false;
    const auto side = static_cast<std::int64_t>(cells) + 1;
    const std::vector<float> heights = in.Array<float>(side * side);
    if (!in.Ok())
        return false;
    m_key = key;
    return Build(origin, levelCount, spacing, cells, heights, sharedTopology);
}

bool CSkWorld_Backdrop::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    out.Write(m_key).Write(m_origin).Write(m_spacing).Write(m_cells).Write(GetLevelCount());
    const std::size_t side = static_cast<std::size_t>(m_cells) + 1;
    const CSkMorphTarget* target = m_mesh ? m_mesh->GetMorphTarget(0) : nullptr;
    for (std::size_t i = 0; i < side * side; ++i) {
        const bool known = target && i < target->GetPositions().size();
        out.Write(known ? target->GetPositions()[i].y : 0.0f);
    }
    return out.Ok();
}

std::int64_t CSkWorld_Backdrop::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += SkFootprintOf(m_mesh.Get(), visited) + SkFootprintOf(m_material.Get(), visited);
    bytes += kListSlotFootprint * static_cast<std::int64_t>(m_levels.capacity()) + kFieldsFootprint;
    for (const SkRef<CSkProxyMesh>& level : m_levels)
        bytes += SkFootprintOf(level.Get(), visited);
    return bytes + kExtentFootprint;
}

SkMeshPair CSkWorld_Backdrop::GetMesh(std::size_t)
{
    if (m_levels.empty())
        return {};
    const auto level = static_cast<std::size_t>(std::clamp(m_level, 0, GetLevelCount() - 1));
    return {m_levels[level].Get(), m_material.Get()};
}
