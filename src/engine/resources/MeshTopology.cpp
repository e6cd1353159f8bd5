#include "engine/resources/MeshTopology.h"

namespace {

constexpr std::int64_t kFixedFootprint = 36;
constexpr std::int64_t kFootprintPerBatchSlot = 4;
constexpr std::int64_t kFootprintPerBatch = 32;
constexpr std::int64_t kIndexSize = sizeof(std::uint16_t);

} // namespace

std::uint64_t SkPrimitive_GetIndexCount(SkPrimitiveKind kind, std::uint32_t primitiveCount)
{
    const std::uint64_t count = primitiveCount;
    switch (kind) {
    case SkPrimitiveKind::TriangleFan:
    case SkPrimitiveKind::TriangleStrip: return count + 2;
    case SkPrimitiveKind::LineList: return count * 2;
    case SkPrimitiveKind::PointList: return count;
    default: return count * 3;
    }
}

CSkMeshTopology::CSkMeshTopology(SkPrimitiveKind kind, std::uint32_t primitiveCount)
{
    SetPrimitives(kind, primitiveCount);
}

bool CSkMeshTopology::SetPrimitives(SkPrimitiveKind kind, std::uint32_t primitiveCount)
{
    // The device may have a copy of the old indices.
    if (!m_indices.empty())
        ++m_revision;
    m_kind = kind;
    m_primitiveCount = primitiveCount;
    m_indices = std::vector<std::uint16_t>(SkPrimitive_GetIndexCount(kind, primitiveCount));
    ClearBatches();
    AddBatch(0, primitiveCount);
    return true;
}

std::uint32_t CSkMeshTopology::AddBatch(std::uint32_t start, std::uint32_t count, std::vector<std::uint16_t> boneMap)
{
    m_batches.Add(std::make_unique<SkMeshBatch>(SkMeshBatch{{start, count}, std::move(boneMap), {}}));
    return static_cast<std::uint32_t>(m_batches.GetCount() - 1);
}

bool CSkMeshTopology::SetBatch(std::uint32_t index, std::uint32_t start, std::uint32_t count)
{
    if (index >= m_batches.GetCount())
        return false;
    m_batches[index]->range = {start, count};
    return true;
}

std::optional<SkPrimitiveRange> CSkMeshTopology::GetBatch(std::uint32_t index) const
{
    return index < m_batches.GetCount() ? std::optional(m_batches[index]->range) : std::nullopt;
}

CSkParameterBlock* CSkMeshTopology::GetBatchParameters(std::uint32_t index) const
{
    return index < m_batches.GetCount() ? &m_batches[index]->parameters : nullptr;
}

void CSkMeshTopology::CopyTo(CSkMeshTopology& copy)
{
    copy.m_revision = m_revision;
    copy.m_kind = m_kind;
    copy.m_primitiveCount = m_primitiveCount;
    copy.m_indices = m_indices;
    copy.ClearBatches();
    for (const auto& batch : m_batches) {
        auto batchCopy = std::make_unique<SkMeshBatch>(*batch);
        // The copy may outlive this topology, so it must point at its own bone map.
        if (batch->parameters.GetParameter(skPARAMTYPE_BONE_REMAP) == SkParameterValue(batch->boneMap.data()))
            batchCopy->parameters.SetParameter(skPARAMTYPE_BONE_REMAP, batchCopy->boneMap.data());
        copy.m_batches.Add(std::move(batchCopy));
    }
}

std::int64_t CSkMeshTopology::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += kFixedFootprint + kIndexSize * std::ssize(m_indices);
    bytes += kFootprintPerBatchSlot * static_cast<std::int64_t>(m_batches.GetCapacity());
    for (const auto& batch : m_batches)
        bytes += kFootprintPerBatch + kIndexSize * std::ssize(batch->boneMap);
    return bytes;
}
