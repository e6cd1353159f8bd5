#include "util/InterProcCommBase.h"

#include "platform/os/Clock.h"
#include "util/Format.h"

void CInterProcCommBase::QueueWrite(ByteView message)
{
    const std::scoped_lock lock(m_writeLock);
    m_writeQueue.emplace_back(message.begin(), message.end());
}

void CInterProcCommBase::SetState(State state)
{
    m_state = state;
    if (m_stateCallback)
        m_stateCallback(state);
}

void CInterProcCommBase::Log(LogLevel level, std::string_view text)
{
    const std::scoped_lock lock(m_logLock);
    if (m_logCallback)
        m_logCallback(level, text);
}

bool CInterProcCommBase::RecvDataProc()
{
    using Input = platform::MessagePipe::Input;

    auto previousRead = platform::Uptime();
    Input input;
    while ((input = m_pipe.Peek()) == Input::Message) {
        auto message = m_pipe.Read();
        if (!message) {
            Log(LogLevel::Progress, FormatText("ReadFile Failed Error Code: %d\n", platform::LastSocketError()));
            return false;
        }
        const std::size_t size = message->size();
        if (size == 0)
            continue;
        Log(LogLevel::Traffic, FormatText("Read Bytes: %u\n", size));
        {
            const std::scoped_lock lock(m_readLock);
            m_readQueue.push_back(std::move(*message));
        }
        const auto now = platform::Uptime();
        const std::chrono::duration<double, std::milli> cost = now - std::exchange(previousRead, now);
        Log(LogLevel::Traffic,
            FormatText("CInterProcCommBase::RecvDataProc Read %d Bytes, Cost Time: %f ms\n", size, cost.count()));
    }
    return input == Input::None;
}

bool CInterProcCommBase::SendPending()
{
    while (const auto message = TakePendingWrite()) {
        if (!m_pipe.Write(*message)) {
            Log(LogLevel::Error, FormatText("WriteFile Failed Error Code: %d\n", platform::LastSocketError()));
            return false;
        }
        Log(LogLevel::Traffic, FormatText("WriteByte: %u\n", message->size()));
    }
    return true;
}

bool CInterProcCommBase::HasPendingWrites() const
{
    const std::scoped_lock lock(m_writeLock);
    return !m_writeQueue.empty();
}

void CInterProcCommBase::DispatchReceived()
{
    std::unique_lock lock(m_readLock);
    if (m_readQueue.empty())
        return;
    const std::deque<ByteBuffer> messages = std::exchange(m_readQueue, {});
    lock.unlock();

    for (const ByteBuffer& message : messages) {
        if (m_dataCallback)
            m_dataCallback(message);
    }
}

std::optional<ByteBuffer> CInterProcCommBase::TakePendingWrite()
{
    const std::scoped_lock lock(m_writeLock);
    if (m_writeQueue.empty())
        return std::nullopt;
    ByteBuffer message = std::move(m_writeQueue.front());
    m_writeQueue.pop_front();
    return message;
}
