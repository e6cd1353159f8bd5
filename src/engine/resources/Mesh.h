#pragma once

#include "engine/math/Sphere.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"

class CSkCollisionQuery;
class ISkCollisionStructure;

/// The geometry of anything that is drawn: morph targets of one size, the topology that they share, and bounds.
class ISkMesh : public ISkObject {
public:
    SK_CLASS(ISkMesh, ISkObject);
    SK_CLASS_GUID(0x88279d3d, 0x5a234bc6, 0x81997a96, 0xa74a06ff);

    /// Changes with the vertices. The instance manager refills its buffers when it does.
    virtual std::uint32_t GetRevision() const = 0;
    virtual bool IsVertexDataDynamic() const = 0;
    virtual std::uint32_t GetTopologyRevision() const = 0;
    virtual bool IsIndexDataDynamic() const = 0;

    virtual std::uint32_t GetNumMorphTargets() const = 0;
    /// Borrowed; null past the last one.
    virtual ISkMorphTarget* GetMorphTarget(std::uint32_t index) const = 0;
    /// Poses the vertices of a mesh that is animated by curves.
    virtual bool UpdateMorph(float time) = 0;

    virtual ISkMeshTopology* GetTopology() = 0;
    virtual const ISkMeshTopology* GetTopology() const = 0;
    /// The topology's whole array, of which GetNumIndices are in use. Write through the topology.
    virtual std::span<const std::uint16_t> GetIndices() const = 0;
    /// Nothing past the last batch.
    virtual std::optional<SkPrimitiveRange> GetBatch(std::uint32_t index) const = 0;
    virtual CSkParameterBlock* GetBatchParameters(std::uint32_t index) const = 0;

    virtual SkPrimitiveKind GetPrimitiveType() const = 0;
    virtual std::uint32_t GetNumPrimitives() const = 0;
    virtual std::uint32_t GetNumVertices() const = 0;
    virtual std::uint32_t GetNumIndices() const = 0;
    virtual const CSkSphere& GetBounds() const = 0;
    /// SkVertexFlags
    virtual std::uint32_t GetVertexFormat() const = 0;

    /// The query is in the mesh's own space. False tells the caller to stop asking others.
    virtual bool QueryCollision(CSkCollisionQuery& query) = 0;
};

/// A mesh that owns its data. Built on any thread, then used by the main thread alone.
///
/// In a mesh that came from a stream every index names a vertex, and every morph target has the mesh's vertex count.
class CSkMesh : public ISkMesh {
public:
    SK_STREAMED_CLASS(CSkMesh, ISkMesh);
    SK_CLONEABLE();

    /// As many as 16-bit indices reach.
    static constexpr std::uint32_t kMaxVertices = 65536;

    /// Empty, and without a topology until Initialize.
    CSkMesh();
    ~CSkMesh() override;

    /// Discards the vertices, channels, batches and collision structure. Fill the arrays, then call UpdateBounds.
    bool Initialize(SkPrimitiveKind kind, std::uint32_t vertexCount, std::uint32_t primitiveCount,
                    std::uint32_t vertexFlags, std::uint32_t morphTargetCount = 1);
    /// Gives every morph target a channel of that kind, unless it has one.
    bool AddChannel(std::int32_t kind);

    /// Fits the bounds around every morph target.
    void UpdateBounds();
    void SetBounds(const CSkSphere& bounds) { m_bounds = bounds; }
    /// Call after rewriting the vertices. Answers the new revision.
    std::uint32_t IncrementRevision() { return ++m_revision; }
    /// For meshes that share their indices.
    void SetTopology(SkRef<ISkMeshTopology> topology) { m_topology = std::move(topology); }

    /// Null until one is loaded, set, or built by the first query.
    ISkCollisionStructure* GetCollisionStructure() const { return m_collision.Get(); }
    /// The structure must have been built from this mesh.
    void SetCollisionStructure(ISkCollisionStructure* structure);

    /// The length of the vertex arrays, whatever part of them is in use.
    std::uint32_t GetVertexCapacity() const { return m_vertexCount; }

    std::uint32_t GetRevision() const override { return m_revision; }
    bool IsVertexDataDynamic() const override { return false; }
    std::uint32_t GetTopologyRevision() const override;
    bool IsIndexDataDynamic() const override { return false; }

    std::uint32_t GetNumMorphTargets() const override { return static_cast<std::uint32_t>(m_targets.GetCount()); }
    CSkMorphTarget* GetMorphTarget(std::uint32_t index) const override;
    bool UpdateMorph(float) override { return true; }

    ISkMeshTopology* GetTopology() override { return m_topology.Get(); }
    const ISkMeshTopology* GetTopology() const override { return m_topology.Get(); }
    std::span<const std::uint16_t> GetIndices() const override;
    std::optional<SkPrimitiveRange> GetBatch(std::uint32_t index) const override;
    CSkParameterBlock* GetBatchParameters(std::uint32_t index) const override;

    SkPrimitiveKind GetPrimitiveType() const override;
    std::uint32_t GetNumPrimitives() const override;
    std::uint32_t GetNumVertices() const override { return m_vertexCount; }
    std::uint32_t GetNumIndices() const override;
    const CSkSphere& GetBounds() const override { return m_bounds; }
    std::uint32_t GetVertexFormat() const override { return m_vertexFlags; }

    bool QueryCollision(CSkCollisionQuery& query) override;

    /// Names, properties and batches are not stored. A damaged chunk leaves the mesh as it was.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    struct Stored;

    void Discard();
    /// For one that was read or cloned. One that does not fit this mesh is dropped.
    void AdoptCollisionStructure(ISkCollisionStructure* structure);

    std::uint32_t m_revision = 0;
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_vertexFlags = 0;
    CSkArrayList<SkRef<CSkMorphTarget>> m_targets;
    SkRef<ISkMeshTopology> m_topology;
    CSkSphere m_bounds;
    SkRef<ISkCollisionStructure> m_collision;
};
