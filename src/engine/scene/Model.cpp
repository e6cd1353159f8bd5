#include "engine/scene/Model.h"

#include "engine/collision/CollisionObject.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"

SK_OBJECT_MODULE(CSkObjectModule_Model, CSkModel);

namespace {

constexpr std::int32_t kVersionMeshesOnly = 1;
constexpr std::int32_t kVersionWithOptionWord = 2;
constexpr std::int32_t kVersionWithEntityChunk = 3;

constexpr std::int64_t kListFootprint = 16;
constexpr std::int64_t kEntryFootprint = 12;

} // namespace

struct CSkModel::Entry {
    SkRef<ISkMesh> mesh;
    SkRef<ISkMaterial> material;
};

CSkModel::CSkModel()
{
    m_entries.reserve(1);
}

CSkModel::~CSkModel() = default;

void CSkModel::CopyTo(CSkModel& copy)
{
    for (const Entry& entry : m_entries) {
        if (const SkRef<ISkMaterial> material = SkClone(*entry.material))
            copy.AddMesh(*entry.mesh, *material);
    }
}

bool CSkModel::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const std::int32_t version = in.MarkedVersion();
    const std::uint32_t optionWord = version == kVersionWithOptionWord ? in.Read<std::uint32_t>() : 0;
    if (version == kVersionWithEntityChunk)
        in.BaseChunk(*this);

    const bool knownVersion = version >= kVersionMeshesOnly && version <= kVersionWithEntityChunk;
    std::vector<Entry> entries;
    for (std::size_t left = knownVersion ? in.Count(2 * sizeof(SkGuidBytes)) : 0; left > 0 && in.Ok(); --left) {
        Entry entry{in.Object<ISkMesh>(), in.Object<ISkMaterial>()};
        if (entry.mesh && entry.material)
            entries.push_back(std::move(entry));
    }
    if (!in.Ok())
        return false;

    if (version == kVersionMeshesOnly)
        SetOption(SkEntityOption::Collision, true);
    else if (version == kVersionWithOptionWord)
        SetOptionWord(optionWord);
    ClearMeshes();
    for (const Entry& entry : entries)
        AddMesh(*entry.mesh, *entry.material);
    return true;
}

bool CSkModel::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kVersionWithEntityChunk).BaseChunk(*this).Count(m_entries.size());
    for (const Entry& entry : m_entries)
        out.Object(*entry.mesh).Object(*entry.material);
    return out.Ok();
}

std::int64_t CSkModel::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes < 0)
        return kAlreadyCounted;
    for (const Entry& entry : m_entries)
        bytes += SkFootprintOf(entry.mesh.Get(), visited) + SkFootprintOf(entry.material.Get(), visited);
    return bytes + kListFootprint + kEntryFootprint * static_cast<std::int64_t>(m_entries.capacity());
}

bool CSkModel::QueryCollision(CSkCollisionQuery& query)
{
    if (!AcceptsQuery(query))
        return true;

    const QueryScope scope(query, *this);
    if (ISkCollisionObject* object = GetCollisionObject()) {
        object->QueryCollision(query);
        return true;
    }
    for (const Entry& entry : m_entries) {
        if (!entry.mesh->QueryCollision(query))
            return false;
    }
    return true;
}

std::size_t CSkModel::GetNumMeshes() const
{
    return m_entries.size();
}

SkMeshPair CSkModel::GetMesh(std::size_t index)
{
    if (index >= m_entries.size())
        return {};
    return {m_entries[index].mesh.Get(), m_entries[index].material.Get()};
}

void CSkModel::AddMesh(ISkMesh& mesh, ISkMaterial& material)
{
    m_entries.push_back({&mesh, &material});
    InvalidateBounds();
}

void CSkModel::ClearMeshes()
{
    m_entries.clear();
    InvalidateBounds();
}

void CSkModel::CalculateEntityBounds()
{
    CSkSphere bounds = m_entries.empty() ? CSkSphere() : m_entries.front().mesh->GetBounds();
    for (std::size_t index = 1; index < m_entries.size(); ++index)
        bounds.Merge(m_entries[index].mesh->GetBounds());
    SetLocalBounds(bounds);
}
