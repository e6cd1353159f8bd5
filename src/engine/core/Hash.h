#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Seeds the hash and the program-wide random generator. Stored files depend on it.
inline constexpr std::uint32_t kSkHashSeed = 0x71C4812B;

/// Bob Jenkins' lookup2, usable at compile time.
class SkLookup2 {
public:
    template <class Byte>
    static constexpr std::uint32_t Hash(const Byte* bytes, std::size_t length, std::uint32_t seed = kSkHashSeed)
    {
        std::uint32_t a = kGoldenRatio;
        std::uint32_t b = kGoldenRatio;
        std::uint32_t c = seed;
        std::size_t left = length;
        for (; left >= kBlockSize; bytes += kBlockSize, left -= kBlockSize) {
            a += Word(bytes, 0, kBlockSize);
            b += Word(bytes, 4, kBlockSize);
            c += Word(bytes, 8, kBlockSize);
            Mix(a, b, c);
        }
        a += Word(bytes, 0, left);
        b += Word(bytes, 4, left);
        c += static_cast<std::uint32_t>(length) + (Word(bytes, 8, left) << 8); // the low byte is kept for the length
        Mix(a, b, c);
        return c;
    }

private:
    static constexpr std::uint32_t kGoldenRatio = 0x9E3779B9;
    static constexpr std::size_t kBlockSize = 12;

    /// The little-endian word at `start`; bytes from `end` on count as zero.
    template <class Byte>
    static constexpr std::uint32_t Word(const Byte* bytes, std::size_t start, std::size_t end)
    {
        const auto at = [=](std::size_t index) -> std::uint32_t {
            return start + index < end ? static_cast<std::uint8_t>(bytes[start + index]) : 0;
        };
        return at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24;
    }

    static constexpr void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c)
    {
        a = (a - b - c) ^ (c >> 13);
        b = (b - c - a) ^ (a << 8);
        c = (c - a - b) ^ (b >> 13);
        a = (a - b - c) ^ (c >> 12);
        b = (b - c - a) ^ (a << 16);
        c = (c - a - b) ^ (b >> 5);
        a = (a - b - c) ^ (c >> 3);
        b = (b - c - a) ^ (a << 10);
        c = (c - a - b) ^ (b >> 15);
    }
};

/// The engine's one hash function.
std::uint32_t SkHash_HashData(const void* data, std::size_t length);

inline std::uint32_t SkHash_HashData(std::string_view text)
{
    return SkHash_HashData(text.data(), text.size());
}

/// The hash of the value's four little-endian bytes.
std::uint32_t SkHash_HashInt32(std::uint32_t value);

/// The hash of the address folded to 32 bits. It differs from run to run.
std::uint32_t SkHash_HashPointer(const void* pointer);
