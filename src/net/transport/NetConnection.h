#pragma once

#include "net/transport/NetBridge.h"
#include "net/transport/PacketAssembler.h"
#include "net/transport/SendFrameQueue.h"
#include "platform/sockets/CompletionPort.h"

/// What a connection knows of its alive requests.
struct AliveState {
    /// When the oldest unanswered request was made, or the last answer came.
    std::uint32_t sinceMs = 0;
    std::uint32_t respondTimeMs = 0;
    std::uint32_t unanswered = 0;
    bool answered = true;

    void NoteRequest(std::uint32_t nowMs);
    void NoteAnswer(std::uint32_t nowMs);
};

/// The scrambling of a framed connection. Each direction walks through the key on its own.
struct KeyState {
    bool keyed = false;
    PacketKey key{};
    std::uint8_t sendIndex = 0;
    std::uint8_t receiveIndex = 0;

    /// Answers the index and moves it on.
    static std::uint8_t Advance(std::uint8_t& index);
};

/// A bridge's record of one connection. It must not outlive the bridge.
struct NetConnection : std::enable_shared_from_this<NetConnection> {
    enum class State {
        /// Listening, or waiting to be accepted.
        New,
        Active,
        Closing,
        /// The listener has heard the last of it.
        Reported,
    };

    NetConnection(NetId id, CBufferManger& pool, CEventObj* listener, const ListenOptions& options);

    /// While this holds, a worker may yet be handed the record.
    bool HasPendingIo() const;
    void CloseSocket();

    const NetId id;
    const ListenOptions options;
    /// Changed under the lock.
    std::atomic<State> state = State::New;

    /// What the packets received but not yet handed to the listener take (CNetBridge_Base::QueuedCharge): the workers
    /// add, the flushing thread takes away.
    std::atomic<std::size_t> undeliveredBytes = 0;

    // These three belong to the flushing thread.
    CEventObj* listener;
    /// Set by CNetBridge::Close, not when the peer or an error ends the connection.
    bool closedByUser = false;
    std::uint32_t lastDispatchMs;

    /// Guards all that follows.
    NamedLock lock{"m_cs_SocketIO"};

    platform::Socket socket;
    /// Null once the socket is closed.
    std::unique_ptr<platform::AsyncSocket> io;
    platform::SocketAddress peer;
    bool connecting = false;
    bool established = false;
    /// For a listening connection: the records of the connections to come, one for each pending accept.
    RingQueue<std::shared_ptr<NetConnection>> pendingAccepts;

    /// Held for as long as a receive is pending.
    PoolBuffer receiveBuffer;
    PacketAssembler assembler;
    /// The peer has broken the protocol, and what else it sends is thrown away.
    bool rejected = false;

    SendFrameQueue frames;
    /// Whether the write in progress was started by the end of the one before.
    bool writeIsChained = false;
    /// Blocks on their way to a worker.
    RingQueue<PoolBuffer> directSends;
    std::uint16_t sequence = 0;

    KeyState keys;
    AliveState alive;
};

using NetConnectionPtr = std::shared_ptr<NetConnection>;
