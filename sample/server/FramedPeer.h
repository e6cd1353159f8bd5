#pragma once

#include "net/transport/PacketFormat.h"
#include "platform/sockets/Socket.h"

#include <functional>

namespace sample {

/// The accepting side of one framed connection, over a plain socket that never blocks. It answers alive requests
/// itself, and drops a client that breaks the packet format or announces a packet longer than any may be.
class FramedPeer {
public:
    FramedPeer(platform::Socket socket, bool keyed);

    // These only queue; Write puts the bytes on the wire.
    void SendKey();
    void Send(ByteView first, ByteView second = {});

    /// From now on nothing more is queued, not even alive answers.
    void FallSilent() { m_silent = true; }
    /// Ends the connection once what is queued has gone out.
    void Close() { m_closing = true; }

    /// Hands over the payload of each data packet that has arrived whole.
    void Read(const std::function<void(ByteView)>& onMessage);
    void Write(std::size_t maxBytes);

    bool IsOpen() const { return m_socket.IsOpen(); }
    bool IsServing() const { return IsOpen() && !m_silent && !m_closing; }
    std::size_t QueuedBytes() const { return m_output.size() - m_written; }
    platform::SocketHandle Handle() const { return m_socket.Handle(); }

private:
    void Queue(Struct_PacketHeader header, std::uint8_t key, ByteView first, ByteView second = {});
    std::uint8_t NextKeyByte(std::uint8_t& index) const;
    bool HandlePacket(const Struct_PacketHeader& header, std::span<std::uint8_t> payload,
                      const std::function<void(ByteView)>& onMessage);

    platform::Socket m_socket;
    const bool m_keyed;
    bool m_silent = false;
    bool m_closing = false;
    std::uint8_t m_sendKeyIndex = 0;
    std::uint8_t m_receiveKeyIndex = 0;
    std::uint16_t m_sequence = 0;
    ByteBuffer m_input;
    ByteBuffer m_output;
    std::size_t m_written = 0;
};

} // namespace sample
