#include "engine/core/MemoryStream.h"

#include "engine/core/StreamSeek.h"

#include <algorithm>
#include <cstdlib>
#include <new>

CSkMemoryStream::CSkMemoryStream()
{
    Reallocate(kInitialCapacity);
}

CSkMemoryStream::CSkMemoryStream(ByteView bytes) : m_length(bytes.size())
{
    Reallocate(bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_buffer);
}

CSkMemoryStream::~CSkMemoryStream()
{
    std::free(m_buffer);
}

// realloc mostly grows a block in place, which keeps a long run of small writes from copying the content each time.
void CSkMemoryStream::Reallocate(std::size_t capacity)
{
    void* buffer = std::realloc(m_buffer, std::max<std::size_t>(capacity, 1));
    if (!buffer)
        throw std::bad_alloc();
    m_buffer = static_cast<std::uint8_t*>(buffer);
    m_capacity = capacity;
}

SkStreamResult CSkMemoryStream::Reserve(std::size_t capacity)
{
    if (capacity < m_length)
        return SkStreamResult::Unsupported;
    Reallocate(capacity);
    return SkStreamResult::Ok;
}

void CSkMemoryStream::Close()
{
    std::free(m_buffer);
    m_buffer = nullptr;
    m_length = m_capacity = m_position = 0;
}

std::size_t CSkMemoryStream::Read(void* buffer, std::size_t count)
{
    count = std::min(count, m_length - m_position);
    if (count > 0)
        std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return count;
}

SkStreamResult CSkMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return SkStreamResult::Ok;
    if (count > m_capacity - m_position)
        Reallocate(m_length + count);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position += count;
    m_length = std::max(m_length, m_position);
    return SkStreamResult::Ok;
}

SkStreamResult CSkMemoryStream::Seek(std::int64_t offset, SkSeekOrigin origin)
{
    return SkStream_SeekWithin(m_position, m_length, offset, origin);
}

SkStreamResult CSkMemoryStream::SetStreamSize(std::size_t size)
{
    if (size > m_capacity)
        Reallocate(size);
    if (size > m_length)
        std::memset(m_buffer + m_length, 0, size - m_length);
    m_length = size;
    m_position = std::min(m_position, size);
    return SkStreamResult::Ok;
}

SkStreamResult CSkMemoryStream::CopyFrom(ISkStream& source)
{
    if (const std::size_t size = source.GetStreamSize(); size > m_capacity)
        Reallocate(size);
    return CopyBlocksFrom(source);
}
