#pragma once

// Dyeing of materials. An artist paints up to four greyscale layers beside a base texture ("weapon_layer1" and so on
// for "weapon.dds"). They are packed into one mask that all materials with that base texture share, and each material
// keeps its own four colours. Main thread only.

#include <array>
#include <cstdint>

class ISkMaterial;

/// Layers are numbered from 1.
inline constexpr int kSkDyeLayerCount = 4;

/// How a mask that has to be made takes its size from the layers.
enum class SkDyeMaskSizing {
    Largest,    ///< The largest layer; each layer is packed level by level from the top.
    FirstLayer, ///< The first layer that exists; the others join it at their levels of the same width.
};

/// Gives the material its mask. False without a base texture, and while a layer is still loading: ask again later.
bool SkMaterial_SetupDyeLayers(ISkMaterial& material, SkDyeMaskSizing sizing = SkDyeMaskSizing::Largest);

/// Fills the material's volume of colours, which it gets if need be. Colours are 0xAARRGGBB; the alpha does not show.
void SkMaterial_PaintDyeColors(ISkMaterial& material, const std::array<bool, kSkDyeLayerCount>& active,
                               const std::array<std::uint32_t, kSkDyeLayerCount>& colors);
/// Paints them, and remembers them in the material's properties.
void SkMaterial_SetDyeColors(ISkMaterial& material, const std::array<bool, kSkDyeLayerCount>& active,
                             const std::array<std::uint32_t, kSkDyeLayerCount>& colors);

/// Whether the material's mask was packed with that layer. False for null, and before SkMaterial_SetupDyeLayers.
bool SkMaterial_GetDyeLayerExists(ISkMaterial* material, int layer);
