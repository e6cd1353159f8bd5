#pragma once

#include "engine/files/PackageFormat.h"
#include "engine/files/RawBuffer.h"

/// Packs bytes as a package entry stores them, with RLE, LZO or zlib. Empty on failure, and for any other kind.
RawBuffer SkCompression_Pack(SkCompression kind, ByteView bytes);

/// The reverse. Empty when the packed bytes are damaged, cut off, or hold more than `maxSize` bytes.
/// A false `maxSize` costs no memory beyond what the packed bytes could really hold.
RawBuffer SkCompression_Unpack(SkCompression kind, ByteView packed, std::size_t maxSize);
