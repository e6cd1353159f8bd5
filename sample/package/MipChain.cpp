#include "sample/package/MipChain.h"

#include "engine/core/ByteWriter.h"
#include "engine/files/DdsFormat.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace sample {
namespace {

namespace gfx = platform::gfx;

gfx::Format FormatOf(SkPixelKind kind)
{
    switch (kind) {
    case SkPixelKind::R5G6B5: return gfx::Format::R5G6B5;
    case SkPixelKind::A1R5G5B5: return gfx::Format::A1R5G5B5;
    case SkPixelKind::R8G8B8: return gfx::Format::R8G8B8;
    case SkPixelKind::A8R8G8B8: return gfx::Format::A8R8G8B8;
    case SkPixelKind::Dxt1:
    case SkPixelKind::Dxt1Alpha: return gfx::Format::DXT1;
    case SkPixelKind::Dxt3: return gfx::Format::DXT3;
    case SkPixelKind::Dxt5: return gfx::Format::DXT5;
    default: return gfx::Format::Unknown;
    }
}

} // namespace

MipChain MakeMipChain(const gfx::Image& picture, SkPixelKind kind, int levelCount)
{
    if (levelCount == kAllLevels)
        levelCount = static_cast<int>(std::bit_width(std::max({picture.width, picture.height, 4u}) / 4));
    MipChain chain{kind, static_cast<int>(picture.width), static_cast<int>(picture.height), levelCount, {}};

    gfx::Image image = picture;
    if (kind == SkPixelKind::Dxt1) {
        for (gfx::Color& color : image.pixels)
            color |= 0xFF000000;
    }
    for (int level = 0; level < levelCount; ++level) {
        const int width = SkImage_LevelSide(chain.width, level);
        const int height = SkImage_LevelSide(chain.height, level);
        if (level > 0)
            image = gfx::Resize(image, width, height, gfx::ResizeFilter::Box);
        const std::size_t offset = chain.bytes.size();
        chain.bytes.resize(offset + SkImage_LevelSize(kind, width, height));
        if (!gfx::EncodePixels(image, FormatOf(kind), chain.bytes.data() + offset, SkImage_LevelSize(kind, width, 1)))
            throw std::invalid_argument("MakeMipChain needs a picture and a pixel kind");
    }
    return chain;
}

ByteBuffer DdsFile(const MipChain& chain)
{
    const SkDdsHeader header = SkDdsHeader::Describe(chain.kind, chain.width, chain.height, chain.levelCount);
    return ByteWriter().Write(header).Bytes(chain.bytes).Take();
}

} // namespace sample
