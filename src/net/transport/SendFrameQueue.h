#pragma once

#include "engine/core/ByteReader.h"
#include "net/transport/BufferManger.h"

/// What a connection has yet to write, packed back to back into frames from the pool.
class SendFrameQueue {
public:
    /// Fills a block of 1 KiB.
    static constexpr std::size_t kFrameSize = 1008;

    explicit SendFrameQueue(CBufferManger& pool) : m_pool(pool) {}

    /// Copies the bytes in, scrambled with `key`.
    void AddDataToSendFrame(ByteView bytes, std::uint8_t key = 0);

    /// Bytes that are not part of the write in progress.
    std::size_t QueuedBytes() const { return m_queuedBytes; }
    bool IsWriting() const { return m_writingBytes != 0; }

    /// Fills `pieces` with the oldest bytes, a piece to a frame, and answers those that it used. They stay in place
    /// until EndWrite.
    std::span<const ByteView> BeginWrite(std::span<ByteView> pieces);
    /// What was not written goes first in the next write.
    void EndWrite(std::size_t written);

private:
    struct Frame {
        PoolBuffer buffer;
        std::size_t written = 0;
        std::size_t filled = 0;
    };

    CBufferManger& m_pool;
    RingQueue<Frame> m_frames;
    std::size_t m_queuedBytes = 0;
    std::size_t m_writingBytes = 0;
};
