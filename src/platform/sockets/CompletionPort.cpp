#include "platform/sockets/CompletionPort.h"

#include "platform/sockets/SystemErrors.h"

// The port's own lock orders all that passes through it, and ThreadSanitizer cannot follow bare fences.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <array>

#include <fcntl.h>

namespace platform {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using Executor = asio::io_context::executor_type;
using StreamSocket = asio::basic_stream_socket<tcp, Executor>;
using Acceptor = asio::basic_socket_acceptor<tcp, Executor>;

SocketError ToSocketError(const error_code& error)
{
    if (!error || error == asio::error::eof)
        return SocketError::None;
    return error.category() == asio::error::get_system_category() ? detail::ToSocketError(error.value())
                                                                  : SocketError::SystemCallFailed;
}

/// Turns the outcome of any operation into a Completion. It refers to the port only, so it may outlive its socket.
struct Reporter {
    const CompletionPort::Handler* handler;
    void* key;
    IoKind kind;

    void operator()(const error_code& error = {}, std::size_t bytes = 0) const
    {
        Completion completion{key, kind, ToSocketError(error), bytes};
        (*handler)(completion);
    }

    void operator()(error_code error, StreamSocket accepted) const
    {
        Completion completion{key, kind};
        if (!error) {
            completion.accepted = Socket(accepted.release(error));
            fcntl(completion.accepted.Handle(), F_SETFD, FD_CLOEXEC);
        }
        completion.error = ToSocketError(error);
        (*handler)(completion);
    }

    /// An operation that a handler starts and that ends at once stays on that thread, without waking another.
    friend bool asio_handler_is_continuation(Reporter*) { return true; }
};

bool IsListening(const Socket& socket)
{
    int listening = 0;
    socklen_t size = sizeof listening;
    return getsockopt(socket.Handle(), SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening;
}

} // namespace

struct CompletionPort::State {
    Handler handler;
    asio::io_context context{};
    asio::executor_work_guard<Executor> keepRunning{context.get_executor()};
};

CompletionPort::CompletionPort(Handler handler) : m_state(new State{std::move(handler)})
{
    // The first socket makes the context open its descriptors: let that fail here, if it must.
    const StreamSocket first(m_state->context);
}

CompletionPort::~CompletionPort() = default;

std::unique_ptr<CompletionPort> CompletionPort::Create(Handler handler)
{
    try {
        return std::unique_ptr<CompletionPort>(new CompletionPort(std::move(handler)));
    } catch (const boost::system::system_error& failure) {
        detail::SetLastSocketError(ToSocketError(failure.code()));
        return nullptr;
    }
}

void CompletionPort::Run()
{
    m_state->context.run();
}

void CompletionPort::Stop()
{
    m_state->context.stop();
}

void CompletionPort::Post(void* key)
{
    asio::post(m_state->context, Reporter{&m_state->handler, key, IoKind::Posted});
}

struct AsyncSocket::State {
    CompletionPort::State& port;
    void* key;
    /// One of these two has the socket.
    StreamSocket stream{port.context};
    Acceptor acceptor{port.context};
    std::array<asio::const_buffer, kMaxSendPieces> sendPieces{};

    Reporter Report(IoKind kind) const { return {&port.handler, key, kind}; }
};

AsyncSocket::AsyncSocket(std::unique_ptr<State> state) : m_state(std::move(state)) {}

AsyncSocket::~AsyncSocket()
{
    error_code ignored;
    m_state->stream.release(ignored);
    m_state->acceptor.release(ignored);
}

std::unique_ptr<AsyncSocket> AsyncSocket::Attach(CompletionPort& port, const Socket& socket, void* key)
{
    std::unique_ptr<State> state(new State{*port.m_state, key});
    error_code error;
    if (IsListening(socket))
        state->acceptor.assign(tcp::v4(), socket.Handle(), error);
    else
        state->stream.assign(tcp::v4(), socket.Handle(), error);
    if (error) {
        detail::SetLastSocketError(ToSocketError(error));
        return nullptr;
    }
    return std::unique_ptr<AsyncSocket>(new AsyncSocket(std::move(state)));
}

void AsyncSocket::Accept()
{
    m_state->acceptor.async_accept(m_state->Report(IoKind::Accept));
}

void AsyncSocket::Connect(SocketAddress address)
{
    const Reporter report = m_state->Report(IoKind::Connect);
    if (address.address == kAnyAddress) {
        asio::post(m_state->port.context, [report] { report({EADDRNOTAVAIL, asio::error::get_system_category()}); });
        return;
    }
    m_state->stream.async_connect({asio::ip::address_v4(ntohl(address.address)), address.port}, report);
}

void AsyncSocket::Receive(std::span<std::uint8_t> buffer)
{
    m_state->stream.async_receive(asio::buffer(buffer.data(), buffer.size()), m_state->Report(IoKind::Receive));
}

void AsyncSocket::Send(std::span<const std::span<const std::uint8_t>> pieces)
{
    const std::size_t count = std::min(pieces.size(), kMaxSendPieces);
    for (std::size_t i = 0; i < count; ++i)
        m_state->sendPieces[i] = asio::buffer(pieces[i].data(), pieces[i].size());
    m_state->stream.async_send(std::span<const asio::const_buffer>(m_state->sendPieces.data(), count),
                               m_state->Report(IoKind::Send));
}

} // namespace platform
