#pragma once

#include "engine/core/ArrayList.h"
#include "engine/core/Object.h"
#include "engine/core/ParameterBlock.h"
#include "engine/device/DeviceTypes.h"

#include <span>

/// How many indices that many primitives take. A kind that is unknown counts as a triangle list.
std::uint64_t SkPrimitive_GetIndexCount(SkPrimitiveKind kind, std::uint32_t primitiveCount);

/// Primitives that follow one another in a topology.
struct SkPrimitiveRange {
    std::uint32_t start = 0;
    std::uint32_t count = 0;

    bool operator==(const SkPrimitiveRange&) const = default;
};

/// The primitives of one draw call, with the parameters that only they have.
struct SkMeshBatch {
    SkPrimitiveRange range;
    std::vector<std::uint16_t> boneMap; ///< The skeleton's bone for each blend index; empty when they are the same.
    CSkParameterBlock parameters;
};

/// How vertices are joined into primitives, and those into batches. Several meshes may share one.
class ISkMeshTopology : public ISkObject {
public:
    SK_CLASS(ISkMeshTopology, ISkObject);
    SK_CLASS_GUID(0x0975d518, 0xda8d4df1, 0x877847c7, 0x1135713a);

    virtual std::uint32_t GetRevision() const = 0;
    /// Call after rewriting the indices, so that the device's copy follows. Answers the new revision.
    virtual std::uint32_t IncrementRevision() = 0;

    virtual SkPrimitiveKind GetPrimitiveType() const = 0;
    virtual std::uint32_t GetNumPrimitives() const = 0;
    virtual std::uint32_t GetNumIndices() const = 0;
    virtual std::span<std::uint16_t> GetIndices() = 0;
    virtual std::span<const std::uint16_t> GetIndices() const = 0;

    /// Answers the batch's index. The batch keeps the bone map's own storage, so a parameter may point into it.
    virtual std::uint32_t AddBatch(std::uint32_t start, std::uint32_t count,
                                   std::vector<std::uint16_t> boneMap = {}) = 0;
    /// False when there is no such batch.
    virtual bool SetBatch(std::uint32_t index, std::uint32_t start, std::uint32_t count) = 0;
    virtual void ClearBatches() = 0;
    /// Nothing past the last batch.
    virtual std::optional<SkPrimitiveRange> GetBatch(std::uint32_t index) const = 0;
    /// Null past the last batch. The block stays where it is until the batches are cleared.
    virtual CSkParameterBlock* GetBatchParameters(std::uint32_t index) const = 0;
};

/// One thread at a time.
class CSkMeshTopology : public ISkMeshTopology {
public:
    SK_CLASS(CSkMeshTopology, ISkMeshTopology);
    SK_CLASS_GUID(0xb15a8f0b, 0x16e046da, 0xb7c0fa6e, 0x2bbf5d21);
    SK_CLONEABLE();

    CSkMeshTopology() = default;
    CSkMeshTopology(SkPrimitiveKind kind, std::uint32_t primitiveCount);

    /// Starts afresh, with indices that are all zero and one batch of everything.
    bool SetPrimitives(SkPrimitiveKind kind, std::uint32_t primitiveCount);

    std::uint32_t GetRevision() const override { return m_revision; }
    std::uint32_t IncrementRevision() override { return ++m_revision; }

    SkPrimitiveKind GetPrimitiveType() const override { return m_kind; }
    std::uint32_t GetNumPrimitives() const override { return m_primitiveCount; }
    std::uint32_t GetNumIndices() const override { return static_cast<std::uint32_t>(m_indices.size()); }
    std::span<std::uint16_t> GetIndices() override { return m_indices; }
    std::span<const std::uint16_t> GetIndices() const override { return m_indices; }

    std::uint32_t AddBatch(std::uint32_t start, std::uint32_t count, std::vector<std::uint16_t> boneMap = {}) override;
    bool SetBatch(std::uint32_t index, std::uint32_t start, std::uint32_t count) override;
    void ClearBatches() override { m_batches.Clear(); }
    std::optional<SkPrimitiveRange> GetBatch(std::uint32_t index) const override;
    CSkParameterBlock* GetBatchParameters(std::uint32_t index) const override;

    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    std::uint32_t m_revision = 0;
    SkPrimitiveKind m_kind = SkPrimitiveKind::TriangleList;
    std::uint32_t m_primitiveCount = 0;
    std::vector<std::uint16_t> m_indices;
    CSkArrayList<std::unique_ptr<SkMeshBatch>> m_batches;
};
