#include "engine/files/ImageReaders.h"

namespace {

struct PcxHeader {
    std::uint8_t manufacturer;
    std::uint8_t version;
    std::uint8_t encoding;
    std::uint8_t bitsPerPlane;
    std::uint16_t left, top, right, bottom; ///< All four inclusive.
    std::uint16_t dotsPerInch[2];
    std::uint8_t smallPalette[48];
    std::uint8_t reserved;
    std::uint8_t planes;
    std::uint16_t bytesPerLine; ///< Of one plane.
    std::uint8_t unused[60];
};
static_assert(sizeof(PcxHeader) == 128 && offsetof(PcxHeader, planes) == 65);

constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kRunLengthEncoding = 1;
constexpr std::size_t kPaletteSize = 256 * 3;

/// Nothing when the bytes run out. Runs may reach across rows.
ByteBuffer UnpackRuns(ByteReader& in, std::size_t size)
{
    constexpr std::uint8_t kRunMark = 0xC0;
    ByteBuffer bytes;
    while (bytes.size() < size && in.Ok()) {
        const auto code = in.Read<std::uint8_t>();
        if (code > kRunMark)
            bytes.insert(bytes.end(), code & ~kRunMark, in.Read<std::uint8_t>());
        else
            bytes.push_back(code);
    }
    return in.Ok() ? std::move(bytes) : ByteBuffer();
}

} // namespace

bool cImagePCX::Decode(ByteView file)
{
    ByteReader in(file);
    const auto header = in.Read<PcxHeader>();
    const int width = header.right - header.left + 1;
    const int height = header.bottom - header.top + 1;
    const int planes = header.planes;
    if (header.manufacturer != kManufacturer || header.encoding != kRunLengthEncoding || header.bitsPerPlane != 8 ||
        (planes != 1 && planes != 3) || width < 1 || height < 1 || header.bytesPerLine < width)
        return false;

    const std::size_t lineSize = header.bytesPerLine;
    const ByteBuffer lines = UnpackRuns(in, lineSize * planes * height);
    const std::size_t paletteSize = planes == 1 ? kPaletteSize : 0;
    if (lines.empty() || in.Remaining() < paletteSize || !Create(8 * planes, width, height, SkImageSource::Pcx))
        return false;

    SetPaletteColors(file.last(paletteSize));
    const std::uint8_t* line = lines.data();
    for (int y = 0; y < height; ++y) {
        const std::span<std::uint8_t> row = Row(y);
        // The planes are red, green and blue, which is a pixel's bytes backwards.
        for (int channel = planes - 1; channel >= 0; --channel, line += lineSize) {
            for (int x = 0; x < width; ++x)
                row[x * planes + channel] = line[x];
        }
    }
    return true;
}
