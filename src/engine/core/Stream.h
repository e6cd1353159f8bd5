#pragma once

#include <cstddef>
#include <cstdint>

enum class SkStreamResult : std::int32_t {
    Ok = 0,
    NotWritable = 1,
    SeekOutOfRange = 2,
    WriteFailed = 4,
    OpenFailed = 5,
    NotOpen = 6,
    Unsupported = 7, ///< Also a lock that could not be taken.
};

enum class SkSeekOrigin : std::int32_t {
    Begin = 0,
    Current = 1,
    End = 2,
};

/// A run of bytes with a position. Not reference counted, and used by one thread at a time.
/// Formats are read and written through SkChunkReader and SkChunkWriter.
class ISkStream {
public:
    ISkStream() = default;
    ISkStream(const ISkStream&) = delete;
    ISkStream& operator=(const ISkStream&) = delete;
    virtual ~ISkStream() = default;

    virtual bool IsOpen() const = 0;
    virtual bool IsEndOfStream() const = 0;
    virtual void Close() = 0;

    /// The number of bytes copied: fewer than asked only at the end, 0 when closed.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual SkStreamResult Write(const void* buffer, std::size_t count) = 0;
    virtual SkStreamResult Seek(std::int64_t offset, SkSeekOrigin origin) = 0;

    virtual SkStreamResult SetStreamSize(std::size_t size) = 0;
    virtual std::size_t GetStreamSize() const = 0;
    virtual std::size_t GetPosition() const = 0;

    /// The whole content without a copy, or null. Valid until the stream is changed, unmapped or closed.
    virtual const void* Map() = 0;
    virtual void Unmap() = 0;

    /// Locks a range of a file against other handles and processes, without waiting.
    virtual SkStreamResult Lock(std::size_t offset, std::size_t length, bool exclusive);
    virtual SkStreamResult Unlock(std::size_t offset, std::size_t length);

    /// Writes all of the source over the beginning of this stream. Bytes beyond that stay.
    virtual SkStreamResult CopyFrom(ISkStream& source);

    /// The bytes between the position and the end.
    std::size_t GetRemaining() const;

protected:
    /// CopyFrom by reading and writing, for the streams that support it.
    SkStreamResult CopyBlocksFrom(ISkStream& source);
};
