#include "engine/resources/NibblePacking.h"

void SkImage_PackNibbleChannel(int component, const SkLockedLevel& destination, const SkLockedLevel& source,
                               std::uint32_t width, std::uint32_t height)
{
    constexpr std::size_t kSourceTexelSize = 4;
    constexpr std::size_t kRedByte = 2;
    constexpr std::size_t kPackedTexelSize = 2;
    const int shift = component == 0 ? 8 : component == 1 ? 4 : component == 3 ? 12 : 0;

    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* red = source.bits + y * source.rowPitch + kRedByte;
        std::uint8_t* packed = destination.bits + y * destination.rowPitch + shift / 8;
        for (std::size_t x = 0; x < width; ++x)
            packed[x * kPackedTexelSize] |= static_cast<std::uint8_t>(red[x * kSourceTexelSize] >> 4 << shift % 8);
    }
}
