#pragma once

#include "util/NamedPipe.h"

#include <atomic>
#include <deque>
#include <functional>

/// The queues, callbacks and I/O passes of a link to another process. It knows nothing of what the messages mean.
/// Set the callbacks before the link is started.
class CInterProcCommBase {
public:
    enum class State { Connected = 0, Lost = 1, Reconnecting = 2, NotYetConnected = 3 };
    enum class LogLevel { Traffic = 0, Progress = 2, Error = 3 };

    /// Runs on the main thread or the worker, one call at a time.
    using LogCallback = std::function<void(LogLevel level, std::string_view text)>;
    /// Runs on the main thread, once for each message. The bytes last for the call.
    using DataCallback = std::function<void(ByteView message)>;
    /// Runs on the main thread.
    using StateCallback = std::function<void(State state)>;

    virtual ~CInterProcCommBase() = default;

    void SetLogCallback(LogCallback callback) { m_logCallback = std::move(callback); }
    void SetDataCallback(DataCallback callback) { m_dataCallback = std::move(callback); }
    void SetStateCallback(StateCallback callback) { m_stateCallback = std::move(callback); }

    State GetState() const { return m_state; }

    /// Queues a copy, which goes out as one message. Any thread.
    void QueueWrite(ByteView message);

protected:
    /// Also tells the state callback.
    void SetState(State state);
    void Log(LogLevel level, std::string_view text);

    /// Reads the messages that are waiting into the queue. Worker thread.
    bool RecvDataProc();
    /// Writes the queued messages. One that fails is dropped, and the rest stay queued. Worker thread.
    bool SendPending();
    bool HasPendingWrites() const;
    /// Hands the messages that have been read to the data callback. Main thread.
    void DispatchReceived();

    CNamedPipeEx m_pipe;
    std::atomic<State> m_state = State::Lost;

private:
    std::optional<ByteBuffer> TakePendingWrite();

    LogCallback m_logCallback;
    DataCallback m_dataCallback;
    StateCallback m_stateCallback;
    std::mutex m_logLock;
    std::mutex m_readLock;
    std::deque<ByteBuffer> m_readQueue;
    mutable std::mutex m_writeLock;
    std::deque<ByteBuffer> m_writeQueue;
};
