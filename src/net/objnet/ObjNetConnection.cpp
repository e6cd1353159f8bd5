#include "net/objnet/ObjNetConnection.h"

#include "platform/os/Clock.h"

#include <cstdlib>

namespace {

/// What one ping is worth. They are sent in pairs.
constexpr std::uint32_t kPingMs = 5000;
constexpr int kPingsAtOnce = 2;
/// How far a peer's pings may fall behind the clock, or run ahead of it.
constexpr std::int64_t kPingToleranceMs = 60000;

constexpr std::size_t kCountedOverhead = 2;

bool LastCallWouldBlock()
{
    return platform::LastSocketError() == platform::SocketError::WouldBlock;
}

} // namespace

ObjNetConnection::ObjNetConnection(platform::Socket socket, Side side, Traffic& traffic)
    : m_socket(std::move(socket)), m_side(side), m_traffic(traffic)
{
    m_socket.SetNonBlocking(true);
}

void ObjNetConnection::HandOutKey(std::uint16_t key)
{
    QueueControl(key);
    m_key = key;
}

void ObjNetConnection::DemandPings()
{
    m_keepAlive = true;
    m_pingDueMs = platform::TickMs() + kPingMs;
    QueueControl(objnet::kStartPinging);
}

void ObjNetConnection::Queue(const MessageBuffer& payload)
{
    const std::size_t size = payload.Bytes().size();
    if (!TakesSends() || size > IObjNet::kMaxPayload)
        return;
    m_sendQueue.push_back(payload);
    m_traffic.sentBytes += size + kCountedOverhead;
}

void ObjNetConnection::QueueEndOfStream()
{
    if (TakesSends())
        m_sendQueue.emplace_back();
}

void ObjNetConnection::QueueControl(std::uint16_t value)
{
    Queue(MessageBuffer(objnet::MakeControlPayload(value)));
}

bool ObjNetConnection::IsHeldBack() const
{
    return m_key == kKeyAwaited && !m_sendQueue.empty() && m_sendQueue.front();
}

bool ObjNetConnection::WantsToWrite() const
{
    return m_state == State::Open && HasUnsent() && !IsHeldBack();
}

bool ObjNetConnection::PrepareOutgoing()
{
    if (!m_sendQueue.front()) {
        m_socket.ShutDownSending();
        m_state = State::SendingEnded;
        m_sendQueue.clear();
        return false;
    }
    m_outgoing = objnet::EncodeMessage(m_sendQueue.front().Bytes(), m_key);
    m_written = 0;
    m_sendQueue.pop_front();
    return true;
}

void ObjNetConnection::Write()
{
    while (WantsToWrite() && (!m_outgoing.empty() || PrepareOutgoing())) {
        const std::optional<std::size_t> sent = m_socket.Send(ByteView(m_outgoing).subspan(m_written));
        if (!sent && !LastCallWouldBlock())
            MarkForRemoval();
        if (sent.value_or(0) == 0)
            return;
        m_written += *sent;
        if (m_written == m_outgoing.size())
            m_outgoing.clear();
    }
}

bool ObjNetConnection::Fill(std::span<std::uint8_t> target)
{
    while (m_arrived < target.size()) {
        const std::optional<std::size_t> count = m_socket.Receive(target.subspan(m_arrived));
        if (count.value_or(0) == 0) {
            if (count || !LastCallWouldBlock())
                MarkForRemoval();
            return false;
        }
        m_arrived += *count;
        m_traffic.receivedBytes += *count;
    }
    m_arrived = 0;
    return true;
}

void ObjNetConnection::Read()
{
    while (WantsToRead()) {
        if (m_body.empty()) {
            if (!Fill(m_length))
                return;
            m_body.resize(ByteReader(m_length).Read<std::uint16_t>());
            if (m_body.empty()) {
                m_state = State::Paused;
                return;
            }
        }
        if (!Fill(m_body))
            return;
        HandleBody(std::exchange(m_body, {}));
    }
}

void ObjNetConnection::HandleBody(ByteBuffer body)
{
    if (m_key == kKeyAwaited) {
        if (objnet::IsControl(body) && body.size() == objnet::kControlBodySize)
            m_key = *objnet::ControlValue(body);
        else
            MarkForRemoval();
    } else if (objnet::IsControl(body)) {
        if (const std::optional<std::uint16_t> value = objnet::ControlValue(body))
            HandleControl(*value);
    } else if (!objnet::DecodeBody(body, m_key)) {
        MarkForRemoval();
    } else if (listener && !body.empty()) {
        const MessageBuffer payload(std::move(body));
        listener->OnReceived(id, payload.Handle());
    }
}

void ObjNetConnection::HandleControl(std::uint16_t value)
{
    if (m_side == Side::Accepting) {
        if (value == objnet::kPing)
            m_pingDueMs += kPingMs;
        else if (value == objnet::kStartPinging)
            m_pingDueMs -= kPingMs;
    } else if (value == objnet::kStartPinging) {
        m_keepAlive = true;
        m_pingDueMs = platform::TickMs();
    }
}

void ObjNetConnection::KeepAlive(std::uint32_t nowMs)
{
    if (!m_keepAlive)
        return;
    const auto overdueMs = [&]() -> std::int64_t { return static_cast<std::int32_t>(nowMs - m_pingDueMs); };

    if (m_side == Side::Accepting) {
        if (std::abs(overdueMs()) > kPingToleranceMs)
            MarkForRemoval();
        return;
    }
    for (; overdueMs() > 0; m_pingDueMs += kPingsAtOnce * kPingMs) {
        for (int i = 0; i < kPingsAtOnce; ++i)
            QueueControl(objnet::kPing);
    }
}
