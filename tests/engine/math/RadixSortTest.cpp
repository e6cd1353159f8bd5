#include "engine/math/RadixSort.h"

#include "engine/math/MersenneTwister.h"
#include "support/AllocationCount.h"

#include <algorithm>
#include <numeric>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using Indices = std::vector<std::uint32_t>;

Indices Copy(CSkRadixSort::Ranks ranks)
{
    return {ranks.begin(), ranks.end()};
}

template <typename Key>
Indices StablySorted(Indices order, const std::vector<Key>& keys)
{
    std::stable_sort(order.begin(), order.end(), [&keys](auto a, auto b) { return keys[a] < keys[b]; });
    return order;
}

TEST(RadixSort, OrdersNegativeFloatsByValue)
{
    CSkRadixSort sorter;
    EXPECT_THAT(Copy(sorter.SortFloat(std::vector{1.5f, -2.0f, 0.0f, -0.5f, -0.0f})), ElementsAre(1, 3, 4, 2, 0));
    EXPECT_THAT(Copy(sorter.SortFloat(std::vector{-1.0f, -1.5f, -1.25f, -1.75f})), ElementsAre(3, 1, 2, 0));
    EXPECT_TRUE(sorter.SortFloat({}).empty());
    EXPECT_EQ(sorter.GetRanks().size(), 4u);
}

TEST(RadixSort, SuccessiveSortsActAsOneStableSortOnSeveralKeys)
{
    CSkMersenneTwister random;
    CSkRadixSort sorter;
    for (const std::size_t count : {300, 1, 1000, 20}) {
        std::vector<float> depths(count);
        std::vector<std::uint32_t> wide(count), narrow(count);
        for (std::size_t i = 0; i < count; ++i) {
            wide[i] = random.GenerateUInt32();
            depths[i] = static_cast<float>(random.GenerateUInt32() % 9) * 1.7f - 8.0f;
            narrow[i] = random.GenerateUInt32() % 3 << 16;
        }
        Indices identity(count);
        std::iota(identity.begin(), identity.end(), 0u);

        // The count has changed, so there is no order to keep.
        Indices expected = StablySorted(identity, narrow);
        EXPECT_EQ(Copy(sorter.SortUInt32(narrow, true)), expected);
        expected = StablySorted(expected, wide);
        EXPECT_EQ(Copy(sorter.SortUInt32(wide, true)), expected);
        expected = StablySorted(expected, depths);
        EXPECT_EQ(Copy(sorter.SortFloat(depths, true)), expected);
        EXPECT_EQ(Copy(sorter.SortFloat(depths, true)), expected);
        EXPECT_EQ(Copy(sorter.SortFloat(depths)), StablySorted(identity, depths));
    }
}

TEST(RadixSort, AllocatesOnlyWhenTheListOutgrowsItsLongest)
{
    const std::vector<std::uint32_t> keys = {5, 4, 3, 2, 1};
    CSkRadixSort sorter;
    EXPECT_NE(CountAllocations([&] { sorter.SortUInt32(keys); }), 0u);
    const auto shorterThenAsLong = [&] {
        sorter.SortUInt32(std::span(keys).first(3));
        sorter.SortUInt32(keys);
    };
    EXPECT_EQ(CountAllocations(shorterThenAsLong).value_or(0), 0u);
}

} // namespace
