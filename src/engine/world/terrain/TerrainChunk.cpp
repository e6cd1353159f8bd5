#include "engine/world/terrain/TerrainChunk.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/collision/MeshStructures.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/ProxyMesh.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"
#include "engine/world/terrain/SplatIDMap.h"
#include "engine/world/terrain/TerrainIndexWriter.h"
#include "engine/world/terrain/TerrainPacking.h"
#include "engine/world/terrain/TextureList.h"
#include "engine/world/water/Water.h"

#include <algorithm>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_OptimalTerrain_Chunk, CSkOptimalTerrain_Chunk);

namespace {

/// Packed columns and rows have eight bits, and every vertex, skirts too, needs a 16-bit index.
constexpr std::int32_t kMaxDimension = 253;
constexpr std::int32_t kMinDimension = 2;
constexpr std::uint32_t kVertexFormat = SkVertexFlags::kBlendIndices | SkVertexFlags::kDiffuse;
constexpr float kSkirtDepth = 1.0f;
constexpr float kDefaultLayerScale = 24.0f;
constexpr std::size_t kInstanceBytes = 40;
constexpr std::size_t kSmallestGroup = 20;
constexpr std::size_t kSmallestWater = 36;
constexpr const char* kMissingWeights = "SKSYSTEM_BLACK";

std::uint32_t VertexCount(std::int32_t d)
{
    const auto side = static_cast<std::uint32_t>(d + 1);
    return side * side + 4 * side;
}

/// The levels whose sides still pair up, at most the chunk's five.
std::int32_t LevelCount(std::int32_t d)
{
    std::int32_t levels = 0;
    while (levels < CSkOptimalTerrain_Chunk::kLevelCount && (d >> levels) >= 2)
        ++levels;
    return levels;
}

std::uint32_t IndexCount(std::int32_t d, bool holes)
{
    if (holes)
        return static_cast<std::uint32_t>(6 * d * (d + 4));
    std::uint32_t count = static_cast<std::uint32_t>(6 * d * d);
    for (std::int32_t level = 0; level < LevelCount(d); ++level) {
        const std::int32_t a = d >> level;
        count += static_cast<std::uint32_t>(6 * (a - 2) * (a - 2) + 768 * a - 384);
    }
    return count;
}

} // namespace

/// What a chunk stream holds, read in full before the chunk changes.
struct CSkOptimalTerrain_Chunk::Stored {
    std::int32_t dimension = 0;
    float spacing = 0.0f;
    CSkAABB box;
    float originX = 0.0f;
    float originZ = 0.0f;
    std::vector<float> heights;
    std::vector<std::uint32_t> colors;
    SkRef<CSkSplatIDMap> splatMap;
    std::vector<CSkWorld_DoodadCluster> groups;
    std::vector<SkRef<CSkWorld_Water>> waters;
};

CSkOptimalTerrain_Chunk::CSkOptimalTerrain_Chunk() : m_material(SkNew<CSkMaterial>())
{
    m_material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_TERRAIN_PACKED"));
    for (auto& transform : m_layerTransforms)
        transform = {kDefaultLayerScale, -kDefaultLayerScale, 1.0f, 1.0f};
}

CSkOptimalTerrain_Chunk::~CSkOptimalTerrain_Chunk() = default;

bool CSkOptimalTerrain_Chunk::ReadStream(ISkStream& stream, SkChunkReadMode mode, ISkMeshTopology* sharedTopology)
{
    SkChunkReader in(stream);
    Stored stored;
    in.Guid();
    in.Read<std::int32_t>();
    stored.dimension = in.Read<std::int32_t>();
    stored.spacing = in.Read<float>();
    in.Read<std::int32_t>(); // The level count: every chunk without holes has all of them.
    stored.box = in.Read<CSkAABB>();
    stored.originX = in.Read<float>();
    stored.originZ = in.Read<float>();
    if (!in.Require(stored.dimension >= kMinDimension && stored.dimension <= kMaxDimension))
        return false;
    const std::uint32_t vertexCount = VertexCount(stored.dimension);
    stored.heights = in.Array<float>(vertexCount);
    stored.colors = in.Array<std::uint32_t>(vertexCount);

    in.Read<std::int32_t>();
    if (mode == SkChunkReadMode::Full) {
        SkRef<ISkObject> map = in.ObjectIfKnown<ISkObject>();
        // Anything else in its place is dropped, and the chunk has no layers.
        stored.splatMap = SkCast<CSkSplatIDMap>(map.Get());
    } else if (in.Ok() && !CSkSplatIDMap::SkipStream(stream)) {
        return false;
    }

    const std::size_t groupCount = in.Count(kSmallestGroup);
    for (std::size_t group = 0; group < groupCount && in.Ok(); ++group) {
        CSkWorld_DoodadCluster cluster;
        cluster.templateId = in.Guid();
        const std::size_t instanceCount = in.Count(kInstanceBytes);
        cluster.instances = in.Array<SkDoodadInstance>(static_cast<std::int64_t>(instanceCount));
        if (mode == SkChunkReadMode::Full)
            stored.groups.push_back(std::move(cluster));
    }

    const std::size_t waterCount = in.Count(kSmallestWater);
    for (std::size_t i = 0; i < waterCount && in.Ok(); ++i) {
        auto water = SkNew<CSkWorld_Water>();
        if (!in.Require(water->SerializeFrom(stream)))
            break;
        water->EnsureCollision();
        stored.waters.push_back(std::move(water));
    }
    if (!in.Ok())
        return false;

    BuildMeshes(stored, sharedTopology);
    m_splatMap = std::move(stored.splatMap);
    m_doodadGroups = std::move(stored.groups);
    m_waters = std::move(stored.waters);
    SetMaterialParameters();
    return true;
}

void CSkOptimalTerrain_Chunk::BuildMeshes(const Stored& stored, ISkMeshTopology* sharedTopology)
{
    const std::int32_t d = stored.dimension;
    const auto side = static_cast<std::uint32_t>(d + 1);
    const std::uint32_t gridVertices = side * side;
    const std::uint32_t vertexCount = VertexCount(d);

    std::vector<std::uint8_t> alpha(vertexCount);
    bool holes = false;
    for (std::uint32_t i = 0; i < gridVertices; ++i) {
        alpha[i] = static_cast<std::uint8_t>(stored.colors[i] >> 24);
        holes = holes || alpha[i] == 0;
    }

    const std::uint32_t indexCount = IndexCount(d, holes);
    auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, vertexCount, indexCount / 3, kVertexFormat);
    CSkMorphTarget& target = *mesh->GetMorphTarget(0);
    const std::span<SkBlendIndices> packed = target.GetBlendIndices();
    const std::span<std::uint32_t> colors = target.GetDiffuse();

    // Columns and rows are packed from their numbers, so that no rounding of the spacing can move them.
    const float base = stored.box.min.y;
    const float step = (stored.box.max.y - stored.box.min.y) / kSkTerrainHeightSteps;
    const auto pack = [&](std::uint32_t vertex, std::uint32_t column, std::uint32_t row, float height) {
        packed[vertex] = SkTerrain_PackVertex(0.0f, height, 0.0f, 0.0f, base, step);
        packed[vertex][0] = static_cast<std::uint16_t>(column & 0xFF);
        packed[vertex][1] = static_cast<std::uint16_t>(row & 0xFF);
    };
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const std::uint32_t i = row * side + column;
            colors[i] = stored.colors[i];
            pack(i, column, row, stored.heights[i]);
        }
    }
    // Under z = 0, under z = d, under x = 0 and under x = d.
    for (std::uint32_t along = 0; along < side; ++along) {
        const std::uint32_t edges[4] = {along, (side - 1) * side + along, along * side, along * side + side - 1};
        const std::uint32_t columns[4] = {along, along, 0, side - 1};
        const std::uint32_t rows[4] = {0, side - 1, along, along};
        for (std::uint32_t skirt = 0; skirt < 4; ++skirt) {
            const std::uint32_t copy = gridVertices + skirt * side + along;
            colors[copy] = colors[edges[skirt]];
            alpha[copy] = alpha[edges[skirt]];
            pack(copy, columns[skirt], rows[skirt], stored.heights[edges[skirt]] - kSkirtDepth);
        }
    }

    ISkMeshTopology& topology = *mesh->GetTopology();
    topology.ClearBatches();
    SkTerrainIndexWriter writer(topology.GetIndices(), d, alpha);
    std::vector<SkRef<CSkProxyMesh>> levelMeshes;
    std::vector<SkRef<CSkProxyMesh>> borderMeshes;
    const auto addBatch = [&](std::uint32_t first) {
        return topology.AddBatch(first / 3, (writer.GetCount() - first) / 3);
    };
    const auto proxyOf = [&mesh](std::uint32_t batch) {
        auto proxy = SkNew<CSkProxyMesh>();
        proxy->SetProxiedMesh(batch, *mesh);
        return proxy;
    };
    std::vector<std::uint32_t> levelBatches;
    std::vector<std::uint32_t> borderBatches;
    if (holes) {
        writer.Grid(0, d, 1, true);
        writer.Skirts(1, true);
        levelBatches.push_back(addBatch(0));
    } else {
        writer.Grid(0, d, 1, false);
        addBatch(0);
        for (std::int32_t level = 0; level < LevelCount(d); ++level) {
            const std::int32_t s = 1 << level;
            const std::int32_t a = d >> level;
            std::uint32_t first = writer.GetCount();
            writer.Grid(s, a - 2, s, false);
            levelBatches.push_back(addBatch(first));
            for (std::uint32_t mask = 0; mask < SkChunkEdge::kMaskCount; ++mask) {
                first = writer.GetCount();
                writer.BorderRing(a, s, mask);
                borderBatches.push_back(addBatch(first));
            }
        }
    }
    topology.IncrementRevision();
    // Chunks without holes of one dimension have the same batches, and share one topology.
    if (!holes && sharedTopology && sharedTopology->GetNumIndices() == topology.GetNumIndices() &&
        sharedTopology->GetBatch(borderBatches.back()) == topology.GetBatch(borderBatches.back()))
        mesh->SetTopology(SkRef<ISkMeshTopology>(sharedTopology));
    for (const std::uint32_t batch : levelBatches)
        levelMeshes.push_back(proxyOf(batch));
    for (const std::uint32_t batch : borderBatches)
        borderMeshes.push_back(proxyOf(batch));

    const CSkVector3 center = stored.box.Center() - CSkVector3(stored.box.min.x, 0.0f, stored.box.min.z);
    mesh->SetBounds({center, stored.box.Size().Magnitude() / 2.0f});

    m_dimension = d;
    m_hasHoles = holes;
    m_box = stored.box;
    m_packing = {.cellSize = stored.spacing, .heightOffset = base, .heightScale = step > 0.0f ? step : 0.0f};
    m_mesh = std::move(mesh);
    m_levelMeshes = std::move(levelMeshes);
    m_borderMeshes = std::move(borderMeshes);
    m_level = holes ? kNoLevel : 0;
    m_stitchMask = 0;

    SetLocalTransform(1.0f, {}, {stored.originX, 0.0f, stored.originZ});
    SetLocalBounds(m_mesh->GetBounds());
}

void CSkOptimalTerrain_Chunk::SetMaterialParameters()
{
    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_TERRAIN_SPACING, m_packing.cellSize);
    parameters.SetParameter(skPARAMTYPE_TERRAIN_HEIGHT_BASE, m_packing.heightOffset);
    parameters.SetParameter(skPARAMTYPE_TERRAIN_HEIGHT_STEP, m_packing.heightScale);

    // Kept with the chunk's own material: the batches belong to the topology that many chunks share.
    const CSkVector3 size = m_box.Size();
    const std::array<float, 4> mapping = {m_box.min.x, m_box.min.z, size.x > 0.0f ? 1.0f / size.x : 0.0f,
                                          size.z > 0.0f ? 1.0f / size.z : 0.0f};
    parameters.SetParameter(skPARAMTYPE_SPLAT_UV_MODIFIER, mapping.data());

    parameters.SetParameter(skPARAMTYPE_VS_CONSTANTS_START, 0);
    parameters.SetParameter(skPARAMTYPE_VS_CONSTANTS_COUNT, static_cast<std::int32_t>(kMaxLayers));
    parameters.ShareParameter(skPARAMTYPE_VS_CONSTANTS, m_layerTransforms.data());
}

std::int64_t CSkOptimalTerrain_Chunk::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += SkFootprintOf(m_mesh.Get(), visited) + SkFootprintOf(m_material.Get(), visited) +
             SkFootprintOf(m_splatMap.Get(), visited) + SkFootprintOf(m_collisionLayout.Get(), visited);
    for (const SkRef<CSkProxyMesh>& mesh : m_levelMeshes)
        bytes += SkFootprintOf(mesh.Get(), visited);
    for (const SkRef<CSkProxyMesh>& mesh : m_borderMeshes)
        bytes += SkFootprintOf(mesh.Get(), visited);
    for (const CSkWorld_DoodadCluster& group : m_doodadGroups)
        bytes += static_cast<std::int64_t>(sizeof group + group.instances.size() * sizeof(SkDoodadInstance));
    for (const SkRef<CSkWorld_Water>& water : m_waters)
        bytes += SkFootprintOf(water.Get(), visited);
    return bytes;
}

std::size_t CSkOptimalTerrain_Chunk::GetNumMeshes() const
{
    if (m_levelMeshes.empty())
        return 0;
    return m_hasHoles ? 1 : 2;
}

SkMeshPair CSkOptimalTerrain_Chunk::GetMesh(std::size_t index)
{
    if (m_levelMeshes.empty() || index >= GetNumMeshes())
        return {};
    if (m_hasHoles)
        return {m_levelMeshes.front().Get(), m_material.Get()};
    const auto level = static_cast<std::size_t>(std::clamp(m_level, 0, GetLevelCount() - 1));
    if (index == 0)
        return {m_levelMeshes[level].Get(), m_material.Get()};
    return {m_borderMeshes[level * SkChunkEdge::kMaskCount + m_stitchMask].Get(), m_material.Get()};
}

void CSkOptimalTerrain_Chunk::BindSplatLayers(CSkTextureList& textures)
{
    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    if (!m_splatMap) {
        parameters.SetParameter(skPARAMTYPE_SPLAT_LAYER_COUNT, 0);
        return;
    }
    m_splatMap->BuildTextures();
    const std::size_t layers = m_splatMap->GetLayerCount();
    parameters.SetParameter(skPARAMTYPE_SPLAT_LAYER_COUNT, static_cast<std::int32_t>(layers));

    const std::span<const SkRef<CSkTexture_Proxy>> weights = m_splatMap->GetTextures();
    for (std::size_t i = 0; i < 2; ++i) {
        ISkBaseTexture* texture = i < weights.size() ? weights[i].Get() : nullptr;
        SkRef<ISkTexture> black;
        if (!texture) {
            black = ISkEngine_ResourceManager::GetInstance()->LoadTexture(kMissingWeights);
            texture = black.Get();
        }
        m_material->SetTexture(SkTextureChannel::kSplatWeights + static_cast<std::int32_t>(i), texture);
    }
    for (std::size_t layer = 0; layer < layers; ++layer) {
        const std::uint16_t id = m_splatMap->GetSplatID(layer);
        const float scale = textures.GetScale(id);
        ISkTexture* texture = textures.UseTexture(id);
        if (layer < kMaxLayers) {
            m_material->SetTexture(SkTextureChannel::kSplatLayers + static_cast<std::int32_t>(layer), texture);
            m_layerTransforms[layer] = {scale, -scale, 0.0f, 0.0f};
        }
    }
}

void CSkOptimalTerrain_Chunk::SetSplatTextureLevel(std::int32_t level)
{
    if (level == m_splatTextureLevel)
        return;
    m_splatTextureLevel = level;
    if (!m_splatMap)
        return;
    for (const SkRef<CSkTexture_Proxy>& texture : m_splatMap->GetTextures())
        texture->SetLOD(static_cast<std::uint32_t>(std::max(level, 0)));
}

bool CSkOptimalTerrain_Chunk::QueryCollision(CSkCollisionQuery& query)
{
    if (!m_mesh)
        return true;
    {
        const QueryScope scope(query, *this);
        if (m_collisionLayout) {
            m_collisionLayout->SetMesh(m_mesh.Get());
            m_collisionLayout->SetPacking(m_packing);
            m_collisionLayout->QueryCollision(query);
        }
    }
    for (const SkRef<CSkWorld_Water>& water : m_waters)
        water->QueryCollision(query);
    return true;
}

void CSkOptimalTerrain_Chunk::SetCollisionLayout(CSkCollisionStructure_PackedGrid* layout)
{
    m_collisionLayout = layout;
}
