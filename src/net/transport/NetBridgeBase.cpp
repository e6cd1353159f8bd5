#include "net/transport/NetBridgeBase.h"

#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

namespace {

constexpr std::uint32_t kUnknownRespondTimeMs = 10000;

/// Asks a connection under its lock, or answers `missing` when there is none.
template <class Value>
Value Ask(const NetConnectionPtr& connection, Value missing, auto question)
{
    if (!connection)
        return missing;
    const NamedLock::Guard guard(connection->lock);
    return question(*connection);
}

std::uint32_t RespondTimeOf(const NetConnection& connection)
{
    return connection.alive.respondTimeMs;
}

bool IsActive(const NetConnectionPtr& connection)
{
    return connection && connection->state == NetConnection::State::Active;
}

} // namespace

CNetBridge_Base::CNetBridge_Base() : m_lastSupervisionMs(platform::TickMs()) {}

CNetBridge_Base::~CNetBridge_Base()
{
    platform::DebugOutput("CNetBridge_Base::~CNetBridge_Base()\n");
}

bool CNetBridge_Base::CheckNetID(NetId id) const
{
    return IsActive(GetSocket(id));
}

std::size_t CNetBridge_Base::GetNumOfConnections() const
{
    const std::vector<NetConnectionPtr> all = m_table.All();
    return std::count_if(all.begin(), all.end(), IsActive);
}

platform::SocketAddress CNetBridge_Base::GetPeerAddress(NetId id) const
{
    return Ask(GetSocket(id), platform::SocketAddress{},
               [](const NetConnection& connection) { return connection.peer; });
}

std::uint16_t CNetBridge_Base::GetLocalPort(NetId id) const
{
    return Ask<std::uint16_t>(GetSocket(id), 0, [](const NetConnection& connection) {
        return connection.socket.LocalAddress().value_or(platform::SocketAddress{}).port;
    });
}

void* CNetBridge_Base::GetUserData(NetId id) const
{
    const NetConnectionPtr connection = GetSocket(id);
    return connection ? connection->options.userData : nullptr;
}

std::uint32_t CNetBridge_Base::GetLatency(NetId id) const
{
    return Ask<std::uint32_t>(GetSocket(id), 0, RespondTimeOf);
}

std::uint32_t CNetBridge_Base::GetRespondTime(NetId id) const
{
    return Ask(GetSocket(id), kUnknownRespondTimeMs, RespondTimeOf);
}

std::size_t CNetBridge_Base::GetSendQueueBytes(NetId id) const
{
    return Ask<std::size_t>(GetSocket(id), 0,
                            [](const NetConnection& connection) { return connection.frames.QueuedBytes(); });
}

void CNetBridge_Base::SetSocketNoDelay(NetId id)
{
    if (!Ask(GetSocket(id), true, [](NetConnection& connection) { return connection.socket.SetNoDelay(true); }))
        MsgOutPut(NetLogLevel::Protocol, "SetSocketNoDelay() failed");
}

void CNetBridge_Base::SetLogCallback(LogCallback callback)
{
    const NamedLock::Guard guard(m_queueLock);
    m_logCallback = std::move(callback);
}

void CNetBridge_Base::WriteLog(NetLogLevel level, std::string_view line)
{
    const NamedLock::Guard guard(m_queueLock);
    if (m_logCallback)
        m_logCallback(level, line);
}

bool CNetBridge_Base::AdmitReceived(NetConnection& connection, std::size_t bytes)
{
    const std::size_t charge = QueuedCharge(bytes);
    const std::size_t queued = connection.undeliveredBytes.fetch_add(charge) + charge;
    if (queued <= m_receiveQueueLimit)
        return true;
    connection.undeliveredBytes -= charge;
    MsgOutPut(NetLogLevel::Protocol, "[NetBridge] The peer sends faster than it is read: %u bytes wait [ %u ]", queued,
              static_cast<std::size_t>(m_receiveQueueLimit));
    return false;
}

void CNetBridge_Base::PostMsg(MessageKind kind, NetConnection& connection, PoolBuffer buffer, ByteView data)
{
    {
        const NamedLock::Guard guard(m_queueLock);
        m_postQueue.Push({kind, connection.shared_from_this(), std::move(buffer), data});
    }
    RequestFlush();
}

std::size_t CNetBridge_Base::GetPostQueueCount() const
{
    const NamedLock::Guard guard(m_queueLock);
    return m_postQueue.Count();
}

std::uint32_t CNetBridge_Base::Flush()
{
    const std::uint32_t startMs = platform::TickMs();
    m_statistics.Roll();

    CollectMessages();
    const std::size_t messages = m_dispatchQueue.Count();
    if (m_autoDispatch)
        DispatchMsgs();
    CheckSocket();
    PostPendingSends();
    m_pool.Flush();

    const std::uint32_t durationMs = platform::TickMs() - startMs;
    m_statistics.NoteFlush(durationMs, messages);
    return durationMs;
}

void CNetBridge_Base::CollectMessages()
{
    const NamedLock::Guard guard(m_queueLock);
    if (m_dispatchQueue.IsEmpty())
        std::swap(m_dispatchQueue, m_postQueue);
    while (!m_postQueue.IsEmpty())
        m_dispatchQueue.Push(m_postQueue.Pop());
}

void CNetBridge_Base::DispatchMsgs()
{
    // A message leaves the queue before its listener is called, because the listener may flush again.
    const std::uint32_t nowMs = platform::TickMs();
    while (!m_dispatchQueue.IsEmpty())
        Dispatch(m_dispatchQueue.Pop(), nowMs);
}

void CNetBridge_Base::Dispatch(const Message& message, std::uint32_t nowMs)
{
    NetConnection& connection = *message.connection;
    if (message.kind == MessageKind::Data)
        connection.undeliveredBytes -= QueuedCharge(message.data.size());
    // Its id may belong to another connection by now.
    if (connection.state == NetConnection::State::Reported)
        return;

    switch (message.kind) {
    case MessageKind::Data:
        connection.lastDispatchMs = nowMs;
        if (connection.listener && !connection.closedByUser)
            connection.listener->OnPacket(connection.id, message.data);
        break;
    case MessageKind::ConnectFailed:
        if (connection.listener)
            connection.listener->OnConnectFail(connection.id, CEventObj::kConnectFailed);
        BeginClose(connection);
        break;
    case MessageKind::Connected: DispatchConnected(connection); break;
    case MessageKind::Accepted: DispatchAccepted(connection); break;
    }
}

void CNetBridge_Base::DispatchAccepted(NetConnection& connection)
{
    if (!connection.options.raw)
        SendKey(connection);
    connection.listener = connection.listener->OnAccept(connection.id);
    if (connection.listener)
        DispatchConnected(connection);
    else
        BeginClose(connection);
}

void CNetBridge_Base::DispatchConnected(NetConnection& connection)
{
    if (!connection.listener)
        return;
    connection.listener->OnConnect(connection.id);
    SetSocketNoDelay(connection.id);
}

void CNetBridge_Base::PostPendingSends()
{
    for (const NetConnectionPtr& connection : m_table.All())
        Post_Send(*connection);
}
