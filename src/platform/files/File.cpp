#include "platform/files/File.h"

#include "platform/files/Paths.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

int OpenFlags(OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    case OpenMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

/// Repeats a read or write, which is told how much is done already, until all is through or it stops making progress.
template <class Transfer>
std::size_t TransferAll(std::size_t size, Transfer transfer)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = transfer(done);
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count == 0 || errno != EINTR)
            break;
    }
    return done;
}

bool SetRangeLock(int descriptor, short type, std::uint64_t offset, std::uint64_t size)
{
    // To the system a size of 0 means the rest of the file.
    if (size == 0)
        return descriptor >= 0;
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(size);
    return range.l_len > 0 && ::fcntl(descriptor, F_OFD_SETLK, &range) == 0;
}

} // namespace

FileMapping::~FileMapping()
{
    if (!m_bytes.empty())
        ::munmap(const_cast<std::uint8_t*>(m_bytes.data()), m_bytes.size());
}

File::File(std::string_view path, OpenMode mode, OpenOptions options)
{
    // Without O_NONBLOCK a named pipe in the file's place would hold the caller for ever.
    const int flags = OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (options.followLinks ? 0 : O_NOFOLLOW);
    m_descriptor = ::open(ResolvePath(path).c_str(), flags, options.ownerOnly ? S_IRUSR | S_IWUSR : DEFFILEMODE);
    struct stat status {};
    if (IsOpen() && (::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)))
        Close();
    // A file that an earlier version made readable by all is closed to the others from now on.
    if (IsOpen() && options.ownerOnly && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
        ::fchmod(m_descriptor, status.st_mode & S_IRWXU) != 0)
        Close();
}

void File::Close()
{
    if (IsOpen())
        ::close(std::exchange(m_descriptor, kClosed));
}

std::uint64_t File::Size() const
{
    struct stat status {};
    return ::fstat(m_descriptor, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

bool File::Resize(std::uint64_t size)
{
    return ::ftruncate(m_descriptor, static_cast<off_t>(size)) == 0;
}

FileTime File::LastWriteTime() const
{
    struct stat status {};
    return ::fstat(m_descriptor, &status) == 0 ? ToFileTime(status.st_mtim.tv_sec, status.st_mtim.tv_nsec) : 0;
}

std::size_t File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const
{
    return TransferAll(size, [&](std::size_t done) {
        return ::pread(m_descriptor, static_cast<char*>(buffer) + done, size - done, static_cast<off_t>(offset + done));
    });
}

bool File::WriteAt(std::uint64_t offset, const void* data, std::size_t size)
{
    const auto write = [&](std::size_t done) {
        return ::pwrite(m_descriptor, static_cast<const char*>(data) + done, size - done,
                        static_cast<off_t>(offset + done));
    };
    return IsOpen() && TransferAll(size, write) == size;
}

bool File::Append(const void* data, std::size_t size)
{
    const auto write = [&](std::size_t done) {
        return ::write(m_descriptor, static_cast<const char*>(data) + done, size - done);
    };
    return ::lseek(m_descriptor, 0, SEEK_END) >= 0 && TransferAll(size, write) == size;
}

bool File::Sync()
{
    return ::fdatasync(m_descriptor) == 0;
}

FileMapping File::Map() const
{
    FileMapping mapping;
    const std::uint64_t size = Size();
    if (void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, m_descriptor, 0); view != MAP_FAILED)
        mapping.m_bytes = {static_cast<const std::uint8_t*>(view), size};
    return mapping;
}

bool File::TryLock(std::uint64_t offset, std::uint64_t size, bool exclusive)
{
    return SetRangeLock(m_descriptor, exclusive ? F_WRLCK : F_RDLCK, offset, size);
}

bool File::Unlock(std::uint64_t offset, std::uint64_t size)
{
    return SetRangeLock(m_descriptor, F_UNLCK, offset, size);
}

} // namespace platform
