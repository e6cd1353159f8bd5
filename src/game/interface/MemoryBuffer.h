#pragma once

#include <cstdint>

/// The bytes with which a window builds or reads a blob of client data. Written ones are owned and grow by doubling;
/// attached ones are the caller's and are only read.
class CMemoryBuffer {
public:
    static constexpr std::int32_t kDefaultCapacity = 65536;

    /// 0 or less is kDefaultCapacity.
    explicit CMemoryBuffer(std::int32_t capacity = kDefaultCapacity);
    ~CMemoryBuffer() { Release(); }
    CMemoryBuffer(const CMemoryBuffer&) = delete;
    CMemoryBuffer& operator=(const CMemoryBuffer&) = delete;

    /// Reads the caller's bytes from the start. Whatever was owned is freed.
    void Attach(const std::uint8_t* data, std::int32_t size);
    /// Appends, growing as needed. 0 when the buffer is attached, released, or the count is not positive.
    std::int32_t Write(const void* bytes, std::int32_t count);
    /// At most what is left. A null destination skips the bytes.
    std::int32_t Read(void* destination, std::int32_t count);
    void Release();

    const std::uint8_t* GetData() const { return m_data; }
    std::int32_t GetCapacity() const { return m_capacity; }
    /// The bytes written, or where reading has got to.
    std::int32_t GetPosition() const { return m_position; }

private:
    bool m_owned = false;
    std::uint8_t* m_data = nullptr;
    std::int32_t m_capacity = 0;
    std::int32_t m_position = 0;
};
