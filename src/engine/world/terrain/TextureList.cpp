#include "engine/world/terrain/TextureList.h"

#include "engine/core/ChunkReader.h"
#include "engine/files/DataStore.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/terrain/TerrainTables.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kKeyLength = 4;
constexpr std::size_t kLegacyNameLimit = 1023;
constexpr float kShortRecordScale = 1.0f;

} // namespace

const SkTextureListEntry* CSkTextureList::GetEntry(std::size_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

bool CSkTextureList::SetEntryTexture(std::size_t index, ISkTexture* texture)
{
    if (index >= m_entries.size())
        return false;
    SkTextureListEntry& entry = m_entries[index];
    SkRef<ISkTexture> held(texture);
    entry.texture = std::move(held);
    entry.name.reset();
    if (texture && texture->GetTextureName())
        entry.name = texture->GetTextureName();
    entry.modified = true;
    return true;
}

bool CSkTextureList::SetEntryName(std::size_t index, const char* name)
{
    if (index >= m_entries.size())
        return false;
    SkTextureListEntry& entry = m_entries[index];
    entry.texture.Reset();
    entry.name = name ? std::optional<std::string>(name) : std::nullopt;
    entry.modified = true;
    return true;
}

ISkTexture* CSkTextureList::UseTexture(std::size_t index)
{
    if (index >= m_entries.size())
        return nullptr;
    SkTextureListEntry& entry = m_entries[index];
    if (!entry.name)
        return nullptr;
    if (!entry.texture) {
        if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
            entry.texture = resources->LoadTexture(*entry.name, SkSurfaceFormat::Unknown, 0, m_asynchronous);
    }
    entry.lastUse = m_frame;
    return entry.texture.Get();
}

float CSkTextureList::GetScale(std::size_t index) const
{
    return index < m_entries.size() ? m_entries[index].scale : SkTextureListEntry::kDefaultScale;
}

void CSkTextureList::Age()
{
    if (!m_automaticRelease)
        return;
    ++m_frame;
    if (m_frame % kFramesPerSweep != 0)
        return;
    for (SkTextureListEntry& entry : m_entries) {
        if (entry.texture && m_frame - entry.lastUse > kIdleFrameLimit)
            entry.texture.Reset();
    }
}

void CSkTextureList::LoadFromStore(CSkDataStore_Base& store)
{
    int table = store.FindTable(SkTerrainTable::kTextureList);
    if (table < 0)
        table = store.CreateTable(SkTerrainTable::kTextureList, kKeyLength);
    bool legacySeen = false;
    for (std::size_t index = 0; index < m_entries.size() && table >= 0; ++index) {
        const auto key = static_cast<std::int32_t>(index);
        std::unique_ptr<CSkMemoryStream> record = store.Retrieve(table, BytesOf(key));
        if (!record)
            continue;
        CSkGUID guid = CSkGUID::Null();
        const bool newForm = SkStream_ReadGUID(*record, guid) && guid == kClassGuid;
        record->Seek(0, SkSeekOrigin::Begin);
        if (newForm) {
            ReadEntry(index, *record);
        } else {
            ReadLegacyEntry(index, *record);
            legacySeen = true;
        }
    }
    // A table with entries of the old form is out of date as a whole.
    for (SkTextureListEntry& entry : m_entries)
        entry.modified = legacySeen;
}

void CSkTextureList::ReadEntry(std::size_t index, ISkStream& record)
{
    SkChunkReader in(record);
    in.Guid();
    in.Read<std::int32_t>();
    const auto length = in.Read<std::int32_t>();
    std::string name;
    if (length > 0 && in.Expect(length, 1)) {
        name.resize(static_cast<std::size_t>(length));
        in.Bytes(name.data(), name.size());
        name.resize(std::strlen(name.c_str()));
    }
    const float scale = in.Ok() ? in.Read<float>() : kShortRecordScale;
    if (length < 2 || name.empty())
        SetEntryTexture(index, nullptr);
    else
        SetEntryName(index, name.c_str());
    m_entries[index].scale = in.Ok() ? scale : kShortRecordScale;
    m_entries[index].modified = true;
}

void CSkTextureList::ReadLegacyEntry(std::size_t index, ISkStream& record)
{
    // The whole record is the name; what lies past the limit is not part of it.
    std::string name(std::min<std::size_t>(record.GetRemaining(), kLegacyNameLimit), '\0');
    const std::size_t read = record.Read(name.data(), name.size());
    name.resize(std::strlen(name.substr(0, read).c_str()));
    SkRef<ISkTexture> texture;
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance(); resources && !name.empty())
        texture = resources->LoadTexture(name);
    SetEntryTexture(index, texture.Get());
    m_entries[index].scale = SkTextureListEntry::kDefaultScale;
}
