#pragma once

#include "net/transport/EventObj.h"
#include "platform/sockets/Socket.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class WakeEvent;

enum class NetLogLevel { IoError = 2, Protocol = 5 };

enum class NetInitResult { Ok = 0, NoCompletionPort = -3, NoWorkerThread = -4 };

enum class NetWaitResult { Signalled = 0, TimedOut = 258 };

/// What a listening connection passes on to the connections that it accepts.
struct ListenOptions {
    /// Hand each peer a key, and take nothing but scrambled data from it.
    bool keyed = false;
    /// Told to a peer by SendKeyInfo alone.
    std::uint32_t optionValue = 0;
    /// No headers, keys or alive checks: bytes pass as they are, in whatever pieces they arrive.
    bool raw = false;
    void* userData = nullptr;
};

/// A set of TCP connections, each known by a net id and reporting to a CEventObj. Worker threads do the I/O and
/// queue what they learn; Flush hands it to the listeners, so no call here waits for the network.
///
/// The Send family may be called by any thread, everything else by the one that flushes. A call with an id that
/// names no connection does nothing.
class CNetBridge {
public:
    /// Runs on whichever thread has something to say, one call at a time.
    using LogCallback = std::function<void(NetLogLevel level, std::string_view text)>;
    /// Must fill all of `destination`, or answer false. Runs on the worker threads.
    using CodecFunction = bool (*)(ByteView source, std::span<std::uint8_t> destination);

    virtual ~CNetBridge() = default;

    /// Starts the worker threads.
    virtual NetInitResult Init() = 0;
    /// Stops them for good.
    virtual bool Shutdown() = 0;

    /// The listening connection's id, or kNoNetId. With port 0 the system picks one: see GetLocalPort.
    virtual NetId Listen(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                         const ListenOptions& options = {}) = 0;
    /// Starts a framed connect; the listener learns the net id with OnConnect or OnConnectFail, also for the address
    /// 0 of a failed lookup. False, and nothing is heard, without a listener or when the system has no socket left.
    virtual bool Connect(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                         void* userData = nullptr) = 0;
    /// Connect, for a raw connection.
    virtual bool ConnectNoKey(platform::Ipv4Address address, std::uint16_t port, CEventObj* listener,
                              void* userData = nullptr) = 0;
    /// Refuses further sends and drops the packets that have not been dispatched. What is queued has two seconds to
    /// go out.
    virtual void Close(NetId id) = 0;

    /// Queues one packet on an active connection. The next flush starts writing it.
    virtual void Send(NetId id, ByteView data) = 0;
    /// Queues one packet that is made of two pieces.
    virtual void SendWithBuff(NetId id, ByteView first, ByteView second) = 0;
    virtual void SendToAll(ByteView data) = 0;
    virtual void SendToAllWithBuff(ByteView first, ByteView second) = 0;

    /// Calls the listeners, looks after the connections and starts the writes. Answers how long it took, in ms.
    virtual std::uint32_t Flush() = 0;
    /// A pump for this bridge alone, which flushes an idle one every 300 ms.
    NetWaitResult WaitAndFlush(std::uint32_t timeoutMs);
    virtual void PostPendingSends() = 0;
    /// With auto-dispatch off, Flush only collects the messages, and DispatchMsgs calls the listeners.
    virtual void SetAutoDispatch(bool on) = 0;
    virtual void DispatchMsgs() = 0;
    virtual std::size_t GetPostQueueCount() const = 0;
    virtual std::size_t GetDispatchQueueCount() const = 0;

    /// Whether the connection is active: connecting or connected, and neither listening nor closing.
    virtual bool CheckNetID(NetId id) const = 0;
    virtual std::size_t GetNumOfConnections() const = 0;
    /// Known for accepted connections; zeros for the others.
    virtual platform::SocketAddress GetPeerAddress(NetId id) const = 0;
    virtual std::uint16_t GetLocalPort(NetId id) const = 0;
    virtual void* GetUserData(NetId id) const = 0;
    /// The round trip of the last alive request in ms, growing while requests go unanswered. 0 for an unknown id.
    virtual std::uint32_t GetLatency(NetId id) const = 0;
    /// GetLatency, but 10000 for an unknown id.
    virtual std::uint32_t GetRespondTime(NetId id) const = 0;
    /// Bytes that are queued and not yet being written.
    virtual std::size_t GetSendQueueBytes(NetId id) const = 0;
    virtual void SetSocketNoDelay(NetId id) = 0;

    /// A peer is reported once it has left more than `limitMs` / 1000 alive requests unanswered. Without `enable`
    /// the limit is 0.
    virtual void SetRespondLimit(bool enable, std::uint32_t limitMs) = 0;
    virtual void SetCloseOnRespondLimit(bool close) = 0;
    /// A limit below 64 KiB is taken for a mistake and becomes 2 MiB.
    virtual void SetSendQueueLimit(bool close, std::size_t bytes) = 0;
    virtual void SetSendQueueLimitExact(bool close, std::size_t bytes) = 0;

    virtual void SetLogCallback(LogCallback callback) = 0;
    /// Kept for the bridge's user: the transport itself sends no bundles.
    virtual void SetCompressFunc(CodecFunction compress) = 0;
    /// Expands bundles. Without one, a bundle closes its connection.
    virtual void SetDecompressFunc(CodecFunction decompress) = 0;

    /// Flush times and traffic since the last call.
    virtual std::string GetStatisticsText() = 0;
    /// The response times that peers have reported since the last call, in percent.
    virtual std::string GetResponseHistogramText() = 0;
    /// The sum of one per-second counter over the last seconds, an hour at most.
    virtual std::uint32_t GetHistorySum1(std::size_t seconds) const = 0;
    virtual std::uint32_t GetHistorySum2(std::size_t seconds) const = 0;
    virtual std::uint32_t GetHistorySum3(std::size_t seconds) const = 0;
    virtual std::uint32_t GetHistorySum4(std::size_t seconds) const = 0;

    /// An event for the bridge's user, which the transport never signals.
    virtual WakeEvent& GetEvent() = 0;
    virtual std::uint32_t GetWaitBudget() const = 0;
    virtual std::uint32_t GetReservedValue() const = 0;

protected:
    CNetBridge();

    /// Wakes the pump and has it flush this bridge. Any thread.
    void RequestFlush();

private:
    friend NetWaitResult NetBridge_Process(std::uint32_t timeoutMs);

    std::atomic<bool> m_posted = false;
    std::uint32_t m_lastFlushMs;
};

/// Starts the writes of what was sent, then stops and destroys the bridge. No listener is called, of this bridge or
/// any other. Connections that are still open are closed without a word to their listeners.
void NetBridge_Delete(CNetBridge* bridge);

struct NetBridgeDeleter {
    void operator()(CNetBridge* bridge) const { NetBridge_Delete(bridge); }
};
using NetBridgePtr = std::unique_ptr<CNetBridge, NetBridgeDeleter>;

/// A running bridge that NetBridge_Process flushes. Main thread only, like the pump.
NetBridgePtr NetBridge_Create();

/// The pump. Waits in real time, `timeoutMs` at most, for any bridge to have something to do; then flushes those
/// that have, and those that have not been flushed for 20 ms of platform::TickMs.
NetWaitResult NetBridge_Process(std::uint32_t timeoutMs);

/// A dotted address, or the first address of a host name; 0 when there is none. A lookup blocks.
platform::Ipv4Address NetBridge_ResolveHost(std::string_view host);
std::string NetBridge_FormatAddress(platform::Ipv4Address address);
