#pragma once

#include "engine/math/AABB.h"
#include "engine/scene/Renderable.h"

class CSkMaterial;
class CSkMesh;
class CSkProxyMesh;
class ISkMeshTopology;

/// A coarse square of far terrain, drawn as a silhouette. The worker reads it, and from then on it belongs to the main
/// thread.
class CSkWorld_Backdrop final : public ISkEntity_Renderable {
public:
    SK_CLASS(CSkWorld_Backdrop, ISkEntity_Renderable);
    SK_CLASS_GUID(0x2B9C200B, 0x11E14D8D, 0x99722024, 0x0B1ECE89);

    CSkWorld_Backdrop();

    /// Uses `sharedTopology`, that of another backdrop, when their cells and levels agree.
    bool Read(ISkStream& stream, ISkMeshTopology* sharedTopology);
    bool SerializeFrom(ISkStream& stream) override { return Read(stream, nullptr); }
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// From (cells + 1) squared heights, row after row along z. Levels end where the cells of a side no longer pair
    /// up. False, and nothing changes, for a grid that cannot be drawn.
    bool Build(const CSkVector3& origin, std::int32_t levelCount, float spacing, std::int32_t cells,
               std::span<const float> heights, ISkMeshTopology* sharedTopology = nullptr);

    std::int32_t GetKey() const { return m_key; }
    void SetKey(std::int32_t key) { m_key = key; }
    /// In world space, from the lowest grid point to the highest.
    const CSkAABB& GetExtent() const { return m_extent; }

    std::int32_t GetLevelCount() const { return static_cast<std::int32_t>(m_levels.size()); }
    std::int32_t GetLevel() const { return m_level; }
    /// A level that the backdrop lacks draws as the nearest that it has.
    void SetLevel(std::int32_t level) { m_level = level; }

    /// None until it has been built.
    std::size_t GetNumMeshes() const override { return m_levels.empty() ? 0 : 1; }
    /// The present level, whatever the index.
    SkMeshPair GetMesh(std::size_t index) override;

private:
    ~CSkWorld_Backdrop() override;

    std::int32_t m_key = 0;
    CSkVector3 m_origin;
    float m_spacing = 0.0f;
    std::int32_t m_cells = 0;
    CSkAABB m_extent;

    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
    std::vector<SkRef<CSkProxyMesh>> m_levels;
    std::int32_t m_level = 0;
};
