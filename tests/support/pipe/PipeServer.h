#pragma once

#include "platform/sockets/Socket.h"

#include <string>
#include <string_view>

/// Stands in for the process at the other end of a message pipe. Its waits give up after some seconds.
class PipeServer {
public:
    /// A name that no other test uses.
    static std::string UniqueName();

    explicit PipeServer(std::string_view name);
    ~PipeServer();

    /// Waits for the client.
    bool Accept();
    void Send(std::string_view message);
    bool HasMessage() const;
    /// Waits for the next message. Empty when none comes.
    std::string Receive();

private:
    std::string m_path;
    platform::Socket m_listener;
    platform::Socket m_client;
};
