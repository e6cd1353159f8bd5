#pragma once

#include "net/objnet/HandleTable.h"
#include "net/objnet/ObjNetConnection.h"

/// The manager that CreateObjNet makes.
class cSockMan final : public IObjNet {
public:
    cSockMan();
    ~cSockMan() override;

    platform::SocketHandle Listen(platform::SocketAddress address, IObjNetAcceptListener* listener) override;
    std::size_t CloseListen(platform::SocketHandle socket) override;
    bool Connect(platform::SocketAddress address, IObjNetListener* listener) override;
    ObjNetId ConnectNonBlock(platform::SocketAddress address, IObjNetListener* listener) override;
    void CloseConnecting(ObjNetId pendingConnect) override { m_pending.Remove(pendingConnect); }
    void SetListener(ObjNetId connection, IObjNetListener* listener) override;

    void Process(std::uint32_t timeoutMs) override { RunPass({.receives = true, .sends = true}, timeoutMs); }
    void ProcessSends(std::uint32_t timeoutMs) override { RunPass({.sends = true}, timeoutMs); }
    void ProcessReceives(std::uint32_t timeoutMs) override { RunPass({.receives = true}, timeoutMs); }

    void Send(ObjNetId connection, ByteView payload) override { SendToList({&connection, 1}, payload); }
    std::size_t SendToAll(ByteView payload) override;
    void SendToList(std::span<const ObjNetId> connections, ByteView payload) override;
    void Disconnect(ObjNetId connection) override;
    void DisconnectAfterSend(ObjNetId connection) override;

    std::intptr_t GetUserValue(ObjNetId connection) const override;
    void SetUserValue(ObjNetId connection, std::intptr_t value) override;
    std::uint64_t GetSentBytes() const override { return m_traffic.sentBytes; }
    std::uint64_t GetReceivedBytes() const override { return m_traffic.receivedBytes; }
    bool IsConnection(ObjNetId connection) const override { return m_connections.Find(connection) != nullptr; }
    std::size_t GetConnectionCount() const override { return m_connections.Count(); }
    platform::SocketAddress GetPeerName(ObjNetId connection) const override;
    std::size_t ForEachConnection(const std::function<void(ObjNetId)>& visit) override;
    void ForEachPeer(const std::function<void(ObjNetId, platform::SocketAddress)>& visit) override;
    std::size_t GetSendQueueCount(ObjNetId connection) const override;
    bool AreAllSendsDone() const override;
    void SetReservedValue(std::uint32_t value) override { m_reservedValue = value; }

    void EnableKey() override { m_useKeys = true; }
    void EnableKeepAlive() override { m_demandPings = true; }

private:
    struct Listening {
        platform::Socket socket;
        IObjNetAcceptListener* listener;
    };

    struct PendingConnect {
        platform::Socket socket;
        IObjNetListener* listener;
    };

    struct Pass {
        /// Also housekeeping, accepts and pending connects.
        bool receives = false;
        bool sends = false;
    };

    /// The sockets that one pass waits for, and what to do with each afterwards.
    struct WaitList;

    void RunPass(Pass pass, std::uint32_t timeoutMs);
    void KeepHouse();
    void ServeConnection(ObjNetId id, ObjNetConnection& connection, const platform::SocketWait& wait);
    void ServePendingConnect(ObjNetId id, PendingConnect& pending, const platform::SocketWait& wait);
    void ServeListening(ObjNetId id, Listening& listening, const platform::SocketWait& wait);

    std::shared_ptr<ObjNetConnection> AddConnection(platform::Socket socket, ObjNetConnection::Side side);
    void AddConnected(platform::Socket socket, IObjNetListener* listener);
    void AddAccepted(platform::Socket socket, IObjNetAcceptListener& acceptListener);
    void RemoveConnection(ObjNetConnection& connection);

    ObjNetConnection::Traffic m_traffic;
    HandleTable<Listening> m_listening;
    HandleTable<PendingConnect> m_pending;
    HandleTable<ObjNetConnection> m_connections;

    bool m_useKeys = false;
    bool m_demandPings = false;
    bool m_keepHouseNow = false;
    std::uint32_t m_lastHousekeepingMs;
    std::uint32_t m_reservedValue = 0xFFFF;
};
