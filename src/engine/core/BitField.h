#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// A growable array of bits. Bit i is bit i % 32 of word i / 32, which is how files store it. Indices are not checked.
class CSkBitField {
public:
    static constexpr std::size_t kBitsPerWord = 32;

    /// New words are zero. Shrinking neither frees nor clears, so growing again brings the old bits back.
    void SetNumBits(std::size_t count)
    {
        if (count > GetCapacity())
            m_words.resize((count + kBitsPerWord - 1) / kBitsPerWord);
        m_bitCount = count;
    }

    std::size_t GetNumBits() const { return m_bitCount; }
    std::size_t GetCapacity() const { return m_words.size() * kBitsPerWord; }

    bool Test(std::size_t bit) const { return (m_words[bit / kBitsPerWord] & Mask(bit)) != 0; }
    void Set(std::size_t bit) { m_words[bit / kBitsPerWord] |= Mask(bit); }
    void Clear(std::size_t bit) { m_words[bit / kBitsPerWord] &= ~Mask(bit); }
    void ClearAll() { std::fill(m_words.begin(), m_words.end(), 0u); }

    std::span<std::uint32_t> GetWords() { return m_words; }
    std::span<const std::uint32_t> GetWords() const { return m_words; }

private:
    static constexpr std::uint32_t Mask(std::size_t bit) { return 1u << bit % kBitsPerWord; }

    std::size_t m_bitCount = 0;
    std::vector<std::uint32_t> m_words;
};
