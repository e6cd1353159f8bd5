#pragma once

#include "util/InterProcCommBase.h"

#include <condition_variable>
#include <thread>

/// Connects to the pipe of another process and keeps connecting whenever it breaks. A worker thread reads and writes,
/// but only when Tick has woken it. Main thread only, but for QueueWrite.
class CInterProcCommClient : public CInterProcCommBase {
public:
    ~CInterProcCommClient() override { Stop(); }

    /// Ends the present connection. The next Tick connects to the new name.
    void SetPipeName(std::string_view name);

    /// Call once per update: connects, delivers what has arrived and sets the worker going.
    void Tick();

    /// Gives a write that is under way five seconds to finish, and closes the pipe.
    void Stop();

private:
    bool Connect();
    void TryReconnect();
    void WakeWorker();
    void PipeWorkerThread();

    std::string m_pipeName;
    std::uint32_t m_reconnectStart = 0;

    std::mutex m_workerLock;
    std::condition_variable m_workerSignal;
    bool m_wakeRequested = false;
    bool m_stopRequested = false;
    bool m_workerBusy = false;
    std::thread m_worker;
};
