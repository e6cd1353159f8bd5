#pragma once

#include "engine/core/ByteReader.h"

#include <memory>
#include <optional>
#include <source_location>

/// Where the bytes of a GR2 file come from.
class Gr2Reader {
public:
    virtual ~Gr2Reader() = default;

    virtual std::uint64_t Size() const = 0;
    /// The number of bytes copied: fewer than asked for at the end of the data.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) const = 0;

    /// Exactly these bytes, or nothing.
    std::optional<ByteBuffer> ReadBlock(std::uint64_t offset, std::uint64_t size) const;
};

/// Where the bytes of a GR2 file go, with a checksum over a stretch of them.
class Gr2Writer {
public:
    enum class Origin { Start, End, Current };

    virtual ~Gr2Writer() = default;

    /// The new position. A place before the start is reported, answers 0 and changes nothing.
    std::uint64_t Seek(std::int64_t offset, Origin origin);
    std::uint64_t Position() const { return m_position; }
    virtual std::uint64_t Size() const = 0;

    bool Write(ByteView bytes);

    void BeginCrc() { m_crc = 0; }
    /// The CRC-32 of all that was written since BeginCrc.
    std::uint32_t EndCrc();

private:
    virtual bool WriteAt(std::uint64_t offset, ByteView bytes) = 0;

    std::uint64_t m_position = 0;
    std::optional<std::uint32_t> m_crc;
};

/// Writes into a buffer that grows by whole blocks.
class Gr2MemoryWriter final : public Gr2Writer {
public:
    explicit Gr2MemoryWriter(std::size_t blockSize) : m_blockSize(blockSize > 0 ? blockSize : 1) {}

    std::uint64_t Size() const override { return m_buffer.size(); }

private:
    friend std::optional<ByteBuffer> Gr2StealMemoryWriterBuffer(Gr2MemoryWriter&);

    bool WriteAt(std::uint64_t offset, ByteView bytes) override;

    std::size_t m_blockSize;
    ByteBuffer m_buffer;
    bool m_stolen = false;
};

std::unique_ptr<Gr2MemoryWriter> Gr2CreateMemoryWriter(std::size_t blockSize);
/// Takes over what was written. Works once.
std::optional<ByteBuffer> Gr2StealMemoryWriterBuffer(Gr2MemoryWriter& writer);

/// Null, with a report that names the caller's place, when the file cannot be opened.
std::unique_ptr<Gr2Writer> Gr2CreateWin32FileWriter(std::string_view path, bool eraseExisting,
                                                    std::source_location caller = std::source_location::current());

/// The bytes must outlive the reader.
std::unique_ptr<Gr2Reader> Gr2CreateMemoryReader(ByteView bytes);
/// Null when the file cannot be opened.
std::unique_ptr<Gr2Reader> Gr2CreateWin32FileReader(std::string_view path);
