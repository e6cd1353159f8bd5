#pragma once

#include "net/transport/NetBridge.h"

/// One connection at a time to a service, on a bridge of its own. Main thread only.
///
/// The transport reports on a connection for seconds after it was closed or replaced. A derived class hears only of
/// the connection that was asked for last.
class ServiceConnection : private CEventObj {
public:
    ServiceConnection();
    ~ServiceConnection() override;

    /// Abandons the present connection and starts another. OnOpened, OnOpenFailed or OnEnded follows.
    void Connect(std::string_view host, int port);

    /// OnEnded follows for a connection that is open. One that is still being made is abandoned.
    void Close();
    /// Closes the connection, and nothing more is heard of it.
    void Abandon();

    void Send(ByteView message) { m_bridge->Send(m_netId, message); }

    /// Whether the connection is closed when the peer leaves the alive requests of 40 seconds unanswered. It is from
    /// each Connect on.
    void SetCloseOnSilence(bool close) { m_bridge->SetCloseOnRespondLimit(close); }

    CNetBridge& GetBridge() const { return *m_bridge; }
    /// kNoNetId before OnOpened and from OnEnded on.
    NetId GetNetId() const { return m_netId; }

protected:
    virtual void OnOpened() = 0;
    virtual void OnOpenFailed() = 0;
    virtual void OnMessage(ByteView message) = 0;
    /// Comes without an OnOpened when the peer took the connection but never sent its key.
    virtual void OnEnded() = 0;

private:
    void OnPacket(NetId id, ByteView data) override;
    void OnConnectFail(NetId id, int reason) override;
    void OnConnect(NetId id) override;
    void OnDisconnected(NetId id) override;

    bool IsCurrent(NetId id) const;

    NetId m_netId = kNoNetId;
    /// Counts the connects, and travels as each one's user data: a connect that is under way has no net id yet.
    std::uintptr_t m_attempt = 0;
    NetBridgePtr m_bridge;
};
