#pragma once

#include "net/objnet/MessageBuffer.h"
#include "net/objnet/MessageFormat.h"

#include <deque>

/// One connection of a manager: its stream of messages in both directions, its key and its pings.
class ObjNetConnection {
public:
    /// What a manager and its connections count together.
    struct Traffic {
        std::uint64_t sentBytes = 0;
        std::uint64_t receivedBytes = 0;
    };

    /// The side that connected sends the pings, and the side that accepted watches them.
    enum class Side { Connecting, Accepting };

    ObjNetConnection(platform::Socket socket, Side side, Traffic& traffic);

    /// Holds back what is queued until the peer has sent its key.
    void AwaitKey() { m_key = kKeyAwaited; }
    void HandOutKey(std::uint16_t key);
    void DemandPings();

    void Queue(const MessageBuffer& payload);
    void QueueEndOfStream();
    std::size_t QueuedCount() const { return m_sendQueue.size(); }
    bool HasUnsent() const { return !m_sendQueue.empty() || !m_outgoing.empty(); }

    bool WantsToRead() const { return m_state == State::Open || m_state == State::SendingEnded; }
    bool WantsToWrite() const;
    /// Each goes on until the socket would block.
    void Read();
    void Write();
    void KeepAlive(std::uint32_t nowMs);

    void MarkForRemoval() { m_state = State::ToBeRemoved; }
    bool IsToBeRemoved() const { return m_state == State::ToBeRemoved; }

    const platform::Socket& Socket() const { return m_socket; }

    ObjNetId id = kObjNetNone;
    IObjNetListener* listener = nullptr;
    std::intptr_t userValue = 0;

private:
    enum class State {
        Open,
        /// The peer sent a message of length 0. Sends are still queued, but nothing is read or written.
        Paused,
        SendingEnded,
        ToBeRemoved,
    };

    static constexpr std::uint16_t kKeyAwaited = 0xFFFF;

    bool TakesSends() const { return m_state == State::Open || m_state == State::Paused; }
    bool IsHeldBack() const;
    bool PrepareOutgoing();
    /// Reads into `target` behind what has arrived. True once it is full.
    bool Fill(std::span<std::uint8_t> target);
    void HandleBody(ByteBuffer body);
    void HandleControl(std::uint16_t value);
    void QueueControl(std::uint16_t value);

    platform::Socket m_socket;
    Side m_side;
    Traffic& m_traffic;
    State m_state = State::Open;
    std::uint16_t m_key = objnet::kNoKey;

    /// Plain payloads, which other connections may share. An entry without a buffer ends the stream.
    std::deque<MessageBuffer> m_sendQueue;
    /// The message that is being written, scrambled for this connection alone.
    ByteBuffer m_outgoing;
    std::size_t m_written = 0;

    std::array<std::uint8_t, objnet::kLengthSize> m_length{};
    /// Empty while the length is being read.
    ByteBuffer m_body;
    std::size_t m_arrived = 0;

    bool m_keepAlive = false;
    std::uint32_t m_pingDueMs = 0;
};
