#include "engine/core/FileStream.h"

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

struct CSkFileStream::OpenFile {
    /// Null when the system refuses.
    static std::unique_ptr<OpenFile> Make(std::string_view path, platform::OpenMode mode)
    {
        platform::File file(path, mode);
        if (!file.IsOpen())
            return nullptr;
        return std::unique_ptr<OpenFile>(new OpenFile{std::move(file), mode != platform::OpenMode::Read, {}});
    }

    platform::File file;
    bool writable;
    platform::FileMapping mapping;
};

CSkFileStream::CSkFileStream() = default;

CSkFileStream::~CSkFileStream() = default;

SkStreamResult CSkFileStream::Open(std::string_view path, SkFileMode mode)
{
    if (mode != SkFileMode::Read && mode != SkFileMode::ReadWrite)
        return SkStreamResult::Unsupported;
    Close();
    m_open = OpenFile::Make(path, mode == SkFileMode::Read ? platform::OpenMode::Read : platform::OpenMode::ReadWrite);
    return m_open ? SkStreamResult::Ok : SkStreamResult::OpenFailed;
}

SkStreamResult CSkFileStream::Create(std::string_view path, bool createFolders)
{
    Close();
    m_open = OpenFile::Make(path, platform::OpenMode::Create);
    if (!m_open && createFolders && platform::CreateFolders(platform::FolderOf(path)))
        m_open = OpenFile::Make(path, platform::OpenMode::Create);
    return m_open ? SkStreamResult::Ok : SkStreamResult::OpenFailed;
}

bool CSkFileStream::IsOpen() const
{
    return m_open != nullptr;
}

bool CSkFileStream::IsWritable() const
{
    return m_open && m_open->writable;
}

bool CSkFileStream::IsEndOfStream() const
{
    return m_position >= GetStreamSize();
}

void CSkFileStream::Close()
{
    m_open.reset();
    m_position = 0;
}

std::size_t CSkFileStream::Read(void* buffer, std::size_t count)
{
    const std::size_t delivered = m_open ? m_open->file.ReadAt(m_position, buffer, count) : 0;
    m_position += delivered;
    return delivered;
}

SkStreamResult CSkFileStream::Write(const void* buffer, std::size_t count)
{
    if (!IsWritable())
        return SkStreamResult::NotWritable;
    if (!m_open->file.WriteAt(m_position, buffer, count))
        return SkStreamResult::WriteFailed;
    m_position += count;
    return SkStreamResult::Ok;
}

SkStreamResult CSkFileStream::Seek(std::int64_t offset, SkSeekOrigin origin)
{
    if (!m_open)
        return SkStreamResult::NotOpen;
    std::size_t base = 0;
    switch (origin) {
    case SkSeekOrigin::Begin: break;
    case SkSeekOrigin::Current: base = m_position; break;
    case SkSeekOrigin::End: base = GetStreamSize(); break;
    default: return SkStreamResult::Ok;
    }
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return SkStreamResult::SeekOutOfRange;
    m_position = static_cast<std::size_t>(target);
    return SkStreamResult::Ok;
}

SkStreamResult CSkFileStream::SetStreamSize(std::size_t size)
{
    if (!m_open)
        return SkStreamResult::NotOpen;
    if (!IsWritable())
        return SkStreamResult::NotWritable;
    Unmap();
    if (!m_open->file.Resize(size))
        return SkStreamResult::WriteFailed;
    m_position = size;
    return SkStreamResult::Ok;
}

std::size_t CSkFileStream::GetStreamSize() const
{
    return m_open ? m_open->file.Size() : 0;
}

const void* CSkFileStream::Map()
{
    if (!m_open)
        return nullptr;
    if (m_open->mapping.Bytes().size() != GetStreamSize())
        m_open->mapping = m_open->file.Map();
    return m_open->mapping.Bytes().data();
}

void CSkFileStream::Unmap()
{
    if (m_open)
        m_open->mapping = {};
}

SkStreamResult CSkFileStream::Lock(std::size_t offset, std::size_t length, bool exclusive)
{
    const bool locked = IsWritable() && m_open->file.TryLock(offset, length, exclusive);
    return locked ? SkStreamResult::Ok : SkStreamResult::Unsupported;
}

SkStreamResult CSkFileStream::Unlock(std::size_t offset, std::size_t length)
{
    return IsWritable() && m_open->file.Unlock(offset, length) ? SkStreamResult::Ok : SkStreamResult::Unsupported;
}

SkStreamResult CSkFileStream::CopyFrom(ISkStream& source)
{
    return IsWritable() ? CopyBlocksFrom(source) : SkStreamResult::NotWritable;
}
