// Large packets from one bridge to another over the loopback device, next to a bare socket that moves the same bytes.

#include "net/transport/NetBridge.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using platform::kLoopbackAddress;

constexpr std::size_t kBytesPerRound = 64 << 20;
/// How far the sender runs ahead of the receiver, about as far as the system lets a bare socket.
constexpr std::size_t kWindowBytes = 4 << 20;

/// A thread that writes whole packets to a blocking socket, and a reader that throws them away.
class BareLink {
public:
    BareLink()
    {
        platform::Socket listening = platform::Socket::OpenTcp();
        listening.Listen({kLoopbackAddress, 0}, 1);
        m_sender.Connect(listening.LocalAddress().value());
        m_sender.SetNoDelay(true);
        m_receiver = listening.Accept();
    }

    bool Move(ByteView packet, std::size_t count)
    {
        const std::jthread writer([&] {
            for (std::size_t i = 0; i < count; ++i)
                m_sender.SendAll(packet);
        });
        m_buffer.resize(packet.size());
        for (std::size_t left = packet.size() * count; left != 0;) {
            const std::size_t size = m_receiver.Receive(m_buffer).value_or(0);
            if (size == 0)
                return false;
            left -= size;
        }
        return true;
    }

private:
    platform::Socket m_sender = platform::Socket::OpenTcp();
    platform::Socket m_receiver;
    ByteBuffer m_buffer;
};

/// Two bridges with a scrambled connection, both under the pump of the calling thread.
class BridgeLink final : CEventObj {
public:
    BridgeLink()
    {
        const NetId listening = m_server->Listen(kLoopbackAddress, 0, this, {.keyed = true});
        m_intact = m_client->Connect(kLoopbackAddress, m_server->GetLocalPort(listening), this);
        while (m_intact && m_connectedEnds < 2)
            NetBridge_Process(kPumpWaitMs);
    }

    bool Move(ByteView packet, std::size_t count)
    {
        m_expected = packet;
        m_received = 0;
        for (std::size_t sent = 0; m_intact && m_received < count;) {
            for (; sent < count && (sent - m_received) * packet.size() < kWindowBytes; ++sent)
                m_server->SendToAll(packet);
            NetBridge_Process(kPumpWaitMs);
        }
        return m_intact;
    }

private:
    static constexpr std::uint32_t kPumpWaitMs = 10;

    void OnPacket(NetId, ByteView data) override
    {
        m_intact = m_intact && data.size() == m_expected.size() && data.back() == m_expected.back();
        ++m_received;
    }
    void OnConnectFail(NetId, int) override { m_intact = false; }
    void OnConnect(NetId) override { ++m_connectedEnds; }
    void OnDisconnected(NetId) override { m_intact = false; }
    CEventObj* OnAccept(NetId) override { return this; }

    bool m_intact = false;
    int m_connectedEnds = 0;
    ByteView m_expected;
    std::size_t m_received = 0;
    NetBridgePtr m_server = NetBridge_Create();
    NetBridgePtr m_client = NetBridge_Create();
};

/// The two links take turns, so that a change in the machine's load meets both.
void LargePackets(benchmark::State& state)
{
    const ByteBuffer packet(state.range(0), 0x5C);
    const std::size_t count = kBytesPerRound / packet.size();
    const auto secondsFor = [&](auto& link) {
        const auto start = std::chrono::steady_clock::now();
        if (!link.Move(packet, count))
            state.SkipWithError("packets were lost or damaged");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    BareLink bare;
    BridgeLink bridges;
    double bareSeconds = 0;
    double bridgeSeconds = 0;
    while (state.KeepRunning()) {
        bareSeconds += secondsFor(bare);
        bridgeSeconds += secondsFor(bridges);
    }

    const double megabytes = static_cast<double>(state.iterations() * count * packet.size()) / 1e6;
    state.counters["bare_MB/s"] = megabytes / bareSeconds;
    state.counters["bridge_MB/s"] = megabytes / bridgeSeconds;
    state.counters["ratio"] = bareSeconds / bridgeSeconds;
}
BENCHMARK(LargePackets)
    ->Arg(16 << 10)
    ->Arg(128 << 10)
    ->Arg(640 << 10)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
