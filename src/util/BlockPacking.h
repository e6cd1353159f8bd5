#pragma once

#include "engine/core/ByteReader.h"

#include <optional>

/// LZO1X-1, with no header, length or checksum: whoever stores the block keeps the unpacked size. Any thread.
ByteBuffer PackBuffer(ByteView source);

/// The unpacked size, or nothing when the block is damaged or does not fit. Bytes behind the block's end marker are
/// ignored. Any thread.
std::optional<std::size_t> UnpackBuffer(ByteView source, std::span<std::uint8_t> destination);
