#include "engine/files/DxtCodec.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr int kBlockSide = 4;
constexpr int kBlockPixels = kBlockSide * kBlockSide;
/// A block has a colour half and, unless it is DXT1, an alpha half before that.
constexpr std::size_t kHalfSize = sizeof(SkDxtColorBlock);
constexpr unsigned kTransparentIndex = 3;
/// Where the three-bit indices of a DXT5 alpha half start, after its two alphas.
constexpr int kAlphaIndexShift = 16;

using Output = std::span<std::uint8_t>;
using BlockPixels = std::array<SkPixel, kBlockPixels>;
using BlockAlphas = std::array<std::uint8_t, kBlockPixels>;

std::size_t BlockSize(SkDxtFormat format)
{
    switch (format) {
    case SkDxtFormat::Dxt1:
    case SkDxtFormat::Dxt1Alpha: return kHalfSize;
    case SkDxtFormat::Dxt3:
    case SkDxtFormat::Dxt5: return 2 * kHalfSize;
    }
    return 0;
}

unsigned ColorIndex(const SkDxtColorBlock& block, int pixel)
{
    return block.indices >> (2 * pixel) & 3;
}

bool IsTransparent(const SkDxtColorBlock& block, int pixel)
{
    return !block.HasFourColors() && ColorIndex(block, pixel) == kTransparentIndex;
}

bool HasTransparentPixel(const SkDxtColorBlock& block)
{
    for (int pixel = 0; pixel < kBlockPixels; ++pixel) {
        if (IsTransparent(block, pixel))
            return true;
    }
    return false;
}

SkPixel Mix(SkPixel a, int weightOfA, SkPixel b, int weightOfB)
{
    const auto mix = [=](int ofA, int ofB) {
        return static_cast<std::uint8_t>((ofA * weightOfA + ofB * weightOfB) / (weightOfA + weightOfB));
    };
    return {mix(a.blue, b.blue), mix(a.green, b.green), mix(a.red, b.red)};
}

BlockPixels DecodeColors(const SkDxtColorBlock& block)
{
    const SkPixel first = SkPixel::FromR5G6B5(block.color0);
    const SkPixel second = SkPixel::FromR5G6B5(block.color1);
    const std::array palette = block.HasFourColors()
                                   ? std::array{first, second, Mix(first, 2, second, 1), Mix(first, 1, second, 2)}
                                   : std::array{first, second, Mix(first, 1, second, 1), SkPixel{0, 0, 0, 0}};
    BlockPixels pixels;
    for (int pixel = 0; pixel < kBlockPixels; ++pixel)
        pixels[pixel] = palette[ColorIndex(block, pixel)];
    return pixels;
}

std::array<std::uint8_t, 8> AlphaPalette(std::uint8_t first, std::uint8_t second)
{
    std::array<std::uint8_t, 8> palette{first, second, 0, 0, 0, 0, 0, 255};
    const int steps = first > second ? 7 : 5;
    for (int step = 1; step < steps; ++step)
        palette[step + 1] = static_cast<std::uint8_t>(((steps - step) * first + step * second + steps / 2) / steps);
    return palette;
}

BlockAlphas DecodeAlphas(SkDxtFormat format, std::uint64_t alphaHalf, const SkDxtColorBlock& colors)
{
    if (format == SkDxtFormat::Dxt5)
        return SkDxtCodec_DecodeAlphaBlock(alphaHalf);
    BlockAlphas alphas;
    for (int pixel = 0; pixel < kBlockPixels; ++pixel) {
        if (format == SkDxtFormat::Dxt3)
            alphas[pixel] = static_cast<std::uint8_t>((alphaHalf >> (4 * pixel) & 0xF) * 17);
        else
            alphas[pixel] = IsTransparent(colors, pixel) ? 0 : 255;
    }
    return alphas;
}

std::uint64_t EncodeDxt3Alphas(const BlockAlphas& alphas)
{
    std::uint64_t half = 0;
    for (int pixel = 0; pixel < kBlockPixels; ++pixel)
        half |= static_cast<std::uint64_t>(alphas[pixel] >> 4) << (4 * pixel);
    return half;
}

/// Gives each pixel the nearest of the alphas that `first` and `second` span.
std::uint64_t EncodeDxt5Alphas(const BlockAlphas& alphas, std::uint8_t first, std::uint8_t second)
{
    const auto palette = AlphaPalette(first, second);
    std::uint64_t half = first | second << 8;
    for (int pixel = 0; pixel < kBlockPixels; ++pixel) {
        const int alpha = alphas[pixel];
        const auto nearest = std::min_element(palette.begin(), palette.end(), [alpha](int a, int b) {
            return std::abs(a - alpha) < std::abs(b - alpha);
        });
        half |= static_cast<std::uint64_t>(nearest - palette.begin()) << (kAlphaIndexShift + 3 * pixel);
    }
    return half;
}

/// For alphas that are all 0 or 255. The two ends are 0 and 255 in that order, which makes index 7 opaque.
std::uint64_t EncodeDxt5Mask(const BlockAlphas& alphas)
{
    constexpr std::uint64_t kOpaqueIndex = 7;
    std::uint64_t half = 255 << 8;
    for (int pixel = 0; pixel < kBlockPixels; ++pixel)
        half |= (alphas[pixel] ? kOpaqueIndex : 0) << (kAlphaIndexShift + 3 * pixel);
    return half;
}

std::uint64_t EncodeAlphas(const BlockAlphas& alphas, SkDxtFormat format, SkDxtFormat sourceFormat)
{
    if (format == SkDxtFormat::Dxt3)
        return EncodeDxt3Alphas(alphas);
    if (sourceFormat == SkDxtFormat::Dxt1)
        return EncodeDxt5Mask(alphas);
    const auto [lowest, highest] = std::minmax_element(alphas.begin(), alphas.end());
    return EncodeDxt5Alphas(alphas, *highest, *lowest);
}

/// Puts a block at pixel x, y of an image, as far as that reaches.
void PutBlock(const BlockPixels& block, Output pixels, int x, int y, int width, int height)
{
    const std::size_t rowSize = std::min(kBlockSide, width - x) * sizeof(SkPixel);
    for (int row = 0; row < std::min(kBlockSide, height - y); ++row) {
        const std::size_t first = static_cast<std::size_t>(y + row) * width + x;
        std::memcpy(&pixels[first * sizeof(SkPixel)], &block[row * kBlockSide], rowSize);
    }
}

bool DecodeImage(SkDxtFormat format, ByteView blocks, Output pixels, int width, int height)
{
    if (width <= 0 || height <= 0 || blocks.size() < SkDxtCodec_ImageSize(format, width, height) ||
        pixels.size() < sizeof(SkPixel) * width * height)
        return false;

    const bool hasAlphaHalf = format != SkDxtFormat::Dxt1;
    ByteReader in(blocks);
    for (int y = 0; y < height; y += kBlockSide) {
        for (int x = 0; x < width; x += kBlockSide) {
            const auto alphaHalf = hasAlphaHalf ? in.Read<std::uint64_t>() : 0;
            const auto colors = in.Read<SkDxtColorBlock>();
            BlockPixels block = DecodeColors(colors);
            if (hasAlphaHalf) {
                const BlockAlphas alphas = DecodeAlphas(format, alphaHalf, colors);
                for (int pixel = 0; pixel < kBlockPixels; ++pixel)
                    block[pixel].alpha = alphas[pixel];
            }
            PutBlock(block, pixels, x, y, width, height);
        }
    }
    return true;
}

bool CanTranscode(SkDxtFormat format)
{
    return format == SkDxtFormat::Dxt1 || format == SkDxtFormat::Dxt3 || format == SkDxtFormat::Dxt5;
}

bool IsPowerOfTwo(int side)
{
    return side > 0 && std::has_single_bit(static_cast<unsigned>(side));
}

constexpr std::uint16_t kBlueMask = 0x001F;
constexpr std::uint16_t kGreenMask = 0x07E0;
constexpr std::uint16_t kRedMask = 0xF800;

std::uint16_t TintColor(std::uint16_t color, std::uint32_t tint)
{
    const auto scale = [color](std::uint16_t mask, std::uint32_t factor) {
        return (color & mask) * (factor & 0xFF) / 255 & mask;
    };
    return static_cast<std::uint16_t>(scale(kRedMask, tint >> 16) | scale(kGreenMask, tint >> 8) |
                                      scale(kBlueMask, tint));
}

/// Two neighbouring colours, the lower first, of which one is `color`.
std::pair<std::uint16_t, std::uint16_t> Separate(std::uint16_t color)
{
    for (const std::uint16_t mask : {kBlueMask, kGreenMask, kRedMask}) {
        if (color & mask)
            return {color - (1 << std::countr_zero(mask)), color};
    }
    return {0, 1};
}

bool BlitBlocks(std::size_t blockSize, Output grid, int column, int row, int gridWidth, int gridHeight, ByteView source,
                int sourceWidth, int sourceHeight, std::uint32_t tint)
{
    if (std::min({column, row, gridWidth, gridHeight, sourceWidth, sourceHeight}) < 0 ||
        grid.size() < blockSize * gridWidth * gridHeight || source.size() < blockSize * sourceWidth * sourceHeight)
        return false;

    const std::size_t rowSize = blockSize * std::clamp(gridWidth - column, 0, sourceWidth);
    for (int y = 0; rowSize > 0 && y < std::min(sourceHeight, gridHeight - row); ++y) {
        std::uint8_t* target = &grid[(static_cast<std::size_t>(row + y) * gridWidth + column) * blockSize];
        std::memcpy(target, &source[blockSize * sourceWidth * y], rowSize);
        if ((tint & kDxtNoTint) == kDxtNoTint)
            continue;
        for (std::size_t colorHalf = blockSize - kHalfSize; colorHalf < rowSize; colorHalf += blockSize) {
            auto colors = ByteReader(target + colorHalf, kHalfSize).Read<SkDxtColorBlock>();
            SkDxtCodec_TintColorBlock(colors, tint);
            std::memcpy(target + colorHalf, &colors, kHalfSize);
        }
    }
    return true;
}

} // namespace

std::size_t SkDxtCodec_ImageSize(SkDxtFormat format, int width, int height)
{
    const auto blocksAlong = [](int side) {
        return (static_cast<std::size_t>(std::max(side, 0)) + kBlockSide - 1) / kBlockSide;
    };
    return BlockSize(format) * blocksAlong(width) * blocksAlong(height);
}

bool SkDxtCodec_DecodeColorBlock(Output pixels, const SkDxtColorBlock& block, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t lastRow = std::min(height, kBlockSide) - 1;
    if (pixels.size() < (lastRow * width + std::min(width, kBlockSide)) * sizeof(SkPixel))
        return false;
    PutBlock(DecodeColors(block), pixels, 0, 0, width, height);
    return true;
}

std::array<std::uint8_t, 16> SkDxtCodec_DecodeAlphaBlock(std::uint64_t block)
{
    const auto palette = AlphaPalette(static_cast<std::uint8_t>(block), static_cast<std::uint8_t>(block >> 8));
    BlockAlphas alphas;
    for (int pixel = 0; pixel < kBlockPixels; ++pixel)
        alphas[pixel] = palette[block >> (kAlphaIndexShift + 3 * pixel) & 7];
    return alphas;
}

bool SkDxtCodec_DecodeDXT1Image(ByteView blocks, Output pixels, int width, int height)
{
    return DecodeImage(SkDxtFormat::Dxt1, blocks, pixels, width, height);
}

bool SkDxtCodec_DecodeDXT3Image(ByteView blocks, Output pixels, int width, int height)
{
    return DecodeImage(SkDxtFormat::Dxt3, blocks, pixels, width, height);
}

bool SkDxtCodec_DecodeDXT5Image(ByteView blocks, Output pixels, int width, int height)
{
    return DecodeImage(SkDxtFormat::Dxt5, blocks, pixels, width, height);
}

bool SkDxtCodec_Transcode(int width, int height, Output destination, SkDxtFormat destinationFormat, ByteView source,
                          SkDxtFormat sourceFormat)
{
    const std::size_t size = SkDxtCodec_ImageSize(destinationFormat, width, height);
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !CanTranscode(sourceFormat) ||
        !CanTranscode(destinationFormat) || sourceFormat == destinationFormat || destination.size() < size ||
        source.size() < SkDxtCodec_ImageSize(sourceFormat, width, height))
        return false;

    ByteReader in(source);
    for (std::uint8_t* out = destination.data(); out != destination.data() + size;) {
        const auto alphaHalf = sourceFormat != SkDxtFormat::Dxt1 ? in.Read<std::uint64_t>() : 0;
        const auto colors = in.Read<SkDxtColorBlock>();
        if (destinationFormat != SkDxtFormat::Dxt1) {
            const std::uint64_t converted =
                EncodeAlphas(DecodeAlphas(sourceFormat, alphaHalf, colors), destinationFormat, sourceFormat);
            out = std::copy_n(BytesOf(converted).data(), kHalfSize, out);
        }
        out = std::copy_n(BytesOf(colors).data(), kHalfSize, out);
    }
    return true;
}

void SkDxtCodec_TintColorBlock(SkDxtColorBlock& block, std::uint32_t tint)
{
    const std::uint16_t first = TintColor(block.color0, tint);
    const std::uint16_t second = TintColor(block.color1, tint);

    // The order of the two colours says whether the block has three or four, so it must come out as it was.
    if (first == second) {
        const auto [lower, higher] = Separate(first);
        const bool threeColors = block.color0 < block.color1 || HasTransparentPixel(block);
        block.color0 = threeColors ? lower : higher;
        block.color1 = threeColors ? higher : lower;
    } else if ((first > second) == block.HasFourColors()) {
        block.color0 = first;
        block.color1 = second;
    } else {
        // Index 0 changes places with 1, and among four colours also 2 with 3.
        constexpr std::uint32_t kLowBits = 0x55555555;
        block.indices ^= block.HasFourColors() ? kLowBits : kLowBits & ~(block.indices >> 1);
        block.color0 = second;
        block.color1 = first;
    }
}

bool SkDxtCodec_BlitBlocks8(Output grid, int column, int row, int gridWidth, int gridHeight, ByteView source,
                            int sourceWidth, int sourceHeight, std::uint32_t tint)
{
    return BlitBlocks(kHalfSize, grid, column, row, gridWidth, gridHeight, source, sourceWidth, sourceHeight, tint);
}

bool SkDxtCodec_BlitBlocks16(Output grid, int column, int row, int gridWidth, int gridHeight, ByteView source,
                             int sourceWidth, int sourceHeight, std::uint32_t tint)
{
    return BlitBlocks(2 * kHalfSize, grid, column, row, gridWidth, gridHeight, source, sourceWidth, sourceHeight, tint);
}

bool SkDxtCodec_CopyImageBlocks(Output grid, SkDxtFormat gridFormat, int x, int y, int gridWidth, int gridHeight,
                                ByteView source, SkDxtFormat sourceFormat, int sourceWidth, int sourceHeight)
{
    if (BlockSize(gridFormat) == 0)
        return false;
    ByteBuffer converted;
    if (sourceFormat != gridFormat) {
        converted.resize(SkDxtCodec_ImageSize(gridFormat, sourceWidth, sourceHeight));
        if (!SkDxtCodec_Transcode(sourceWidth, sourceHeight, converted, gridFormat, source, sourceFormat))
            return false;
        source = converted;
    }
    return BlitBlocks(BlockSize(gridFormat), grid, x / kBlockSide, y / kBlockSide, gridWidth / kBlockSide,
                      gridHeight / kBlockSide, source, sourceWidth / kBlockSide, sourceHeight / kBlockSide, kDxtNoTint);
}
