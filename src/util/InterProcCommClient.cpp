#include "util/InterProcCommClient.h"

#include "platform/os/Clock.h"
#include "util/Format.h"

namespace {

constexpr std::uint32_t kBusyServerTimeoutMs = 5000;
constexpr std::uint32_t kReconnectRoundMs = 30'000;
constexpr std::chrono::seconds kStopGrace{5};

} // namespace

void CInterProcCommClient::SetPipeName(std::string_view name)
{
    Stop();
    m_state = State::NotYetConnected;
    m_pipeName = name;
}

void CInterProcCommClient::Tick()
{
    // In every state: the server's last words are read just before its pipe counts as broken.
    DispatchReceived();

    switch (m_state) {
    case State::NotYetConnected:
        if (Connect())
            SetState(State::Connected);
        break;
    case State::Connected:
        if (!m_pipe.IsValid())
            m_state = State::Lost;
        else if (HasPendingWrites() || m_pipe.Peek() == platform::MessagePipe::Input::Message)
            WakeWorker();
        break;
    case State::Lost:
        m_reconnectStart = platform::TickMs();
        m_state = State::Reconnecting;
        break;
    case State::Reconnecting: TryReconnect(); break;
    }
}

void CInterProcCommClient::Stop()
{
    {
        std::unique_lock lock(m_workerLock);
        m_stopRequested = true;
        m_workerSignal.notify_all();
        m_workerSignal.wait_for(lock, kStopGrace, [this] { return !m_workerBusy; });
    }
    m_pipe.Close();
    if (m_worker.joinable())
        m_worker.join();
}

bool CInterProcCommClient::Connect()
{
    if (!WaitPipe(m_pipeName)) {
        Log(LogLevel::Error, FormatText("Pipe: %s not available\n", m_pipeName));
        return false;
    }
    if (!m_pipe.Open(m_pipeName, kBusyServerTimeoutMs)) {
        Log(LogLevel::Error, FormatText("Open Pipe: %s failed\n", m_pipeName));
        return false;
    }
    m_stopRequested = false;
    m_wakeRequested = false;
    m_worker = std::thread(&CInterProcCommClient::PipeWorkerThread, this);
    return true;
}

void CInterProcCommClient::TryReconnect()
{
    if (platform::TickMs() - m_reconnectStart >= kReconnectRoundMs) {
        Log(LogLevel::Progress, "Connect the server time out\n");
        SetState(State::Lost);
    } else if (m_worker.joinable() && (m_pipe.IsValid() || m_pipe.Reopen())) {
        SetState(State::Connected);
        Log(LogLevel::Progress, "Try connect the server success\n");
    } else {
        Log(LogLevel::Progress, "Try connect the server failed\n");
    }
}

void CInterProcCommClient::WakeWorker()
{
    const std::scoped_lock lock(m_workerLock);
    m_wakeRequested = true;
    m_workerSignal.notify_all();
}

void CInterProcCommClient::PipeWorkerThread()
{
    std::unique_lock lock(m_workerLock);
    while (true) {
        m_workerSignal.wait(lock, [this] { return m_wakeRequested || m_stopRequested; });
        if (m_stopRequested)
            return;
        m_wakeRequested = false;
        m_workerBusy = true;
        lock.unlock();
        if (m_state == State::Connected) {
            RecvDataProc();
            SendPending();
        }
        lock.lock();
        m_workerBusy = false;
        m_workerSignal.notify_all();
    }
}
