#pragma once

#include "engine/core/MemoryStream.h"

/// Inflates zlib-wrapped records from one stream into another. Keep one around: it reuses its buffers.
class CSkZlibDecompressor {
public:
    CSkZlibDecompressor();

    /// Replaces the output's content with the record in the first `packedSize` bytes of the source, and rewinds it.
    /// False when the source is shorter, which leaves the output alone, and for damaged data, which leaves it empty.
    bool DecompressRecord(ISkStream& source, std::size_t packedSize, ISkStream& output);

    /// Inflates the rest of `packed` to the output's position. The data need not have a final block or a checksum,
    /// and bytes after its end are ignored.
    bool Inflate(ISkStream& packed, ISkStream& output);

private:
    static constexpr std::size_t kChunkSize = 0x40000;

    ByteBuffer m_input;
    ByteBuffer m_output;
    CSkMemoryStream m_work;
};
