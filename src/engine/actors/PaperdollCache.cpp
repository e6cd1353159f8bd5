#include "engine/actors/PaperdollCache.h"

#include "engine/actors/Paperdoll.h"
#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/MD5.h"
#include "engine/core/MemoryStream.h"
#include "engine/files/FileObj.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

#include <cstdio>

namespace {

/// The texture channels whose pixels travel with the model: the base, the gloss, the mask and the dyes.
constexpr std::int32_t kStoredChannels[] = {SkTextureChannel::kDiffuse, SkTextureChannel::kDyeMask,
                                            SkTextureChannel::kDyeColors, SkTextureChannel::kGloss};

} // namespace

std::optional<std::string> CSkPaperdollCache::BuildKey(std::string_view base, const CSkPaperdoll& paperdoll)
{
    std::string key(base);
    const CSkPaperdollTemplate* const body = paperdoll.GetPaperdollTemplate();
    const std::size_t parts = body ? body->GetNumParts() : 0;
    for (std::size_t i = 0; i < parts; ++i) {
        const auto index = static_cast<std::int32_t>(i);
        // A part whose dyes were never set has the defaults.
        ISkPaperdoll::Flags flags{};
        ISkPaperdoll::Colors colors{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        paperdoll.GetComponentColorsByIndex(index, flags, colors);
        char dyes[128];
        std::snprintf(dyes, sizeof dyes, "%d-%d-%d-%d-%x-%x-%x-%x", flags[0], flags[1], flags[2], flags[3], colors[0],
                      colors[1], colors[2], colors[3]);
        key += "#" + paperdoll.GetComponentByIndex(index) + "~" + dyes;
    }
    if (key.size() > kMaxKeyLength)
        return std::nullopt;
    return key;
}

std::string CSkPaperdollCache::FileNameOf(std::string_view key)
{
    return SkMD5_HexDigestString(key) + ".ros";
}

std::string CSkPaperdollCache::PathOf(std::string_view fileName) const
{
    return m_folder + "\\" + std::string(fileName);
}

bool CSkPaperdollCache::StorePaperdoll(std::string_view base, CSkPaperdoll& paperdoll)
{
    const auto key = BuildKey(base, paperdoll);
    CSkCompositeModel* const composite = paperdoll.GetCompositeModel();
    ISkEngine_ResourceManager* const resources = ISkEngine_ResourceManager::GetInstance();
    const SkRef<CSkModel> model = composite ? composite->CreateModelInstance() : nullptr;
    if (!key || !model || !resources)
        return false;
    for (const std::int32_t channel : kStoredChannels)
        SkEntity_EnableMaterialChannel(*model, channel);

    CSkMemoryStream bytes;
    SkChunkWriter out(bytes);
    out.Guid(kClassGuid).Write(static_cast<std::int32_t>(key->size() + 1)).Bytes(key->c_str(), key->size() + 1);
    out.Object(*model);
    if (!out.Ok())
        return false;

    // The folder is the program's own; the file name is a digest.
    const std::string folder = platform::ResolvePath(resources->GetRootPath() + "/" + m_folder);
    if (!platform::FolderExists(folder) && !platform::CreateFolders(folder))
        return false;
    const ByteView view = bytes.View();
    return platform::ReplaceFile(folder + "/" + FileNameOf(*key), {view.data(), view.size()});
}

SkRef<CSkModel> CSkPaperdollCache::ReadModel(ISkStream& stream, std::string_view key) const
{
    SkChunkReader in(stream);
    if (in.Guid() != kClassGuid || !in.Ok())
        return nullptr;
    const auto length = in.Read<std::int32_t>();
    if (!in.Require(length >= 1 && static_cast<std::size_t>(length) <= kMaxKeyLength + 1) || !in.Expect(length, 1))
        return nullptr;
    std::string stored(static_cast<std::size_t>(length), '\0');
    in.Bytes(stored.data(), stored.size());
    stored.resize(std::strlen(stored.c_str()));
    if (!in.Ok())
        return nullptr;
    if (!platform::EqualsIgnoreCase(stored, key)) {
        platform::DebugOutput("MD5 collision\b");
        return nullptr;
    }
    return in.Object<CSkModel>();
}

SkRef<CSkModel> CSkPaperdollCache::GetCachedPaperdoll(std::string_view base, const CSkPaperdoll& paperdoll)
{
    const auto key = BuildKey(base, paperdoll);
    if (!key)
        return nullptr;
    const std::string fileName = FileNameOf(*key);
    SkRef<CSkModel> model;
    if (SkPaperdollCacheEntry* const entry = m_memory.Find(fileName)) {
        entry->age = -m_accumulated;
        model = entry->model;
    } else {
        ISkEngine_ResourceManager* const resources = ISkEngine_ResourceManager::GetInstance();
        if (const auto file = resources ? resources->LoadStream(PathOf(fileName)) : nullptr)
            model = ReadModel(*file, *key);
        m_memory.Add(fileName, {-m_accumulated, model});
    }
    return model ? SkClone(*model) : nullptr;
}

bool CSkPaperdollCache::GetCachedPaperdollAsync(std::string_view base, const CSkPaperdoll& paperdoll,
                                                SkRef<CSkModel>& model)
{
    const auto key = BuildKey(base, paperdoll);
    if (!key)
        return false;
    const std::string fileName = FileNameOf(*key);
    if (SkPaperdollCacheEntry* const entry = m_memory.Find(fileName)) {
        entry->age = -m_accumulated;
        if (entry->model)
            model = SkClone(*entry->model);
        return true;
    }

    ISkEngine_ResourceManager* const resources = ISkEngine_ResourceManager::GetInstance();
    std::unique_ptr<cFileObj> file;
    if (!resources || !resources->LoadStreamAsync(PathOf(fileName), file))
        return false;
    if (!file)
        return true;

    const std::uint32_t started = platform::TickMs();
    const SkRef<CSkModel> loaded = ReadModel(*file, *key);
    platform::DebugPrint("Cached paperdoll loaded in in %u ms.\n", platform::TickMs() - started);
    if (loaded) {
        m_memory.Add(fileName, {-m_accumulated, loaded});
        model = SkClone(*loaded);
    }
    return true;
}

void CSkPaperdollCache::Update(float seconds)
{
    m_accumulated += seconds;
    if (m_accumulated <= kSweepSeconds)
        return;
    std::vector<std::string> expired;
    m_memory.ForAllElements([&](const std::string& name, SkPaperdollCacheEntry& entry) {
        entry.age += m_accumulated;
        if (entry.age > kExpirySeconds)
            expired.push_back(name);
    });
    for (const std::string& name : expired)
        m_memory.Remove(name);
    m_accumulated = 0.0f;
}
