#include "net/transport/SendFrameQueue.h"

#include "net/transport/PacketFormat.h"

void SendFrameQueue::AddDataToSendFrame(ByteView bytes, std::uint8_t key)
{
    m_queuedBytes += bytes.size();
    while (!bytes.empty()) {
        // A frame that is being written can still be filled up: the write reads only what was there before.
        if (m_frames.IsEmpty() || m_frames.Newest().filled == kFrameSize)
            m_frames.Push({m_pool.Apply(kFrameSize)});

        Frame& frame = m_frames.Newest();
        const std::size_t count = std::min(bytes.size(), kFrameSize - frame.filled);
        Scramble(bytes.first(count), key, frame.buffer.Bytes().data() + frame.filled);
        frame.filled += count;
        bytes = bytes.subspan(count);
    }
}

std::span<const ByteView> SendFrameQueue::BeginWrite(std::span<ByteView> pieces)
{
    pieces = pieces.first(std::min(pieces.size(), m_frames.Count()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Frame& frame = m_frames[i];
        pieces[i] = frame.buffer.Bytes().subspan(frame.written, frame.filled - frame.written);
        m_writingBytes += pieces[i].size();
    }
    m_queuedBytes -= m_writingBytes;
    return pieces;
}

void SendFrameQueue::EndWrite(std::size_t written)
{
    m_queuedBytes += std::exchange(m_writingBytes, 0) - written;
    while (written != 0) {
        Frame& frame = m_frames[0];
        const std::size_t count = std::min(written, frame.filled - frame.written);
        frame.written += count;
        written -= count;
        if (frame.written == frame.filled)
            m_frames.Pop();
    }
}
