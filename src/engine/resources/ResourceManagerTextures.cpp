#include "engine/device/Engine.h"
#include "engine/device/TextureView.h"
#include "engine/files/ImgFile.h"
#include "engine/resources/EngineResourceManager.h"
#include "engine/resources/TextureData.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cinttypes>

namespace {

constexpr const char* kPictureExtensions[] = {".dds", ".tga", ".png", ".bmp"};
constexpr std::uint32_t kPlaceholderSide = 16;
constexpr std::uint32_t kExpiredIdleMs = 1'000'000;

SkRef<CSkTexture_Proxy> MakePlaceholder(std::string_view key, SkSurfaceFormat format)
{
    const auto placeholder = SkNew<CSkTexture_Proxy>();
    placeholder->Allocate(kPlaceholderSide, kPlaceholderSide, 1,
                          format == SkSurfaceFormat::Unknown ? SkSurfaceFormat::DXT1 : format);
    placeholder->SetTextureName(key);
    return placeholder;
}

/// Unlike the footprint, this counts the texels of partial blocks.
std::int64_t NominalSize(const ISkTexture& texture)
{
    const std::int64_t bitsPerPixel = SkSurfaceFormat_GetBitsPerPixel(texture.GetSurfaceFormat());
    std::int64_t bytes = 0;
    for (std::uint32_t level = 0; level < texture.GetLevelCount(); ++level)
        bytes += bitsPerPixel * texture.GetLevelWidth(level) * texture.GetLevelHeight(level) / 8;
    return bytes;
}

} // namespace

std::string_view SkTexture_GetDictionaryName(std::string_view name)
{
    const std::size_t last = name.find_last_of(".\\");
    return last != std::string_view::npos && name[last] == '.' ? name.substr(0, last) : name;
}

SkRef<CSkTexture_Proxy> SkResourceManager_LoadTextureFile(CSkEngine_ResourceManager& manager, std::string_view key)
{
    const std::string name(key);
    for (const char* extension : kPictureExtensions) {
        const auto file = SkResourceManager_OpenFile(manager, name + extension, true);
        if (!file)
            continue;
        const bool isImage = file->GetKind() == SkFileKind::Image;
        const auto texture = isImage ? SkTexture_CreateFromImage(static_cast<cImgFile&>(*file)) : nullptr;
        if (texture)
            texture->SetTextureName(key);
        else
            platform::DebugPrint("No usable picture in %s%s", name.c_str(), extension);
        return texture;
    }
    platform::DebugPrint("Cannot load texture %s.\n", name.c_str());
    return nullptr;
}

SkRef<ISkTexture> CSkEngine_ResourceManager::LoadTexture(std::string_view name, SkSurfaceFormat format,
                                                         std::uint32_t levelsToSkip, bool asynchronous)
{
    if (name.empty())
        return nullptr;
    const std::string_view key = SkTexture_GetDictionaryName(name);
    if (SkTextureEntry* entry = m_textures.Find(key)) {
        entry->idleMs = 0;
        if (auto texture = SkCast<ISkTexture>(entry->texture))
            return texture;
    }
    const auto texture =
        asynchronous ? RequestTexture(key, format, levelsToSkip) : LoadTextureNow(key, format, levelsToSkip);
    AddTexture(texture.Get());
    return texture;
}

SkRef<ISkTexture> CSkEngine_ResourceManager::LoadTextureNow(std::string_view key, SkSurfaceFormat format,
                                                            std::uint32_t levelsToSkip)
{
    const auto loaded = m_loadingEnabled ? SkResourceManager_LoadTextureFile(*this, key) : nullptr;
    if (!loaded || (levelsToSkip == 0 && (format == SkSurfaceFormat::Unknown || format == loaded->GetSurfaceFormat())))
        return loaded;
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->SetTextureName(key);
    SkTexture_CopyWithReduction(*loaded, *texture, format, levelsToSkip);
    return texture;
}

SkRef<ISkTexture> CSkEngine_ResourceManager::RequestTexture(std::string_view key, SkSurfaceFormat format,
                                                            std::uint32_t levelsToSkip)
{
    if (m_textureQueue.IsFailed(key))
        return nullptr;
    // The dictionary has been flushed since the first request. Only that placeholder will be filled.
    if (const SkPendingTexture* pending = m_pendingTextures.Find(key))
        return pending->placeholder;

    const auto placeholder = MakePlaceholder(key, format);
    if (m_loadingEnabled) {
        placeholder->Invalidate();
        m_pendingTextures.Add(key, {placeholder, format, levelsToSkip});
        m_textureQueue.Enqueue(key);
    }
    return placeholder;
}

void CSkEngine_ResourceManager::FinishTexture(const std::string& key, CSkTexture_Proxy* loaded)
{
    const SkPendingTexture* pending = m_pendingTextures.Find(key);
    if (!pending)
        return;
    if (loaded) {
        SkTexture_CopyWithReduction(*loaded, *pending->placeholder, pending->format, pending->levelsToSkip);
    } else {
        pending->placeholder->SetLoadFailed(true);
        m_textureQueue.Fail(key);
    }
    m_pendingTextures.Remove(key);
}

bool CSkEngine_ResourceManager::IsTextureLoaded(std::string_view name) const
{
    m_textureReads.Add();
    return m_textures.Contains(SkTexture_GetDictionaryName(name));
}

bool CSkEngine_ResourceManager::AddTexture(ISkBaseTexture* texture)
{
    if (!texture)
        return false;
    if (m_textures.Add(texture->GetTextureName(), {texture}))
        return true;
    platform::DebugPrint("ERROR: Attempting to add duplicate texture %s into dictionary.\n", texture->GetTextureName());
    return false;
}

bool CSkEngine_ResourceManager::RemoveTexture(ISkBaseTexture* texture)
{
    return texture && RemoveTextureByName(texture->GetTextureName());
}

CSkEngine_ResourceManager::SkTextureEntry* CSkEngine_ResourceManager::FindEntry(const ISkBaseTexture* texture)
{
    return texture ? m_textures.Find(texture->GetTextureName()) : nullptr;
}

bool CSkEngine_ResourceManager::SetTextureEvictable(ISkBaseTexture* texture, bool evictable)
{
    SkTextureEntry* entry = FindEntry(texture);
    if (entry)
        entry->pinned = !evictable;
    return entry != nullptr;
}

bool CSkEngine_ResourceManager::SetTexturePersistent(ISkBaseTexture* texture, bool persistent)
{
    SkTextureEntry* entry = FindEntry(texture);
    if (entry)
        entry->persistent = persistent;
    return entry != nullptr;
}

bool CSkEngine_ResourceManager::ExpireTexture(ISkBaseTexture* texture)
{
    SkTextureEntry* entry = FindEntry(texture);
    if (entry)
        entry->idleMs = kExpiredIdleMs;
    return entry != nullptr;
}

void CSkEngine_ResourceManager::FlushTextureDictionary()
{
    const auto before = std::exchange(m_textures, {});
    before.ForAllElements([this](const std::string& key, const SkTextureEntry& entry) {
        if (entry.persistent)
            m_textures.Add(key, {.texture = entry.texture, .pinned = entry.pinned, .persistent = true});
    });
}

void CSkEngine_ResourceManager::SweepTextures(std::uint32_t elapsedMs)
{
    std::vector<std::string> expired;
    m_textures.ForAllElements([&](const std::string& key, SkTextureEntry& entry) {
        if (entry.pinned || entry.texture->GetRefCount() > 1)
            return;
        entry.idleMs += elapsedMs;
        if (entry.idleMs > kIdleLimitMs)
            expired.push_back(key);
    });
    for (const std::string& key : expired)
        m_textures.Remove(key);
}

void CSkEngine_ResourceManager::WriteTextureManifest() const
{
    platform::DebugOutput("----------------\n");
    platform::DebugOutput("Texture Manifest\n");
    platform::DebugOutput("----------------\n");
    std::int64_t total = 0;
    m_textures.ForAllElements([&total](const std::string&, const SkTextureEntry& entry) {
        std::int64_t bytes = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (const auto* flat = SkCast<ISkTexture>(entry.texture.Get())) {
            bytes = NominalSize(*flat);
            width = flat->GetLevelWidth(0);
            height = flat->GetLevelHeight(0);
        } else if (const auto* volume = SkCast<ISkVolumeTexture>(entry.texture.Get())) {
            width = volume->GetWidth(0);
            height = volume->GetHeight(0);
        }
        total += bytes;
        platform::DebugPrint("REF: %d, %s, Size: %" PRId64 ", %ux%u\n", entry.texture->GetRefCount(),
                             entry.texture->GetTextureName(), bytes, width, height);
    });
    platform::DebugPrint("Total Texture Footprint: %" PRId64 "\n", total);
}

ISkTexture* CSkEngine_ResourceManager::GetTemporaryRenderTarget(std::uint32_t width, std::uint32_t height,
                                                                SkSurfaceFormat format)
{
    if (!m_engine)
        return nullptr;
    for (SkRenderTargetPool& pool : m_renderTargetPools) {
        if (pool.Matches(width, height, format))
            return pool.Lend(*m_engine);
    }
    return m_renderTargetPools.emplace_back(width, height, format).Lend(*m_engine);
}

void CSkEngine_ResourceManager::RecycleTemporaryRenderTargets()
{
    for (SkRenderTargetPool& pool : m_renderTargetPools)
        pool.Recycle();
}

bool CSkEngine_ResourceManager::CreateTextureAtlas(std::uint32_t pageSize, std::uint32_t blockSize,
                                                   SkSurfaceFormat format)
{
    const auto target = m_engine ? m_engine->CreateRenderTarget(pageSize, pageSize, 1, format) : nullptr;
    const auto page = SkNew<CSkTextureAtlas_Paged>();
    if (!page->Initialize(target.Get(), blockSize, blockSize))
        return false;
    m_atlas->AddPage(*page);
    return true;
}

bool CSkEngine_ResourceManager::BindToAtlas(ISkTextureView* view)
{
    return m_atlas->CanHold(view) && m_atlas->Insert(view, true) != CSkTextureAtlas_Base::kNoEntry &&
           view->GetTexture();
}
