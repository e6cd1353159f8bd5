#pragma once

#include "engine/resources/Mesh.h"

/// Shows one batch, or the first primitives, of another mesh. It answers with that mesh's identity, and so shares its
/// device buffers. Without a mesh it is empty.
class CSkProxyMesh : public ISkMesh {
public:
    SK_CLASS(CSkProxyMesh, ISkMesh);
    SK_CLASS_GUID(0x7b95a9d1, 0xe7814aac, 0xba2c8d1c, 0x83ceeecf);

    /// False when the mesh has no such batch, which leaves the proxy without a mesh.
    bool SetProxiedMesh(std::uint32_t batch, ISkMesh& mesh);
    /// The range has parameters of its own, which last from one call to the next.
    bool SetProxiedRange(ISkMesh& mesh, std::uint32_t primitiveCount);
    /// With nothing, as at first, it has the other mesh's bounds.
    void SetBounds(const std::optional<CSkSphere>& bounds) { m_bounds = bounds; }

    /// It has the one batch 0.
    std::optional<SkPrimitiveRange> GetBatch(std::uint32_t index) const override;
    CSkParameterBlock* GetBatchParameters(std::uint32_t index) const override;
    const CSkSphere& GetBounds() const override { return m_bounds ? *m_bounds : Proxied().GetBounds(); }

    bool UpdateMorph(float) override { return true; }
    bool QueryCollision(CSkCollisionQuery&) override { return true; }
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    const CSkGUID& GetGUID() const override { return Proxied().GetGUID(); }
    std::uint32_t GetRevision() const override { return Proxied().GetRevision(); }
    bool IsVertexDataDynamic() const override { return Proxied().IsVertexDataDynamic(); }
    std::uint32_t GetTopologyRevision() const override { return Proxied().GetTopologyRevision(); }
    bool IsIndexDataDynamic() const override { return Proxied().IsIndexDataDynamic(); }
    std::uint32_t GetNumMorphTargets() const override { return Proxied().GetNumMorphTargets(); }
    ISkMorphTarget* GetMorphTarget(std::uint32_t index) const override { return Proxied().GetMorphTarget(index); }
    ISkMeshTopology* GetTopology() override { return Proxied().GetTopology(); }
    const ISkMeshTopology* GetTopology() const override { return Proxied().GetTopology(); }
    std::span<const std::uint16_t> GetIndices() const override { return Proxied().GetIndices(); }
    SkPrimitiveKind GetPrimitiveType() const override { return Proxied().GetPrimitiveType(); }
    std::uint32_t GetNumPrimitives() const override { return Proxied().GetNumPrimitives(); }
    std::uint32_t GetNumVertices() const override { return Proxied().GetNumVertices(); }
    std::uint32_t GetNumIndices() const override { return Proxied().GetNumIndices(); }
    std::uint32_t GetVertexFormat() const override { return Proxied().GetVertexFormat(); }

private:
    /// An empty mesh stands in for a missing one.
    ISkMesh& Proxied() const;

    SkRef<ISkMesh> m_mesh;
    mutable SkRef<ISkMesh> m_emptyMesh;
    std::optional<std::uint32_t> m_batch; ///< Nothing for a range of its own.
    SkPrimitiveRange m_range;
    std::unique_ptr<CSkParameterBlock> m_parameters;
    std::optional<CSkSphere> m_bounds;
};
