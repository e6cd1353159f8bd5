#pragma once

#include "platform/sockets/Socket.h"

#include <functional>
#include <vector>

/// Gives the code under test a turn, waiting a moment at most.
using Turn = std::function<void()>;

/// Takes turns until `done`. Throws after a minute of real time, which only a fault or a hang uses up.
void TakeTurnsUntil(const Turn& turn, const std::function<bool()>& done);

/// Refuses connections.
constexpr platform::SocketAddress kNobodyListens = {platform::kLoopbackAddress, 1};

/// The far end of a loopback connection: a bare socket, which shares no code with the protocol under test. While it
/// waits, the code under test takes turns. Failures throw.
class PlainPeer {
public:
    PlainPeer(platform::Socket socket, Turn turn);
    static PlainPeer Connect(std::uint16_t port, Turn turn);

    void Write(std::span<const std::uint8_t> bytes);
    /// Each byte in a segment of its own, with a turn behind it.
    void WriteByteByByte(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> Read(std::size_t count);
    /// All that comes until the other side ends the connection.
    std::vector<std::uint8_t> ReadToEnd();

    platform::Socket& Socket() { return m_socket; }

private:
    std::vector<std::uint8_t> ReadAtMost(std::size_t count);

    platform::Socket m_socket;
    Turn m_turn;
};

/// Listens on a loopback port that the system picks.
class PlainListener {
public:
    PlainListener();

    platform::SocketAddress Address() const { return m_socket.LocalAddress().value(); }
    PlainPeer Accept(Turn turn);

private:
    platform::Socket m_socket;
};
