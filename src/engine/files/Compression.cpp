#include "engine/files/Compression.h"

#include "engine/core/ByteWriter.h"

#include <lzo/lzo1x.h>
#define ZLIB_CONST
#include <zlib.h>

namespace {

using Output = std::span<std::uint8_t>;

/// A packet's control byte holds its length less one, and this bit when it stands for a run of one byte.
constexpr std::uint8_t kRleRun = 0x80;
constexpr std::size_t kRleMaxPacket = 128;

RawBuffer PackRle(ByteView bytes)
{
    ByteWriter out;
    const auto emit = [&out](ByteView stretch, bool isRun) {
        while (!stretch.empty()) {
            const std::size_t length = std::min(stretch.size(), kRleMaxPacket);
            out.Write(static_cast<std::uint8_t>((length - 1) | (isRun ? kRleRun : 0)));
            out.Bytes(stretch.first(isRun ? 1 : length));
            stretch = stretch.subspan(length);
        }
    };
    for (auto next = bytes.begin(); next != bytes.end();) {
        const auto run = std::adjacent_find(next, bytes.end());
        const auto runEnd = std::find_if(run, bytes.end(), [run](std::uint8_t byte) { return byte != *run; });
        emit({next, run}, false);
        emit({run, runEnd}, true);
        next = runEnd;
    }
    return RawBuffer(out.View());
}

std::size_t UnpackRle(ByteView packed, Output output)
{
    ByteReader in(packed);
    std::size_t written = 0;
    while (in.Remaining() > 0) {
        const auto control = in.Read<std::uint8_t>();
        const std::size_t length = (control & ~kRleRun) + 1;
        const ByteView bytes = in.Bytes(control & kRleRun ? 1 : length);
        if (!in.Ok() || length > output.size() - written)
            return 0;
        if (control & kRleRun)
            std::memset(&output[written], bytes[0], length);
        else
            std::memcpy(&output[written], bytes.data(), length);
        written += length;
    }
    return written;
}

bool StartLzo()
{
    static const bool started = lzo_init() == LZO_E_OK;
    return started;
}

RawBuffer PackLzo(ByteView bytes)
{
    // The worst case that the library documents.
    RawBuffer packed(bytes.size() + bytes.size() / 16 + 64 + 3);
    RawBuffer workMemory(LZO1X_1_MEM_COMPRESS);
    lzo_uint size = 0;
    if (!StartLzo() ||
        lzo1x_1_compress(bytes.data(), bytes.size(), packed.Data(), &size, workMemory.Data()) != LZO_E_OK)
        return {};
    return RawBuffer(packed.View().first(size));
}

std::size_t UnpackLzo(ByteView packed, Output output)
{
    lzo_uint size = output.size();
    const bool ok =
        StartLzo() && lzo1x_decompress_safe(packed.data(), packed.size(), output.data(), &size, nullptr) == LZO_E_OK;
    return ok ? size : 0;
}

void Connect(z_stream& stream, ByteView input, Output output)
{
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
}

/// An entry's stream ends with a sync flush: it has neither a final block nor a checksum.
RawBuffer PackZlib(ByteView bytes)
{
    constexpr int kLevel = 6;
    constexpr std::size_t kFlushSize = 16;

    z_stream stream{};
    if (deflateInit(&stream, kLevel) != Z_OK)
        return {};
    RawBuffer packed(deflateBound(&stream, bytes.size()) + kFlushSize);
    Connect(stream, bytes, packed.Bytes());
    const bool ok = deflate(&stream, Z_SYNC_FLUSH) == Z_OK && stream.avail_out > 0;
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return ok ? RawBuffer(packed.View().first(size)) : RawBuffer();
}

std::size_t UnpackZlib(ByteView packed, Output output)
{
    constexpr int kBetweenBlocks = 128; // A flag in z_stream::data_type.

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    Connect(stream, packed, output);
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    // With no end mark to go by, a stream is whole when it gave all that was expected, or stopped where a block does.
    const bool whole = stream.avail_in == 0 && (stream.avail_out == 0 || (stream.data_type & kBetweenBlocks));
    const std::size_t size = stream.total_out;
    inflateEnd(&stream);
    return result == Z_STREAM_END || (result == Z_OK && whole) ? size : 0;
}

struct Coder {
    SkCompression kind;
    RawBuffer (*pack)(ByteView);
    /// The number of bytes written; 0 on failure.
    std::size_t (*unpack)(ByteView, Output);
    /// The most bytes that one packed byte can stand for.
    std::size_t maxExpansion;
};

constexpr Coder kCoders[] = {
    {SkCompression::Rle, PackRle, UnpackRle, kRleMaxPacket / 2},
    {SkCompression::Lzo, PackLzo, UnpackLzo, 256},
    {SkCompression::Zlib, PackZlib, UnpackZlib, 1032},
};

const Coder* FindCoder(SkCompression kind)
{
    for (const Coder& coder : kCoders) {
        if (coder.kind == kind)
            return &coder;
    }
    return nullptr;
}

} // namespace

RawBuffer SkCompression_Pack(SkCompression kind, ByteView bytes)
{
    const Coder* coder = FindCoder(kind);
    return coder && !bytes.empty() ? coder->pack(bytes) : RawBuffer();
}

RawBuffer SkCompression_Unpack(SkCompression kind, ByteView packed, std::size_t maxSize)
{
    const Coder* coder = FindCoder(kind);
    if (!coder || packed.empty() || maxSize == 0)
        return {};
    RawBuffer bytes(std::min(maxSize, packed.size() * coder->maxExpansion));
    bytes.Truncate(coder->unpack(packed, bytes.Bytes()));
    return bytes.IsEmpty() ? RawBuffer() : std::move(bytes);
}
