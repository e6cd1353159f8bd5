#include "net/session/ServiceConnection.h"

#include <utility>

namespace {

/// The transport allows one unanswered request for each second of this, and sends one every ten seconds.
constexpr std::uint32_t kRespondLimitMs = 3000;

} // namespace

ServiceConnection::ServiceConnection() : m_bridge(NetBridge_Create())
{
    m_bridge->SetRespondLimit(true, kRespondLimitMs);
}

ServiceConnection::~ServiceConnection()
{
    // Dropped without a word: whatever the bridge still holds for this connection is never handed on.
    Abandon();
    m_bridge.reset();
}

void ServiceConnection::Connect(std::string_view host, int port)
{
    Abandon();
    SetCloseOnSilence(true);
    const bool started = std::in_range<std::uint16_t>(port) &&
                         m_bridge->Connect(NetBridge_ResolveHost(host), static_cast<std::uint16_t>(port), this,
                                           reinterpret_cast<void*>(m_attempt));
    if (!started)
        OnOpenFailed();
}

void ServiceConnection::Close()
{
    if (m_netId == kNoNetId)
        Abandon();
    else
        m_bridge->Close(m_netId);
}

void ServiceConnection::Abandon()
{
    ++m_attempt;
    m_bridge->Close(std::exchange(m_netId, kNoNetId));
}

void ServiceConnection::OnPacket(NetId id, ByteView data)
{
    if (id == m_netId)
        OnMessage(data);
}

void ServiceConnection::OnConnectFail(NetId id, int)
{
    if (IsCurrent(id))
        OnOpenFailed();
}

void ServiceConnection::OnConnect(NetId id)
{
    if (IsCurrent(id)) {
        m_netId = id;
        OnOpened();
    } else if (m_bridge) {
        m_bridge->Close(id);
    }
}

void ServiceConnection::OnDisconnected(NetId id)
{
    if (!IsCurrent(id))
        return;
    m_netId = kNoNetId;
    OnEnded();
}

bool ServiceConnection::IsCurrent(NetId id) const
{
    return m_bridge && reinterpret_cast<std::uintptr_t>(m_bridge->GetUserData(id)) == m_attempt;
}
