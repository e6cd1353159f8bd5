#pragma once

#include "net/transport/BridgeStatistics.h"
#include "net/transport/ConnectionTable.h"
#include "net/transport/WakeEvent.h"
#include "util/Format.h"

#include <atomic>

/// The half of a bridge that does no I/O: its connections, the messages from the workers to the flushing thread, and
/// the supervision that closes, reports and deletes connections.
///
/// Locks are taken in this order: a listening connection's, a connection's, then any one of the bridge's own.
class CNetBridge_Base : public CNetBridge {
public:
    ~CNetBridge_Base() override;

    void Close(NetId id) override;

    std::uint32_t Flush() override;
    void PostPendingSends() override;
    void SetAutoDispatch(bool on) override { m_autoDispatch = on; }
    void DispatchMsgs() override;
    std::size_t GetPostQueueCount() const override;
    std::size_t GetDispatchQueueCount() const override { return m_dispatchQueue.Count(); }

    bool CheckNetID(NetId id) const override;
    std::size_t GetNumOfConnections() const override;
    platform::SocketAddress GetPeerAddress(NetId id) const override;
    std::uint16_t GetLocalPort(NetId id) const override;
    void* GetUserData(NetId id) const override;
    std::uint32_t GetLatency(NetId id) const override;
    std::uint32_t GetRespondTime(NetId id) const override;
    std::size_t GetSendQueueBytes(NetId id) const override;
    void SetSocketNoDelay(NetId id) override;

    void SetRespondLimit(bool enable, std::uint32_t limitMs) override { m_respondLimitMs = enable ? limitMs : 0; }
    void SetCloseOnRespondLimit(bool close) override { m_closeOnRespondLimit = close; }
    void SetSendQueueLimit(bool close, std::size_t bytes) override;
    void SetSendQueueLimitExact(bool close, std::size_t bytes) override;

    void SetLogCallback(LogCallback callback) override;

    /// A peer whose packets, not yet handed to the listener, would hold more than this is dropped: a server must not
    /// fill the memory faster than the flushing thread reads.
    void SetReceiveQueueLimit(std::size_t bytes) { m_receiveQueueLimit = bytes; }
    /// What a queued packet of `bytes` counts against that limit: its bytes and the least that its buffer and its
    /// message take, so that a flood of empty packets is bounded as well.
    static constexpr std::size_t QueuedCharge(std::size_t bytes)
    {
        return bytes + CBufferManger::kSmallestBlock + sizeof(Message);
    }

    std::string GetStatisticsText() override { return m_statistics.TakeText(); }
    std::string GetResponseHistogramText() override { return m_statistics.TakeHistogramText(); }
    std::uint32_t GetHistorySum1(std::size_t seconds) const override { return m_statistics.HistorySum(0, seconds); }
    std::uint32_t GetHistorySum2(std::size_t seconds) const override { return m_statistics.HistorySum(1, seconds); }
    std::uint32_t GetHistorySum3(std::size_t seconds) const override { return m_statistics.HistorySum(2, seconds); }
    std::uint32_t GetHistorySum4(std::size_t seconds) const override { return m_statistics.HistorySum(3, seconds); }

    WakeEvent& GetEvent() override { return m_userEvent; }
    std::uint32_t GetWaitBudget() const override { return kWaitBudgetMs; }
    std::uint32_t GetReservedValue() const override { return 0; }

    /// Null for an id that names nothing.
    NetConnectionPtr GetSocket(NetId id) const { return m_table.GetSocket(id); }

protected:
    enum class MessageKind { Data, ConnectFailed, Connected, Accepted };

    CNetBridge_Base();

    /// Starts a write, unless one is in progress or nothing is queued.
    virtual void Post_Send(NetConnection& connection) = 0;
    virtual void SendKey(NetConnection& connection) = 0;
    virtual void SendAliveRequest(NetConnection& connection) = 0;

    /// Counts the bytes of a packet that is about to be queued for the listener; false, with a log line, when the
    /// connection's queue would grow past its limit. Any thread.
    bool AdmitReceived(NetConnection& connection, std::size_t bytes);
    /// Queues a message for the listener. `data` lies in `buffer`. Any thread.
    void PostMsg(MessageKind kind, NetConnection& connection, PoolBuffer buffer = {}, ByteView data = {});
    /// Starts the connection on its way out. Packets that have been posted are still dispatched. Any thread.
    void BeginClose(NetConnection& connection);
    /// Closes every socket at once, telling no listener. The workers must have stopped.
    void CloseAllSockets();

    /// One line for the log callback. Any thread.
    template <class... Values>
    void MsgOutPut(NetLogLevel level, std::string_view format, const Values&... values)
    {
        WriteLog(level, FormatText(format, values...));
    }

    /// Formats a line that is shown nowhere: a place for a breakpoint.
    template <class... Values>
    static void Trace(std::string_view format, const Values&... values)
    {
        [[maybe_unused]] const std::string line = FormatText(format, values...);
    }

    /// First, because the members behind it hold its buffers.
    CBufferManger m_pool;
    ConnectionTable m_table{m_pool};
    BridgeStatistics m_statistics;

private:
    static constexpr std::uint32_t kWaitBudgetMs = 500;
    static constexpr std::uint32_t kSupervisionIntervalMs = 10000;

    struct Message {
        MessageKind kind = MessageKind::Data;
        NetConnectionPtr connection;
        PoolBuffer buffer;
        ByteView data;
    };

    /// A connection on its way out, and the tick after which it takes its next step.
    struct Leaving {
        NetConnectionPtr connection;
        std::uint32_t deadlineMs = 0;
    };

    void WriteLog(NetLogLevel level, std::string_view line);

    void CollectMessages();
    void Dispatch(const Message& message, std::uint32_t nowMs);
    void DispatchAccepted(NetConnection& connection);
    void DispatchConnected(NetConnection& connection);

    void CheckSocket();
    void CloseDrainedSockets(std::uint32_t nowMs);
    void DeleteClosedConnections(std::uint32_t nowMs);
    void ReportDisconnect(NetConnection& connection);
    bool TryDelete(Leaving& closed, std::uint32_t nowMs);
    void Supervise(NetConnection& connection);
    void ReportRespondLimit(NetConnection& connection);
    void ReportSendQueueLimit(NetConnection& connection);

    mutable NamedLock m_queueLock{"message queue"};
    RingQueue<Message> m_postQueue;
    LogCallback m_logCallback;

    NamedLock m_closingLock{"closing list"};
    /// Their sockets are still open.
    std::vector<Leaving> m_closing;

    // The rest belongs to the flushing thread.
    RingQueue<Message> m_dispatchQueue;
    bool m_autoDispatch = true;
    std::vector<Leaving> m_closed;
    std::uint32_t m_lastSupervisionMs;
    std::uint32_t m_respondLimitMs = 60000;
    bool m_closeOnRespondLimit = false;
    std::size_t m_sendQueueLimit = 20 << 20;
    std::atomic<std::size_t> m_receiveQueueLimit = std::size_t{64} << 20;
    bool m_closeOnSendQueueLimit = false;
    WakeEvent m_userEvent;
};
