#include "engine/scene/DyeLayers.h"

#include "engine/resources/Material.h"
#include "engine/resources/NibblePacking.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::array<int, kSkDyeLayerCount> kLayers = {1, 2, 3, 4};

std::int32_t ChannelOf(int layer)
{
    constexpr std::int32_t kFirstLayerChannel = 36;
    return kFirstLayerChannel + layer - 1;
}

std::string PropertyName(int layer, const char* aspect)
{
    return "material:dyeFX layer " + std::to_string(layer) + " " + aspect;
}

/// True once each layer has arrived or is known to be missing.
bool RequestLayers(ISkMaterial& material, const std::string& baseName)
{
    for (const int layer : kLayers) {
        if (!material.HasTextureChannel(ChannelOf(layer))) {
            material.SetTextureByName(ChannelOf(layer), (baseName + "_layer" + std::to_string(layer)).c_str(),
                                      static_cast<std::int32_t>(SkSurfaceFormat::A8R8G8B8));
        }
    }
    material.BindTextures(true);
    return std::ranges::all_of(kLayers, [&](int layer) { return material.IsTextureChannelReady(ChannelOf(layer)); });
}

/// Null unless the layer has arrived with 32-bit texels: somebody else may have loaded it in another format first.
ISkTexture* UsableLayer(ISkMaterial& material, int layer)
{
    auto* texture = SkCast<ISkTexture>(material.GetTexture(ChannelOf(layer)));
    const bool usable = texture && !texture->IsInvalidated() && !texture->HasLoadFailed() &&
                        SkSurfaceFormat_GetBitsPerPixel(texture->GetSurfaceFormat()) == 32;
    return usable ? texture : nullptr;
}

/// With `lineUp`, a layer of another width starts where its levels and the mask's are equally wide: the wider of the
/// two skips its top levels.
void PackLayer(ISkTexture& mask, ISkTexture& texture, int layer, bool lineUp)
{
    std::uint32_t maskLevel = 0;
    std::uint32_t layerLevel = 0;
    if (lineUp) {
        while (layerLevel < texture.GetLevelCount() && texture.GetLevelWidth(layerLevel) > mask.GetLevelWidth(0))
            ++layerLevel;
        while (maskLevel < mask.GetLevelCount() && mask.GetLevelWidth(maskLevel) > texture.GetLevelWidth(0))
            ++maskLevel;
    }
    for (; maskLevel < mask.GetLevelCount() && layerLevel < texture.GetLevelCount(); ++maskLevel, ++layerLevel) {
        const SkLockedLevel source = texture.Lock(layerLevel);
        if (!source)
            continue;
        if (const SkLockedLevel destination = mask.Lock(maskLevel)) {
            SkImage_PackNibbleChannel(layer - 1, destination, source,
                                      std::min(mask.GetLevelWidth(maskLevel), texture.GetLevelWidth(layerLevel)),
                                      std::min(mask.GetLevelHeight(maskLevel), texture.GetLevelHeight(layerLevel)));
            mask.Unlock(maskLevel);
        }
        texture.Unlock(layerLevel);
    }
}

/// Without any layer the mask is one blank texel, which is shared only when it takes the first layer's size.
SkRef<ISkTexture> BuildMask(ISkMaterial& material, const std::string& name, ISkEngine_ResourceManager& resources,
                            SkDyeMaskSizing sizing)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 0;
    for (const int layer : kLayers) {
        const ISkTexture* texture = UsableLayer(material, layer);
        if (!texture)
            continue;
        width = std::max(width, texture->GetLevelWidth(0));
        height = std::max(height, texture->GetLevelHeight(0));
        levels = std::max(levels, texture->GetLevelCount());
        if (sizing == SkDyeMaskSizing::FirstLayer)
            break;
    }

    const auto mask = SkNew<CSkTexture_Proxy>();
    if (width == 0 || height == 0) {
        mask->Allocate(1, 1, 1, SkSurfaceFormat::A4R4G4B4);
        if (sizing == SkDyeMaskSizing::FirstLayer) {
            mask->SetTextureName(name);
            resources.AddTexture(mask.Get());
        }
        return mask;
    }
    mask->Allocate(width, height, levels, SkSurfaceFormat::A4R4G4B4);
    mask->SetTextureName(name);
    resources.AddTexture(mask.Get());

    for (const int layer : kLayers) {
        ISkTexture* texture = UsableLayer(material, layer);
        if (texture)
            PackLayer(*mask, *texture, layer, sizing == SkDyeMaskSizing::FirstLayer);
        mask->SetProperty(PropertyName(layer, "exists"), std::int32_t{texture != nullptr});
        if (ISkBaseTexture* spent = material.GetTexture(ChannelOf(layer))) {
            resources.ExpireTexture(spent);
            material.SetTexture(ChannelOf(layer), nullptr);
        }
    }
    return mask;
}

void FillSlices(ISkVolumeTexture& volume, const std::array<std::uint32_t, kSkDyeLayerCount>& texels)
{
    const SkLockedLevel level = volume.Lock(0);
    if (!level)
        return;
    for (std::size_t slice = 0; slice < texels.size(); ++slice) {
        for (std::size_t y = 0; y < volume.GetHeight(0); ++y) {
            std::uint8_t* row = level.bits + slice * level.slicePitch + y * level.rowPitch;
            for (std::size_t x = 0; x < volume.GetWidth(0); ++x)
                std::memcpy(row + x * sizeof(std::uint32_t), &texels[slice], sizeof(std::uint32_t));
        }
    }
    volume.Unlock(0);
}

/// The material's volume of colours, made anew when it has none or a file gave it something else.
ISkVolumeTexture& ColorVolumeOf(ISkMaterial& material)
{
    auto* present = SkCast<ISkVolumeTexture>(material.GetTexture(SkTextureChannel::kDyeColors));
    if (present && present->GetDepth(0) >= kSkDyeLayerCount && present->GetSurfaceFormat() == SkSurfaceFormat::A8R8G8B8)
        return *present;
    const auto volume = SkNew<CSkVolumeTexture_Proxy>(1u, 1u);
    material.SetTexture(SkTextureChannel::kDyeColors, volume.Get());
    return *volume;
}

} // namespace

bool SkMaterial_SetupDyeLayers(ISkMaterial& material, SkDyeMaskSizing sizing)
{
    if (material.HasTextureChannel(SkTextureChannel::kDyeMask))
        return true;
    const ISkBaseTexture* base = material.GetTexture(SkTextureChannel::kDiffuse);
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!base || !resources)
        return false;

    const std::string baseName(SkTexture_GetDictionaryName(base->GetTextureName()));
    if (!RequestLayers(material, baseName))
        return false;

    const std::string maskName = baseName + "_compmask";
    SkRef<ISkTexture> mask = resources->LoadTexture(maskName);
    if (!mask)
        mask = BuildMask(material, maskName, *resources, sizing);
    material.SetTexture(SkTextureChannel::kDyeMask, mask.Get());
    return true;
}

void SkMaterial_PaintDyeColors(ISkMaterial& material, const std::array<bool, kSkDyeLayerCount>& active,
                               const std::array<std::uint32_t, kSkDyeLayerCount>& colors)
{
    constexpr std::uint32_t kOpaque = 0xFF000000;
    std::array<std::uint32_t, kSkDyeLayerCount> texels{};
    for (std::size_t index = 0; index < texels.size(); ++index)
        texels[index] = active[index] ? colors[index] | kOpaque : 0;
    FillSlices(ColorVolumeOf(material), texels);
}

void SkMaterial_SetDyeColors(ISkMaterial& material, const std::array<bool, kSkDyeLayerCount>& active,
                             const std::array<std::uint32_t, kSkDyeLayerCount>& colors)
{
    for (const int layer : kLayers) {
        const auto index = static_cast<std::size_t>(layer - 1);
        material.SetProperty(PropertyName(layer, "active"), std::int32_t{active[index]});
        material.SetProperty(PropertyName(layer, "color"), colors[index]);
    }
    SkMaterial_PaintDyeColors(material, active, colors);
}

bool SkMaterial_GetDyeLayerExists(ISkMaterial* material, int layer)
{
    if (!material || layer < 1 || layer > kSkDyeLayerCount)
        return false;
    const ISkBaseTexture* mask = material->GetTexture(SkTextureChannel::kDyeMask);
    return mask && mask->FindProperty<std::int32_t>(PropertyName(layer, "exists")).value_or(0) != 0;
}
