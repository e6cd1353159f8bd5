#pragma once

// The program's allocator. Every `new` and `delete` comes here, those inside shared libraries too, from any thread and
// from before main until after exit. A sanitizer build leaves all of it to the sanitizer's own heap.

#include <cstddef>
#include <cstdint>

/// A block that is aligned only as far as its size allows: 8 bytes up to a size of 8, 4 up to 12, 16 beyond. Throws
/// std::bad_alloc.
[[nodiscard]] void* SkMemory_Allocate(std::size_t size);

/// A block on a multiple of `alignment`, a power of two.
[[nodiscard]] void* SkMemory_Allocate(std::size_t size, std::size_t alignment);

/// Ignores null.
void SkMemory_Free(void* block) noexcept;

/// How many blocks the calling thread has asked for so far.
std::uint64_t SkMemory_GetThreadAllocationCount();

/// Copies `size` bytes between blocks that do not overlap; either may be null when `size` is 0. Constant registers
/// and instance data go through here.
void SkFastBlockCopy(void* destination, const void* source, std::size_t size) noexcept;
