#include "engine/renderer/ui/TextureImage.h"

#include "engine/device/Texture.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/ResourceManager.h"

#include <map>

namespace {

/// By SkImageBlendMode.
constexpr Sk2DEffectType kEffects[] = {
    sk2DFXTYPE_FLAT,      sk2DFXTYPE_BLIT_FILTER, sk2DFXTYPE_BLIT_ADD,    sk2DFXTYPE_BLIT_LUMINANCE,
    sk2DFXTYPE_BLIT_MASK, sk2DFXTYPE_BLIT_MASKED, sk2DFXTYPE_BLIT_MASK_Z,
};

/// The images that hold a texture which they loaded by name.
struct LoadedImages {
    std::map<std::uint64_t, CTextureImage*> bySerialNumber;
    std::uint64_t nextSerialNumber = 0;
    bool trimSecondHalf = false;
};

/// Never destroyed, so that an image may be a static object.
LoadedImages& Loaded()
{
    static LoadedImages* const images = new LoadedImages;
    return *images;
}

} // namespace

CTextureImage::CTextureImage() : m_serialNumber(Loaded().nextSerialNumber++) {}

CTextureImage::~CTextureImage()
{
    DropTexture();
}

void CTextureImage::SetFileName(std::string_view name)
{
    if (name == m_fileName)
        return;
    DropTexture();
    m_fileName = name.size() <= kMaxNameLength ? name : std::string_view();
    m_loadable = !m_fileName.empty();
}

void CTextureImage::SetExternalTexture(ISkTexture* texture)
{
    if (m_externalTexture != texture)
        DropTexture();
    m_externalTexture = texture;
}

bool CTextureImage::Load()
{
    if (m_externalTexture) {
        Hold(m_externalTexture);
        return true;
    }

    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!m_loadable || !resources)
        return false;

    TrimLoadedImages();
    DropTexture();
    SkRef<ISkTexture> texture = resources->LoadTexture(m_fileName);
    m_loadable = texture != nullptr;
    if (texture) {
        Hold(std::move(texture));
        Loaded().bySerialNumber[m_serialNumber] = this;
    }
    return m_loadable;
}

void CTextureImage::ReleaseTexture()
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources && !m_externalTexture)
        resources->RemoveTexture(m_texture.Get());
    DropTexture();
}

void CTextureImage::Draw(const SkRect& destination, const SkRect& source, SkImageBlendMode mode, std::uint32_t color)
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    if (!renderer || (!m_texture && !Load()))
        return;

    renderer->SetTexture(m_texture.Get(), false);
    if (const auto index = static_cast<std::size_t>(mode); index < std::size(kEffects))
        renderer->SetEffectType(kEffects[index]);
    renderer->Blit(source.Scaled(float(m_width), float(m_height)), destination, color);
}

void CTextureImage::TrimLoadedImages()
{
    LoadedImages& loaded = Loaded();
    if (loaded.bySerialNumber.size() < kMaxLoadedImages)
        return;

    const std::size_t half = loaded.bySerialNumber.size() / 2;
    auto next = std::next(loaded.bySerialNumber.begin(), loaded.trimSecondHalf ? half : 0);
    for (std::size_t i = 0; i < half; ++i)
        (next++)->second->DropTexture();
    loaded.trimSecondHalf = !loaded.trimSecondHalf;
}

void CTextureImage::Hold(SkRef<ISkTexture> texture)
{
    m_texture = std::move(texture);
    m_width = m_texture->GetLevelWidth(0);
    m_height = m_texture->GetLevelHeight(0);
}

void CTextureImage::DropTexture()
{
    m_texture.Reset();
    Loaded().bySerialNumber.erase(m_serialNumber);
}
