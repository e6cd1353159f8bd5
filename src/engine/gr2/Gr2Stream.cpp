#include "engine/gr2/Gr2Stream.h"

#include "engine/gr2/Gr2Log.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <zlib.h>

namespace {

constexpr std::uint64_t kMaxMemoryWriterSize = INT32_MAX;

void ReportFileError(const char* operation, const std::source_location& caller)
{
    const std::string reason = errno != 0 ? std::generic_category().message(errno) : "unknown win32 error";
    Gr2Log("%s failed with error \"%s\" at %s(%d)", operation, reason.c_str(), caller.file_name(),
           static_cast<int>(caller.line()));
}

class MemoryReader final : public Gr2Reader {
public:
    explicit MemoryReader(ByteView bytes) : m_bytes(bytes) {}

    std::uint64_t Size() const override { return m_bytes.size(); }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) const override
    {
        if (offset >= m_bytes.size())
            return 0;
        const std::size_t size = std::min(destination.size(), m_bytes.size() - offset);
        std::ranges::copy(m_bytes.subspan(offset, size), destination.begin());
        return size;
    }

private:
    ByteView m_bytes;
};

class FileReader final : public Gr2Reader {
public:
    explicit FileReader(platform::File file) : m_file(std::move(file)) {}

    std::uint64_t Size() const override { return m_file.Size(); }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) const override
    {
        return m_file.ReadAt(offset, destination.data(), destination.size());
    }

private:
    platform::File m_file;
};

class FileWriter final : public Gr2Writer {
public:
    FileWriter(platform::File file, std::source_location caller) : m_file(std::move(file)), m_caller(caller) {}

    std::uint64_t Size() const override { return m_file.Size(); }

private:
    bool WriteAt(std::uint64_t offset, ByteView bytes) override
    {
        const bool written = m_file.WriteAt(offset, bytes.data(), bytes.size());
        if (!written)
            ReportFileError("WriteFile", m_caller);
        return written;
    }

    platform::File m_file;
    std::source_location m_caller;
};

} // namespace

std::optional<ByteBuffer> Gr2Reader::ReadBlock(std::uint64_t offset, std::uint64_t size) const
{
    if (size != 0 && (offset > Size() || size > Size() - offset))
        return std::nullopt;
    ByteBuffer bytes(size);
    if (ReadAt(offset, bytes) != size)
        return std::nullopt;
    return bytes;
}

std::uint64_t Gr2Writer::Seek(std::int64_t offset, Origin origin)
{
    const std::uint64_t base = origin == Origin::Start ? 0 : origin == Origin::End ? Size() : m_position;
    const std::int64_t position = static_cast<std::int64_t>(base) + offset;
    if (position < 0) {
        Gr2Log("Attempting to seek before beginning of a memory stream [r: %d]", static_cast<int>(position));
        return 0;
    }
    return m_position = position;
}

bool Gr2Writer::Write(ByteView bytes)
{
    if (bytes.empty())
        return true;
    if (m_crc)
        m_crc = crc32_z(*m_crc, bytes.data(), bytes.size());
    if (!WriteAt(m_position, bytes))
        return false;
    m_position += bytes.size();
    return true;
}

std::uint32_t Gr2Writer::EndCrc()
{
    return std::exchange(m_crc, std::nullopt).value_or(0);
}

bool Gr2MemoryWriter::WriteAt(std::uint64_t offset, ByteView bytes)
{
    const std::uint64_t end = offset + bytes.size();
    if (m_stolen || end > kMaxMemoryWriterSize) {
        Gr2Log("Unable to grow memory stream to requested size [r: %d curr: %d]", static_cast<int>(end),
               static_cast<int>(m_buffer.capacity()));
        return false;
    }
    if (end > m_buffer.capacity())
        m_buffer.reserve((std::max(end, 2 * m_buffer.size()) + m_blockSize - 1) / m_blockSize * m_blockSize);
    m_buffer.resize(std::max(end, m_buffer.size()));
    std::ranges::copy(bytes, m_buffer.data() + offset);
    return true;
}

std::unique_ptr<Gr2MemoryWriter> Gr2CreateMemoryWriter(std::size_t blockSize)
{
    return std::make_unique<Gr2MemoryWriter>(blockSize);
}

std::optional<ByteBuffer> Gr2StealMemoryWriterBuffer(Gr2MemoryWriter& writer)
{
    if (std::exchange(writer.m_stolen, true)) {
        Gr2Log("Failed to steal memorywriter buffer");
        return std::nullopt;
    }
    return std::exchange(writer.m_buffer, {});
}

std::unique_ptr<Gr2Writer> Gr2CreateWin32FileWriter(std::string_view path, bool eraseExisting,
                                                    std::source_location caller)
{
    const bool keep = !eraseExisting && platform::FileExists(path);
    platform::File file(path, keep ? platform::OpenMode::ReadWrite : platform::OpenMode::Create);
    if (!file.IsOpen()) {
        ReportFileError("CreateFile", caller);
        return nullptr;
    }
    return std::make_unique<FileWriter>(std::move(file), caller);
}

std::unique_ptr<Gr2Reader> Gr2CreateMemoryReader(ByteView bytes)
{
    return std::make_unique<MemoryReader>(bytes);
}

std::unique_ptr<Gr2Reader> Gr2CreateWin32FileReader(std::string_view path)
{
    platform::File file(path, platform::OpenMode::Read);
    return file.IsOpen() ? std::make_unique<FileReader>(std::move(file)) : nullptr;
}
