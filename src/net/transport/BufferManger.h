#pragma once

#include "net/transport/NamedLock.h"
#include "net/transport/RingQueue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class CBufferManger;

/// Bytes on loan from a CBufferManger, which must outlive them. They hold whatever their last user left.
class PoolBuffer {
public:
    PoolBuffer() = default;

    explicit operator bool() const { return m_bytes != nullptr; }
    std::span<std::uint8_t> Bytes() const { return {m_bytes.get(), m_bytes ? m_size : 0}; }

private:
    friend class CBufferManger;

    struct GiveBack {
        CBufferManger* pool;
        void operator()(std::uint8_t* bytes) const;
    };

    PoolBuffer(CBufferManger& pool, std::uint8_t* bytes, std::size_t size) : m_bytes(bytes, {&pool}), m_size(size) {}

    std::unique_ptr<std::uint8_t, GiveBack> m_bytes{nullptr, GiveBack{nullptr}};
    std::size_t m_size = 0;
};

/// The pool behind a bridge's packets, send frames and receive buffers: blocks of 512 bytes to 1 MiB, in powers of
/// two. Any thread.
class CBufferManger {
public:
    /// A block starts with its size class, padded to keep the bytes behind it aligned.
    static constexpr std::size_t kPrefixSize = 16;
    static constexpr std::size_t kSmallestBlock = 512;
    static constexpr std::size_t kClassCount = 12;
    static constexpr std::size_t kLargestRequest = (kSmallestBlock << (kClassCount - 1)) - kPrefixSize;

    CBufferManger();

    /// Nothing for a size above kLargestRequest.
    PoolBuffer Apply(std::size_t size);

    /// Every five seconds, frees a fifth of the spare blocks of each size, down to sixteen.
    void Flush();

    /// How many spare blocks there are of the size that would serve this request.
    std::size_t SpareBlocks(std::size_t requestSize);
    /// How many buffers have been taken and not given back.
    std::size_t BuffersOnLoan();

private:
    friend class PoolBuffer;
    using Block = std::unique_ptr<std::uint8_t[]>;

    void Delete(std::uint8_t* bytes);

    NamedLock m_lock{"buffer pool"};
    std::array<RingQueue<Block>, kClassCount> m_spare;
    std::size_t m_takes = 0;
    std::size_t m_returns = 0;
    std::uint32_t m_lastTrimMs;
};
