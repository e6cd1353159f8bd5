#include "BridgeFixture.h"

void Recorder::OnPacket(NetId id, ByteView data)
{
    Note(id, std::string(AsText(data)));
}

void Recorder::OnConnectFail(NetId id, int reason)
{
    Note(id, "fail " + std::to_string(reason));
}

void Recorder::OnConnect(NetId id)
{
    Note(id, "connect");
}

void Recorder::OnDisconnected(NetId id)
{
    Note(id, "disconnect");
}

CEventObj* Recorder::OnAccept(NetId id)
{
    Note(id, "accept");
    return acceptAnswer;
}

void Recorder::Note(NetId id, std::string event)
{
    lastId = id;
    events.push_back(std::move(event));
    if (then)
        then();
}

BridgeTest::BridgeTest()
{
    m_bridge->SetLogCallback([this](NetLogLevel level, std::string_view text) {
        const std::scoped_lock lock(m_logLock);
        m_log.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(text));
    });
}

void BridgeTest::AwaitEvents(const Recorder& recorder, std::size_t count)
{
    TakeTurnsUntil(Pump, [&] { return recorder.events.size() >= count; });
}

void BridgeTest::PassTime(std::uint32_t milliseconds)
{
    m_clock.AdvanceMs(milliseconds);
    m_bridge->Flush();
}

void BridgeTest::AwaitRemoval(NetId id)
{
    TakeTurnsUntil(Pump, [&] { return !m_bridge->CheckNetID(id); });
    for (int step = 0; step < 4; ++step)
        PassTime(1001);
    TakeTurnsUntil(Pump, [&] {
        m_bridge->Flush();
        return !Iocp().GetSocket(id);
    });
}

PlainPeer BridgeTest::Dial()
{
    EXPECT_TRUE(m_bridge->Connect(platform::kLoopbackAddress, m_server.Address().port, &m_heard));
    return m_server.Accept(Pump);
}

PlainPeer BridgeTest::Open(const char* keyPacket)
{
    m_heard.events.clear();
    PlainPeer peer = Dial();
    peer.Write(Hex(keyPacket));
    AwaitEvents(m_heard, 1);
    EXPECT_THAT(std::exchange(m_heard.events, {}), testing::ElementsAre("connect"));
    m_id = m_heard.lastId;
    return peer;
}

std::uint16_t BridgeTest::Listen(const ListenOptions& options)
{
    m_id = m_bridge->Listen(platform::kLoopbackAddress, 0, &m_heard, options);
    return m_bridge->GetLocalPort(m_id);
}

std::vector<std::string> BridgeTest::TakeLog()
{
    const std::scoped_lock lock(m_logLock);
    return std::exchange(m_log, {});
}
