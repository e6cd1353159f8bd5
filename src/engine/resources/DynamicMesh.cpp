#include "engine/resources/DynamicMesh.h"

#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_DynamicMesh, CSkDynamicMesh);

bool CSkDynamicMesh::SetNumVertices(std::uint32_t count)
{
    if (count > GetVertexCapacity())
        return false;
    m_verticesInUse = count;
    return true;
}

bool CSkDynamicMesh::SetNumPrimitives(std::uint32_t count)
{
    const SkPrimitiveKind kind = GetPrimitiveType();
    if (kind != SkPrimitiveKind::TriangleList && kind != SkPrimitiveKind::TriangleStrip &&
        kind != SkPrimitiveKind::LineList)
        return false;
    const std::uint64_t indexCount = SkPrimitive_GetIndexCount(kind, count);
    if (indexCount == 0 || indexCount > Super::GetNumIndices())
        return false;
    m_indicesInUse = static_cast<std::uint32_t>(indexCount);
    GetTopology()->SetBatch(0, 0, count);
    return true;
}

void CSkDynamicMesh::SetEmpty()
{
    m_verticesInUse = 0;
    m_indicesInUse = 0;
    if (ISkMeshTopology* topology = GetTopology())
        topology->SetBatch(0, 0, 0);
}

std::uint32_t CSkDynamicMesh::GetNumPrimitives() const
{
    const std::uint32_t indexCount = GetNumIndices();
    switch (GetPrimitiveType()) {
    case SkPrimitiveKind::TriangleList: return indexCount / 3;
    case SkPrimitiveKind::TriangleStrip: return std::max(indexCount, 2u) - 2;
    case SkPrimitiveKind::LineList: return indexCount / 2;
    default: return 0;
    }
}

// Initialize may have made the arrays shorter since the counts were set.

std::uint32_t CSkDynamicMesh::GetNumVertices() const
{
    return std::min(m_verticesInUse, GetVertexCapacity());
}

std::uint32_t CSkDynamicMesh::GetNumIndices() const
{
    return std::min(m_indicesInUse, Super::GetNumIndices());
}

void CSkDynamicMesh::CopyTo(CSkDynamicMesh& copy)
{
    copy.m_static = m_static;
    copy.m_verticesInUse = m_verticesInUse;
    copy.m_indicesInUse = m_indicesInUse;
}
