#pragma once

// The workings of the allocator; everything else includes Memory.h.

#include "platform/os/VirtualMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>

/// Describes the chunk, or the large block, that starts at one 64 KB boundary. The records live in the address
/// directory, so neither has a header of its own.
struct SkMemory_ChunkRecord {
    std::byte* base; ///< Null while the pool has nothing there.
    std::size_t mappedSize;
    SkMemory_ChunkRecord* next;
    SkMemory_ChunkRecord** previousLink; ///< The pointer to this record: a list's head or a neighbour's `next`.
    std::uint32_t firstFreeRun;          ///< As an offset into the chunk.
    std::uint16_t usedBlocks;
    std::uint8_t sizeClass;
};

/// The chunks whose blocks have one size.
struct SkMemory_SizeClass {
    SkMemory_ChunkRecord* partial = nullptr; ///< Those with a free block; the first one serves.
    SkMemory_ChunkRecord* full = nullptr;
};

/// Stands between the pool and the system, and holds on to the last few mappings that were given back. Without it, a
/// lone block that comes and goes would cost two system calls and its page faults every time.
class SkMemory_MappingCache {
public:
    static constexpr std::size_t kMaxMappings = 32;
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    /// Null when the system has no more.
    std::byte* Take(std::size_t size, std::size_t alignment) noexcept;
    void GiveBack(std::byte* base, std::size_t size) noexcept;

    std::size_t GetHeldBytes() const { return m_bytes; }

private:
    struct Mapping {
        std::byte* base = nullptr;
        std::size_t size = 0;
    };

    Mapping Remove(std::size_t index) noexcept;
    void UnmapOldest() noexcept;

    std::array<Mapping, kMaxMappings> m_mappings{}; ///< Oldest first.
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
};

/// A pool: 64 KB chunks cut into equal blocks, in 42 sizes up to 32 KB, and a mapping for each larger block. It starts
/// as all zeros and is never taken down, so the program's one needs no initialisation. It does not lock.
struct SkMemory_State {
    static constexpr std::size_t kChunkSize = platform::kMappingGranularity;
    static constexpr std::size_t kMaxPooledSize = 32768;
    static constexpr std::size_t kSizeClassCount = 42;

    /// One second-level table of the directory covers 4 GB of addresses.
    static constexpr unsigned kTableShift = 32;

    std::array<SkMemory_SizeClass, kSizeClassCount> sizeClasses{};
    std::array<SkMemory_ChunkRecord*, std::size_t{1} << (platform::kAddressBits - kTableShift)> directory{};
    SkMemory_MappingCache mappings;
};

/// Null when the system has no more memory. `alignment` is a power of two.
void* SkMemory_PoolAlloc(SkMemory_State& pool, std::size_t size, std::size_t alignment = 1) noexcept;

/// False for an address that lies in no chunk or large block of this pool.
bool SkMemory_PoolFree(SkMemory_State& pool, void* block) noexcept;
