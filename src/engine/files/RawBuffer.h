#pragma once

#include "engine/core/ByteReader.h"

#include <algorithm>
#include <memory>
#include <utility>

/// Owned bytes that are not cleared first, for contents that a file or a decoder is about to supply.
class RawBuffer {
public:
    RawBuffer() = default;
    explicit RawBuffer(std::size_t size) : m_bytes(size ? new std::uint8_t[size] : nullptr), m_size(size) {}
    explicit RawBuffer(ByteView bytes) : RawBuffer(bytes.size()) { std::copy(bytes.begin(), bytes.end(), Data()); }
    RawBuffer(RawBuffer&& other) noexcept : m_bytes(std::move(other.m_bytes)), m_size(std::exchange(other.m_size, 0)) {}
    RawBuffer& operator=(RawBuffer&& other) noexcept
    {
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    /// Null while the buffer is empty.
    std::uint8_t* Data() { return m_bytes.get(); }
    std::size_t Size() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }

    std::span<std::uint8_t> Bytes() { return {m_bytes.get(), m_size}; }
    ByteView View() const { return {m_bytes.get(), m_size}; }

    /// Forgets the bytes beyond `size`, without giving their memory back.
    void Truncate(std::size_t size) { m_size = std::min(m_size, size); }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_size = 0;
};
