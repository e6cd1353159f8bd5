// Large scrambled packets over the loopback device, next to two bare sockets that move as many bytes.

#include "engine/core/ByteWriter.h"
#include "net/transport/NetBridge.h"
#include "net/transport/PacketFormat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using platform::kLoopbackAddress;
using platform::Socket;

constexpr std::size_t kBytesPerRound = 64 << 20;
constexpr std::uint32_t kPumpWaitMs = 10;
/// Every byte of the key is the same, so that one prepared packet can be written again and again.
constexpr std::uint8_t kKeyByte = 0x35;

ByteBuffer MakePacket(PacketType type, ByteView payload, std::uint8_t key)
{
    Struct_PacketHeader header{.type = type};
    header.Seal(key, payload);
    ByteBuffer packet = ByteWriter().Write(header).Bytes(payload).Take();
    Scramble(payload, key, packet.data() + kPacketHeaderSize);
    return packet;
}

/// The same packet, many times over.
struct Load {
    ByteBuffer payload;
    ByteBuffer packet = MakePacket(PacketType::ScrambledData, payload, kKeyByte);
    std::size_t count = kBytesPerRound / packet.size();

    void WriteTo(Socket& socket) const
    {
        for (std::size_t i = 0; i < count; ++i)
            socket.SendAll(packet);
    }

    /// Takes the bytes and looks at none of them.
    bool ReadFrom(Socket& socket) const
    {
        ByteBuffer buffer(packet.size());
        for (std::size_t left = packet.size() * count; left != 0;) {
            const std::size_t size = socket.Receive(std::span(buffer).first(std::min(left, buffer.size()))).value_or(0);
            if (size == 0)
                return false;
            left -= size;
        }
        return true;
    }
};

/// Accepts the connection that `connect` makes to the port that it is given.
Socket AcceptFrom(auto connect)
{
    Socket listening = Socket::OpenTcp();
    listening.Listen({kLoopbackAddress, 0}, 1);
    connect(listening.LocalAddress().value().port);
    Socket accepted = listening.Accept();
    accepted.SetNoDelay(true);
    return accepted;
}

class BareLink {
public:
    bool Move(const Load& load)
    {
        const std::jthread writer([&] { load.WriteTo(m_far); });
        return load.ReadFrom(m_near);
    }

private:
    Socket m_near = Socket::OpenTcp();
    Socket m_far = AcceptFrom([this](std::uint16_t port) { m_near.Connect({kLoopbackAddress, port}); });
};

/// A bridge under the calling thread's pump, connected to a bare socket.
class BridgeLink final : CEventObj {
public:
    BridgeLink()
    {
        m_far.SendAll(MakePacket(PacketType::Key, ByteBuffer(PacketKey().size(), kKeyByte), kKeyMaskTable[0]));
        while (m_intact && m_id == kNoNetId)
            NetBridge_Process(kPumpWaitMs);
    }

    bool Receive(const Load& load)
    {
        m_expectedSize = load.payload.size();
        m_received = 0;
        const std::jthread writer([&] { load.WriteTo(m_far); });
        while (m_intact && m_received < load.count)
            NetBridge_Process(kPumpWaitMs);
        return m_intact;
    }

    bool Send(const Load& load)
    {
        // About as far as the system lets a bare socket run ahead of its reader.
        constexpr std::size_t kWindowBytes = 4 << 20;
        bool arrived = false;
        std::thread reader([&] { arrived = load.ReadFrom(m_far); });
        for (std::size_t sent = 0; m_intact && sent < load.count; NetBridge_Process(0)) {
            if (m_bridge->GetSendQueueBytes(m_id) > kWindowBytes) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            } else {
                m_bridge->Send(m_id, load.payload);
                ++sent;
            }
        }
        reader.join();
        return arrived;
    }

private:
    void OnPacket(NetId, ByteView data) override
    {
        m_intact = m_intact && data.size() == m_expectedSize;
        ++m_received;
    }
    void OnConnectFail(NetId, int) override { m_intact = false; }
    void OnConnect(NetId id) override { m_id = id; }
    void OnDisconnected(NetId) override { m_intact = false; }

    bool m_intact = true;
    NetId m_id = kNoNetId;
    std::size_t m_expectedSize = 0;
    std::size_t m_received = 0;
    NetBridgePtr m_bridge = NetBridge_Create();
    Socket m_far = AcceptFrom([this](std::uint16_t port) { m_bridge->Connect(kLoopbackAddress, port, this); });
};

/// The two links take turns, so that a change in the machine's load meets both.
void LargePackets(benchmark::State& state, bool (BridgeLink::*move)(const Load&))
{
    const auto secondsFor = [&](auto round) {
        const auto start = std::chrono::steady_clock::now();
        if (!round())
            state.SkipWithError("packets were lost or damaged");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    const Load load{ByteBuffer(state.range(0), 0x5C)};
    BareLink bare;
    BridgeLink bridge;
    double bareSeconds = 0;
    double bridgeSeconds = 0;
    while (state.KeepRunning()) {
        bareSeconds += secondsFor([&] { return bare.Move(load); });
        bridgeSeconds += secondsFor([&] { return (bridge.*move)(load); });
    }

    const double megabytes = static_cast<double>(state.iterations() * load.count * load.packet.size()) / 1e6;
    state.counters["bare_MB/s"] = megabytes / bareSeconds;
    state.counters["bridge_MB/s"] = megabytes / bridgeSeconds;
    state.counters["ratio"] = bareSeconds / bridgeSeconds;
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(16 << 10)->Arg(128 << 10)->Arg(640 << 10)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(LargePackets, Receive, &BridgeLink::Receive)->Apply(Sizes);
BENCHMARK_CAPTURE(LargePackets, Send, &BridgeLink::Send)->Apply(Sizes);

} // namespace
