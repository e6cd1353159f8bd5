#pragma once

#include "platform/sockets/Socket.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The client's end of a named pipe to another process of the same user, which keeps messages whole and in order.
/// One thread may read while another writes or peeks. A call that fails leaves its reason in LastSocketError().
class MessagePipe {
public:
    enum class Input { None, Message, Broken };

    /// The SOCK_SEQPACKET socket at which the server of a name listens: in $XDG_RUNTIME_DIR, else in the temporary
    /// folder.
    static std::string PathOf(std::string_view name);
    static bool Exists(std::string_view name);

    /// Fails at once when nobody serves the name, and waits in real time for a server that is busy.
    static std::optional<MessagePipe> Connect(std::string_view name, std::uint32_t timeoutMs);

    /// Never waits. A pipe counts as broken only when all that the peer sent has been read.
    Input Peek() const;
    /// The next message, which may be empty. Never waits.
    std::optional<std::vector<std::uint8_t>> Read();
    /// Waits while the pipe is full.
    bool Write(std::span<const std::uint8_t> message);

    /// Breaks the pipe, which also ends a Write that is waiting.
    void ShutDown() { m_socket.ShutDownBoth(); }

private:
    explicit MessagePipe(Socket socket) : m_socket(std::move(socket)) {}

    Socket m_socket;
};

} // namespace platform
