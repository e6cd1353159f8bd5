#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gfx {

constexpr std::uint32_t FourCharacterCode(const char (&code)[5])
{
    return std::uint32_t(code[0]) | std::uint32_t(code[1]) << 8 | std::uint32_t(code[2]) << 16 |
           std::uint32_t(code[3]) << 24;
}

/// A pixel, depth or index format. The numbers are stored in files. A name lists the channels of a little-endian
/// word from its highest bits down, so A8R8G8B8 is blue, green, red, alpha in memory.
enum class Format : std::uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    R3G3B2 = 27,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2B10G10R10 = 31,
    A8B8G8R8 = 32,
    X8B8G8R8 = 33,
    G16R16 = 34,
    A2R10G10B10 = 35,
    A16B16G16R16 = 36,
    A8P8 = 40,
    P8 = 41,
    L8 = 50,
    A8L8 = 51,
    A4L4 = 52,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    L16 = 81,
    Index16 = 101,
    R16F = 111,
    G16R16F = 112,
    A16B16G16R16F = 113,
    R32F = 114,
    G32R32F = 115,
    A32B32G32R32F = 116,
    DXT1 = FourCharacterCode("DXT1"),
    DXT2 = FourCharacterCode("DXT2"),
    DXT3 = FourCharacterCode("DXT3"),
    DXT4 = FourCharacterCode("DXT4"),
    DXT5 = FourCharacterCode("DXT5"),
};

/// The size of a colour format's pixel; 0 for depth, index and unknown formats.
std::uint32_t BitsPerPixel(Format format);

/// DXT1 to DXT5, which store blocks of 4 x 4 pixels.
bool IsBlockCompressed(Format format);

/// The bytes of one tightly packed row of pixels, or of blocks. A partial block counts as a whole one.
std::size_t RowBytes(Format format, std::uint32_t width);

/// The rows of pixels, or of blocks, in an image of this height.
std::uint32_t RowCount(Format format, std::uint32_t height);

/// Whether textures can have this format and DecodePixels and EncodePixels know it: the DXT formats, and every
/// integer colour format of up to 32 bits that needs no palette.
bool IsTextureFormat(Format format);

/// The texture formats that can be drawn into: those with red, green and blue channels of up to 8 bits.
bool IsRenderTargetFormat(Format format);

/// The formats that a depth surface can have. Each gets at least 24 bits of depth and 8 of stencil.
bool IsDepthFormat(Format format);

} // namespace platform::gfx
