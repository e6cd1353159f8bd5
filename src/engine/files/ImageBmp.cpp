#include "engine/files/ImageReaders.h"

#include <algorithm>
#include <cstdlib>

namespace {

#pragma pack(push, 2)
struct BmpFileHeader {
    char type[2];
    std::uint32_t fileSize;
    std::uint32_t reserved;
    std::uint32_t dataOffset;
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14);

struct BmpInfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height; ///< Negative when the top row comes first.
    std::uint16_t planes;
    std::uint16_t bits;
    std::uint32_t compression;
    std::uint32_t dataSize;
    std::int32_t pixelsPerMetre[2];
    std::uint32_t colorCount;
    std::uint32_t importantColorCount;
};
static_assert(sizeof(BmpInfoHeader) == 40);

bool IsSupported(const BmpInfoHeader& info)
{
    const bool knownDepth = info.bits == 1 || info.bits == 4 || info.bits == 8 || info.bits == 24;
    return knownDepth && info.compression == 0 && info.width > 0 && info.height >= -cImage::kMaxSide;
}

/// Gives each index its own byte. The leftmost pixel is in the highest bits.
void UnpackIndices(ByteView packed, int bits, std::span<std::uint8_t> row)
{
    for (std::size_t x = 0; x < row.size(); ++x)
        row[x] = packed[x * bits / 8] >> (8 - bits - x * bits % 8) & ((1 << bits) - 1);
}

} // namespace

bool cImageBMP::Decode(ByteView file)
{
    ByteReader in(file);
    const auto header = in.Read<BmpFileHeader>();
    const auto info = in.Read<BmpInfoHeader>();
    if (!in.Ok() || std::string_view(header.type, 2) != "BM" || !IsSupported(info))
        return false;

    // Later versions of the header are longer, and the palette follows them.
    in.Skip(std::max<std::size_t>(info.size, sizeof info) - sizeof info);
    const std::uint32_t maxColors = info.bits <= 8 ? 1u << info.bits : 0;
    const auto colors = in.Array<SkPixel>(info.colorCount == 0 ? maxColors : std::min(info.colorCount, maxColors));
    if (header.dataOffset != 0)
        in.Seek(header.dataOffset);

    const int height = std::abs(info.height);
    const std::size_t rowSize = (static_cast<std::size_t>(info.width) * info.bits + 7) / 8;
    const std::size_t pitch = (rowSize + 3) / 4 * 4;
    // Some writers leave out the padding of the last row.
    const ByteView rows = in.Bytes(height == 0 ? 0 : pitch * (height - 1) + rowSize);
    if (!in.Ok() || !Create(info.bits, info.width, height, SkImageSource::Bmp))
        return false;

    for (std::size_t i = 0; i < colors.size(); ++i)
        m_palette[i] = {colors[i].blue, colors[i].green, colors[i].red};
    for (int i = 0; i < height; ++i) {
        const ByteView stored = rows.subspan(pitch * i, rowSize);
        const std::span<std::uint8_t> row = Row(info.height < 0 ? i : height - 1 - i);
        if (info.bits < 8)
            UnpackIndices(stored, info.bits, row);
        else
            std::copy(stored.begin(), stored.end(), row.begin());
    }
    return true;
}
