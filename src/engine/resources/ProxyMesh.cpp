#include "engine/resources/ProxyMesh.h"

namespace {

constexpr std::int64_t kFixedFootprint = 40;

} // namespace

bool CSkProxyMesh::SetProxiedMesh(std::uint32_t batch, ISkMesh& mesh)
{
    m_mesh = mesh.GetBatch(batch) ? &mesh : nullptr;
    m_batch = batch;
    return m_mesh != nullptr;
}

bool CSkProxyMesh::SetProxiedRange(ISkMesh& mesh, std::uint32_t primitiveCount)
{
    m_mesh = &mesh;
    m_batch.reset();
    m_range = {0, primitiveCount};
    if (!m_parameters)
        m_parameters = std::make_unique<CSkParameterBlock>();
    return true;
}

std::optional<SkPrimitiveRange> CSkProxyMesh::GetBatch(std::uint32_t index) const
{
    if (index != 0)
        return std::nullopt;
    return m_batch ? Proxied().GetBatch(*m_batch) : m_range;
}

CSkParameterBlock* CSkProxyMesh::GetBatchParameters(std::uint32_t index) const
{
    if (index != 0)
        return nullptr;
    return m_batch ? Proxied().GetBatchParameters(*m_batch) : m_parameters.get();
}

std::int64_t CSkProxyMesh::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t bytes = Super::GetMemoryFootprint(visited);
    return bytes == kAlreadyCounted ? bytes : bytes + kFixedFootprint + SkFootprintOf(m_mesh.Get(), visited);
}

ISkMesh& CSkProxyMesh::Proxied() const
{
    if (m_mesh)
        return *m_mesh;
    if (!m_emptyMesh)
        m_emptyMesh = SkNew<CSkMesh>();
    return *m_emptyMesh;
}
