#include "engine/files/ImageReaders.h"

#include <algorithm>

namespace {

#pragma pack(push, 1)
struct TgaHeader {
    std::uint8_t identificationSize;
    std::uint8_t hasColorMap;
    std::uint8_t imageType;
    std::uint16_t firstMapEntry;
    std::uint16_t mapEntryCount;
    std::uint8_t mapEntryBits;
    std::uint16_t origin[2];
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bits;
    std::uint8_t descriptor;
};
#pragma pack(pop)
static_assert(sizeof(TgaHeader) == 18);

constexpr std::uint8_t kTypeIndexed = 1;
constexpr std::uint8_t kTypeGrey = 3;
constexpr std::uint8_t kTypeRunLengthFlag = 8;
constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;

bool IsSupported(const TgaHeader& header)
{
    const int type = header.imageType & ~kTypeRunLengthFlag;
    const int bits = header.bits;
    return type >= kTypeIndexed && type <= kTypeGrey && header.mapEntryCount <= 256 &&
           (bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32);
}

std::size_t MapEntrySize(int bits)
{
    return bits == 15 || bits == 16 ? 2 : bits == 24 ? 3 : 4;
}

/// Fails the reader when the bytes run out. Packets may reach across rows.
ByteBuffer UnpackRuns(ByteReader& in, std::size_t pixelSize, std::size_t size)
{
    constexpr std::uint8_t kRun = 0x80;
    ByteBuffer bytes;
    while (bytes.size() < size && in.Ok()) {
        const auto packet = in.Read<std::uint8_t>();
        const std::size_t count = (packet & ~kRun) + 1;
        const ByteView pixels = in.Bytes(packet & kRun ? pixelSize : pixelSize * count);
        for (std::size_t i = 0; i < (packet & kRun ? count : 1); ++i)
            bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    }
    return bytes;
}

/// The colour of two stored bytes, whose top bit means nothing.
SkPixel Widen(const std::uint8_t* stored)
{
    SkPixel pixel = SkPixel::FromA1R5G5B5(static_cast<std::uint16_t>(stored[0] | stored[1] << 8));
    pixel.alpha = 255;
    return pixel;
}

void WidenRow(ByteView stored, std::span<std::uint8_t> row)
{
    for (std::size_t x = 0; x < stored.size() / 2; ++x) {
        const SkPixel pixel = Widen(&stored[2 * x]);
        std::memcpy(&row[3 * x], &pixel, 3);
    }
}

} // namespace

bool cImageTGA::Decode(ByteView file)
{
    ByteReader in(file);
    const auto header = in.Read<TgaHeader>();
    if (!IsSupported(header))
        return false;
    in.Skip(header.identificationSize);
    const std::size_t mapEntrySize = MapEntrySize(header.mapEntryBits);
    const ByteView colorMap = in.Bytes(header.hasColorMap ? mapEntrySize * header.mapEntryCount : 0);

    const std::size_t pixelSize = (header.bits + 7) / 8;
    const std::size_t pitch = pixelSize * header.width;
    const bool hasRuns = header.imageType & kTypeRunLengthFlag;
    const ByteBuffer unpacked = hasRuns ? UnpackRuns(in, pixelSize, pitch * header.height) : ByteBuffer();
    const ByteView rows = hasRuns ? unpacked : in.Bytes(pitch * header.height);
    if (!in.Ok() || !Create(header.bits, header.width, header.height, SkImageSource::Tga))
        return false;

    if (colorMap.empty())
        SetGreyPalette();
    else
        SetColorMap(colorMap, mapEntrySize);
    for (int i = 0; i < header.height; ++i) {
        const ByteView stored = rows.subspan(pitch * i, pitch);
        const std::span<std::uint8_t> row = Row(header.descriptor & kTopToBottom ? i : header.height - 1 - i);
        if (pixelSize == 2)
            WidenRow(stored, row);
        else
            std::copy(stored.begin(), stored.end(), row.begin());
    }
    if (header.descriptor & kRightToLeft)
        MirrorRows();
    return true;
}

void cImageTGA::SetColorMap(ByteView entries, std::size_t entrySize)
{
    for (std::size_t i = 0; i < std::min(m_palette.size(), entries.size() / entrySize); ++i) {
        const std::uint8_t* entry = &entries[i * entrySize];
        m_palette[i] = entrySize == 2 ? Widen(entry) : SkPixel{entry[0], entry[1], entry[2]};
        if (entrySize == sizeof(SkPixel)) {
            m_palette[i].alpha = entry[3];
            m_hasAlpha = true;
        }
    }
}
