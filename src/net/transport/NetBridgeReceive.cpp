#include "net/transport/NetBridgeIocp.h"

#include "platform/os/Clock.h"

using platform::SocketError;

namespace {

constexpr std::size_t kReceiveSize = 8192;
/// A bundle may hold bundles, but one that expands to itself must end somewhere.
constexpr int kDeepestBundle = 4;

/// The numbers in front of the log texts.
constexpr int kScramblingFault = 1;
constexpr int kFormatFault = -1;

/// The ways in which a connection usually ends, which are not worth a log line.
bool IsOrdinaryEnd(SocketError error)
{
    return error == SocketError::None || error == SocketError::Cancelled || error == SocketError::ConnectionReset ||
           error == SocketError::NotASocket;
}

/// The rest of a long packet is received in place, which takes fewer system calls and no copy.
std::span<std::uint8_t> ReceiveTarget(const NetConnection& connection)
{
    const std::span<std::uint8_t> gap = connection.assembler.Gap();
    return gap.size() > kReceiveSize ? gap : connection.receiveBuffer.Bytes();
}

Struct_PacketHeader HeaderOf(ByteView packet)
{
    return ByteReader(packet).Read<Struct_PacketHeader>();
}

} // namespace

void CNetBridge_IOCP::Post_Recv(NetConnection& connection)
{
    if (!connection.io) {
        Handle_Disconnect(connection);
        return;
    }
    if (!connection.receiveBuffer)
        connection.receiveBuffer = m_pool.Apply(kReceiveSize);
    connection.io->Receive(ReceiveTarget(connection));
}

void CNetBridge_IOCP::Handle_Disconnect(NetConnection& connection)
{
    connection.receiveBuffer = {};
    BeginClose(connection);
}

void CNetBridge_IOCP::Handle_Recv(NetConnection& connection, SocketError error, std::size_t size)
{
    if (error != SocketError::None || size == 0) {
        if (!IsOrdinaryEnd(error))
            MsgOutPut(NetLogLevel::IoError, "Handle_Recv() WSARecv ErrID = %d", error);
        Handle_Disconnect(connection);
        return;
    }

    m_statistics.CountReceive(size);
    const ByteView input = ReceiveTarget(connection).first(size);
    if (connection.options.raw) {
        if (!AdmitReceived(connection, input.size())) {
            Handle_Disconnect(connection);
            return;
        }
        PoolBuffer copy = CopyToPool(input);
        const ByteView data = copy.Bytes();
        PostMsg(MessageKind::Data, connection, std::move(copy), data);
    } else if (!ReadStream(connection, input)) {
        Handle_Disconnect(connection);
        return;
    }
    Post_Recv(connection);
}

bool CNetBridge_IOCP::ReadStream(NetConnection& connection, ByteView input)
{
    using enum PacketAssembler::Result;
    PacketAssembler& assembler = connection.assembler;

    while (!input.empty() && !connection.rejected) {
        switch (assembler.Feed(input)) {
        case NeedsMore: break;
        case PacketReady:
            // The stream itself is in order, so the connection closes gently and what is queued still goes out.
            connection.rejected = !ProcessBuffer(connection, assembler.TakePacket());
            if (connection.rejected)
                BeginClose(connection);
            break;
        case BadHeaderChecksum:
            MsgOutPut(NetLogLevel::Protocol, "[NetBridge] Packet header checksum mismatch");
            return false;
        case TooLong:
            MsgOutPut(NetLogLevel::Protocol, "[NetBridge] Packet size bigger than DF_NB_MAXPACKETSIZE [ %d ]/[ %d ]",
                      assembler.Header().totalLength, DF_NB_MAXPACKETSIZE);
            return false;
        case TooShort:
            MsgOutPut(NetLogLevel::Protocol, "[NetBridge] Packet size smaller than its header [ %d ]",
                      assembler.Header().totalLength);
            return false;
        case Stalled:
            MsgOutPut(NetLogLevel::Protocol,
                      "[NetBridge] pSocket->m_dwSizeRecvIncomplete > sizeof( Struct_PacketHeader )");
            return false;
        }
    }
    return true;
}

bool CNetBridge_IOCP::ProcessBuffer(NetConnection& connection, PoolBuffer packet)
{
    if (connection.keys.keyed && HeaderOf(packet.Bytes()).type == PacketType::PlainData) {
        LogBadPacket(kScramblingFault, "RECV A NON-ENCRYPTION PACKET - ProcessBuffer()");
        return false;
    }
    return HandlePacket(connection, std::move(packet), 0);
}

bool CNetBridge_IOCP::HandlePacket(NetConnection& connection, PoolBuffer packet, int bundleDepth)
{
    const Struct_PacketHeader header = HeaderOf(packet.Bytes());
    const std::span<std::uint8_t> payload = packet.Bytes().subspan(kPacketHeaderSize);

    switch (Classify(header.type)) {
    case PacketType::ScrambledData: {
        const std::uint8_t key = connection.keys.key[KeyState::Advance(connection.keys.receiveIndex)];
        Unscramble(payload, key);
        if (!header.PassesPayloadTest(key, payload))
            return false;
        [[fallthrough]];
    }
    case PacketType::PlainData:
        if (!AdmitReceived(connection, payload.size()))
            return false;
        PostMsg(MessageKind::Data, connection, std::move(packet), payload);
        return true;
    case PacketType::NoKey: PostMsg(MessageKind::Connected, connection); return true;
    case PacketType::Key:
        if (HandleKey(connection, header, payload))
            return true;
        LogBadPacket(kScramblingFault, "WRONG_ENCRYPTION SystemPacket()");
        return false;
    case PacketType::AliveRequest: return HandleAliveRequest(connection, payload);
    case PacketType::AliveAnswer:
        if (payload.size() == sizeof(std::uint32_t))
            connection.alive.NoteAnswer(platform::TickMs());
        return true;
    case PacketType::Bundle: return HandleBundle(connection, payload, bundleDepth + 1);
    default: LogBadPacket(kFormatFault, "UNIDENTIFY PACKET - SystemPacket()"); return true;
    }
}

bool CNetBridge_IOCP::HandleKey(NetConnection& connection, const Struct_PacketHeader& header,
                                std::span<std::uint8_t> payload)
{
    KeyState& keys = connection.keys;
    if (payload.size() != keys.key.size())
        return false;

    keys.keyed = true;
    const std::uint8_t mask = kKeyMaskTable[keys.receiveIndex];
    Unscramble(payload, mask);
    if (!header.PassesPayloadTest(mask, payload))
        return false;

    std::copy(payload.begin(), payload.end(), keys.key.begin());
    PostMsg(MessageKind::Connected, connection);
    return true;
}

bool CNetBridge_IOCP::HandleAliveRequest(NetConnection& connection, ByteView payload)
{
    if (payload.size() != sizeof(std::uint32_t)) {
        MsgOutPut(NetLogLevel::Protocol, "[NET] REQEUEST ALIVE PACKET SIZE WRONG - SystemPacket()");
        return false;
    }
    const auto respondTimeMs = ByteReader(payload).Read<std::uint32_t>();
    m_statistics.CountResponseTime(respondTimeMs);
    SendAliveAnswer(connection, respondTimeMs);
    return true;
}

bool CNetBridge_IOCP::HandleBundle(NetConnection& connection, ByteView payload, int bundleDepth)
{
    ByteReader in(payload);
    const PoolBuffer expanded = m_pool.Apply(in.Read<std::uint32_t>());
    const CodecFunction decompress = m_decompress;
    if (!in.Ok() || !expanded || !decompress || bundleDepth > kDeepestBundle ||
        !decompress(in.Bytes(in.Remaining()), expanded.Bytes())) {
        LogBadPacket(kFormatFault, "BUNDLE CANNOT BE EXPANDED - SystemPacket()");
        return false;
    }

    // The packets inside face neither the header test nor the ban on plain data.
    for (ByteView rest = expanded.Bytes(); !rest.empty();) {
        const std::size_t length = HeaderOf(rest).totalLength;
        if (length < kPacketHeaderSize || length > rest.size()) {
            LogBadPacket(kFormatFault, "WRONG PACKET SIZE IN BUNDLE - SystemPacket()");
            return false;
        }
        if (!HandlePacket(connection, CopyToPool(rest.first(length)), bundleDepth))
            return false;
        rest = rest.subspan(length);
    }
    return true;
}

void CNetBridge_IOCP::LogBadPacket(int code, const char* text)
{
    MsgOutPut(NetLogLevel::Protocol, "[NET] %d - %s", code, text);
}

PoolBuffer CNetBridge_IOCP::CopyToPool(ByteView bytes)
{
    PoolBuffer copy = m_pool.Apply(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.Bytes().begin());
    return copy;
}
