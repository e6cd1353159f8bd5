#pragma once

#include "engine/core/ByteReader.h"

/// How the pixels of an image file are stored.
enum class SkPixelKind : std::uint32_t {
    None = 0,
    R5G6B5 = 1,
    A1R5G5B5 = 2,
    R8G8B8 = 3,   ///< The bytes blue, green, red.
    A8R8G8B8 = 4, ///< The bytes blue, green, red, alpha.
    Dxt1 = 5,
    Dxt1Alpha = 6, ///< With one-bit alpha.
    Dxt3 = 7,
    Dxt5 = 8,
};

/// A 32-bit pixel, as its bytes lie in memory.
struct SkPixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 255;

    static constexpr SkPixel FromR5G6B5(std::uint16_t value)
    {
        return {Widen(value, 31), Widen(value >> 5, 63), Widen(value >> 11, 31), 255};
    }

    static constexpr SkPixel FromA1R5G5B5(std::uint16_t value)
    {
        return {Widen(value, 31), Widen(value >> 5, 31), Widen(value >> 10, 31), Widen(value >> 15, 1)};
    }

    constexpr std::uint16_t ToR5G6B5() const
    {
        return static_cast<std::uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
    }

    constexpr std::uint16_t ToA1R5G5B5() const
    {
        return static_cast<std::uint16_t>((alpha >> 7) << 15 | (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
    }

    bool operator==(const SkPixel&) const = default;

private:
    static constexpr std::uint8_t Widen(unsigned bits, unsigned mask)
    {
        return static_cast<std::uint8_t>((bits & mask) * 255 / mask);
    }
};
static_assert(sizeof(SkPixel) == 4 && alignof(SkPixel) == 1);

constexpr bool SkImage_IsBlockKind(SkPixelKind kind)
{
    return kind >= SkPixelKind::Dxt1 && kind <= SkPixelKind::Dxt5;
}

/// 0 for the block kinds.
std::size_t SkImage_BytesPerPixel(SkPixelKind kind);

/// A side of mip level `level`: halved that often, but never below 1.
int SkImage_LevelSide(int side, int level);

/// The bytes of one level. The block kinds take whole blocks of 4 x 4 pixels.
std::size_t SkImage_LevelSize(SkPixelKind kind, int width, int height);

/// The bytes of `levelCount` levels, and of one when that is below 1.
std::size_t SkImage_ChainSize(SkPixelKind kind, int levelCount, int width, int height);

/// Packs 32-bit pixels into a kind that is not a block kind, as far as both pictures reach. The rows of the source
/// follow one another, those of the destination are `pitch` bytes apart. False when a buffer is too small for that.
bool SkImage_ConvertPixels(std::span<std::uint8_t> destination, SkPixelKind kind, int width, int height,
                           std::size_t pitch, ByteView source, int sourceWidth, int sourceHeight);

/// One level of any kind as 32-bit pixels. Empty when `level` is too small for its sides.
ByteBuffer SkImage_ExpandPixels(ByteView level, SkPixelKind kind, int width, int height);
