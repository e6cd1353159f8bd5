#include "support/pipe/PipeServer.h"

#include "platform/sockets/MessagePipe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kPatienceMs = 20'000;

bool IsReadable(const platform::Socket& socket, int timeoutMs)
{
    pollfd state{.fd = socket.Handle(), .events = POLLIN, .revents = 0};
    return poll(&state, 1, timeoutMs) > 0;
}

} // namespace

std::string PipeServer::UniqueName()
{
    static int count = 0;
    return "corthwyne_test_pipe_" + std::to_string(getpid()) + "_" + std::to_string(++count);
}

PipeServer::PipeServer(std::string_view name)
    : m_path(platform::MessagePipe::PathOf(name)), m_listener(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0))
{
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    m_path.copy(address.sun_path, sizeof address.sun_path - 1);
    unlink(m_path.c_str());
    if (bind(m_listener.Handle(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener.Handle(), 1) != 0)
        throw std::runtime_error("cannot serve " + m_path);
}

PipeServer::~PipeServer()
{
    unlink(m_path.c_str());
}

bool PipeServer::Accept()
{
    if (IsReadable(m_listener, kPatienceMs))
        m_client = platform::Socket(accept4(m_listener.Handle(), nullptr, nullptr, SOCK_CLOEXEC));
    return m_client.IsOpen();
}

void PipeServer::Send(std::string_view message)
{
    send(m_client.Handle(), message.data(), message.size(), MSG_NOSIGNAL);
}

bool PipeServer::HasMessage() const
{
    return IsReadable(m_client, 0);
}

std::string PipeServer::Receive()
{
    constexpr std::size_t kLargestMessage = 256 * 1024;
    std::string message(kLargestMessage, '\0');
    const ssize_t size =
        IsReadable(m_client, kPatienceMs) ? recv(m_client.Handle(), message.data(), message.size(), 0) : 0;
    message.resize(size > 0 ? size : 0);
    return message;
}
