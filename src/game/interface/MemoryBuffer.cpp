#include "game/interface/MemoryBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

CMemoryBuffer::CMemoryBuffer(std::int32_t capacity)
{
    m_capacity = capacity > 0 ? capacity : kDefaultCapacity;
    m_data = new std::uint8_t[static_cast<std::size_t>(m_capacity)];
    m_owned = true;
}

void CMemoryBuffer::Attach(const std::uint8_t* data, std::int32_t size)
{
    Release();
    // Only Read looks at attached bytes, and it never writes them.
    m_data = const_cast<std::uint8_t*>(data);
    m_capacity = data ? std::max(size, 0) : 0;
}

std::int32_t CMemoryBuffer::Write(const void* bytes, std::int32_t count)
{
    if (!m_owned || !m_data || count <= 0 || !bytes)
        return 0;
    const std::int64_t needed = static_cast<std::int64_t>(m_position) + count;
    if (needed > std::numeric_limits<std::int32_t>::max())
        return 0;
    if (needed > m_capacity) {
        std::int64_t capacity = m_capacity;
        while (capacity < needed)
            capacity *= 2;
        capacity = std::min<std::int64_t>(capacity, std::numeric_limits<std::int32_t>::max());
        auto* grown = new std::uint8_t[static_cast<std::size_t>(capacity)];
        std::memcpy(grown, m_data, static_cast<std::size_t>(m_position));
        delete[] m_data;
        m_data = grown;
        m_capacity = static_cast<std::int32_t>(capacity);
    }
    std::memcpy(m_data + m_position, bytes, static_cast<std::size_t>(count));
    m_position += count;
    return count;
}

std::int32_t CMemoryBuffer::Read(void* destination, std::int32_t count)
{
    count = std::clamp(count, 0, m_capacity - m_position);
    if (destination && count > 0)
        std::memcpy(destination, m_data + m_position, static_cast<std::size_t>(count));
    m_position += count;
    return count;
}

void CMemoryBuffer::Release()
{
    if (m_owned)
        delete[] m_data;
    m_owned = false;
    m_data = nullptr;
    m_capacity = 0;
    m_position = 0;
}
