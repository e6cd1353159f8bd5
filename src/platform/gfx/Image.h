#pragma once

#include "platform/gfx/Format.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gfx {

/// 0xAARRGGBB.
using Color = std::uint32_t;

/// A picture in system memory, top row first. The functions here need no device and run on any thread.
struct Image {
    Image() = default;
    Image(std::uint32_t columns, std::uint32_t rows, Color fill = 0)
        : width(columns), height(rows), pixels(std::size_t(columns) * rows, fill)
    {}

    Color& At(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t(y) * width + x]; }
    Color At(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * width + x]; }
    bool Empty() const { return pixels.empty(); }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Color> pixels;
};

/// Reads RowCount() rows of RowBytes() bytes, `pitch` apart. Empty unless the format IsTextureFormat().
Image DecodePixels(Format format, const void* bits, std::size_t pitch, std::uint32_t width, std::uint32_t height);

/// The reverse of DecodePixels; this is also the DXT compressor.
bool EncodePixels(const Image& image, Format format, void* bits, std::size_t pitch);

enum class ResizeFilter {
    Box,      ///< The mean of the pixels that a new pixel covers: for mip levels.
    Triangle, ///< Weights fall off with distance: smooth both when shrinking and when enlarging.
};

Image Resize(const Image& image, std::uint32_t width, std::uint32_t height, ResizeFilter filter);

enum class ImageFileFormat : std::uint32_t { Bmp = 0, Jpeg = 1, Tga = 2, Png = 3 };

/// The contents of an image file, without the alpha channel. Empty for an empty image or an unknown format.
std::vector<std::uint8_t> EncodeImageFile(const Image& image, ImageFileFormat format);

} // namespace platform::gfx
