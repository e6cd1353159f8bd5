#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Sorts the indices of a list by its keys, ascending, in linear time. A list that is in order already costs one
/// sweep, and nothing is allocated unless the list is the longest so far. One thread at a time.
///
/// The sort is stable. With `keepOrder`, and as many keys as last time, it starts from its previous result: successive
/// sorts then act as one sort on several keys, of which the last is the most significant.
class CSkRadixSort {
public:
    /// The first is the index of the smallest key. Valid until the next sort.
    using Ranks = std::span<const std::uint32_t>;

    /// Without keys the answer is empty and the previous result is kept.
    Ranks SortUInt32(std::span<const std::uint32_t> keys, bool keepOrder = false);

    /// -0 comes before +0.
    Ranks SortFloat(std::span<const float> keys, bool keepOrder = false);

    Ranks GetRanks() const { return m_ranks; }

private:
    template <typename Key>
    Ranks Sort(std::span<const Key> keys, bool keepOrder);

    std::vector<std::uint32_t> m_ranks;
    std::vector<std::uint32_t> m_scratch;
};
