#include "engine/core/ZlibDecompressor.h"

#include <memory>

#include <zlib.h>

CSkZlibDecompressor::CSkZlibDecompressor() : m_input(kChunkSize), m_output(kChunkSize) {}

bool CSkZlibDecompressor::DecompressRecord(ISkStream& source, std::size_t packedSize, ISkStream& output)
{
    source.Seek(0, SkSeekOrigin::Begin);
    if (packedSize > source.GetRemaining())
        return false;
    m_work.SetStreamSize(packedSize);
    if (source.Read(m_work.GetBuffer(), packedSize) != packedSize)
        return false;

    m_work.Seek(0, SkSeekOrigin::Begin);
    const bool inflated = output.SetStreamSize(0) == SkStreamResult::Ok && Inflate(m_work, output);
    if (!inflated)
        output.SetStreamSize(0);
    output.Seek(0, SkSeekOrigin::Begin);
    return inflated;
}

bool CSkZlibDecompressor::Inflate(ISkStream& packed, ISkStream& output)
{
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return false;
    const std::unique_ptr<z_stream, int (*)(z_streamp)> cleanUp(&inflater, inflateEnd);

    while (const std::size_t count = packed.Read(m_input.data(), kChunkSize)) {
        inflater.next_in = m_input.data();
        inflater.avail_in = static_cast<uInt>(count);
        // A full output buffer means that there may be more, even when the input is used up.
        do {
            inflater.next_out = m_output.data();
            inflater.avail_out = kChunkSize;
            const int result = inflate(&inflater, Z_NO_FLUSH);
            const bool wantsInput = result == Z_BUF_ERROR;
            if (result != Z_OK && result != Z_STREAM_END && !wantsInput)
                return false;
            if (output.Write(m_output.data(), kChunkSize - inflater.avail_out) != SkStreamResult::Ok)
                return false;
            if (result == Z_STREAM_END)
                return true;
        } while (inflater.avail_out == 0);
    }
    return packed.IsEndOfStream();
}
