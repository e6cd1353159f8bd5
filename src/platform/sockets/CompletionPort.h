#pragma once

#include "platform/sockets/Socket.h"

#include <functional>
#include <memory>

namespace platform {

enum class IoKind { Accept, Receive, Send, Connect, Posted };

/// The outcome of one operation.
struct Completion {
    /// What the socket was attached with.
    void* key = nullptr;
    IoKind kind = IoKind::Posted;
    SocketError error = SocketError::None;
    /// A send may take fewer bytes than it was given. A receive of none, without an error, is the stream's end.
    std::size_t bytes = 0;
    /// The new connection of an accept.
    Socket accepted = {};
};

/// Collects the outcomes of socket operations and hands each to one handler, on the threads that run the port.
class CompletionPort {
public:
    using Handler = std::function<void(Completion&)>;

    /// Null when the system has no resources left.
    static std::unique_ptr<CompletionPort> Create(Handler handler);
    /// No thread may be in Run, and no socket attached. Outcomes that were not handled are dropped.
    ~CompletionPort();

    /// Serves the port until Stop. Any number of threads.
    void Run();
    void Stop();

    /// Queues a completion of the kind Posted.
    void Post(void* key);

private:
    friend class AsyncSocket;
    struct State;

    explicit CompletionPort(Handler handler);

    std::unique_ptr<State> m_state;
};

/// Starts operations on a socket that it does not own. Each one completes exactly once and never inside the call
/// that started it, even when it fails at once; its memory must stay valid until then. One thread at a time.
class AsyncSocket {
public:
    /// The most pieces that one Send takes.
    static constexpr std::size_t kMaxSendPieces = 64;

    /// Null when the socket is not open or the port cannot watch it. A socket that is to accept must be listening.
    static std::unique_ptr<AsyncSocket> Attach(CompletionPort& port, const Socket& socket, void* key);
    /// Destroy it before the socket is closed. What is pending completes as Cancelled.
    ~AsyncSocket();

    /// Several may be pending.
    void Accept();
    /// Refuses kAnyAddress as Socket::Connect does.
    void Connect(SocketAddress address);
    void Receive(std::span<std::uint8_t> buffer);
    /// One at a time. The list itself is copied.
    void Send(std::span<const std::span<const std::uint8_t>> pieces);

private:
    struct State;

    explicit AsyncSocket(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace platform
