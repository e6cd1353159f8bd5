#pragma once

#include "engine/resources/TextureProxy.h"
#include "platform/gfx/Image.h"

/// Red and green tell the column and the row.
inline gfx::Image Ramp(std::uint32_t width, std::uint32_t height)
{
    gfx::Image image(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x)
            image.At(x, y) = 0xFF000080 | x << 16 | y << 8;
    }
    return image;
}

inline SkRef<CSkTexture_Proxy> BlankProxy(std::uint32_t width, std::uint32_t height, std::uint32_t levels = 1,
                                          SkSurfaceFormat format = SkSurfaceFormat::A8R8G8B8)
{
    const auto proxy = SkNew<CSkTexture_Proxy>();
    proxy->Allocate(width, height, levels, format);
    return proxy;
}

/// Every level shows the picture. Those of a block format must have whole blocks.
inline SkRef<CSkTexture_Proxy> ProxyOf(const gfx::Image& image, std::uint32_t levels = 1,
                                       SkSurfaceFormat format = SkSurfaceFormat::A8R8G8B8)
{
    const auto proxy = BlankProxy(image.width, image.height, levels, format);
    for (std::uint32_t level = 0; level < proxy->GetLevelCount(); ++level) {
        const SkScopedTexels texels(*proxy, level);
        gfx::EncodePixels(gfx::Resize(image, image.width >> level, image.height >> level, gfx::ResizeFilter::Box),
                          format, texels.bits, texels.rowPitch);
    }
    return proxy;
}
