#pragma once

#include "engine/core/ByteReader.h"
#include "platform/sockets/MessagePipe.h"

#include <memory>
#include <mutex>

/// A message pipe that can be closed and opened again while another thread is using it.
class CNamedPipeEx {
public:
    /// Called by one thread at a time.
    using LogSink = void (*)(std::string_view text);

    explicit CNamedPipeEx(LogSink logSink = nullptr) : m_logSink(logSink) {}

    /// Closes what was open. `timeoutMs` is for a server that is busy; one that is missing fails at once.
    bool Open(std::string_view name, std::uint32_t timeoutMs);
    /// Opens the last name again, without waiting. For the thread that calls Open.
    bool Reopen() { return Open(m_name, 0); }
    /// Also ends a Write that is waiting.
    void Close();

    /// Whether the server is there, or has left messages that have not been read.
    bool IsValid() const;
    platform::MessagePipe::Input Peek() const;
    std::optional<ByteBuffer> Read();
    bool Write(ByteView message);

private:
    std::shared_ptr<platform::MessagePipe> Current() const;
    void Log(std::string_view text) const;

    const LogSink m_logSink;
    std::string m_name;
    mutable std::mutex m_logLock;
    mutable std::mutex m_pipeLock;
    std::shared_ptr<platform::MessagePipe> m_pipe;
};

/// Whether a server offers the pipe. It does not wait for one to appear; Open waits for one that is busy.
bool WaitPipe(std::string_view name);
