// Converting between Image and the texture formats.

#include "platform/gfx/Image.h"

#include "platform/gfx/PixelLayout.h"

#include <squish.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace platform::gfx {

namespace {

constexpr Color kOpaque = 0xFF000000;
constexpr std::uint32_t kBlockSide = 4;

/// Scales one channel of a pixel word to and from 0..255.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : m_shift(mask ? std::countr_zero(mask) : 0), m_max(mask >> m_shift),
          m_scale(mask ? (std::uint64_t(255) << kFraction) / m_max : 0)
    {}

    std::uint32_t Read(std::uint32_t word) const
    {
        return std::uint32_t(((word >> m_shift & m_max) * m_scale + kHalf) >> kFraction);
    }

    std::uint32_t Write(std::uint32_t byte) const { return (byte * m_max + 127) / 255 << m_shift; }

private:
    static constexpr int kFraction = 32;
    static constexpr std::uint64_t kHalf = std::uint64_t(1) << (kFraction - 1);

    int m_shift;
    std::uint32_t m_max;
    std::uint64_t m_scale;
};

/// Converts rows of one uncompressed format.
class RowCodec {
public:
    explicit RowCodec(const PixelLayout& layout)
        : m_layout(layout), m_bytes(layout.bits / 8), m_alpha(layout.alpha), m_red(layout.red), m_green(layout.green),
          m_blue(layout.blue)
    {}

    void Decode(const std::uint8_t* row, Color* pixels, std::uint32_t count) const
    {
        if (m_layout.format == Format::A8R8G8B8) {
            std::memcpy(pixels, row, count * sizeof(Color));
        } else if (m_layout.format == Format::L8) {
            // Glyph pages are converted again for every new glyph.
            std::transform(row, row + count, pixels, [](Color grey) { return kOpaque | grey * 0x010101; });
        } else {
            const Color missing = (m_layout.alpha ? 0 : kOpaque) | (m_layout.format == Format::G16R16 ? 0xFF : 0);
            for (std::uint32_t x = 0; x < count; ++x) {
                std::uint32_t word = 0;
                for (std::uint32_t byte = 0; byte < m_bytes; ++byte)
                    word |= std::uint32_t(*row++) << 8 * byte;
                pixels[x] = missing | m_alpha.Read(word) << 24 | m_red.Read(word) << 16 | m_green.Read(word) << 8 |
                            m_blue.Read(word);
            }
        }
    }

    void Encode(const Color* pixels, std::uint8_t* row, std::uint32_t count) const
    {
        if (m_layout.format == Format::A8R8G8B8) {
            std::memcpy(row, pixels, count * sizeof(Color));
            return;
        }
        const std::uint32_t unused = ~(m_layout.alpha | m_layout.red | m_layout.green | m_layout.blue);
        for (std::uint32_t x = 0; x < count; ++x) {
            const std::uint32_t word = unused | m_alpha.Write(pixels[x] >> 24) | EncodeRgb(pixels[x]);
            for (std::uint32_t byte = 0; byte < m_bytes; ++byte)
                *row++ = std::uint8_t(word >> 8 * byte);
        }
    }

private:
    std::uint32_t EncodeRgb(Color color) const
    {
        const std::uint32_t red = color >> 16 & 0xFF;
        const std::uint32_t green = color >> 8 & 0xFF;
        const std::uint32_t blue = color & 0xFF;
        if (m_layout.IsLuminance())
            return m_red.Write((54 * red + 183 * green + 19 * blue + 128) >> 8); // the BT.709 weights in 256ths
        return m_red.Write(red) | m_green.Write(green) | m_blue.Write(blue);
    }

    const PixelLayout& m_layout;
    std::uint32_t m_bytes;
    Channel m_alpha, m_red, m_green, m_blue;
};

int SquishMethod(Format format)
{
    if (format == Format::DXT1)
        return squish::kDxt1;
    return format == Format::DXT2 || format == Format::DXT3 ? squish::kDxt3 : squish::kDxt5;
}

/// The compressor wants red in the lowest byte.
Color SwapRedAndBlue(Color color)
{
    return (color & 0xFF00FF00) | (color >> 16 & 0xFF) | (color & 0xFF) << 16;
}

/// The part of a block that lies inside the image.
struct Block {
    std::uint32_t left, top, width, height;
    std::size_t offset;
};

template <typename Visit>
void ForEachBlock(const Image& image, Format format, std::size_t pitch, Visit visit)
{
    const std::size_t blockBytes = RowBytes(format, kBlockSide);
    for (std::uint32_t top = 0; top < image.height; top += kBlockSide) {
        for (std::uint32_t left = 0; left < image.width; left += kBlockSide) {
            visit(Block{left, top, std::min(kBlockSide, image.width - left), std::min(kBlockSide, image.height - top),
                        top / kBlockSide * pitch + left / kBlockSide * blockBytes});
        }
    }
}

void DecodeBlocks(Format format, const std::uint8_t* bits, std::size_t pitch, Image& image)
{
    ForEachBlock(image, format, pitch, [&, method = SquishMethod(format)](const Block& block) {
        Color texels[kBlockSide][kBlockSide];
        squish::Decompress(reinterpret_cast<squish::u8*>(texels), bits + block.offset, method);
        for (std::uint32_t y = 0; y < block.height; ++y)
            std::transform(texels[y], texels[y] + block.width, &image.At(block.left, block.top + y), SwapRedAndBlue);
    });
}

/// The compressor searches for a block's line of colours starting from the grey axis, and finds none when all texels
/// have the same sum of channels, as blend weights do. Moving one colour by less than a block can store is enough.
void TiltTowardsGrey(std::span<Color> texels, int counted)
{
    const auto rgb = [](Color color) { return color & ~kOpaque; };
    const auto sum = [](Color color) { return (color >> 16 & 0xFF) + (color >> 8 & 0xFF) + (color & 0xFF); };
    if (counted == 0)
        return;

    const Color first = rgb(texels[std::countr_zero(unsigned(counted))]);
    bool varied = false;
    for (std::size_t index = 0; index < texels.size(); ++index) {
        if ((counted >> index & 1) == 0)
            continue;
        if (sum(texels[index]) != sum(first))
            return;
        varied |= rgb(texels[index]) != first;
    }
    for (Color& texel : texels)
        texel ^= varied && rgb(texel) == first;
}

void EncodeBlocks(const Image& image, Format format, std::uint8_t* bits, std::size_t pitch)
{
    // Textures are compressed during play, and the cluster fit would take seconds for one.
    const int method = SquishMethod(format) | squish::kColourRangeFit;
    const Color leastAlphaWithColor = format == Format::DXT1 ? 0x80 : 0;

    ForEachBlock(image, format, pitch, [&](const Block& block) {
        Color texels[kBlockSide * kBlockSide] = {};
        int inside = 0;
        int colored = 0;
        for (std::uint32_t y = 0; y < block.height; ++y) {
            for (std::uint32_t x = 0; x < block.width; ++x) {
                const std::uint32_t index = y * kBlockSide + x;
                texels[index] = SwapRedAndBlue(image.At(block.left + x, block.top + y));
                inside |= 1 << index;
                colored |= (texels[index] >> 24 >= leastAlphaWithColor) << index;
            }
        }
        TiltTowardsGrey(texels, colored);
        squish::CompressMasked(reinterpret_cast<const squish::u8*>(texels), inside, bits + block.offset, method);
    });
}

} // namespace

Image DecodePixels(Format format, const void* bits, std::size_t pitch, std::uint32_t width, std::uint32_t height)
{
    if (!IsTextureFormat(format) || width == 0 || height == 0)
        return {};

    Image image(width, height);
    const auto* bytes = static_cast<const std::uint8_t*>(bits);
    if (const PixelLayout* layout = FindPixelLayout(format)) {
        const RowCodec codec(*layout);
        for (std::uint32_t y = 0; y < height; ++y)
            codec.Decode(bytes + y * pitch, &image.At(0, y), width);
    } else {
        DecodeBlocks(format, bytes, pitch, image);
    }
    return image;
}

bool EncodePixels(const Image& image, Format format, void* bits, std::size_t pitch)
{
    if (!IsTextureFormat(format) || image.Empty())
        return false;

    auto* bytes = static_cast<std::uint8_t*>(bits);
    if (const PixelLayout* layout = FindPixelLayout(format)) {
        const RowCodec codec(*layout);
        for (std::uint32_t y = 0; y < image.height; ++y)
            codec.Encode(&image.pixels[std::size_t(y) * image.width], bytes + y * pitch, image.width);
    } else {
        EncodeBlocks(image, format, bytes, pitch);
    }
    return true;
}

} // namespace platform::gfx
