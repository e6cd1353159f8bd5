#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

/// What a compressed texture unpacks to.
struct TextureDescription {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t levelCount = 0;
    std::uint32_t formatCode = 0; ///< In the codec's own numbering.
};

/// Takes the mip chain that a codec unpacks, piece by piece and largest level first.
class TextureOutput {
public:
    /// Where to write the next `size` bytes, valid until the next call. Null tells the codec to give up.
    virtual std::uint8_t* Request(const TextureDescription& description, std::size_t size) = 0;
    /// The piece that was requested last has been written.
    virtual void Release() = 0;

protected:
    ~TextureOutput() = default;
};

/// The decoder of the closed format in which packages may store textures. Called from any thread.
class TextureCodec {
public:
    virtual ~TextureCodec() = default;

    virtual bool Decompress(std::span<const std::uint8_t> packed, TextureOutput& output) = 0;
};

/// The codec that was installed, or else one that refuses everything with a log line.
TextureCodec& GetTextureCodec();

/// Installs a codec, which stays the caller's; null removes it.
void SetTextureCodec(TextureCodec* codec);

} // namespace platform
