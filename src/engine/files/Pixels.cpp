#include "engine/files/Pixels.h"

#include "engine/files/DxtCodec.h"

#include <algorithm>

namespace {

void PackRow(std::uint8_t* destination, SkPixelKind kind, const std::uint8_t* source, std::size_t count)
{
    if (kind == SkPixelKind::A8R8G8B8) {
        std::memcpy(destination, source, count * sizeof(SkPixel));
        return;
    }
    for (std::size_t x = 0; x < count; ++x, source += sizeof(SkPixel)) {
        if (kind == SkPixelKind::R8G8B8) {
            destination = std::copy_n(source, 3, destination);
        } else {
            const SkPixel pixel{source[0], source[1], source[2], source[3]};
            const std::uint16_t value = kind == SkPixelKind::R5G6B5 ? pixel.ToR5G6B5() : pixel.ToA1R5G5B5();
            destination = std::copy_n(BytesOf(value).data(), sizeof value, destination);
        }
    }
}

SkPixel ReadPixel(ByteReader& in, SkPixelKind kind)
{
    switch (kind) {
    case SkPixelKind::R5G6B5: return SkPixel::FromR5G6B5(in.Read<std::uint16_t>());
    case SkPixelKind::A1R5G5B5: return SkPixel::FromA1R5G5B5(in.Read<std::uint16_t>());
    case SkPixelKind::R8G8B8: return {in.Read<std::uint8_t>(), in.Read<std::uint8_t>(), in.Read<std::uint8_t>()};
    default: return in.Read<SkPixel>();
    }
}

} // namespace

std::size_t SkImage_BytesPerPixel(SkPixelKind kind)
{
    switch (kind) {
    case SkPixelKind::R5G6B5:
    case SkPixelKind::A1R5G5B5: return 2;
    case SkPixelKind::R8G8B8: return 3;
    case SkPixelKind::A8R8G8B8: return 4;
    default: return 0;
    }
}

int SkImage_LevelSide(int side, int level)
{
    return std::max(side >> std::clamp(level, 0, 31), 1);
}

std::size_t SkImage_LevelSize(SkPixelKind kind, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (SkImage_IsBlockKind(kind))
        return SkDxtCodec_ImageSize(SkDxtCodec_FormatOf(kind), width, height);
    return SkImage_BytesPerPixel(kind) * width * height;
}

std::size_t SkImage_ChainSize(SkPixelKind kind, int levelCount, int width, int height)
{
    std::size_t size = 0;
    for (int level = 0; level < std::max(levelCount, 1); ++level)
        size += SkImage_LevelSize(kind, SkImage_LevelSide(width, level), SkImage_LevelSide(height, level));
    return size;
}

bool SkImage_ConvertPixels(std::span<std::uint8_t> destination, SkPixelKind kind, int width, int height,
                           std::size_t pitch, ByteView source, int sourceWidth, int sourceHeight)
{
    const int columns = std::min(width, sourceWidth);
    const int rows = std::min(height, sourceHeight);
    if (columns <= 0 || rows <= 0)
        return false;
    const std::size_t rowSize = SkImage_BytesPerPixel(kind) * columns;
    const std::size_t sourcePitch = sizeof(SkPixel) * sourceWidth;
    if (rowSize == 0 || destination.size() < pitch * (rows - 1) + rowSize || source.size() < sourcePitch * rows)
        return false;
    for (int y = 0; y < rows; ++y)
        PackRow(&destination[pitch * y], kind, &source[sourcePitch * y], columns);
    return true;
}

ByteBuffer SkImage_ExpandPixels(ByteView level, SkPixelKind kind, int width, int height)
{
    const std::size_t levelSize = SkImage_LevelSize(kind, width, height);
    if (width <= 0 || height <= 0 || levelSize == 0 || level.size() < levelSize)
        return {};

    ByteBuffer pixels(sizeof(SkPixel) * width * height);
    switch (kind) {
    case SkPixelKind::Dxt1:
    case SkPixelKind::Dxt1Alpha: SkDxtCodec_DecodeDXT1Image(level, pixels, width, height); break;
    case SkPixelKind::Dxt3: SkDxtCodec_DecodeDXT3Image(level, pixels, width, height); break;
    case SkPixelKind::Dxt5: SkDxtCodec_DecodeDXT5Image(level, pixels, width, height); break;
    default:
        ByteReader in(level);
        for (std::size_t offset = 0; offset < pixels.size(); offset += sizeof(SkPixel)) {
            const SkPixel pixel = ReadPixel(in, kind);
            std::memcpy(&pixels[offset], &pixel, sizeof pixel);
        }
    }
    return pixels;
}
