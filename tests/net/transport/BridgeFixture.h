#pragma once

#include "net/transport/NetBridgeIocp.h"
#include "platform/os/Clock.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/sockets/PlainPeer.h"

#include <gmock/gmock.h>

/// Writes down what a bridge tells it.
struct Recorder : CEventObj {
    void OnPacket(NetId id, ByteView data) override;
    void OnConnectFail(NetId id, int reason) override;
    void OnConnect(NetId id) override;
    void OnDisconnected(NetId id) override;
    CEventObj* OnAccept(NetId id) override;

    /// "connect", "fail -1", "accept", "disconnect", or a packet's own bytes.
    std::vector<std::string> events;
    NetId lastId = kNoNetId;
    CEventObj* acceptAnswer = this;
    /// Runs after each event.
    std::function<void()> then;

private:
    void Note(NetId id, std::string event);
};

/// A bridge under a clock that stands still, a few seconds before the tick count wraps.
class BridgeTest : public testing::Test {
protected:
    /// The key packet of a connection that is not scrambled.
    static constexpr const char* kNoKeyPacket = "16000000 01 16 2C FF 0000 0000  00000000 00000000 0000";

    BridgeTest();

    static void Pump() { NetBridge_Process(1); }
    static void AwaitEvents(const Recorder& recorder, std::size_t count);
    void PassTime(std::uint32_t milliseconds);
    /// Waits until the bridge starts to close the connection, then lets time pass until it is gone.
    void AwaitRemoval(NetId id);

    /// Connects the bridge to a bare socket, which has said nothing yet.
    PlainPeer Dial();
    /// Dial and a key packet. The events are cleared, and `m_id` names the connection.
    PlainPeer Open(const char* keyPacket = kNoKeyPacket);
    std::uint16_t Listen(const ListenOptions& options);

    CNetBridge_IOCP& Iocp() { return static_cast<CNetBridge_IOCP&>(*m_bridge); }
    std::vector<std::string> TakeLog();

    LogCapture m_quiet;
    platform::ManualClock m_clock{UINT32_MAX - 2500};
    Recorder m_heard;
    Recorder m_otherHeard;
    PlainListener m_server;
    NetId m_id = kNoNetId;

    std::mutex m_logLock;
    std::vector<std::string> m_log;
    NetBridgePtr m_bridge = NetBridge_Create();
};
