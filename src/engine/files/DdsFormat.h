#pragma once

#include "engine/files/Pixels.h"

/// The first 128 bytes of a DDS file. The mip chain follows them.
struct SkDdsHeader {
    char magic[4]{};
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::uint32_t linearSize = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipMapCount = 0;
    std::uint32_t reserved[11]{};
    std::uint32_t formatSize = 0;
    std::uint32_t formatFlags = 0;
    char fourCC[4]{};
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::uint32_t capabilities[5]{};

    static SkDdsHeader Describe(SkPixelKind kind, int width, int height, int levelCount);

    /// None unless this is a DDS header, and one of 32-bit pixels, DXT1, DXT3 or DXT5.
    SkPixelKind PixelKind() const;
    /// The levels that are worth loading: those down to about 4 pixels on the longer side.
    int UsableLevelCount() const;
};
static_assert(sizeof(SkDdsHeader) == 128 && offsetof(SkDdsHeader, formatFlags) == 80);
