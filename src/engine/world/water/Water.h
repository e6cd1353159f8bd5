#pragma once

#include "engine/math/Plane4.h"
#include "engine/scene/Renderable.h"
#include "engine/world/water/AttributeParcel.h"
#include "engine/world/water/WaterSurfaceType.h"

class CSkMesh;

/// The three grids that describe a water surface. Within their borders they lie over the same points.
struct SkWaterGrids {
    static constexpr std::uint8_t kOpacityMask = 0x3F;
    static constexpr std::uint8_t kPresent = 0x80;

    SkRef<CSkMojo_AttributeParcel<float>> heights;        ///< Its origin's x and z and its spacing place the vertices.
    SkRef<CSkMojo_AttributeParcel<std::uint32_t>> colors; ///< RGB
    SkRef<CSkMojo_AttributeParcel<std::uint8_t>> flags;   ///< The opacity, and kPresent where there is water.
};

/// The part of a body of water that lies on one chunk. The worker reads it, and from then on it belongs to the main
/// thread.
class CSkWorld_Water final : public ISkEntity_Renderable {
public:
    SK_CLASS(CSkWorld_Water, ISkEntity_Renderable);
    SK_CLASS_GUID(0x9E1F53AC, 0xD1414667, 0x87C43210, 0x4CEDB85F);
    /// A clone has grids and a mesh of its own, and shares the material.
    SK_CLONEABLE();

    CSkWorld_Water();

    bool SerializeFrom(ISkStream& stream) override;
    /// False without grids.
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// That of its CSkWorld_WaterBodyDescriptor.
    const CSkGUID& GetBodyGUID() const { return m_body; }
    void SetBodyGUID(const CSkGUID& body) { m_body = body; }

    const SkWaterGrids& GetGrids() const { return m_grids; }
    /// Takes the grids and builds the mesh. False, and nothing changes, when one is missing, they disagree in size, or
    /// they have more points than a mesh has vertices.
    bool SetGrids(SkWaterGrids grids);
    /// Makes the mesh, the bounds and the plane anew. False without grids.
    bool BuildMesh();
    /// Level, through the first vertex as it lay in the world when the mesh was built.
    const CSkPlane4& GetWaterPlane() const { return m_plane; }

    std::size_t GetNumMeshes() const override { return 1; }
    SkMeshPair GetMesh(std::size_t index) override;
    /// One that draws nothing, until the terrain gives it that of its body.
    ISkMaterial& GetMaterial() const { return *m_material; }
    void SetMaterial(ISkMaterial& material);

    bool QueryCollision(CSkCollisionQuery& query) override;
    /// Builds the collision structure, flagged as water, unless there is one.
    void EnsureCollision();
    /// Gives every triangle the flags of that type of surface.
    void SetCollisionMode(SkWaterSurfaceType type);

private:
    ~CSkWorld_Water() override;

    void SetTriangleFlags(std::uint32_t flags);

    CSkGUID m_body = CSkGUID::Null();
    SkWaterGrids m_grids;
    SkRef<CSkMesh> m_mesh;
    SkRef<ISkMaterial> m_material;
    CSkPlane4 m_plane;
    std::optional<SkWaterSurfaceType> m_collisionMode;
};
