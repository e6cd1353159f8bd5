#include "util/BlockPacking.h"

#include <lzo/lzo1x.h>

#include <memory>

ByteBuffer PackBuffer(ByteView source)
{
    // The library's bound for data that does not compress.
    ByteBuffer packed(source.size() + source.size() / 16 + 64 + 3);
    const auto workMemory = std::make_unique_for_overwrite<std::uint8_t[]>(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = 0;
    lzo1x_1_compress(source.data(), source.size(), packed.data(), &packedSize, workMemory.get());
    packed.resize(packedSize);
    return packed;
}

std::optional<std::size_t> UnpackBuffer(ByteView source, std::span<std::uint8_t> destination)
{
    if (source.empty())
        return std::nullopt;
    lzo_uint size = destination.size();
    const int result = lzo1x_decompress_safe(source.data(), source.size(), destination.data(), &size, nullptr);
    if (result != LZO_E_OK && result != LZO_E_INPUT_NOT_CONSUMED)
        return std::nullopt;
    return size;
}
