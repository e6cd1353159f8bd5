#pragma once

#include "engine/core/Stream.h"

#include <memory>
#include <string_view>

enum class SkFileMode : std::int32_t {
    Read = 0,
    ReadWrite = 1,
};

/// A stream over a file, unbuffered. Paths may use either separator and any letter case. Other handles may read and
/// write the file meanwhile.
class CSkFileStream : public ISkStream {
public:
    CSkFileStream();
    ~CSkFileStream() override;

    /// Opens a file that exists, after closing the one that was open.
    SkStreamResult Open(std::string_view path, SkFileMode mode);
    /// Creates or empties a file and opens it for reading and writing.
    SkStreamResult Create(std::string_view path, bool createFolders = false);

    bool IsOpen() const override;
    bool IsEndOfStream() const override;
    void Close() override;
    std::size_t Read(void* buffer, std::size_t count) override;
    SkStreamResult Write(const void* buffer, std::size_t count) override;
    /// May move beyond the end; a write there fills the gap with zeros.
    SkStreamResult Seek(std::int64_t offset, SkSeekOrigin origin) override;
    /// Leaves the position at the new end.
    SkStreamResult SetStreamSize(std::size_t size) override;
    std::size_t GetStreamSize() const override;
    std::size_t GetPosition() const override { return m_position; }
    /// Null for an empty file.
    const void* Map() override;
    void Unmap() override;
    SkStreamResult Lock(std::size_t offset, std::size_t length, bool exclusive) override;
    SkStreamResult Unlock(std::size_t offset, std::size_t length) override;
    SkStreamResult CopyFrom(ISkStream& source) override;

private:
    struct OpenFile;

    bool IsWritable() const;

    std::unique_ptr<OpenFile> m_open; ///< Null while closed.
    std::size_t m_position = 0;
};
