#include "engine/renderer/SkinCache.h"

#include "engine/resources/Mesh.h"
#include "engine/resources/MeshSubdivision.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

CSkSkinCache::CSkSkinCache() = default;

CSkSkinCache::~CSkSkinCache() = default;

std::span<const SkRef<CSkMesh>> CSkSkinCache::GetSubdividedMesh(const ISkMesh& mesh)
{
    if (const auto found = m_entries.find(mesh.GetGUID()); found != m_entries.end()) {
        found->second.age = 0;
        return found->second.pieces;
    }

    const std::uint32_t start = platform::TickMs();
    std::span<const SkRef<CSkMesh>> pieces;
    if (mesh.GetClassType() == CSkMesh::kType) {
        Entry& entry = m_entries[mesh.GetGUID()];
        SkMesh_SubdivideByBonePalette(mesh, entry.pieces);
        pieces = entry.pieces;
    }
    platform::DebugPrint("Skinned mesh subdivision in %u ms.\n", platform::TickMs() - start);
    return pieces;
}

void CSkSkinCache::Purge()
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();)
        entry = ++entry->second.age > kMaxAge ? m_entries.erase(entry) : std::next(entry);
}

void CSkSkinCache::Clear()
{
    m_entries.clear();
}
