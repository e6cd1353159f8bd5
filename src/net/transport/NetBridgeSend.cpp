#include "net/transport/NetBridgeIocp.h"

#include "engine/core/ByteWriter.h"
#include "platform/os/Clock.h"

#include <random>

using platform::SocketError;

namespace {

/// Set in the last byte of a direct block's length.
constexpr std::uint8_t kDirectBlockMark = 0x80;

/// No byte is 0, which would leave a packet plain.
PacketKey MakeKey()
{
    constexpr unsigned kLargestKeyByte = 254;
    std::minstd_rand random(platform::TickMs());
    // The first value follows the seed too closely.
    random.discard(1);

    PacketKey key;
    for (std::uint8_t& byte : key)
        byte = static_cast<std::uint8_t>(random() % kLargestKeyByte + 1);
    return key;
}

} // namespace

void CNetBridge_IOCP::SendWithBuff(NetId id, ByteView first, ByteView second)
{
    if (const NetConnectionPtr connection = GetSocket(id)) {
        const NamedLock::Guard guard(connection->lock);
        QueueData(*connection, first, second);
    }
}

void CNetBridge_IOCP::SendToAllWithBuff(ByteView first, ByteView second)
{
    for (const NetConnectionPtr& connection : m_table.All()) {
        const NamedLock::Guard guard(connection->lock);
        QueueData(*connection, first, second);
    }
}

void CNetBridge_IOCP::QueueData(NetConnection& connection, ByteView first, ByteView second)
{
    if (connection.state != NetConnection::State::Active)
        return;

    std::uint8_t key = 0;
    if (!connection.options.raw) {
        Struct_PacketHeader header;
        header.keyIndex = KeyState::Advance(connection.keys.sendIndex);
        header.sequence = ++connection.sequence;
        if (connection.keys.keyed) {
            header.type = PacketType::ScrambledData;
            key = connection.keys.key[header.keyIndex];
        }
        header.Seal(key, first, second);
        connection.frames.AddDataToSendFrame(BytesOf(header));
    }
    connection.frames.AddDataToSendFrame(first, key);
    connection.frames.AddDataToSendFrame(second, key);
    RequestFlush();
}

void CNetBridge_IOCP::QueueSystemPacket(NetConnection& connection, PacketType type, ByteView payload, std::uint8_t key)
{
    Struct_PacketHeader header;
    header.type = type;
    header.Seal(key, payload);
    connection.frames.AddDataToSendFrame(BytesOf(header));
    connection.frames.AddDataToSendFrame(payload, key);
}

void CNetBridge_IOCP::SendKey(NetConnection& connection)
{
    const NamedLock::Guard guard(connection.lock);
    KeyState& keys = connection.keys;
    if (keys.keyed) {
        keys.key = MakeKey();
        QueueSystemPacket(connection, PacketType::Key, keys.key, kKeyMaskTable[keys.sendIndex]);
    } else {
        QueueSystemPacket(connection, PacketType::NoKey, keys.key);
    }
    RequestFlush();
}

void CNetBridge_IOCP::SendAliveRequest(NetConnection& connection)
{
    QueueSystemPacket(connection, PacketType::AliveRequest, BytesOf(connection.alive.respondTimeMs));
}

void CNetBridge_IOCP::SendAliveAnswer(NetConnection& connection, std::uint32_t value)
{
    // Not left to the next flush: the peer is timing the network, not the frame rate.
    QueueSystemPacket(connection, PacketType::AliveAnswer, BytesOf(value));
    StartWrite(connection, false);
}

void CNetBridge_IOCP::SendChecksumError(NetConnection& connection, std::uint16_t value, std::uint8_t first,
                                        std::uint8_t second)
{
    const NamedLock::Guard guard(connection.lock);
    QueueSystemPacket(connection, PacketType::ChecksumError,
                      ByteWriter().Write(value).Write(first).Write(second).View());
    RequestFlush();
}

void CNetBridge_IOCP::Post_Send(NetConnection& connection)
{
    const NamedLock::Guard guard(connection.lock);
    StartWrite(connection, false);
}

void CNetBridge_IOCP::StartWrite(NetConnection& connection, bool chained)
{
    SendFrameQueue& frames = connection.frames;
    // A write to a socket that is still connecting would fail, and take the connect's own error with it.
    if (!connection.established || !connection.io || frames.IsWriting() || frames.QueuedBytes() == 0)
        return;

    std::array<ByteView, platform::AsyncSocket::kMaxSendPieces> pieces;
    connection.writeIsChained = chained;
    connection.io->Send(frames.BeginWrite(pieces));
}

void CNetBridge_IOCP::Handle_Send(NetConnection& connection, SocketError error, std::size_t size)
{
    connection.frames.EndWrite(size);
    if (error == SocketError::None) {
        m_statistics.CountSend(size);
        StartWrite(connection, true);
        return;
    }

    // Further writes, up to the closing of the socket, fail in the same way.
    if (connection.state != NetConnection::State::Active)
        return;
    if (connection.writeIsChained) {
        MsgOutPut(NetLogLevel::IoError, "Post_Send() WSASend got a WSAERROR [ %d ]", error);
    } else {
        MsgOutPut(NetLogLevel::IoError, "Post_Send() WSASend got a error [ %d ] on NetID %u (B)\n", error,
                  connection.id);
    }
    BeginClose(connection);
}

void CNetBridge_IOCP::SendKeyInfo(NetConnection& subject, NetConnection& target)
{
    ByteWriter info;
    {
        const NamedLock::Guard guard(subject.lock);
        info.Zeros(sizeof(std::uint32_t)).Write<std::uint32_t>(subject.keys.keyed).Write(subject.options.optionValue);
    }
    const NamedLock::Guard guard(target.lock);
    Post_Compress(target, CreateSendBuffer(info.View()));
}

PoolBuffer CNetBridge_IOCP::CreateSendBuffer(ByteView source)
{
    const auto length = static_cast<std::uint32_t>(sizeof(std::uint32_t) + source.size());
    return CopyToPool(ByteWriter().Write(length).Bytes(source).View());
}

void CNetBridge_IOCP::Post_Compress(NetConnection& connection, PoolBuffer block)
{
    if (!connection.io)
        return;
    block.Bytes()[sizeof(std::uint32_t) - 1] |= kDirectBlockMark;
    connection.directSends.Push(std::move(block));
    m_port->Post(&connection);
}

void CNetBridge_IOCP::Handle_Compress(NetConnection& connection)
{
    // Behind the queued frames, or it could land in the middle of a packet.
    connection.frames.AddDataToSendFrame(connection.directSends.Pop().Bytes());
    StartWrite(connection, false);
}
