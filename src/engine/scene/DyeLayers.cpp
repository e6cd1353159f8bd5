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

void PackLayer(ISkTexture& mask, ISkTexture& texture, int layer)
{
    for (std::uint32_t level = 0; level < std::min(mask.GetLevelCount(), texture.GetLevelCount()); ++level) {
        const SkLockedLevel source = texture.Lock(level);
        if (!source)
            continue;
        if (const SkLockedLevel destination = mask.Lock(level)) {
            SkImage_PackNibbleChannel(layer - 1, destination, source,
                                      std::min(mask.GetLevelWidth(level), texture.GetLevelWidth(level)),
                                      std::min(mask.GetLevelHeight(level), texture.GetLevelHeight(level)));
            mask.Unlock(level);
        }
        texture.Unlock(level);
    }
}

/// Without any layer the mask is one blank texel, which is not worth sharing.
SkRef<ISkTexture> BuildMask(ISkMaterial& material, const std::string& name, ISkEngine_ResourceManager& resources)
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 0;
    for (const int layer : kLayers) {
        if (const ISkTexture* texture = UsableLayer(material, layer)) {
            width = std::max(width, texture->GetLevelWidth(0));
            height = std::max(height, texture->GetLevelHeight(0));
            levels = std::max(levels, texture->GetLevelCount());
        }
    }

    const auto mask = SkNew<CSkTexture_Proxy>();
    if (width == 0 || height == 0) {
        mask->Allocate(1, 1, 1, SkSurfaceFormat::A4R4G4B4);
        return mask;
    }
    mask->Allocate(width, height, levels, SkSurfaceFormat::A4R4G4B4);
    mask->SetTextureName(name);
    resources.AddTexture(mask.Get());

    for (const int layer : kLayers) {
        ISkTexture* texture = UsableLayer(material, layer);
        if (texture)
            PackLayer(*mask, *texture, layer);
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

bool SkMaterial_SetupDyeLayers(ISkMaterial& material)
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
        mask = BuildMask(material, maskName, *resources);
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
