#include "engine/core/Memory.h"
#include "engine/core/MemoryPool.h"
#include "engine/math/MersenneTwister.h"
#include "support/AllocationCount.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kChunk = 65536;

std::uintptr_t Address(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block);
}

class MemoryPool : public testing::Test {
protected:
    std::uintptr_t Allocate(std::size_t size, std::size_t alignment = 1)
    {
        return Address(SkMemory_PoolAlloc(*m_pool, size, alignment));
    }

    bool Free(std::uintptr_t block) { return SkMemory_PoolFree(*m_pool, reinterpret_cast<void*>(block)); }

    std::unique_ptr<SkMemory_State> m_pool = std::make_unique<SkMemory_State>();
};

TEST_F(MemoryPool, ARequestGetsTheTopBlocksOfTheSmallestSizeThatHoldsIt)
{
    constexpr std::size_t kSizes[] = {8,    12,    16,    32,    48,    64,    80,    96,    112,  128,  160,
                                      192,  224,   256,   320,   384,   448,   512,   640,   768,  896,  1024,
                                      1280, 1536,  1792,  2048,  2560,  3072,  3584,  4096,  5120, 6144, 7168,
                                      8192, 10240, 12288, 14336, 16384, 20480, 24576, 28672, 32768};
    std::size_t smallestRequest = 0;
    for (const std::size_t size : kSizes) {
        const std::uintptr_t first = Allocate(smallestRequest);
        EXPECT_EQ(first % kChunk, (kChunk / size - 1) * size) << size;
        EXPECT_EQ(Allocate(size), first - size) << size;
        smallestRequest = size + 1;
    }
    EXPECT_EQ(Allocate(32769) % kChunk, 0u);
}

TEST_F(MemoryPool, FreedBlocksComeBackLastFirstAndAFullChunkGoesToTheFront)
{
    std::vector<std::uintptr_t> blocks(8192);
    std::generate(blocks.begin(), blocks.end(), [this] { return Allocate(8); });
    EXPECT_EQ(blocks.back(), blocks.front() - 65528);
    const std::uintptr_t inSecondChunk = Allocate(8);
    EXPECT_NE(inSecondChunk / kChunk, blocks.front() / kChunk);

    Free(blocks[10]);
    Free(blocks[11]);
    EXPECT_EQ(Allocate(8), blocks[11]);
    EXPECT_EQ(Allocate(8), blocks[10]);
    EXPECT_EQ(Allocate(8), inSecondChunk - 8);
}

TEST_F(MemoryPool, EmptyChunksAndLargeBlocksLeaveThePool)
{
    const std::uintptr_t first = Allocate(100), second = Allocate(100);
    EXPECT_TRUE(Free(first));
    EXPECT_TRUE(Free(second));
    EXPECT_FALSE(Free(second));
    EXPECT_EQ(Allocate(100) % kChunk, first % kChunk);

    std::vector<std::uintptr_t> large(100);
    std::generate(large.begin(), large.end(), [this] { return Allocate(1'000'000); });
    for (const std::uintptr_t block : large)
        EXPECT_TRUE(Free(block));
    EXPECT_FALSE(Free(large.back()));
    EXPECT_LE(m_pool->mappings.GetHeldBytes(), SkMemory_MappingCache::kMaxBytes);

    int onTheStack = 0;
    EXPECT_FALSE(Free(Address(&onTheStack)));
}

TEST_F(MemoryPool, KeepsEveryAlignment)
{
    for (std::size_t alignment = 1; alignment <= 4 * kChunk; alignment *= 2) {
        for (std::size_t size = 0; size < 3 * kChunk; size += 1 + size / 8) {
            const std::uintptr_t first = Allocate(size, alignment), second = Allocate(size, alignment);
            ASSERT_NE(first, 0u);
            ASSERT_EQ((first | second) % alignment, 0u) << size << " bytes on " << alignment;
            Free(first);
            Free(second);
        }
    }
}

TEST_F(MemoryPool, AnImpossibleRequestFails)
{
    for (const std::size_t size : {SIZE_MAX, SIZE_MAX - kChunk, std::size_t{1} << 47, (std::size_t{1} << 47) - kChunk})
        EXPECT_EQ(Allocate(size, 16), 0u) << size;
}

TEST(Memory, ThreadsFreeEachOthersBlocksWithoutDamage)
{
    // A block is a run of one letter; an overlap or a stray list link would break the run.
    std::mutex lock;
    std::vector<std::string> shared(500);
    const auto churn = [&](std::uint32_t seed) {
        CSkMersenneTwister random(seed);
        for (int step = 0; step < 20'000; ++step) {
            const std::size_t size = random.GenerateUInt32() % (step % 64 == 0 ? 70'000 : 300);
            std::string block(size, static_cast<char>('a' + step % 26));
            {
                const std::scoped_lock guard(lock);
                block.swap(shared[random.GenerateUInt32() % shared.size()]);
            }
            ASSERT_EQ(block.find_first_not_of(block[0]), std::string::npos);
        }
    };
    std::vector<std::jthread> threads;
    for (std::uint32_t seed = 0; seed < 4; ++seed)
        threads.emplace_back(churn, seed);
}

#ifndef CORTHWYNE_SANITIZED

TEST(Memory, EveryFormOfNewIsServedAndAligned)
{
    constexpr std::align_val_t kWide{256};
    for (const std::size_t size : {0, 1, 8, 9, 12, 100, 40'000}) {
        std::array<void*, 4> plain{}, wide{};
        const auto count = CountAllocations([&] {
            plain = {operator new(size), operator new(size, std::nothrow), operator new[](size),
                                                                           operator new[](size, std::nothrow)};
            wide = {operator new(size, kWide), operator new(size, kWide, std::nothrow),
                                               operator new[](size, kWide), operator new[](size, kWide, std::nothrow)};
        });
        EXPECT_EQ(count, 8u);
        for (std::size_t form = 0; form < plain.size(); ++form) {
            EXPECT_EQ(Address(plain[form]) % 16, 0u) << size;
            EXPECT_EQ(Address(wide[form]) % 256, 0u) << size;
            SkMemory_Free(plain[form]);
            SkMemory_Free(wide[form]);
        }
    }
}

TEST(Memory, ArrayDeleteInTheStandardLibraryReachesThePool)
{
    // Through the C library's free, either of these would abort.
    void* volatile plain = operator new[](24);
    operator delete[](plain);
    void* volatile wide = operator new[](24, std::align_val_t{64});
    operator delete[](wide, std::align_val_t{64});
}

TEST(Memory, ExhaustionThrowsAndLeavesTheAllocatorUsable)
{
    const volatile std::size_t tooMuch = std::size_t{1} << 60;
    EXPECT_THROW(SkMemory_Free(SkMemory_Allocate(tooMuch)), std::bad_alloc);
    EXPECT_EQ(operator new(tooMuch, std::nothrow), nullptr);
    SkMemory_Free(SkMemory_Allocate(10));
    SkMemory_Free(nullptr);
}

#endif

TEST(Memory, ABlockCopyCopiesExactlyItsBytesAtAnyAlignment)
{
    constexpr std::uint8_t kUntouched = 0xEE;
    for (const std::size_t size : {0, 63, 64, 40'000, 70'000, 300'000}) {
        std::vector<std::uint8_t> source(size + 1);
        for (std::size_t at = 0; at < source.size(); ++at)
            source[at] = std::uint8_t(at * 7 + 1);
        // One byte on each side, and a destination that is not aligned to 8.
        std::vector<std::uint8_t> destination(size + 3, kUntouched);
        const std::uint8_t* const from = source.data() + 1;
        SkFastBlockCopy(&destination[1], from, size);

        EXPECT_EQ(destination.front(), kUntouched) << size;
        EXPECT_EQ(destination[size + 1], kUntouched) << size;
        EXPECT_TRUE(std::equal(from, from + size, &destination[1])) << size;
    }
    SkFastBlockCopy(nullptr, nullptr, 0);
}

} // namespace
