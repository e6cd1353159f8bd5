#include "engine/math/RadixSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace {

constexpr std::size_t kKeyBytes = 4;

using Histogram = std::array<std::uint32_t, 256>;

std::uint32_t SortBits(std::uint32_t key)
{
    return key;
}

/// Bits that order as unsigned numbers the way the floats do.
std::uint32_t SortBits(float key)
{
    constexpr std::uint32_t kSignBit = 0x80000000;
    const auto bits = std::bit_cast<std::uint32_t>(key);
    return bits & kSignBit ? ~bits : bits | kSignBit;
}

std::uint8_t Digit(std::uint32_t bits, std::size_t position)
{
    return static_cast<std::uint8_t>(bits >> (8 * position));
}

} // namespace

template <typename Key>
CSkRadixSort::Ranks CSkRadixSort::Sort(std::span<const Key> keys, bool keepOrder)
{
    if (keys.empty())
        return {};
    if (!keepOrder || keys.size() != m_ranks.size()) {
        m_ranks.resize(keys.size());
        m_scratch.resize(keys.size());
        std::iota(m_ranks.begin(), m_ranks.end(), 0u);
    }

    const auto precedes = [keys](std::uint32_t a, std::uint32_t b) { return SortBits(keys[a]) < SortBits(keys[b]); };
    if (std::is_sorted(m_ranks.begin(), m_ranks.end(), precedes))
        return m_ranks;

    std::array<Histogram, kKeyBytes> histograms{};
    for (const Key key : keys) {
        for (std::size_t position = 0; position < kKeyBytes; ++position)
            ++histograms[position][Digit(SortBits(key), position)];
    }

    for (std::size_t position = 0; position < kKeyBytes; ++position) {
        const Histogram& counts = histograms[position];
        const bool allShareDigit = counts[Digit(SortBits(keys.front()), position)] == keys.size();
        if (allShareDigit)
            continue;
        Histogram offsets;
        std::exclusive_scan(counts.begin(), counts.end(), offsets.begin(), 0u);
        for (const std::uint32_t index : m_ranks)
            m_scratch[offsets[Digit(SortBits(keys[index]), position)]++] = index;
        m_ranks.swap(m_scratch);
    }
    return m_ranks;
}

CSkRadixSort::Ranks CSkRadixSort::SortUInt32(std::span<const std::uint32_t> keys, bool keepOrder)
{
    return Sort(keys, keepOrder);
}

CSkRadixSort::Ranks CSkRadixSort::SortFloat(std::span<const float> keys, bool keepOrder)
{
    return Sort(keys, keepOrder);
}
