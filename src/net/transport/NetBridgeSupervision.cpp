#include "net/transport/NetBridgeBase.h"

#include "platform/os/Clock.h"

namespace {

/// How long a closing connection may go on with its I/O.
constexpr std::uint32_t kDrainMs = 2000;
/// From the closing of a socket to the word to its listener.
constexpr std::uint32_t kReportDelayMs = 1000;
constexpr std::int32_t kLateDeletionMs = 60000;
constexpr std::int32_t kStuckIoMs = 300000;

constexpr std::size_t kSmallestSendQueueLimit = 64 << 10;
constexpr std::size_t kFallbackSendQueueLimit = 2 << 20;
/// Each second of the respond limit allows one unanswered request, although requests are ten seconds apart.
constexpr std::uint32_t kLimitMsPerRequest = 1000;

/// Negative while the deadline lies ahead.
std::int32_t MsPast(std::uint32_t deadlineMs, std::uint32_t nowMs)
{
    return static_cast<std::int32_t>(nowMs - deadlineMs);
}

} // namespace

void CNetBridge_Base::SetSendQueueLimit(bool close, std::size_t bytes)
{
    SetSendQueueLimitExact(close, bytes < kSmallestSendQueueLimit ? kFallbackSendQueueLimit : bytes);
}

void CNetBridge_Base::SetSendQueueLimitExact(bool close, std::size_t bytes)
{
    m_closeOnSendQueueLimit = close;
    m_sendQueueLimit = bytes;
}

void CNetBridge_Base::Close(NetId id)
{
    const NetConnectionPtr connection = GetSocket(id);
    if (!connection)
        return;
    const NamedLock::Guard guard(connection->lock);
    const bool awaitsAccept = connection->state == NetConnection::State::New && !connection->socket.IsOpen();
    connection->closedByUser = !awaitsAccept;
    BeginClose(*connection);
}

void CNetBridge_Base::BeginClose(NetConnection& connection)
{
    const NamedLock::Guard guard(connection.lock);
    if (!connection.socket.IsOpen() || connection.state == NetConnection::State::Closing)
        return;
    const std::uint32_t deadlineMs = platform::TickMs() + kDrainMs;

    const NamedLock::Guard listGuard(m_closingLock);
    m_closing.push_back({connection.shared_from_this(), deadlineMs});
    connection.state = NetConnection::State::Closing;
}

void CNetBridge_Base::CloseAllSockets()
{
    for (const NetConnectionPtr& connection : m_table.All())
        connection->CloseSocket();
}

void CNetBridge_Base::CheckSocket()
{
    CloseDrainedSockets(platform::TickMs());
    DeleteClosedConnections(platform::TickMs());

    const std::uint32_t nowMs = platform::TickMs();
    if (nowMs - m_lastSupervisionMs < kSupervisionIntervalMs)
        return;
    m_lastSupervisionMs = nowMs;
    for (const NetConnectionPtr& connection : m_table.All())
        Supervise(*connection);
}

void CNetBridge_Base::CloseDrainedSockets(std::uint32_t nowMs)
{
    std::vector<Leaving> closing;
    {
        const NamedLock::Guard listGuard(m_closingLock);
        closing.swap(m_closing);
    }
    for (const Leaving& leaving : closing) {
        NetConnection& connection = *leaving.connection;
        const NamedLock::Guard guard(connection.lock);
        const bool busy = connection.receiveBuffer || connection.frames.IsWriting();
        if (busy && MsPast(leaving.deadlineMs, nowMs) <= 0) {
            const NamedLock::Guard listGuard(m_closingLock);
            m_closing.push_back(leaving);
        } else {
            connection.CloseSocket();
            m_closed.push_back({leaving.connection, nowMs + kReportDelayMs});
        }
    }
}

void CNetBridge_Base::DeleteClosedConnections(std::uint32_t nowMs)
{
    // Taken off the list first, because a listener may flush again.
    for (Leaving& closed : std::exchange(m_closed, {})) {
        if (MsPast(closed.deadlineMs, nowMs) > 0) {
            ReportDisconnect(*closed.connection);
            if (TryDelete(closed, nowMs))
                continue;
        }
        m_closed.push_back(std::move(closed));
    }
}

void CNetBridge_Base::ReportDisconnect(NetConnection& connection)
{
    {
        const NamedLock::Guard guard(connection.lock);
        const bool isNews = connection.state.exchange(NetConnection::State::Reported) != NetConnection::State::Reported;
        if (!isNews || !connection.established || !connection.listener)
            return;
    }
    connection.listener->OnDisconnected(connection.id);
}

bool CNetBridge_Base::TryDelete(Leaving& closed, std::uint32_t nowMs)
{
    NetConnection& connection = *closed.connection;
    const std::int32_t lateMs = MsPast(closed.deadlineMs, nowMs);

    const NamedLock::Guard guard(connection.lock);
    if (connection.HasPendingIo()) {
        if (lateMs > kStuckIoMs) {
            MsgOutPut(
                NetLogLevel::Protocol,
                "[NET] Delete scoket timeout! reset and wait! NetID[ %d ], Time[ %d ], Accept[%d], Recv[%d], Send[%d]",
                connection.id, lateMs, connection.pendingAccepts.IsEmpty(), !connection.receiveBuffer,
                !connection.frames.IsWriting());
            closed.deadlineMs = nowMs + kLateDeletionMs;
        }
        return false;
    }

    if (lateMs > kLateDeletionMs)
        MsgOutPut(NetLogLevel::Protocol, "[NET] Timeout socket be deleted!! NetID[ %d ], Time[ %d ]", connection.id,
                  lateMs);
    m_table.DeleteSocket(connection.id);
    return true;
}

void CNetBridge_Base::Supervise(NetConnection& connection)
{
    const NamedLock::Guard guard(connection.lock);
    if (connection.state != NetConnection::State::Active || !connection.established || connection.options.raw)
        return;

    connection.alive.NoteRequest(platform::TickMs());
    SendAliveRequest(connection);

    if (connection.alive.unanswered > m_respondLimitMs / kLimitMsPerRequest)
        ReportRespondLimit(connection);
    if (connection.frames.QueuedBytes() > m_sendQueueLimit)
        ReportSendQueueLimit(connection);
}

void CNetBridge_Base::ReportRespondLimit(NetConnection& connection)
{
    MsgOutPut(NetLogLevel::Protocol,
              m_closeOnRespondLimit
                  ? "[NetBridge] [ %d ] pSocket->m_dwRespondTime is reach limit [ %d ]/[ %d ], IP[ %s ], and it would "
                    "be closed!"
                  : "[NetBridge] [ %d ] pSocket->m_dwRespondTime is reach limit! [ %d ]/[ %d ], IP[ %s ]",
              connection.id, connection.alive.respondTimeMs, m_respondLimitMs,
              NetBridge_FormatAddress(connection.peer.address));
    if (m_closeOnRespondLimit)
        BeginClose(connection);
}

void CNetBridge_Base::ReportSendQueueLimit(NetConnection& connection)
{
    MsgOutPut(NetLogLevel::Protocol,
              "[NetBridge] [ %d ] pSocket->m_iSendQueueBytes is reach limit [ %d ]/[ %d ], IP[ %s ]%s", connection.id,
              connection.frames.QueuedBytes(), m_sendQueueLimit, NetBridge_FormatAddress(connection.peer.address),
              m_closeOnSendQueueLimit ? ", and it would be closed!" : "");
    if (m_closeOnSendQueueLimit)
        BeginClose(connection);
}
