#include "support/sockets/PlainPeer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

void Require(bool succeeded, const char* failure)
{
    if (!succeeded)
        throw std::runtime_error(failure);
}

bool WouldBlock()
{
    return platform::LastSocketError() == platform::SocketError::WouldBlock;
}

} // namespace

void TakeTurnsUntil(const Turn& turn, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        Require(std::chrono::steady_clock::now() < deadline, "waited in vain");
        turn();
    }
}

PlainPeer::PlainPeer(platform::Socket socket, Turn turn) : m_socket(std::move(socket)), m_turn(std::move(turn))
{
    Require(m_socket.SetNonBlocking(true) && m_socket.SetNoDelay(true), "no socket for the peer");
}

PlainPeer PlainPeer::Connect(std::uint16_t port, Turn turn)
{
    platform::Socket socket = platform::Socket::OpenTcp();
    Require(socket.Connect({platform::kLoopbackAddress, port}), "the peer cannot connect");
    return {std::move(socket), std::move(turn)};
}

void PlainPeer::Write(std::span<const std::uint8_t> bytes)
{
    TakeTurnsUntil(m_turn, [&] {
        const std::optional<std::size_t> sent = m_socket.Send(bytes);
        Require(sent || WouldBlock(), "the peer cannot write");
        bytes = bytes.subspan(sent.value_or(0));
        return bytes.empty();
    });
}

void PlainPeer::WriteByteByByte(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t& byte : bytes) {
        Write({&byte, 1});
        m_turn();
    }
}

std::vector<std::uint8_t> PlainPeer::ReadAtMost(std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> piece(std::min<std::size_t>(count, 1 << 16));
    TakeTurnsUntil(m_turn, [&] {
        while (bytes.size() < count) {
            const auto size = m_socket.Receive(std::span(piece).first(std::min(piece.size(), count - bytes.size())));
            if (size.value_or(0) == 0)
                return size || !WouldBlock();
            bytes.insert(bytes.end(), piece.data(), piece.data() + *size);
        }
        return true;
    });
    return bytes;
}

std::vector<std::uint8_t> PlainPeer::Read(std::size_t count)
{
    std::vector<std::uint8_t> bytes = ReadAtMost(count);
    Require(bytes.size() == count, "the connection ended early");
    return bytes;
}

std::vector<std::uint8_t> PlainPeer::ReadToEnd()
{
    return ReadAtMost(SIZE_MAX);
}

PlainListener::PlainListener() : m_socket(platform::Socket::OpenTcp())
{
    constexpr int kBacklog = 16;
    Require(m_socket.Listen({platform::kLoopbackAddress, 0}, kBacklog) && m_socket.SetNonBlocking(true),
            "cannot listen");
}

PlainPeer PlainListener::Accept(Turn turn)
{
    platform::Socket socket;
    TakeTurnsUntil(turn, [&] { return (socket = m_socket.Accept()).IsOpen(); });
    return {std::move(socket), std::move(turn)};
}
