#pragma once

#include "engine/collision/TriangleSource.h"
#include "engine/scene/Renderable.h"
#include "engine/world/doodads/DoodadGroup.h"

class CSkCollisionStructure_PackedGrid;
class CSkMaterial;
class CSkMesh;
class CSkProxyMesh;
class CSkSplatIDMap;
class CSkTextureList;
class CSkWorld_Water;
class ISkMeshTopology;

enum class SkChunkReadMode : std::int32_t {
    Full = 2,
    GeometryOnly = 3, ///< Without the splat map and the doodads.
};

/// The bits of a stitching mask: the sides on which the neighbour is one level coarser.
namespace SkChunkEdge {
inline constexpr std::uint32_t kLowZ = 1;
inline constexpr std::uint32_t kHighX = 2;
inline constexpr std::uint32_t kHighZ = 4;
inline constexpr std::uint32_t kLowX = 8;
inline constexpr std::uint32_t kMaskCount = 16;
} // namespace SkChunkEdge

/// One square of the height field, with the doodads and the water that lie on it. The worker reads it, and from then
/// on it belongs to the main thread.
///
/// Each level of detail has half as many cells along a side as the one before, and is drawn as its interior and one of
/// sixteen border rings. A chunk with holes has a single level, drawn whole.
class CSkOptimalTerrain_Chunk final : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkOptimalTerrain_Chunk, ISkEntity_Renderable);

    static constexpr std::int32_t kLevelCount = 5;
    /// What the terrain gives as the level of a chunk with holes.
    static constexpr std::int32_t kNoLevel = -1;
    static constexpr std::size_t kMaxLayers = 6;

    CSkOptimalTerrain_Chunk();

    /// A chunk without holes uses `sharedTopology`, that of another such chunk, when their dimensions agree. A damaged
    /// stream leaves the chunk as it was.
    bool ReadStream(ISkStream& stream, SkChunkReadMode mode, ISkMeshTopology* sharedTopology = nullptr);
    bool SerializeFrom(ISkStream& stream) override { return ReadStream(stream, SkChunkReadMode::Full); }
    bool SerializeTo(ISkStream&) const override { return false; }
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// See SkGrid_MakeKey.
    std::int32_t GetKey() const { return m_key; }
    void SetKey(std::int32_t key) { m_key = key; }
    std::int32_t GetDimension() const { return m_dimension; }
    float GetSpacing() const { return m_packing.cellSize; }
    /// In world space.
    const CSkAABB& GetBoundingBox() const { return m_box; }
    bool HasHoles() const { return m_hasHoles; }

    /// None until a stream has been read.
    std::size_t GetNumMeshes() const override;
    /// 0 is the interior of the present level, and any other index its border.
    SkMeshPair GetMesh(std::size_t index) override;
    CSkMaterial& GetMaterial() const { return *m_material; }

    /// kLevelCount, unless the chunk has holes or its dimension cannot be halved that often.
    std::int32_t GetLevelCount() const { return static_cast<std::int32_t>(m_levelMeshes.size()); }
    std::int32_t GetLevel() const { return m_level; }
    /// A level that the chunk lacks draws as the nearest that it has.
    void SetLevel(std::int32_t level) { m_level = level; }
    std::uint32_t GetStitchMask() const { return m_stitchMask; }
    /// SkChunkEdge bits.
    void SetStitchMask(std::uint32_t mask) { m_stitchMask = mask % SkChunkEdge::kMaskCount; }

    /// Null when it has none.
    CSkSplatIDMap* GetSplatIDMap() const { return m_splatMap.Get(); }
    /// Readies the material for drawing: builds the weight textures, and sets them, the layer count, and each layer's
    /// texture and scale from the list. "SKSYSTEM_BLACK" stands in for a weight texture that the map lacks.
    void BindSplatLayers(CSkTextureList& textures);
    /// When it differs from the last one, makes this the most detailed level of the weight textures built so far.
    void SetSplatTextureLevel(std::int32_t level);

    std::span<const CSkWorld_DoodadCluster> GetDoodadGroups() const { return m_doodadGroups; }
    /// They are not its children, and their transforms are in world space.
    std::span<const SkRef<CSkWorld_Water>> GetWaterSurfaces() const { return m_waters; }

    /// Asks the ground, if there is a collision layout, and then the water.
    bool QueryCollision(CSkCollisionQuery& query) override;
    /// A grid of this chunk's dimension and size, which any number of chunks may share. Null for none.
    void SetCollisionLayout(CSkCollisionStructure_PackedGrid* layout);

private:
    struct Stored;

    ~CSkOptimalTerrain_Chunk() override;

    void BuildMeshes(const Stored& stored, ISkMeshTopology* sharedTopology);
    void SetMaterialParameters();

    std::int32_t m_key = 0;
    std::int32_t m_dimension = 64;
    bool m_hasHoles = false;
    CSkAABB m_box;
    SkGridPacking m_packing{.cellSize = 10.0f};

    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
    std::vector<SkRef<CSkProxyMesh>> m_levelMeshes;
    std::vector<SkRef<CSkProxyMesh>> m_borderMeshes; ///< For each level, one for each mask.
    std::int32_t m_level = 0;
    std::uint32_t m_stitchMask = 0;

    SkRef<CSkSplatIDMap> m_splatMap;
    std::int32_t m_splatTextureLevel = 0;
    std::array<std::array<float, 4>, kMaxLayers> m_layerTransforms{}; ///< The material points at these.

    SkRef<CSkCollisionStructure_PackedGrid> m_collisionLayout;
    std::vector<CSkWorld_DoodadCluster> m_doodadGroups;
    std::vector<SkRef<CSkWorld_Water>> m_waters;
};
