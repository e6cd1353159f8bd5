#include "util/NamedPipe.h"

#include "util/Format.h"

using platform::LastSocketError;
using platform::MessagePipe;

bool CNamedPipeEx::Open(std::string_view name, std::uint32_t timeoutMs)
{
    m_name = name;
    Close();
    auto pipe = MessagePipe::Connect(m_name, timeoutMs);
    if (!pipe) {
        Log(FormatText("CNamedPipeEx::Open Failed , GetLastError Return %d", LastSocketError()));
        return false;
    }
    const std::scoped_lock lock(m_pipeLock);
    m_pipe = std::make_shared<MessagePipe>(std::move(*pipe));
    return true;
}

void CNamedPipeEx::Close()
{
    const std::scoped_lock lock(m_pipeLock);
    if (m_pipe)
        m_pipe->ShutDown();
    m_pipe.reset();
}

bool CNamedPipeEx::IsValid() const
{
    const auto pipe = Current();
    return pipe && pipe->Peek() != MessagePipe::Input::Broken;
}

MessagePipe::Input CNamedPipeEx::Peek() const
{
    const auto pipe = Current();
    const MessagePipe::Input input = pipe ? pipe->Peek() : MessagePipe::Input::Broken;
    if (input == MessagePipe::Input::Broken)
        Log(FormatText("CNamedPipeEx::Peek faild , GetLastError :%d ", platform::SocketError::NotConnected));
    return input;
}

std::optional<ByteBuffer> CNamedPipeEx::Read()
{
    const auto pipe = Current();
    auto message = pipe ? pipe->Read() : std::nullopt;
    if (!message)
        Log(FormatText("CNamedPipeEx::Read Faild , GetLastError return %d", LastSocketError()));
    const std::size_t size = message ? message->size() : 0;
    Log(FormatText("[ MSG ] Pipe Read MaxSize: %d Byte ,Real Read %d Byte", size, size));
    return message;
}

bool CNamedPipeEx::Write(ByteView message)
{
    const auto pipe = Current();
    const bool written = pipe && pipe->Write(message);
    if (!written)
        Log(FormatText("CNamedPipeEx::Write() Failed, GetLastError returned %d\n", LastSocketError()));
    Log(FormatText("[ MSG ] Pipe Write Size: %d Byte ,Real Write %d Byte", message.size(),
                   written ? message.size() : 0));
    return written;
}

std::shared_ptr<MessagePipe> CNamedPipeEx::Current() const
{
    const std::scoped_lock lock(m_pipeLock);
    return m_pipe;
}

void CNamedPipeEx::Log(std::string_view text) const
{
    const std::scoped_lock lock(m_logLock);
    if (m_logSink)
        m_logSink(text);
}

bool WaitPipe(std::string_view name)
{
    return MessagePipe::Exists(name);
}
