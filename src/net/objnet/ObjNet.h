#pragma once

// The network layer that the program offers to others: plain socket functions, and a manager that runs all its
// connections on the calling thread. The client itself uses the transport instead. Nothing here is locked, and all
// managers share one pool of buffers, so keep them on one thread.

#include "engine/core/ByteReader.h"
#include "platform/sockets/Socket.h"

#include <exception>
#include <functional>
#include <string_view>

/// A socket call that failed.
class LSockException : public std::exception {
public:
    explicit LSockException(platform::SocketError error) : m_error(error) {}

    platform::SocketError Error() const { return m_error; }
    /// Null for an error that has no text.
    const char* Text() const;
    const char* what() const noexcept override;

private:
    platform::SocketError m_error;
};

/// Bracket the use of the functions below. This system's sockets need no starting, so neither can fail.
void InitSock();
void UninitSock();

bool IsTCP_IPAvailable();
/// Never.
bool IsIPXAvailable();

bool SetSocketNonBlock(platform::Socket& socket, bool on);
/// A listening socket; not open on failure.
platform::Socket CreateServerSocket(platform::SocketAddress address);
/// Accepts one connection and turns the system's keep-alive on for it; not open on failure.
platform::Socket GetNewSocket(platform::Socket& listening, platform::SocketAddress* peer);
/// Blocks until connected. Throws LSockException.
platform::Socket TCPConnect(platform::SocketAddress address);
/// A non-blocking socket whose connect is under way. Throws LSockException.
platform::Socket NonBlock_TCPConnect(platform::SocketAddress address);

/// Successive calls go round the addresses of the host. 0 when it has none.
platform::Ipv4Address GetHostIDByName(std::string_view name);
/// This machine's address, or 0.
platform::Ipv4Address GetHostID();

/// The text of the calling thread's last socket error; null when it has none.
const char* GetSockErrString();
/// The text of the error that is pending on a socket, which this clears.
const char* GetSockErrString(platform::Socket& socket);

/// Names a reference-counted message buffer.
using ObjNetBufferHandle = std::int32_t;
/// Names a connection of a manager, or one of its pending connects. The id that was freed last is used first.
using ObjNetId = std::int32_t;
/// For handles, ids and counts.
constexpr std::int32_t kObjNetNone = -1;

/// The new count, or kObjNetNone for a handle that names nothing.
std::int32_t ObjNetBufferAddRef(ObjNetBufferHandle handle);
/// The remaining count, at 0 of which the buffer is gone; or kObjNetNone.
std::int32_t ObjNetBufferRelease(ObjNetBufferHandle handle);
/// Empty for a handle that names nothing.
ByteView ObjNetGetBuffer(ObjNetBufferHandle handle);

/// Hears what happens on a connection. It may call the manager, but not destroy it.
class IObjNetListener {
public:
    virtual ~IObjNetListener() = default;

    /// The buffer is freed after the call unless the listener adds a reference.
    virtual void OnReceived(ObjNetId connection, ObjNetBufferHandle buffer) = 0;
    virtual void OnConnectFailed(ObjNetId pendingConnect) = 0;
    virtual void OnConnected(ObjNetId connection) = 0;
    virtual void OnDisconnected(ObjNetId connection) = 0;
};

/// Finds listeners for the connections of a listening socket.
class IObjNetAcceptListener {
public:
    virtual ~IObjNetAcceptListener() = default;

    /// The new connection's listener, or null to refuse it.
    virtual IObjNetListener* OnAccepted(ObjNetId connection) = 0;
};

/// Exchanges messages with other managers. Apart from Connect, all I/O and all calls to listeners happen inside the
/// Process operations. A call with an id that names nothing does nothing.
class IObjNet {
public:
    /// A longer message is not sent. Nor should one start with 0xFF 0xFF, which marks a control message.
    static constexpr std::size_t kMaxPayload = 65534;

    /// Every listener hears that its connection has ended.
    virtual ~IObjNet() = default;

    /// The listening socket, which the manager owns; kInvalidSocket on failure.
    virtual platform::SocketHandle Listen(platform::SocketAddress address, IObjNetAcceptListener* listener) = 0;
    /// Answers the size of the table of listening sockets, free slots included.
    virtual std::size_t CloseListen(platform::SocketHandle socket) = 0;
    /// Blocks, and calls OnConnected before it returns.
    virtual bool Connect(platform::SocketAddress address, IObjNetListener* listener) = 0;
    /// The id of the pending connect, or kObjNetNone.
    virtual ObjNetId ConnectNonBlock(platform::SocketAddress address, IObjNetListener* listener) = 0;
    virtual void CloseConnecting(ObjNetId pendingConnect) = 0;
    virtual void SetListener(ObjNetId connection, IObjNetListener* listener) = 0;

    /// One pass over all sockets, which waits for one of them to be ready unless there is none.
    virtual void Process(std::uint32_t timeoutMs) = 0;
    /// A pass that only writes.
    virtual void ProcessSends(std::uint32_t timeoutMs) = 0;
    /// A pass that does all but write.
    virtual void ProcessReceives(std::uint32_t timeoutMs) = 0;

    virtual void Send(ObjNetId connection, ByteView payload) = 0;
    /// Answers the size of the connection table, free slots included.
    virtual std::size_t SendToAll(ByteView payload) = 0;
    /// The connections share one buffer.
    virtual void SendToList(std::span<const ObjNetId> connections, ByteView payload) = 0;
    /// The next pass removes the connection, with whatever it has not sent.
    virtual void Disconnect(ObjNetId connection) = 0;
    /// Ends this side of the stream behind what is queued. The connection goes when the peer closes its own.
    virtual void DisconnectAfterSend(ObjNetId connection) = 0;

    /// The connection's id until it is set.
    virtual std::intptr_t GetUserValue(ObjNetId connection) const = 0;
    virtual void SetUserValue(ObjNetId connection, std::intptr_t value) = 0;
    /// Counted when queued, as two bytes more than each payload.
    virtual std::uint64_t GetSentBytes() const = 0;
    virtual std::uint64_t GetReceivedBytes() const = 0;
    virtual bool IsConnection(ObjNetId connection) const = 0;
    virtual std::size_t GetConnectionCount() const = 0;
    /// Throws LSockException.
    virtual platform::SocketAddress GetPeerName(ObjNetId connection) const = 0;
    /// Answers the size of the connection table, free slots included.
    virtual std::size_t ForEachConnection(const std::function<void(ObjNetId)>& visit) = 0;
    /// Leaves out a connection whose peer is gone.
    virtual void ForEachPeer(const std::function<void(ObjNetId, platform::SocketAddress)>& visit) = 0;
    /// Not counting the message that is being written.
    virtual std::size_t GetSendQueueCount(ObjNetId connection) const = 0;
    virtual bool AreAllSendsDone() const = 0;
    virtual void SetReservedValue(std::uint32_t value) = 0;

    /// Later connections are scrambled with a key that the accepting side picks. Both sides must ask for it.
    virtual void EnableKey() = 0;
    /// Peers that are accepted from now on are told to ping, and are dropped when they fall a minute behind.
    virtual void EnableKeepAlive() = 0;
};

/// To be given to DestroyObjNet.
[[nodiscard]] IObjNet* CreateObjNet();
void DestroyObjNet(IObjNet* manager);
