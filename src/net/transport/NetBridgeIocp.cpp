#include "net/transport/NetBridgeIocp.h"

#include "platform/os/Clock.h"

#include <system_error>

using platform::IoKind;
using platform::SocketError;

namespace {

constexpr int kPendingAccepts = 12;
/// The system's queue also holds the connections that the pending accepts are about to take.
constexpr int kListenBacklog = kPendingAccepts + 1;
constexpr std::uint32_t kFailedAcceptPauseMs = 1;

} // namespace

CNetBridge_IOCP::~CNetBridge_IOCP()
{
    Shutdown();
    // No socket may be attached to the port when that goes.
    CloseAllSockets();
}

NetInitResult CNetBridge_IOCP::Init()
{
    if (m_port)
        return NetInitResult::Ok;

    m_port =
        platform::CompletionPort::Create([this](platform::Completion& completion) { Thread_Completion(completion); });
    if (!m_port)
        return NetInitResult::NoCompletionPort;

    try {
        while (m_workers.size() < kWorkerCount)
            m_workers.emplace_back([this] { m_port->Run(); });
    } catch (const std::system_error&) {
        return NetInitResult::NoWorkerThread;
    }
    return NetInitResult::Ok;
}

bool CNetBridge_IOCP::Shutdown()
{
    if (m_port)
        m_port->Stop();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    return true;
}

void CNetBridge_IOCP::Thread_Completion(platform::Completion& completion)
{
    // When the process has run out of sockets, the next accept fails at once too.
    if (completion.kind == IoKind::Accept && completion.error != SocketError::None &&
        completion.error != SocketError::Cancelled)
        platform::SleepMs(kFailedAcceptPauseMs);

    // The table keeps a record while an operation is pending. This keeps it until the lock has been left.
    const NetConnectionPtr connection = static_cast<NetConnection*>(completion.key)->shared_from_this();
    const NamedLock::Guard guard(connection->lock);
    switch (completion.kind) {
    case IoKind::Accept: Handle_Accept(*connection, completion); break;
    case IoKind::Receive: Handle_Recv(*connection, completion.error, completion.bytes); break;
    case IoKind::Send: Handle_Send(*connection, completion.error, completion.bytes); break;
    case IoKind::Connect: Handle_Connect(*connection, completion.error); break;
    case IoKind::Posted: Handle_Compress(*connection); break;
    }
}

bool CNetBridge_IOCP::Attach(NetConnection& connection, platform::Socket socket)
{
    connection.io = platform::AsyncSocket::Attach(*m_port, socket, &connection);
    if (!connection.io) {
        Trace("NB: Thread_Completion: CreateIoCompletionPort failed: %d", platform::LastSocketError());
        return false;
    }
    connection.socket = std::move(socket);
    return true;
}

NetConnectionPtr CNetBridge_IOCP::CreateAttached(platform::Socket socket, CEventObj* listener,
                                                 const ListenOptions& options)
{
    if (!listener || m_workers.empty())
        return nullptr;
    if (!socket.IsOpen()) {
        Trace("NB: Error creating TCP socket");
        return nullptr;
    }

    const NetConnectionPtr connection = m_table.CreateSocket(listener, options);
    const NamedLock::Guard guard(connection->lock);
    if (Attach(*connection, std::move(socket)))
        return connection;
    m_table.DeleteSocket(connection->id);
    return nullptr;
}

bool CNetBridge_IOCP::Connect(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener, void* userData)
{
    return ConnectAsync({address, port}, listener, {.userData = userData});
}

bool CNetBridge_IOCP::ConnectNoKey(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                                   void* userData)
{
    return ConnectAsync({address, port}, listener, {.raw = true, .userData = userData});
}

bool CNetBridge_IOCP::ConnectAsync(platform::SocketAddress address, CEventObj* listener, const ListenOptions& options)
{
    const NetConnectionPtr connection = CreateAttached(platform::Socket::OpenTcp(), listener, options);
    if (!connection)
        return false;

    const NamedLock::Guard guard(connection->lock);
    connection->state = NetConnection::State::Active;
    connection->connecting = true;
    connection->io->Connect(address);
    return true;
}

void CNetBridge_IOCP::Handle_Connect(NetConnection& connection, SocketError error)
{
    connection.connecting = false;
    if (error != SocketError::None) {
        PostMsg(MessageKind::ConnectFailed, connection);
        return;
    }

    connection.established = true;
    if (connection.options.raw)
        PostMsg(MessageKind::Connected, connection);
    Post_Recv(connection);
}

NetId CNetBridge_IOCP::Listen(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                              const ListenOptions& options)
{
    platform::Socket socket = platform::Socket::OpenTcp();
    if (!socket.SetNoDelay(true) || !socket.Listen({address, port}, kListenBacklog))
        return kNoNetId;
    const NetConnectionPtr listening = CreateAttached(std::move(socket), listener, options);
    if (!listening)
        return kNoNetId;

    const NamedLock::Guard guard(listening->lock);
    for (int i = 0; i < kPendingAccepts; ++i)
        Post_Accept(*listening);
    return listening->id;
}

void CNetBridge_IOCP::Post_Accept(NetConnection& listening)
{
    listening.pendingAccepts.Push(m_table.CreateSocket(listening.listener, listening.options));
    listening.io->Accept();
}

void CNetBridge_IOCP::Handle_Accept(NetConnection& listening, platform::Completion& completion)
{
    const NetConnectionPtr accepted = listening.pendingAccepts.Pop();
    const bool stillListening = listening.state == NetConnection::State::New;
    if (stillListening && completion.error != SocketError::None)
        Trace("Malformed disconnect on listen socket");

    if (!stillListening || completion.error != SocketError::None ||
        !Establish(*accepted, std::move(completion.accepted)))
        m_table.DeleteSocket(accepted->id);
    if (stillListening)
        Post_Accept(listening);
}

bool CNetBridge_IOCP::Establish(NetConnection& accepted, platform::Socket socket)
{
    const NamedLock::Guard guard(accepted.lock);
    if (!Attach(accepted, std::move(socket)))
        return false;

    accepted.peer = accepted.socket.PeerAddress().value_or(platform::SocketAddress{});
    accepted.alive.sinceMs = platform::TickMs();
    accepted.established = true;
    accepted.state = NetConnection::State::Active;
    PostMsg(MessageKind::Accepted, accepted);
    Post_Recv(accepted);
    return true;
}
