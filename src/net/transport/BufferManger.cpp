#include "net/transport/BufferManger.h"

#include "platform/os/Clock.h"

#include <bit>

#include <sanitizer/asan_interface.h>

namespace {

constexpr std::uint32_t kTrimIntervalMs = 5000;
constexpr std::size_t kFewestKept = 16;

std::size_t SizeClassFor(std::size_t requestSize)
{
    return std::bit_width((requestSize + CBufferManger::kPrefixSize - 1) / CBufferManger::kSmallestBlock);
}

/// Lets AddressSanitizer see an access beyond a buffer or after its return, which the pool would otherwise hide.
void SetUsableSize([[maybe_unused]] std::uint8_t* block, [[maybe_unused]] std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(block, CBufferManger::kSmallestBlock << block[0]);
    ASAN_UNPOISON_MEMORY_REGION(block, CBufferManger::kPrefixSize + size);
}

} // namespace

void PoolBuffer::GiveBack::operator()(std::uint8_t* bytes) const
{
    pool->Delete(bytes);
}

CBufferManger::CBufferManger() : m_lastTrimMs(platform::TickMs()) {}

PoolBuffer CBufferManger::Apply(std::size_t size)
{
    if (size > kLargestRequest)
        return {};

    const std::size_t sizeClass = SizeClassFor(size);
    Block block;
    {
        const NamedLock::Guard guard(m_lock);
        ++m_takes;
        if (!m_spare[sizeClass].IsEmpty())
            block = m_spare[sizeClass].Pop();
    }
    if (!block) {
        block = std::make_unique_for_overwrite<std::uint8_t[]>(kSmallestBlock << sizeClass);
        block[0] = static_cast<std::uint8_t>(sizeClass);
    }
    SetUsableSize(block.get(), size);
    return {*this, block.release() + kPrefixSize, size};
}

void CBufferManger::Delete(std::uint8_t* bytes)
{
    Block block(bytes - kPrefixSize);
    SetUsableSize(block.get(), 0);
    RingQueue<Block>& spare = m_spare[block[0]];

    const NamedLock::Guard guard(m_lock);
    ++m_returns;
    spare.Push(std::move(block));
}

void CBufferManger::Flush()
{
    const std::uint32_t now = platform::TickMs();
    const NamedLock::Guard guard(m_lock);
    if (now - m_lastTrimMs <= kTrimIntervalMs)
        return;

    m_lastTrimMs = now;
    for (RingQueue<Block>& spare : m_spare) {
        const std::size_t kept = std::max(kFewestKept, spare.Count() * 8 / 10);
        while (spare.Count() > kept)
            spare.Pop();
    }
}

std::size_t CBufferManger::SpareBlocks(std::size_t requestSize)
{
    const NamedLock::Guard guard(m_lock);
    return requestSize > kLargestRequest ? 0 : m_spare[SizeClassFor(requestSize)].Count();
}

std::size_t CBufferManger::BuffersOnLoan()
{
    const NamedLock::Guard guard(m_lock);
    return m_takes - m_returns;
}
