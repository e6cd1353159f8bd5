#include "platform/sockets/Socket.h"

#include "platform/sockets/SystemErrors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

thread_local SocketError t_lastError = SocketError::None;

/// Passes on the result of a system call, and keeps the reason of a failure.
template <class Result>
Result Noted(Result result)
{
    if (result < 0)
        t_lastError = detail::ToSocketError(errno);
    return result;
}

/// Noted, for a call that is made again when a signal interrupts it.
auto Uninterrupted(auto call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return Noted(result);
}

std::optional<std::size_t> ByteCount(ssize_t result)
{
    return result < 0 ? std::nullopt : std::optional<std::size_t>(result);
}

sockaddr_in ToSystem(SocketAddress address)
{
    sockaddr_in system{};
    system.sin_family = AF_INET;
    system.sin_addr.s_addr = address.address;
    system.sin_port = htons(address.port);
    return system;
}

SocketAddress FromSystem(const sockaddr_in& system)
{
    return {system.sin_addr.s_addr, ntohs(system.sin_port)};
}

std::optional<SocketAddress> QueryAddress(SocketHandle socket, int (*query)(int, sockaddr*, socklen_t*))
{
    sockaddr_in system{};
    socklen_t size = sizeof system;
    if (Noted(query(socket, reinterpret_cast<sockaddr*>(&system), &size)) < 0)
        return std::nullopt;
    return FromSystem(system);
}

bool SetOption(SocketHandle socket, int level, int option, bool on)
{
    const int value = on;
    return Noted(setsockopt(socket, level, option, &value, sizeof value)) == 0;
}

} // namespace

SocketError detail::ToSocketError(int errorNumber)
{
    using enum SocketError;
    switch (errorNumber) {
    case 0: return None;
    case ECANCELED: return Cancelled;
    case EINTR: return Interrupted;
    case EACCES:
    case EPERM: return AccessDenied;
    case EFAULT: return BadAddress;
    case EINVAL: return InvalidArgument;
    case EMFILE:
    case ENFILE: return TooManySockets;
    case EWOULDBLOCK:
    case EINPROGRESS: return WouldBlock;
    case EALREADY: return AlreadyInProgress;
    case EBADF:
    case ENOTSOCK: return NotASocket;
    case EDESTADDRREQ: return DestinationRequired;
    case EMSGSIZE: return MessageTooLong;
    case EPROTOTYPE: return WrongProtocolType;
    case ENOPROTOOPT: return BadProtocolOption;
    case EPROTONOSUPPORT: return ProtocolNotSupported;
    case ESOCKTNOSUPPORT: return SocketTypeNotSupported;
    case EOPNOTSUPP: return OperationNotSupported;
    case EPFNOSUPPORT: return ProtocolFamilyNotSupported;
    case EAFNOSUPPORT: return AddressFamilyNotSupported;
    case EADDRINUSE: return AddressInUse;
    case EADDRNOTAVAIL: return AddressNotAvailable;
    case ENETDOWN: return NetworkDown;
    case ENETUNREACH: return NetworkUnreachable;
    case ENETRESET: return NetworkReset;
    case ECONNABORTED: return ConnectionAborted;
    case ECONNRESET: return ConnectionReset;
    case ENOBUFS:
    case ENOMEM: return NoBufferSpace;
    case EISCONN: return AlreadyConnected;
    case ENOTCONN: return NotConnected;
    case EPIPE:
    case ESHUTDOWN: return ShutDown;
    case ETIMEDOUT: return TimedOut;
    case ECONNREFUSED: return ConnectionRefused;
    case EHOSTDOWN: return HostDown;
    case EHOSTUNREACH: return HostUnreachable;
    default: return SystemCallFailed;
    }
}

void detail::SetLastSocketError(SocketError error)
{
    t_lastError = error;
}

SocketError LastSocketError()
{
    return t_lastError;
}

Socket& Socket::operator=(Socket&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, kInvalidSocket);
    }
    return *this;
}

Socket Socket::OpenTcp()
{
    return Socket(Noted(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)));
}

Socket Socket::OpenUdp()
{
    return Socket(Noted(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)));
}

void Socket::Close()
{
    if (IsOpen())
        close(std::exchange(m_handle, kInvalidSocket));
}

bool Socket::Listen(SocketAddress address, int backlog)
{
    // Without this a port stays taken for a minute after its last connection has ended.
    if (address.port != 0 && !SetOption(m_handle, SOL_SOCKET, SO_REUSEADDR, true))
        return false;
    const sockaddr_in system = ToSystem(address);
    return Noted(bind(m_handle, reinterpret_cast<const sockaddr*>(&system), sizeof system)) == 0 &&
           Noted(listen(m_handle, backlog)) == 0;
}

Socket Socket::Accept(SocketAddress* peer)
{
    sockaddr_in system{};
    socklen_t size = sizeof system;
    Socket accepted(
        Uninterrupted([&] { return accept4(m_handle, reinterpret_cast<sockaddr*>(&system), &size, SOCK_CLOEXEC); }));
    if (accepted.IsOpen() && peer)
        *peer = FromSystem(system);
    return accepted;
}

bool Socket::Connect(SocketAddress address)
{
    if (address.address == kAnyAddress) {
        t_lastError = SocketError::AddressNotAvailable;
        return false;
    }
    const sockaddr_in system = ToSystem(address);
    return Uninterrupted(
               [&] { return connect(m_handle, reinterpret_cast<const sockaddr*>(&system), sizeof system); }) == 0;
}

std::optional<std::size_t> Socket::Send(std::span<const std::uint8_t> bytes)
{
    return ByteCount(Uninterrupted([&] { return send(m_handle, bytes.data(), bytes.size(), MSG_NOSIGNAL); }));
}

bool Socket::SendAll(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const std::optional<std::size_t> sent = Send(bytes);
        if (!sent)
            return false;
        bytes = bytes.subspan(*sent);
    }
    return true;
}

std::optional<std::size_t> Socket::Receive(std::span<std::uint8_t> buffer)
{
    return ByteCount(Uninterrupted([&] { return recv(m_handle, buffer.data(), buffer.size(), 0); }));
}

bool Socket::ShutDownSending()
{
    return Noted(shutdown(m_handle, SHUT_WR)) == 0;
}

bool Socket::ShutDownBoth()
{
    return Noted(shutdown(m_handle, SHUT_RDWR)) == 0;
}

bool Socket::SetNonBlocking(bool on)
{
    const int flags = Noted(fcntl(m_handle, F_GETFL));
    return flags >= 0 && Noted(fcntl(m_handle, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK)) == 0;
}

bool Socket::SetNoDelay(bool on)
{
    return SetOption(m_handle, IPPROTO_TCP, TCP_NODELAY, on);
}

bool Socket::SetKeepAlive(bool on)
{
    return SetOption(m_handle, SOL_SOCKET, SO_KEEPALIVE, on);
}

std::optional<SocketAddress> Socket::LocalAddress() const
{
    return QueryAddress(m_handle, getsockname);
}

std::optional<SocketAddress> Socket::PeerAddress() const
{
    return QueryAddress(m_handle, getpeername);
}

SocketError Socket::TakePendingError()
{
    int error = 0;
    socklen_t size = sizeof error;
    if (Noted(getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size)) < 0)
        return t_lastError;
    return detail::ToSocketError(error);
}

bool WaitForSockets(std::span<SocketWait> sockets, std::uint32_t timeoutMs)
{
    std::vector<pollfd> polled;
    polled.reserve(sockets.size());
    for (const SocketWait& wait : sockets) {
        const int events = POLLPRI | (wait.wantRead ? POLLIN : 0) | (wait.wantWrite ? POLLOUT : 0);
        polled.push_back({wait.socket, static_cast<short>(events), 0});
    }

    const int timeout = static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
    if (Noted(poll(polled.data(), polled.size(), timeout)) < 0 && t_lastError != SocketError::Interrupted)
        return false;

    constexpr int kEnded = POLLERR | POLLHUP | POLLNVAL;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        SocketWait& wait = sockets[i];
        wait.readable = wait.wantRead && (polled[i].revents & (POLLIN | kEnded));
        wait.writable = wait.wantWrite && (polled[i].revents & (POLLOUT | kEnded));
        wait.hasUrgentData = polled[i].revents & POLLPRI;
    }
    return true;
}

} // namespace platform
