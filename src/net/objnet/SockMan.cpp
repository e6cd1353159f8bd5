#include "net/objnet/SockMan.h"

#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Entropy.h"

#include <cstdio>

using platform::SocketWait;

namespace {

constexpr std::uint32_t kHousekeepingIntervalMs = 2000;
/// With one bit clear, a key is never the value that stands for "not known yet".
constexpr std::uint16_t kKeyBits = 0xEFFF;

MessageBuffer CopyOf(ByteView payload)
{
    return MessageBuffer(ByteBuffer(payload.begin(), payload.end()));
}

} // namespace

struct cSockMan::WaitList {
    /// `serve` is called unless a listener has removed the entry in the meantime.
    template <class Entry>
    void Add(const SocketWait& wait, const HandleTable<Entry>& table, ObjNetId id,
             void (cSockMan::*serve)(ObjNetId, Entry&, const SocketWait&))
    {
        waits.push_back(wait);
        actions.push_back([&table, id, serve, entry = table.Find(id)](cSockMan& manager, const SocketWait& result) {
            if (table.Find(id) == entry)
                (manager.*serve)(id, *entry, result);
        });
    }

    std::vector<SocketWait> waits;
    std::vector<std::function<void(cSockMan&, const SocketWait&)>> actions;
};

IObjNet* CreateObjNet()
{
    InitSock();
    return new cSockMan;
}

void DestroyObjNet(IObjNet* manager)
{
    delete manager;
    UninitSock();
}

cSockMan::cSockMan() : m_lastHousekeepingMs(platform::TickMs()) {}

cSockMan::~cSockMan()
{
    m_listening = {};
    m_connections.ForEach([this](ObjNetId, ObjNetConnection& connection) { RemoveConnection(connection); });
}

platform::SocketHandle cSockMan::Listen(platform::SocketAddress address, IObjNetAcceptListener* listener)
{
    platform::Socket socket = CreateServerSocket(address);
    if (!listener || !socket.IsOpen() || !SetSocketNonBlock(socket, true))
        return platform::kInvalidSocket;
    const platform::SocketHandle handle = socket.Handle();
    m_listening.Add(std::make_shared<Listening>(std::move(socket), listener));
    return handle;
}

std::size_t cSockMan::CloseListen(platform::SocketHandle socket)
{
    m_listening.ForEach([&](ObjNetId id, const Listening& listening) {
        if (listening.socket.Handle() == socket)
            m_listening.Remove(id);
    });
    return m_listening.Size();
}

bool cSockMan::Connect(platform::SocketAddress address, IObjNetListener* listener)
{
    platform::Socket socket;
    try {
        socket = TCPConnect(address);
    } catch (const LSockException&) {
        return false;
    }
    AddConnected(std::move(socket), listener);
    return true;
}

ObjNetId cSockMan::ConnectNonBlock(platform::SocketAddress address, IObjNetListener* listener)
{
    try {
        return m_pending.Add(std::make_shared<PendingConnect>(NonBlock_TCPConnect(address), listener));
    } catch (const LSockException&) {
        return kObjNetNone;
    }
}

std::shared_ptr<ObjNetConnection> cSockMan::AddConnection(platform::Socket socket, ObjNetConnection::Side side)
{
    const auto connection = std::make_shared<ObjNetConnection>(std::move(socket), side, m_traffic);
    connection->id = m_connections.Add(connection);
    connection->userValue = connection->id;
    return connection;
}

void cSockMan::AddConnected(platform::Socket socket, IObjNetListener* listener)
{
    const auto connection = AddConnection(std::move(socket), ObjNetConnection::Side::Connecting);
    if (m_useKeys)
        connection->AwaitKey();
    connection->listener = listener;
    if (listener)
        listener->OnConnected(connection->id);
}

void cSockMan::AddAccepted(platform::Socket socket, IObjNetAcceptListener& acceptListener)
{
    const auto connection = AddConnection(std::move(socket), ObjNetConnection::Side::Accepting);
    if (m_useKeys)
        connection->HandOutKey(static_cast<std::uint16_t>(platform::RandomSeed() & kKeyBits));
    if (m_demandPings)
        connection->DemandPings();

    connection->listener = acceptListener.OnAccepted(connection->id);
    if (connection->listener)
        connection->listener->OnConnected(connection->id);
    else
        RemoveConnection(*connection);
}

void cSockMan::RemoveConnection(ObjNetConnection& connection)
{
    connection.MarkForRemoval();
    if (IObjNetListener* listener = std::exchange(connection.listener, nullptr))
        listener->OnDisconnected(connection.id);
    // A listener that runs a pass of its own has removed it already, and the id may be another's.
    if (m_connections.Find(connection.id).get() == &connection)
        m_connections.Remove(connection.id);
}

void cSockMan::RunPass(Pass pass, std::uint32_t timeoutMs)
{
    if (pass.receives)
        KeepHouse();

    WaitList list;
    m_connections.ForEach([&](ObjNetId id, ObjNetConnection& connection) {
        const bool reads = pass.receives && connection.WantsToRead();
        const bool writes = pass.sends && connection.WantsToWrite();
        if (connection.IsToBeRemoved())
            RemoveConnection(connection);
        else if (reads || writes)
            list.Add({connection.Socket().Handle(), reads, writes}, m_connections, id, &cSockMan::ServeConnection);
    });
    if (pass.receives) {
        m_pending.ForEach([&](ObjNetId id, const PendingConnect& pending) {
            list.Add({.socket = pending.socket.Handle(), .wantWrite = true}, m_pending, id,
                     &cSockMan::ServePendingConnect);
        });
        m_listening.ForEach([&](ObjNetId id, const Listening& listening) {
            list.Add({.socket = listening.socket.Handle(), .wantRead = true}, m_listening, id,
                     &cSockMan::ServeListening);
        });
    }
    if (list.waits.empty())
        return;

    if (!platform::WaitForSockets(list.waits, timeoutMs)) {
        platform::DebugOutput("\nSelect Error");
        return;
    }
    for (std::size_t i = 0; i < list.waits.size(); ++i)
        std::exchange(list.actions[i], {})(*this, list.waits[i]);
}

void cSockMan::KeepHouse()
{
    const std::uint32_t nowMs = platform::TickMs();
    if (!std::exchange(m_keepHouseNow, false) && nowMs - m_lastHousekeepingMs <= kHousekeepingIntervalMs)
        return;
    m_lastHousekeepingMs = nowMs;
    m_connections.ForEach([nowMs](ObjNetId, ObjNetConnection& connection) { connection.KeepAlive(nowMs); });
}

void cSockMan::ServeConnection(ObjNetId, ObjNetConnection& connection, const SocketWait& wait)
{
    if (wait.readable)
        connection.Read();
    if (wait.writable)
        connection.Write();
    if (connection.IsToBeRemoved())
        RemoveConnection(connection);
    else if (wait.hasUrgentData)
        std::printf("Exc connection %d\n", wait.socket);
}

void cSockMan::ServePendingConnect(ObjNetId id, PendingConnect& pending, const SocketWait& wait)
{
    if (!wait.writable)
        return;
    m_pending.Remove(id);
    if (pending.socket.TakePendingError() == platform::SocketError::None) {
        AddConnected(std::move(pending.socket), pending.listener);
        return;
    }
    pending.socket.Close();
    if (pending.listener)
        pending.listener->OnConnectFailed(id);
}

void cSockMan::ServeListening(ObjNetId id, Listening& listening, const SocketWait& wait)
{
    while (wait.readable && m_listening.Find(id).get() == &listening) {
        platform::Socket socket = GetNewSocket(listening.socket, nullptr);
        if (!socket.IsOpen())
            return;
        AddAccepted(std::move(socket), *listening.listener);
    }
}

std::size_t cSockMan::SendToAll(ByteView payload)
{
    const MessageBuffer buffer = CopyOf(payload);
    m_connections.ForEach([&](ObjNetId, ObjNetConnection& connection) { connection.Queue(buffer); });
    return m_connections.Size();
}

void cSockMan::SendToList(std::span<const ObjNetId> connections, ByteView payload)
{
    const MessageBuffer buffer = CopyOf(payload);
    for (const ObjNetId id : connections) {
        if (const auto connection = m_connections.Find(id))
            connection->Queue(buffer);
    }
}

void cSockMan::Disconnect(ObjNetId id)
{
    if (const auto connection = m_connections.Find(id)) {
        connection->MarkForRemoval();
        m_keepHouseNow = true;
    }
}

void cSockMan::DisconnectAfterSend(ObjNetId id)
{
    if (const auto connection = m_connections.Find(id))
        connection->QueueEndOfStream();
}

void cSockMan::SetListener(ObjNetId id, IObjNetListener* listener)
{
    if (const auto connection = m_connections.Find(id))
        connection->listener = listener;
}

std::intptr_t cSockMan::GetUserValue(ObjNetId id) const
{
    const auto connection = m_connections.Find(id);
    return connection ? connection->userValue : 0;
}

void cSockMan::SetUserValue(ObjNetId id, std::intptr_t value)
{
    if (const auto connection = m_connections.Find(id))
        connection->userValue = value;
}

platform::SocketAddress cSockMan::GetPeerName(ObjNetId id) const
{
    const auto connection = m_connections.Find(id);
    if (!connection)
        throw LSockException(platform::SocketError::NotASocket);
    const std::optional<platform::SocketAddress> peer = connection->Socket().PeerAddress();
    if (!peer)
        throw LSockException(platform::LastSocketError());
    return *peer;
}

std::size_t cSockMan::ForEachConnection(const std::function<void(ObjNetId)>& visit)
{
    m_connections.ForEach([&](ObjNetId id, const ObjNetConnection&) { visit(id); });
    return m_connections.Size();
}

void cSockMan::ForEachPeer(const std::function<void(ObjNetId, platform::SocketAddress)>& visit)
{
    m_connections.ForEach([&](ObjNetId id, const ObjNetConnection& connection) {
        if (const std::optional<platform::SocketAddress> peer = connection.Socket().PeerAddress())
            visit(id, *peer);
    });
}

std::size_t cSockMan::GetSendQueueCount(ObjNetId id) const
{
    const auto connection = m_connections.Find(id);
    return connection ? connection->QueuedCount() : 0;
}

bool cSockMan::AreAllSendsDone() const
{
    bool done = true;
    m_connections.ForEach(
        [&](ObjNetId, const ObjNetConnection& connection) { done = done && !connection.HasUnsent(); });
    return done;
}
