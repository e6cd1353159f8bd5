#pragma once

#include "platform/gfx/Format.h"

#include <cstdint>

namespace platform::gfx {

/// Where the channels lie in the little-endian word of an uncompressed texture format; 0 for one that it lacks.
/// A luminance format has the same mask for red, green and blue.
struct PixelLayout {
    Format format;
    std::uint32_t bits;
    std::uint32_t alpha;
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;

    bool IsLuminance() const { return red != 0 && red == green; }
};

/// Null for every other format.
const PixelLayout* FindPixelLayout(Format format);

} // namespace platform::gfx
