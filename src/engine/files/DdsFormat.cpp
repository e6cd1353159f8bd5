#include "engine/files/DdsFormat.h"

#include <algorithm>

namespace {

constexpr std::string_view kMagic = "DDS ";
constexpr std::uint32_t kFormatSize = 32;

/// Says that capabilities, height, width, pixel format and linear size are given.
constexpr std::uint32_t kUsualFields = 0x81007;
constexpr std::uint32_t kMipMapCountField = 0x20000;

constexpr std::uint32_t kFormatHasAlpha = 0x01;
constexpr std::uint32_t kFormatIsFourCC = 0x04;
constexpr std::uint32_t kFormatIsRgb = 0x40;

/// A file does not say whether its DXT1 blocks use alpha, so it is read as the first of the two.
constexpr std::pair<SkPixelKind, std::string_view> kFourCCs[] = {
    {SkPixelKind::Dxt1Alpha, "DXT1"},
    {SkPixelKind::Dxt1, "DXT1"},
    {SkPixelKind::Dxt3, "DXT3"},
    {SkPixelKind::Dxt5, "DXT5"},
};

} // namespace

SkDdsHeader SkDdsHeader::Describe(SkPixelKind kind, int width, int height, int levelCount)
{
    SkDdsHeader header;
    kMagic.copy(header.magic, sizeof header.magic);
    header.size = sizeof header - sizeof header.magic;
    header.flags = levelCount < 2 ? kUsualFields : kUsualFields | kMipMapCountField;
    header.height = height;
    header.width = width;
    header.linearSize = static_cast<std::uint32_t>(SkImage_LevelSize(kind, width, height));
    header.mipMapCount = levelCount;
    header.formatSize = kFormatSize;

    for (const auto& [blockKind, code] : kFourCCs) {
        if (blockKind == kind) {
            header.formatFlags = kFormatIsFourCC;
            code.copy(header.fourCC, sizeof header.fourCC);
            return header;
        }
    }
    header.formatFlags = kFormatIsRgb;
    header.bitCount = static_cast<std::uint32_t>(8 * SkImage_BytesPerPixel(kind));
    if (kind == SkPixelKind::R8G8B8 || kind == SkPixelKind::A8R8G8B8) {
        header.redMask = 0x00FF0000;
        header.greenMask = 0x0000FF00;
        header.blueMask = 0x000000FF;
    }
    if (kind == SkPixelKind::A8R8G8B8) {
        header.formatFlags |= kFormatHasAlpha;
        header.alphaMask = 0xFF000000;
    }
    return header;
}

SkPixelKind SkDdsHeader::PixelKind() const
{
    if (std::string_view(magic, sizeof magic) != kMagic)
        return SkPixelKind::None;
    if (formatFlags & kFormatIsRgb)
        return bitCount == 32 ? SkPixelKind::A8R8G8B8 : SkPixelKind::None;
    for (const auto& [kind, code] : kFourCCs) {
        if ((formatFlags & kFormatIsFourCC) && code == std::string_view(fourCC, sizeof fourCC))
            return kind;
    }
    return SkPixelKind::None;
}

int SkDdsHeader::UsableLevelCount() const
{
    int usable = 0;
    for (int side = std::max(width, height); side >= 3; side /= 2)
        ++usable;
    return std::max(std::min<int>(static_cast<std::uint8_t>(mipMapCount), usable), 1);
}
