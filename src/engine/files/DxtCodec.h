#pragma once

#include "engine/files/Pixels.h"

#include <array>

// Work on S3TC blocks of 4 x 4 pixels. Decoded pixels are SkPixel, row after row. A function that is given a buffer too
// small for the sizes that it is told answers false and writes nothing.

enum class SkDxtFormat : std::int32_t {
    Dxt1 = 6,
    Dxt1Alpha = 7,
    Dxt3 = 8,
    Dxt5 = 9,
};

/// A DXT1 block, and the second half of a DXT3 or DXT5 block.
struct SkDxtColorBlock {
    std::uint16_t color0 = 0;  ///< R5G6B5
    std::uint16_t color1 = 0;  ///< R5G6B5
    std::uint32_t indices = 0; ///< Two bits a pixel, the first pixel lowest.

    /// Otherwise there are three, and index 3 is transparent black.
    bool HasFourColors() const { return color0 > color1; }
    bool operator==(const SkDxtColorBlock&) const = default;
};
static_assert(sizeof(SkDxtColorBlock) == 8);

/// The tint that changes nothing.
constexpr std::uint32_t kDxtNoTint = 0x00FFFFFF;

/// For the block kinds only.
constexpr SkDxtFormat SkDxtCodec_FormatOf(SkPixelKind kind)
{
    return static_cast<SkDxtFormat>(static_cast<std::int32_t>(kind) + 1);
}

/// The bytes of the blocks that cover an image; 0 for an unknown format.
std::size_t SkDxtCodec_ImageSize(SkDxtFormat format, int width, int height);

/// Writes a block to the top left corner of an image, as far as that reaches.
bool SkDxtCodec_DecodeColorBlock(std::span<std::uint8_t> pixels, const SkDxtColorBlock& block, int width, int height);
/// The sixteen alphas in the first half of a DXT5 block, whose eight bytes are taken as one number.
std::array<std::uint8_t, 16> SkDxtCodec_DecodeAlphaBlock(std::uint64_t block);

bool SkDxtCodec_DecodeDXT1Image(ByteView blocks, std::span<std::uint8_t> pixels, int width, int height);
bool SkDxtCodec_DecodeDXT3Image(ByteView blocks, std::span<std::uint8_t> pixels, int width, int height);
bool SkDxtCodec_DecodeDXT5Image(ByteView blocks, std::span<std::uint8_t> pixels, int width, int height);

/// Converts an image from one of Dxt1, Dxt3 and Dxt5 to another, leaving the colours as they are. The sides must be
/// powers of two.
bool SkDxtCodec_Transcode(int width, int height, std::span<std::uint8_t> destination, SkDxtFormat destinationFormat,
                          ByteView source, SkDxtFormat sourceFormat);

/// Multiplies a block's colours by a tint (0x00RRGGBB). Transparent pixels stay transparent.
void SkDxtCodec_TintColorBlock(SkDxtColorBlock& block, std::uint32_t tint);

/// Copies a rectangle of 8-byte or 16-byte blocks into a grid, cut off at its right and lower edges. All places and
/// sizes are in blocks.
bool SkDxtCodec_BlitBlocks8(std::span<std::uint8_t> grid, int column, int row, int gridWidth, int gridHeight,
                            ByteView source, int sourceWidth, int sourceHeight, std::uint32_t tint = kDxtNoTint);
bool SkDxtCodec_BlitBlocks16(std::span<std::uint8_t> grid, int column, int row, int gridWidth, int gridHeight,
                             ByteView source, int sourceWidth, int sourceHeight, std::uint32_t tint = kDxtNoTint);

/// Copies a whole image into a grid, through SkDxtCodec_Transcode when the formats differ. Places and sizes are in
/// pixels and are rounded down to whole blocks.
bool SkDxtCodec_CopyImageBlocks(std::span<std::uint8_t> grid, SkDxtFormat gridFormat, int x, int y, int gridWidth,
                                int gridHeight, ByteView source, SkDxtFormat sourceFormat, int sourceWidth,
                                int sourceHeight);
