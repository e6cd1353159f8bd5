#include "engine/resources/Mesh.h"

#include "engine/collision/MeshStructures.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Mesh, CSkMesh);

namespace {

constexpr std::int32_t kVersionSharedAttributes = 1;
constexpr std::int32_t kVersionWithCollision = 3;
constexpr std::int32_t kVersion = kVersionWithCollision;

constexpr std::int64_t kFixedFootprint = 28 + 24;
constexpr std::int64_t kFootprintPerTargetSlot = 4;

/// Collision structures have no Clone of their own. Null for one that cannot be stored.
SkRef<ISkCollisionStructure> CopyOf(const ISkCollisionStructure& structure)
{
    CSkMemoryStream stream;
    structure.SerializeTo(stream);
    stream.Seek(0, SkSeekOrigin::Begin);
    return SkChunkReader(stream).Object<ISkCollisionStructure>();
}

} // namespace

/// The contents of a chunk, which become the mesh's only once all of them have proved sound.
struct CSkMesh::Stored {
    void Read(SkChunkReader& in, std::int32_t version);
    void ReadIndices(SkChunkReader& in, SkPrimitiveKind kind, std::uint32_t primitiveCount);
    void ReadTargets(SkChunkReader& in, std::size_t count);

    std::uint32_t vertexFlags = 0;
    std::uint32_t vertexCount = 0;
    SkRef<CSkMeshTopology> topology;
    CSkArrayList<SkRef<CSkMorphTarget>> targets;
    SkRef<ISkCollisionStructure> collision;
};

void CSkMesh::Stored::Read(SkChunkReader& in, std::int32_t version)
{
    const bool sharesAttributes = version == kVersionSharedAttributes;
    const auto kind = in.Read<SkPrimitiveKind>();
    vertexFlags = in.Read<std::uint32_t>();
    vertexCount = in.Read<std::uint32_t>();
    const std::int32_t sharedChannelCount = sharesAttributes ? in.Read<std::int32_t>() : 0;
    const auto primitiveCount = in.Read<std::uint32_t>();
    const std::size_t targetCount = in.Count(sizeof(SkGuidBytes));

    SkRef<CSkMorphTarget> shared;
    if (sharesAttributes) {
        shared = SkNew<CSkMorphTarget>();
        shared->m_flags = vertexFlags;
        shared->m_vertexCount = vertexCount;
        shared->ReadAttributes(in, sharedChannelCount);
    }
    ReadIndices(in, kind, primitiveCount);
    ReadTargets(in, targetCount);

    if (shared && in.Ok()) {
        for (const auto& target : targets) {
            target->SetVertexFormat(vertexFlags);
            target->CopyAttributes(*shared);
        }
    }
    if (version >= kVersionWithCollision && in.Flag())
        collision = in.Object<ISkCollisionStructure>();
}

void CSkMesh::Stored::ReadIndices(SkChunkReader& in, SkPrimitiveKind kind, std::uint32_t primitiveCount)
{
    if (!in.Expect(static_cast<std::int64_t>(SkPrimitive_GetIndexCount(kind, primitiveCount)), sizeof(std::uint16_t)))
        return;
    topology = SkNew<CSkMeshTopology>(kind, primitiveCount);
    const std::span<std::uint16_t> indices = topology->GetIndices();
    in.Bytes(indices.data(), indices.size_bytes());
    in.Require(indices.empty() || std::ranges::max(indices) < vertexCount);
}

void CSkMesh::Stored::ReadTargets(SkChunkReader& in, std::size_t count)
{
    for (std::size_t index = 0; index < count && in.Ok(); ++index) {
        SkRef<CSkMorphTarget> target = in.Object<CSkMorphTarget>();
        if (target && in.Require(target->GetNumVertices() == vertexCount))
            targets.Add(std::move(target));
    }
    // Without a target no bytes vouch for the count, and device buffers are sized by it.
    in.Require(!targets.IsEmpty() || vertexCount <= kMaxVertices);
}

CSkMesh::CSkMesh() = default;

CSkMesh::~CSkMesh() = default;

bool CSkMesh::Initialize(SkPrimitiveKind kind, std::uint32_t vertexCount, std::uint32_t primitiveCount,
                         std::uint32_t vertexFlags, std::uint32_t morphTargetCount)
{
    Discard();
    m_vertexCount = vertexCount;
    m_vertexFlags = vertexFlags;
    for (std::uint32_t index = 0; index < morphTargetCount; ++index) {
        auto target = SkNew<CSkMorphTarget>();
        target->Initialize(vertexCount, vertexFlags);
        m_targets.Add(std::move(target));
    }
    m_topology = SkNew<CSkMeshTopology>(kind, primitiveCount);
    return true;
}

void CSkMesh::Discard()
{
    // The device may have a copy of the old vertices.
    if (m_topology)
        ++m_revision;
    m_collision.Reset();
    m_targets.Clear();
    m_topology.Reset();
}

bool CSkMesh::AddChannel(std::int32_t kind)
{
    for (const auto& target : m_targets)
        target->AddChannel(kind);
    return true;
}

void CSkMesh::UpdateBounds()
{
    std::optional<CSkSphere> bounds;
    for (const auto& target : m_targets) {
        const std::optional<CSkSphere> sphere = SkMath_ComputeBoundingSphere(target->GetPositions());
        if (!bounds)
            bounds = sphere;
        else if (sphere)
            bounds->Merge(*sphere);
    }
    m_bounds = bounds.value_or(CSkSphere());
}

void CSkMesh::SetCollisionStructure(ISkCollisionStructure* structure)
{
    m_collision = structure;
}

void CSkMesh::AdoptCollisionStructure(ISkCollisionStructure* structure)
{
    m_collision = structure && structure->SetMesh(this) ? structure : nullptr;
}

bool CSkMesh::QueryCollision(CSkCollisionQuery& query)
{
    if (!m_collision) {
        m_collision = SkNew<CSkCollisionStructure_Simple>();
        m_collision->BuildFromMesh(this);
    }
    return m_collision->QueryCollision(query);
}

CSkMorphTarget* CSkMesh::GetMorphTarget(std::uint32_t index) const
{
    return index < m_targets.GetCount() ? m_targets[index].Get() : nullptr;
}

std::uint32_t CSkMesh::GetTopologyRevision() const
{
    return m_topology ? m_topology->GetRevision() : 0;
}

std::span<const std::uint16_t> CSkMesh::GetIndices() const
{
    return m_topology ? m_topology->GetIndices() : std::span<std::uint16_t>();
}

std::optional<SkPrimitiveRange> CSkMesh::GetBatch(std::uint32_t index) const
{
    return m_topology ? m_topology->GetBatch(index) : std::nullopt;
}

CSkParameterBlock* CSkMesh::GetBatchParameters(std::uint32_t index) const
{
    return m_topology ? m_topology->GetBatchParameters(index) : nullptr;
}

SkPrimitiveKind CSkMesh::GetPrimitiveType() const
{
    return m_topology ? m_topology->GetPrimitiveType() : SkPrimitiveKind::TriangleList;
}

std::uint32_t CSkMesh::GetNumPrimitives() const
{
    return m_topology ? m_topology->GetNumPrimitives() : 0;
}

std::uint32_t CSkMesh::GetNumIndices() const
{
    return m_topology ? m_topology->GetNumIndices() : 0;
}

void CSkMesh::CopyTo(CSkMesh& copy)
{
    copy.Discard();
    copy.m_revision = std::max(copy.m_revision, m_revision);
    copy.m_vertexCount = m_vertexCount;
    copy.m_vertexFlags = m_vertexFlags;
    copy.m_bounds = m_bounds;
    for (const auto& target : m_targets)
        copy.m_targets.Add(SkClone(*target));
    if (m_topology)
        copy.m_topology = SkClone(*m_topology);
    if (m_collision)
        copy.AdoptCollisionStructure(CopyOf(*m_collision).Get());
}

bool CSkMesh::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const std::int32_t version = in.MarkedVersion();
    if (version >= kVersionSharedAttributes && version <= kVersion) {
        Stored stored;
        stored.Read(in, version);
        if (!in.Ok())
            return false;
        Discard();
        m_vertexCount = stored.vertexCount;
        m_vertexFlags = stored.vertexFlags;
        m_targets = std::move(stored.targets);
        m_topology = stored.topology;
        AdoptCollisionStructure(stored.collision.Get());
    }
    if (in.Ok())
        UpdateBounds();
    return in.Ok();
}

bool CSkMesh::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kVersion).Write(GetPrimitiveType()).Write(m_vertexFlags).Write(m_vertexCount);
    out.Write(CSkMesh::GetNumPrimitives()).Count(m_targets.GetCount()).Elements(GetIndices());
    for (const auto& target : m_targets)
        out.Object(*target);
    out.Flag(m_collision != nullptr);
    if (m_collision)
        out.Object(*m_collision);
    return out.Ok();
}

std::int64_t CSkMesh::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += kFixedFootprint + kFootprintPerTargetSlot * static_cast<std::int64_t>(m_targets.GetCapacity());
    for (const auto& target : m_targets)
        bytes += SkFootprintOf(target.Get(), visited);
    return bytes + SkFootprintOf(m_topology.Get(), visited) + SkFootprintOf(m_collision.Get(), visited);
}
