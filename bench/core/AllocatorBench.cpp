#include "engine/math/MersenneTwister.h"

#include <cstdlib>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

struct Pool {
    static void* Allocate(std::size_t size) { return ::operator new(size); }
    static void Free(void* block) { ::operator delete(block); }
};

struct Glibc {
    static void* Allocate(std::size_t size) { return std::malloc(size); }
    static void Free(void* block) { std::free(block); }
};

/// The C library takes no locks until a second thread has existed, and the game always has several.
void BecomeMultithreaded()
{
    std::thread([] {}).join();
}

/// Replaces a random one of 10,000 live blocks by one of 8 to 512 bytes.
template <typename Heap>
void FreeAndAllocate(benchmark::State& state)
{
    constexpr std::size_t kLiveBlocks = 10'000;
    constexpr std::size_t kSteps = 1 << 16;
    struct Step {
        std::uint16_t slot;
        std::uint16_t size;
    };

    BecomeMultithreaded();
    CSkMersenneTwister random;
    const auto randomSize = [&random] { return static_cast<std::uint16_t>(8 + random.GenerateUInt32() % 505); };
    std::vector<Step> steps(kSteps);
    for (Step& step : steps)
        step = {static_cast<std::uint16_t>(random.GenerateUInt32() % kLiveBlocks), randomSize()};
    std::vector<void*> blocks(kLiveBlocks);
    for (void*& block : blocks)
        block = Heap::Allocate(randomSize());

    std::size_t next = 0;
    for (auto _ : state) {
        const Step step = steps[next++ % kSteps];
        Heap::Free(blocks[step.slot]);
        blocks[step.slot] = Heap::Allocate(step.size);
        *static_cast<volatile char*>(blocks[step.slot]) = 0;
    }

    for (void* block : blocks)
        Heap::Free(block);
}
BENCHMARK(FreeAndAllocate<Pool>);
BENCHMARK(FreeAndAllocate<Glibc>);

/// A buffer that is the only one of its size, written once in every page.
template <typename Heap>
void TemporaryBuffer(benchmark::State& state)
{
    constexpr std::size_t kPageSize = 4096;
    BecomeMultithreaded();
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* buffer = Heap::Allocate(size);
        for (std::size_t offset = 0; offset < size; offset += kPageSize)
            static_cast<volatile char*>(buffer)[offset] = 0;
        Heap::Free(buffer);
    }
}
BENCHMARK(TemporaryBuffer<Pool>)->Arg(20'000)->Arg(1 << 20);
BENCHMARK(TemporaryBuffer<Glibc>)->Arg(20'000)->Arg(1 << 20);

} // namespace
