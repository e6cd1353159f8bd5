// The transport's framing as a client meets it: the bridge dials a bare socket, which sends the input and ends the
// connection. Key packets, scrambled and plain data, alive requests, bundles and damaged headers all go through the
// bridge's receiving path, under a clock that only the fuzzer moves.

#include "Fuzzer.h"

#include "engine/core/ByteWriter.h"
#include "net/transport/NetBridge.h"
#include "net/transport/PacketFormat.h"
#include "platform/os/Clock.h"
#include "platform/sockets/Socket.h"
#include "sample/server/FramedPeer.h"

#include <chrono>
#include <memory>

namespace {

/// How long the bridge has for each step in real time before it counts as hung, however busy the machine is. It is
/// below the time that scripts/fuzz gives one input.
constexpr auto kPatience = std::chrono::seconds(20);

/// Stands in for the codec of bundles: the compressed bytes are the bytes themselves.
bool CopyCodec(ByteView source, std::span<std::uint8_t> destination)
{
    if (source.size() != destination.size())
        return false;
    std::copy(source.begin(), source.end(), destination.begin());
    return true;
}

struct Listener : CEventObj {
    void OnPacket(NetId, ByteView data) override
    {
        FuzzCheck(data.size() < DF_NB_MAXPACKETSIZE, "a packet is no longer than the longest");
    }
    void OnConnectFail(NetId, int) override { ended = true; }
    void OnConnect(NetId) override {}
    void OnDisconnected(NetId) override { ended = true; }

    bool ended = false;
};

struct Transport {
    Transport()
    {
        listening = platform::Socket::OpenTcp();
        FuzzCheck(listening.Listen({platform::kLoopbackAddress, 0}, 16) && listening.SetNonBlocking(true),
                  "a loopback port can be had");
        port = listening.LocalAddress()->port;
        bridge->SetDecompressFunc(CopyCodec);
        bridge->SetLogCallback([](NetLogLevel, std::string_view) {});
    }

    void Turn()
    {
        NetBridge_Process(0);
        clock.AdvanceMs(500);
        bridge->Flush();
    }

    platform::ManualClock clock;
    NetBridgePtr bridge = NetBridge_Create();
    platform::Socket listening;
    std::uint16_t port = 0;
};

Transport& TheTransport()
{
    static Transport transport;
    return transport;
}

bool WouldBlock()
{
    return platform::LastSocketError() == platform::SocketError::WouldBlock;
}

/// Whatever the bridge sends back, which nobody reads.
void Drain(platform::Socket& socket)
{
    std::uint8_t buffer[4096];
    while (socket.Receive(buffer).value_or(0) > 0) {
    }
}

/// The bytes that the sample server's framing puts on the wire for its messages.
ByteBuffer Framed(bool keyed, std::initializer_list<std::string_view> messages)
{
    platform::Socket listening = platform::Socket::OpenTcp();
    FuzzCheck(listening.Listen({platform::kLoopbackAddress, 0}, 1), "a loopback port can be had");
    platform::Socket client = platform::Socket::OpenTcp();
    FuzzCheck(client.Connect({platform::kLoopbackAddress, listening.LocalAddress()->port}), "the seed's peer connects");
    sample::FramedPeer server(listening.Accept(), keyed);
    server.SendKey();
    for (const std::string_view message : messages)
        server.Send(FuzzBytes(message));
    ByteBuffer stream(server.QueuedBytes());
    while (server.QueuedBytes() > 0)
        server.Write(stream.size());
    std::size_t received = 0;
    while (received < stream.size())
        received += client.Receive(std::span(stream).subspan(received)).value_or(0);
    return stream;
}

ByteBuffer Packet(PacketType type, ByteView payload)
{
    Struct_PacketHeader header{.type = type};
    header.Seal(0, payload);
    return ByteWriter().Write(header).Bytes(payload).Take();
}

ByteBuffer Joined(std::initializer_list<ByteBuffer> pieces)
{
    ByteWriter all;
    for (const ByteBuffer& piece : pieces)
        all.Bytes(piece);
    return all.Take();
}

} // namespace

void FuzzSetUp()
{
    TheTransport();
}

std::vector<FuzzSeed> FuzzSeeds()
{
    const ByteBuffer plain = Framed(false, {"hi!", "abc", std::string(300, 'x')});
    const ByteBuffer noKey(plain.begin(), plain.begin() + 22);
    const ByteBuffer inner = Joined({Packet(PacketType::PlainData, FuzzBytes("in a bundle")),
                                     Packet(PacketType::AliveRequest, ByteWriter().Write(250u).View())});
    const ByteBuffer bundle =
        Packet(PacketType::Bundle, ByteWriter().Write<std::uint32_t>(inner.size()).Bytes(inner).View());
    return {
        {"plain", plain},
        {"keyed", Framed(true, {"hi!", "abc", "", std::string(40, 'y')})},
        {"bundle",
         Joined({noKey, bundle,
                 Packet(PacketType::Bundle, ByteWriter().Write<std::uint32_t>(bundle.size()).Bytes(bundle).View())})},
        {"alive", Joined({noKey, Packet(PacketType::AliveRequest, ByteWriter().Write(100u).View()),
                          Packet(PacketType::AliveAnswer, ByteWriter().Write(100u).View()),
                          Packet(PacketType::ChecksumError, FuzzBytes("12345678"))})},
    };
}

void FuzzInput(ByteView input)
{
    Transport& transport = TheTransport();
    Listener listener;
    FuzzCheck(transport.bridge->Connect(platform::kLoopbackAddress, transport.port, &listener), "the bridge dials");
    const auto inTime = [deadline = std::chrono::steady_clock::now() + kPatience] {
        return std::chrono::steady_clock::now() < deadline;
    };
    platform::Socket peer;
    while (!peer.IsOpen() && inTime()) {
        NetBridge_Process(1);
        peer = transport.listening.Accept();
    }
    FuzzCheck(peer.IsOpen() && peer.SetNonBlocking(true), "the bridge's connection arrives");

    while (!input.empty() && !listener.ended && inTime()) {
        const std::optional<std::size_t> sent = peer.Send(input);
        if (!sent && !WouldBlock())
            break;
        input = input.subspan(sent.value_or(0));
        Drain(peer);
        NetBridge_Process(sent ? 0 : 1);
    }
    peer.ShutDownSending();
    while (!listener.ended && inTime()) {
        Drain(peer);
        NetBridge_Process(1);
        transport.Turn();
    }
    FuzzCheck(listener.ended, "the bridge lets go of a connection whose peer has ended it");
}
