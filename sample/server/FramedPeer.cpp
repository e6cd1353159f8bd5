#include "sample/server/FramedPeer.h"

#include <algorithm>

namespace sample {
namespace {

/// The same for every connection, so that runs repeat.
constexpr PacketKey kKey = {0x31, 0xFE, 0x01, 0x80, 0x7F, 0xA5, 0x4C, 0xD2, 0x19, 0x66};

bool WouldBlock()
{
    return platform::LastSocketError() == platform::SocketError::WouldBlock;
}

} // namespace

FramedPeer::FramedPeer(platform::Socket socket, bool keyed) : m_socket(std::move(socket)), m_keyed(keyed)
{
    m_socket.SetNonBlocking(true);
    m_socket.SetNoDelay(true);
}

void FramedPeer::SendKey()
{
    Queue({.type = m_keyed ? PacketType::Key : PacketType::NoKey}, m_keyed ? kKeyMaskTable[m_sendKeyIndex] : 0, kKey);
}

void FramedPeer::Send(ByteView first, ByteView second)
{
    const Struct_PacketHeader header{.type = m_keyed ? PacketType::ScrambledData : PacketType::PlainData,
                                     .keyIndex = m_sendKeyIndex,
                                     .sequence = ++m_sequence};
    Queue(header, NextKeyByte(m_sendKeyIndex), first, second);
}

void FramedPeer::Read(const std::function<void(ByteView)>& onMessage)
{
    std::array<std::uint8_t, 16 * 1024> piece;
    std::optional<std::size_t> size;
    while ((size = m_socket.Receive(piece)).value_or(0) > 0)
        m_input.insert(m_input.end(), piece.begin(), piece.begin() + *size);
    bool ended = size.has_value() || !WouldBlock();

    std::span<std::uint8_t> rest = m_input;
    while (rest.size() >= kPacketHeaderSize) {
        const auto header = ByteReader(rest).Read<Struct_PacketHeader>();
        // A length past what any packet may have would keep the connection waiting, and its bytes, for good.
        const bool wellFormed = header.PassesHeaderTest() && header.totalLength >= kPacketHeaderSize &&
                                header.totalLength <= DF_NB_MAXPACKETSIZE;
        if (wellFormed && header.totalLength > rest.size())
            break;
        if (!wellFormed ||
            !HandlePacket(header, rest.first(header.totalLength).subspan(kPacketHeaderSize), onMessage)) {
            ended = true;
            break;
        }
        rest = rest.subspan(header.totalLength);
    }
    m_input.erase(m_input.begin(), m_input.end() - std::ssize(rest));
    if (ended)
        m_socket.Close();
}

void FramedPeer::Write(std::size_t maxBytes)
{
    if (QueuedBytes() > 0) {
        const auto size = m_socket.Send(ByteView(m_output).subspan(m_written, std::min(maxBytes, QueuedBytes())));
        if (!size && !WouldBlock())
            m_socket.Close();
        m_written += size.value_or(0);
    }
    if (QueuedBytes() > 0)
        return;
    m_output.clear();
    m_written = 0;
    // Closing outright would reset the connection if the client still sends, and that can lose our last bytes.
    if (m_closing)
        m_socket.ShutDownSending();
}

void FramedPeer::Queue(Struct_PacketHeader header, std::uint8_t key, ByteView first, ByteView second)
{
    if (!IsServing())
        return;
    header.Seal(key, first, second);
    m_output.resize(m_output.size() + header.totalLength);
    std::uint8_t* packet = m_output.data() + m_output.size() - header.totalLength;
    std::ranges::copy(BytesOf(header), packet);
    Scramble(first, key, packet + kPacketHeaderSize);
    Scramble(second, key, packet + kPacketHeaderSize + first.size());
}

std::uint8_t FramedPeer::NextKeyByte(std::uint8_t& index) const
{
    const std::uint8_t key = m_keyed ? kKey[index] : 0;
    index = (index + 1) % kKey.size();
    return key;
}

bool FramedPeer::HandlePacket(const Struct_PacketHeader& header, std::span<std::uint8_t> payload,
                              const std::function<void(ByteView)>& onMessage)
{
    if (header.type == PacketType::AliveRequest) {
        Queue({.type = PacketType::AliveAnswer}, 0, payload);
        return true;
    }
    if (header.type != (m_keyed ? PacketType::ScrambledData : PacketType::PlainData))
        return false;
    const std::uint8_t key = NextKeyByte(m_receiveKeyIndex);
    Unscramble(payload, key);
    if (!header.PassesPayloadTest(key, payload))
        return false;
    onMessage(payload);
    return true;
}

} // namespace sample
