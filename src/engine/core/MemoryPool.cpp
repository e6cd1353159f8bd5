#include "engine/core/MemoryPool.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using Chunk = SkMemory_ChunkRecord;

constexpr std::size_t kChunkSize = SkMemory_State::kChunkSize;
constexpr std::size_t kMaxPooledSize = SkMemory_State::kMaxPooledSize;
constexpr std::size_t kRecordsPerTable = (std::size_t{1} << SkMemory_State::kTableShift) / kChunkSize;

/// The size class of a large block.
constexpr std::uint8_t kLargeBlock = SkMemory_State::kSizeClassCount;

/// A stretch of free blocks, as its first block describes it. This is why no block is smaller than 8 bytes.
struct FreeRun {
    std::uint32_t next; ///< As an offset into the chunk.
    std::uint32_t blocks;
};

constexpr std::uint32_t kNoRun = std::numeric_limits<std::uint32_t>::max();

/// After five small sizes, four to each power of two.
constexpr auto kBlockSizes = [] {
    constexpr std::size_t kSmallSizes = 5;
    std::array<std::uint32_t, SkMemory_State::kSizeClassCount> sizes = {8, 12, 16, 32, 48};
    for (std::size_t step = 0; kSmallSizes + step < sizes.size(); ++step)
        sizes[kSmallSizes + step] = (64 + step % 4 * 16) << (step / 4);
    return sizes;
}();
static_assert(kBlockSizes.back() == kMaxPooledSize);

/// Every block size is a multiple of this, which lets the table below be a quarter as long.
constexpr std::size_t kSizeStep = 4;

constexpr auto kSizeClassBySteps = [] {
    std::array<std::uint8_t, kMaxPooledSize / kSizeStep + 1> classes{};
    std::uint8_t sizeClass = 0;
    for (std::size_t steps = 0; steps < classes.size(); ++steps) {
        if (kBlockSizes[sizeClass] < steps * kSizeStep)
            ++sizeClass;
        classes[steps] = sizeClass;
    }
    return classes;
}();

constexpr std::size_t RoundUp(std::size_t size, std::size_t powerOfTwo)
{
    return (size + powerOfTwo - 1) & ~(powerOfTwo - 1);
}

FreeRun ReadRun(const std::byte* block)
{
    FreeRun run;
    std::memcpy(&run, block, sizeof run);
    return run;
}

void WriteRun(std::byte* block, FreeRun run)
{
    std::memcpy(block, &run, sizeof run);
}

void PushFront(Chunk*& head, Chunk& chunk)
{
    chunk.next = head;
    chunk.previousLink = &head;
    if (head)
        head->previousLink = &chunk.next;
    head = &chunk;
}

void Unlink(Chunk& chunk)
{
    *chunk.previousLink = chunk.next;
    if (chunk.next)
        chunk.next->previousLink = chunk.previousLink;
}

std::size_t TableIndex(const void* address)
{
    return reinterpret_cast<std::uintptr_t>(address) >> SkMemory_State::kTableShift;
}

std::size_t RecordIndex(const void* address)
{
    return reinterpret_cast<std::uintptr_t>(address) / kChunkSize % kRecordsPerTable;
}

/// Takes memory from the system and enters it in the directory.
Chunk* Map(SkMemory_State& pool, std::size_t size, std::size_t alignment, std::uint8_t sizeClass)
{
    std::byte* base = pool.mappings.Take(size, alignment);
    if (!base)
        return nullptr;

    Chunk*& table = pool.directory[TableIndex(base)];
    if (!table)
        table = static_cast<Chunk*>(platform::MapMemory(kRecordsPerTable * sizeof(Chunk)));
    if (!table) {
        pool.mappings.GiveBack(base, size);
        return nullptr;
    }

    Chunk& chunk = table[RecordIndex(base)];
    chunk.base = base;
    chunk.mappedSize = size;
    chunk.sizeClass = sizeClass;
    return &chunk;
}

void Unmap(SkMemory_State& pool, Chunk& chunk)
{
    pool.mappings.GiveBack(chunk.base, chunk.mappedSize);
    chunk = {};
}

[[gnu::noinline]] void* AllocateLarge(SkMemory_State& pool, std::size_t size, std::size_t alignment)
{
    if (size >> platform::kAddressBits != 0)
        return nullptr;
    const Chunk* record = Map(pool, RoundUp(size, kChunkSize), std::max(alignment, kChunkSize), kLargeBlock);
    return record ? record->base : nullptr;
}

[[gnu::noinline]] bool AddChunk(SkMemory_State& pool, std::uint8_t sizeClass)
{
    Chunk* chunk = Map(pool, kChunkSize, kChunkSize, sizeClass);
    if (!chunk)
        return false;
    WriteRun(chunk->base, {kNoRun, static_cast<std::uint32_t>(kChunkSize / kBlockSizes[sizeClass])});
    chunk->firstFreeRun = 0;
    PushFront(pool.sizeClasses[sizeClass].partial, *chunk);
    return true;
}

} // namespace

std::byte* SkMemory_MappingCache::Take(std::size_t size, std::size_t alignment) noexcept
{
    for (std::size_t index = m_count; index-- > 0;) {
        const Mapping& held = m_mappings[index];
        if (held.size == size && reinterpret_cast<std::uintptr_t>(held.base) % alignment == 0)
            return Remove(index).base;
    }

    void* fresh = platform::MapMemory(size, alignment);
    if (!fresh && m_count > 0) {
        while (m_count > 0)
            UnmapOldest();
        fresh = platform::MapMemory(size, alignment);
    }
    return static_cast<std::byte*>(fresh);
}

void SkMemory_MappingCache::GiveBack(std::byte* base, std::size_t size) noexcept
{
    // One big mapping must not push out all the others.
    if (size > kMaxBytes / 2) {
        platform::UnmapMemory(base, size);
        return;
    }
    while (m_count == kMaxMappings || m_bytes + size > kMaxBytes)
        UnmapOldest();
    m_mappings[m_count++] = {base, size};
    m_bytes += size;
}

SkMemory_MappingCache::Mapping SkMemory_MappingCache::Remove(std::size_t index) noexcept
{
    const Mapping removed = m_mappings[index];
    std::shift_left(m_mappings.begin() + index, m_mappings.begin() + m_count, 1);
    --m_count;
    m_bytes -= removed.size;
    return removed;
}

void SkMemory_MappingCache::UnmapOldest() noexcept
{
    const Mapping oldest = Remove(0);
    platform::UnmapMemory(oldest.base, oldest.size);
}

void* SkMemory_PoolAlloc(SkMemory_State& pool, std::size_t size, std::size_t alignment) noexcept
{
    size = std::max(size, alignment);
    if (size > kMaxPooledSize) [[unlikely]]
        return AllocateLarge(pool, size, alignment);

    // The block size that serves a multiple of a power of two is a multiple of it too, and so is each block's address.
    const std::uint8_t sizeClass = kSizeClassBySteps[(RoundUp(size, alignment) + kSizeStep - 1) / kSizeStep];
    SkMemory_SizeClass& chunks = pool.sizeClasses[sizeClass];
    if (!chunks.partial && !AddChunk(pool, sizeClass)) [[unlikely]]
        return nullptr;

    // A run gives up its last block, so that its description can stay where it is.
    Chunk& chunk = *chunks.partial;
    ++chunk.usedBlocks;
    std::byte* runStart = chunk.base + chunk.firstFreeRun;
    FreeRun run = ReadRun(runStart);
    if (--run.blocks > 0) {
        WriteRun(runStart, run);
        return runStart + run.blocks * kBlockSizes[sizeClass];
    }

    chunk.firstFreeRun = run.next;
    if (run.next == kNoRun) {
        Unlink(chunk);
        PushFront(chunks.full, chunk);
    }
    return runStart;
}

bool SkMemory_PoolFree(SkMemory_State& pool, void* block) noexcept
{
    Chunk* table = TableIndex(block) < pool.directory.size() ? pool.directory[TableIndex(block)] : nullptr;
    if (!table || !table[RecordIndex(block)].base) [[unlikely]]
        return false;

    Chunk& chunk = table[RecordIndex(block)];
    if (chunk.sizeClass == kLargeBlock) [[unlikely]] {
        Unmap(pool, chunk);
        return true;
    }
    if (--chunk.usedBlocks == 0) [[unlikely]] {
        Unlink(chunk);
        Unmap(pool, chunk);
        return true;
    }

    if (chunk.firstFreeRun == kNoRun) {
        Unlink(chunk);
        PushFront(pool.sizeClasses[chunk.sizeClass].partial, chunk);
    }
    auto* bytes = static_cast<std::byte*>(block);
    WriteRun(bytes, {chunk.firstFreeRun, 1});
    chunk.firstFreeRun = static_cast<std::uint32_t>(bytes - chunk.base);
    return true;
}
