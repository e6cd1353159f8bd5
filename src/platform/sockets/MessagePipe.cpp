#include "platform/sockets/MessagePipe.h"

#include "platform/files/Paths.h"
#include "platform/sockets/SystemErrors.h"

#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

std::nullopt_t Failure(int errorNumber)
{
    detail::SetLastSocketError(detail::ToSocketError(errorNumber));
    return std::nullopt;
}

/// The send time-out also limits a connect. 0 means none.
void SetSendTimeout(const Socket& socket, std::uint32_t milliseconds)
{
    const timeval timeout{.tv_sec = milliseconds / 1000, .tv_usec = milliseconds % 1000 * 1000};
    setsockopt(socket.Handle(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool PeerIsSameUser(const Socket& socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket.Handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

} // namespace

std::string MessagePipe::PathOf(std::string_view name)
{
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    std::string path = runtimeFolder && *runtimeFolder ? runtimeFolder : TemporaryFolder();
    return path.append("/").append(name);
}

bool MessagePipe::Exists(std::string_view name)
{
    struct stat status {};
    return stat(PathOf(name).c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

std::optional<MessagePipe> MessagePipe::Connect(std::string_view name, std::uint32_t timeoutMs)
{
    const std::string path = PathOf(name);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    if (path.size() >= sizeof address.sun_path)
        return Failure(EINVAL);
    path.copy(address.sun_path, path.size());

    Socket socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen())
        return Failure(errno);
    SetSendTimeout(socket, std::max(timeoutMs, 1u));
    if (connect(socket.Handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Failure(errno);
    // Anyone can make a socket of this name in the temporary folder.
    if (!PeerIsSameUser(socket))
        return Failure(EACCES);
    SetSendTimeout(socket, 0);
    return MessagePipe(std::move(socket));
}

MessagePipe::Input MessagePipe::Peek() const
{
    pollfd state{.fd = m_socket.Handle(), .events = POLLIN | POLLRDHUP, .revents = 0};
    if (poll(&state, 1, 0) <= 0)
        return Input::None;
    if (state.revents == POLLIN)
        return Input::Message;
    int waitingBytes = 0;
    ioctl(m_socket.Handle(), FIONREAD, &waitingBytes);
    return waitingBytes > 0 ? Input::Message : Input::Broken;
}

std::optional<std::vector<std::uint8_t>> MessagePipe::Read()
{
    const ssize_t size = recv(m_socket.Handle(), nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (size < 0)
        return Failure(errno);
    if (size == 0 && Peek() == Input::Broken)
        return Failure(ECONNRESET);
    std::vector<std::uint8_t> message(static_cast<std::size_t>(size));
    if (recv(m_socket.Handle(), message.data(), message.size(), MSG_DONTWAIT) < 0)
        return Failure(errno);
    return message;
}

bool MessagePipe::Write(std::span<const std::uint8_t> message)
{
    return m_socket.Send(message) == message.size();
}

} // namespace platform
