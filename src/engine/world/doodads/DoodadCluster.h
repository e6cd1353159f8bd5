#pragma once

#include "engine/math/Sphere.h"
#include "engine/scene/EntityContainer.h"
#include "engine/world/doodads/DoodadGroup.h"

#include <optional>
#include <span>

class CSkDoodad_Template;
class CSkMesh;
class CSkModel;
class ISkMaterial;
class ISkMesh;

/// Draws the doodads of one template. One mesh holds many copies of the template's, and a draw call places as many of
/// them as it needs through shader constants. Each list of instances becomes one child model. Main thread only.
class CSkDoodad_Cluster final : public ISkEntity_Container {
public:
    SK_CLASS(CSkDoodad_Cluster, ISkEntity_Container);

    /// Fewer for a mesh of which that many copies would outgrow 16-bit indices.
    static constexpr std::uint32_t kInstancesPerBatch = 70;
    static constexpr std::size_t kHeaderFloats = 24;
    static constexpr std::size_t kFloatsPerInstance = 12;
    /// A phase period of a second.
    static constexpr float kPhasePeriod = 1.0f;

    CSkDoodad_Cluster();

    /// Loads the template's mesh if need be. Without one the cluster draws nothing.
    void SetTemplate(CSkDoodad_Template& doodad);
    CSkDoodad_Template* GetTemplate() const { return m_template.Get(); }

    // These show after the next Update.
    /// Copies the list. The key is that of the chunk that it comes from.
    void AddInstances(std::int32_t key, std::span<const SkDoodadInstance> instances);
    void ClearInstances();

    bool Update(float seconds) override;
    /// 0 to 2 pi; it advances by pi in a second.
    float GetPhase() const { return m_phase; }
    void SetPhase(float phase) { m_phase = phase; }

    /// The copies of the template's mesh that one draw places.
    std::uint32_t GetInstancesPerBatch() const { return m_copyCount; }
    std::size_t GetBatchCount() const { return m_batchCount; }
    /// The shader's constants of a batch: kHeaderFloats, then kFloatsPerInstance for each doodad.
    std::span<const float> GetBatchConstants(std::size_t index) const;
    std::uint32_t GetBatchInstanceCount(std::size_t index) const;
    /// The primitives that a batch draws, and its bounds.
    const ISkMesh& GetBatchMesh(std::size_t index) const;

private:
    struct Batch;

    struct InstanceList {
        std::int32_t key = 0;
        std::vector<SkDoodadInstance> instances;
        /// The bounds of the list's batches, from the last rebuild that drew it; empty until then. They follow from the
        /// positions alone, so they hold for as long as the list stays as it is.
        std::vector<std::optional<CSkSphere>> bounds;
        /// The count of clears when the list was last given.
        std::uint64_t given = 0;
    };

    ~CSkDoodad_Cluster() override;

    void BuildInstancedMesh(ISkMesh& source, ISkMaterial& material);
    InstanceList& TakeHolder(std::int32_t key, std::span<const SkDoodadInstance> instances);
    void Rebuild();
    void ReleaseBatches();
    Batch& OpenBatch();
    void CloseBatch(Batch& batch, InstanceList& list, std::size_t index);
    void WriteHeader(Batch& batch) const;

    SkRef<CSkDoodad_Template> m_template;
    SkRef<CSkMesh> m_mesh;
    std::uint32_t m_copyCount = 0;
    std::uint32_t m_primitivesPerCopy = 0;
    float m_phase = 0.0f;
    float m_batchPhase = 0.0f; ///< The phase that the batches' headers hold.
    bool m_dirty = true;

    // Pools: the first so many are in use, and the rest wait for the next rebuild.
    std::vector<InstanceList> m_lists;
    std::size_t m_listCount = 0;
    std::uint64_t m_clears = 0;
    std::vector<std::unique_ptr<Batch>> m_batches;
    std::size_t m_batchCount = 0;
    std::vector<SkRef<CSkModel>> m_models;
    std::size_t m_modelCount = 0;
};
