#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

using ByteView = std::span<const std::uint8_t>;
using ByteBuffer = std::vector<std::uint8_t>;

/// A value whose bytes in memory are its bytes in a file or packet. Not bool: most bytes are not a valid one.
template <class T>
concept RawData = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_same_v<T, bool>;

/// Reads little-endian values from untrusted bytes, which it does not own.
///
/// Failure is sticky: after the first read past the end every read gives zeros or nothing, so a parser reads all
/// its fields and asks Ok() once.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : m_bytes(bytes) {}
    ByteReader(const void* data, std::size_t size) : m_bytes(static_cast<const std::uint8_t*>(data), size) {}

    bool Ok() const { return m_ok; }
    /// For a value that was read whole but makes no sense.
    void Fail() { m_ok = false; }

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_ok ? m_bytes.size() - m_position : 0; }

    bool Seek(std::size_t position);
    bool Skip(std::size_t size)
    {
        Bytes(size);
        return m_ok;
    }

    /// Fails unless `count` elements of `elementSize` bytes are left. Ask before allocating for a count that was read.
    bool Expect(std::int64_t count, std::size_t elementSize);

    /// The next bytes, in place.
    ByteView Bytes(std::size_t size)
    {
        if (size > Remaining()) {
            Fail();
            return {};
        }
        m_position += size;
        return m_bytes.subspan(m_position - size, size);
    }

    /// A text field of a fixed size, up to its first zero. It need not hold one.
    std::string_view FixedText(std::size_t fieldSize);
    /// A text that ends with a zero, which must be there.
    std::string_view TerminatedText();

    template <RawData T>
    T Read()
    {
        T value{};
        if (const ByteView bytes = Bytes(sizeof value); m_ok)
            std::memcpy(static_cast<void*>(&value), bytes.data(), sizeof value);
        return value;
    }

    template <RawData T>
    std::vector<T> Array(std::int64_t count)
    {
        if (!Expect(count, sizeof(T)) || count == 0)
            return {};
        std::vector<T> values(static_cast<std::size_t>(count));
        const ByteView bytes = Bytes(values.size() * sizeof(T));
        std::memcpy(static_cast<void*>(values.data()), bytes.data(), bytes.size());
        return values;
    }

private:
    ByteView m_bytes;
    std::size_t m_position = 0;
    bool m_ok = true;
};

/// The bytes of a record.
template <RawData T>
ByteView BytesOf(const T& value)
{
    return {reinterpret_cast<const std::uint8_t*>(&value), sizeof value};
}

/// The bytes of a record that is about to be filled.
template <RawData T>
std::span<std::uint8_t> WritableBytesOf(T& value)
{
    return {reinterpret_cast<std::uint8_t*>(&value), sizeof value};
}

inline ByteView AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
