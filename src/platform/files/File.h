#pragma once

#include "platform/files/FileTime.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace platform {

enum class OpenMode {
    Read,      ///< An existing file.
    ReadWrite, ///< An existing file.
    Create,    ///< For reading and writing; an existing file is emptied. The folder must exist.
    Append,    ///< For File::Append alone; the file is made when it is missing.
};

/// How a file is opened where others may write, such as a shared folder, or what only the user may read.
struct OpenOptions {
    /// False refuses a symbolic link in the file's place, so that nobody can point a write at another file.
    bool followLinks = true;
    /// The file, and one that is made, can be read and written by its owner alone.
    bool ownerOnly = false;
};

/// A read-only view of a whole file. It stays valid after the file is closed.
class FileMapping {
public:
    FileMapping() = default;
    FileMapping(FileMapping&& other) noexcept : m_bytes(std::exchange(other.m_bytes, {})) {}
    FileMapping& operator=(FileMapping other) noexcept
    {
        std::swap(m_bytes, other.m_bytes);
        return *this;
    }
    ~FileMapping();

    /// Empty, with a null pointer, when nothing is mapped.
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    friend class File;
    std::span<const std::uint8_t> m_bytes;
};

/// An open regular file. It has no position: every read and write names its offset, so threads can share one.
/// On a closed file every operation fails harmlessly.
class File {
public:
    File() = default;
    /// Opens a game path; ask IsOpen. Other handles and programs may use the file meanwhile.
    File(std::string_view path, OpenMode mode, OpenOptions options = {});
    File(File&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, kClosed)) {}
    File& operator=(File other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~File() { Close(); }

    bool IsOpen() const { return m_descriptor != kClosed; }
    void Close();

    std::uint64_t Size() const;
    /// Cuts the file, or extends it with zeros.
    bool Resize(std::uint64_t size);
    FileTime LastWriteTime() const;

    /// The number of bytes read, which is less than `size` only at the end of the file or after an error.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    /// Whether all was written. A gap before `offset` reads as zeros.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    /// Writes at the end. In OpenMode::Append that holds even while other programs append too.
    bool Append(const void* data, std::size_t size);
    /// Waits until what was written is on the disk.
    bool Sync();

    /// Maps the file at its present size. An empty file cannot be mapped.
    FileMapping Map() const;

    /// Locks a range against the locks of other handles, in this program or another, and never waits.
    /// An exclusive lock needs a writable file. Closing the file releases its locks.
    bool TryLock(std::uint64_t offset, std::uint64_t size, bool exclusive);
    bool Unlock(std::uint64_t offset, std::uint64_t size);

private:
    friend class TemporaryFile;
    static constexpr int kClosed = -1;

    int m_descriptor = kClosed;
};

} // namespace platform
