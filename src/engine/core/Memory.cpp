#include "engine/core/Memory.h"

#include "engine/core/MemoryPool.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace {

#ifdef CORTHWYNE_SANITIZED
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif

/// The pool is held for nanoseconds at a time, so what counts is the cost of a lock that nobody contends for: one
/// atomic instruction here, where a mutex needs a second to unlock.
class SpinLock {
public:
    void lock() noexcept
    {
        while (m_held.exchange(true, std::memory_order_acquire))
            [[unlikely]] WaitUntilFree();
    }

    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    [[gnu::noinline]] void WaitUntilFree() const noexcept
    {
        constexpr int kSpins = 200;
        constexpr int kYields = 20;
        for (int attempt = 0; attempt < kSpins + kYields; ++attempt) {
            if (!m_held.load(std::memory_order_relaxed))
                return;
            if (attempt >= kSpins)
                std::this_thread::yield();
        }
        // The holder is in a system call, or has lost its core.
        while (m_held.load(std::memory_order_relaxed))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    std::atomic<bool> m_held = false;
};

// Ready before any constructor runs, and never destroyed.
constinit SpinLock g_lock;
constinit SkMemory_State g_pool;
constinit thread_local std::uint64_t g_threadAllocations = 0;
static_assert(std::is_trivially_destructible_v<SpinLock> && std::is_trivially_destructible_v<SkMemory_State>);

void* TryAllocate(std::size_t size, std::size_t alignment) noexcept
{
    ++g_threadAllocations;
    if constexpr (!kUsePool) {
        if (alignment <= alignof(std::max_align_t))
            return std::malloc(size);
        return std::aligned_alloc(alignment, (size + alignment - 1) & ~(alignment - 1));
    }
    const std::scoped_lock lock(g_lock);
    return SkMemory_PoolAlloc(g_pool, size, alignment);
}

} // namespace

void* SkMemory_Allocate(std::size_t size)
{
    return SkMemory_Allocate(size, 1);
}

void* SkMemory_Allocate(std::size_t size, std::size_t alignment)
{
    for (;;) {
        if (void* block = TryAllocate(size, alignment)) [[likely]]
            return block;
        const std::new_handler makeRoom = std::get_new_handler();
        if (!makeRoom)
            throw std::bad_alloc();
        makeRoom();
    }
}

void SkMemory_Free(void* block) noexcept
{
    if (!block)
        return;
    if constexpr (kUsePool) {
        const std::scoped_lock lock(g_lock);
        if (SkMemory_PoolFree(g_pool, block)) [[likely]]
            return;
    }
    // A library that is bound to an operator new of its own may still hand its blocks to our operator delete.
    std::free(block);
}

std::uint64_t SkMemory_GetThreadAllocationCount()
{
    return g_threadAllocations;
}

void SkFastBlockCopy(void* destination, const void* source, std::size_t size) noexcept
{
    // The library's copy already streams large blocks past the caches.
    if (size != 0)
        std::memcpy(destination, source, size);
}

#ifndef CORTHWYNE_SANITIZED

// The standard library's array and nothrow forms call these.

void* operator new(std::size_t size)
{
    // Compilers count on this alignment whatever the size.
    return SkMemory_Allocate(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return SkMemory_Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept
{
    SkMemory_Free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    SkMemory_Free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    SkMemory_Free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    SkMemory_Free(block);
}

#endif
