#include "platform/gfx/Format.h"

#include "platform/gfx/PixelLayout.h"

#include <bit>

namespace platform::gfx {

namespace {

constexpr std::uint32_t kBlockSide = 4;

constexpr PixelLayout kLayouts[] = {
    {Format::A8R8G8B8, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {Format::X8R8G8B8, 32, 0, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {Format::A8B8G8R8, 32, 0xFF000000, 0x000000FF, 0x0000FF00, 0x00FF0000},
    {Format::X8B8G8R8, 32, 0, 0x000000FF, 0x0000FF00, 0x00FF0000},
    {Format::A2R10G10B10, 32, 0xC0000000, 0x3FF00000, 0x000FFC00, 0x000003FF},
    {Format::A2B10G10R10, 32, 0xC0000000, 0x000003FF, 0x000FFC00, 0x3FF00000},
    {Format::G16R16, 32, 0, 0x0000FFFF, 0xFFFF0000, 0},
    {Format::R8G8B8, 24, 0, 0xFF0000, 0x00FF00, 0x0000FF},
    {Format::R5G6B5, 16, 0, 0xF800, 0x07E0, 0x001F},
    {Format::A1R5G5B5, 16, 0x8000, 0x7C00, 0x03E0, 0x001F},
    {Format::X1R5G5B5, 16, 0, 0x7C00, 0x03E0, 0x001F},
    {Format::A4R4G4B4, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    {Format::X4R4G4B4, 16, 0, 0x0F00, 0x00F0, 0x000F},
    {Format::A8R3G3B2, 16, 0xFF00, 0x00E0, 0x001C, 0x0003},
    {Format::A8L8, 16, 0xFF00, 0x00FF, 0x00FF, 0x00FF},
    {Format::L16, 16, 0, 0xFFFF, 0xFFFF, 0xFFFF},
    {Format::R3G3B2, 8, 0, 0xE0, 0x1C, 0x03},
    {Format::A8, 8, 0xFF, 0, 0, 0},
    {Format::L8, 8, 0, 0xFF, 0xFF, 0xFF},
    {Format::A4L4, 8, 0xF0, 0x0F, 0x0F, 0x0F},
};

std::uint32_t Blocks(std::uint32_t pixels)
{
    return pixels / kBlockSide + (pixels % kBlockSide != 0);
}

} // namespace

const PixelLayout* FindPixelLayout(Format format)
{
    for (const PixelLayout& layout : kLayouts) {
        if (layout.format == format)
            return &layout;
    }
    return nullptr;
}

std::uint32_t BitsPerPixel(Format format)
{
    if (const PixelLayout* layout = FindPixelLayout(format))
        return layout->bits;
    if (IsBlockCompressed(format))
        return format == Format::DXT1 ? 4 : 8;

    switch (format) {
    case Format::P8: return 8;
    case Format::A8P8:
    case Format::R16F: return 16;
    case Format::G16R16F:
    case Format::R32F: return 32;
    case Format::A16B16G16R16:
    case Format::A16B16G16R16F:
    case Format::G32R32F: return 64;
    case Format::A32B32G32R32F: return 128;
    default: return 0;
    }
}

bool IsBlockCompressed(Format format)
{
    return format == Format::DXT1 || format == Format::DXT2 || format == Format::DXT3 || format == Format::DXT4 ||
           format == Format::DXT5;
}

std::size_t RowBytes(Format format, std::uint32_t width)
{
    const std::size_t pixels = IsBlockCompressed(format) ? std::size_t(Blocks(width)) * kBlockSide * kBlockSide : width;
    return pixels * BitsPerPixel(format) / 8;
}

std::uint32_t RowCount(Format format, std::uint32_t height)
{
    return IsBlockCompressed(format) ? Blocks(height) : height;
}

bool IsTextureFormat(Format format)
{
    return FindPixelLayout(format) || IsBlockCompressed(format);
}

bool IsRenderTargetFormat(Format format)
{
    const PixelLayout* layout = FindPixelLayout(format);
    return layout && layout->blue != 0 && !layout->IsLuminance() && std::popcount(layout->green) <= 8;
}

bool IsDepthFormat(Format format)
{
    return format == Format::D16 || format == Format::D15S1 || format == Format::D24X8 || format == Format::D24S8 ||
           format == Format::D24X4S4 || format == Format::D32;
}

} // namespace platform::gfx
