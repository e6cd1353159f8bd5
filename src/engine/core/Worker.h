#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/core/GUID.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

/// Does a small piece of work and returns. It takes the locks of whatever it shares with the main thread.
using SkThreadJob = std::function<void()>;

/// The engine's background thread. In each pass it calls every job once, in the order of registration, and then pauses.
/// Any thread, a job included, may register and unregister.
class CSkThread_Worker {
public:
    static constexpr std::uint32_t kMaxSleepMs = 10;

    /// Starts the thread, and becomes the program's worker for as long as it lives.
    CSkThread_Worker();
    /// Waits for the end of the current pass. The jobs that are left are not called again.
    ~CSkThread_Worker();

    /// Null before the engine has started and after it has shut down.
    static CSkThread_Worker* GetInstance() { return s_instance; }

    /// The pause between passes, cut down to kMaxSleepMs; 0 only yields.
    void SetSleepInterval(std::uint32_t milliseconds);
    std::uint32_t GetSleepInterval() const { return m_sleepMs; }

private:
    struct Job;

    friend bool SkThread_RegisterJob(const CSkGUID& key, SkThreadJob job);
    friend bool SkThread_UnregisterJob(const CSkGUID& key);
    friend void SkThread_WorkerMain(CSkThread_Worker& worker);

    std::unique_lock<CSkThread_CriticalSection> LockJobs();
    std::vector<std::shared_ptr<Job>>::iterator FindJob(const CSkGUID& key);
    void RunPass();

    static inline std::atomic<CSkThread_Worker*> s_instance = nullptr;

    CSkThread_CriticalSection m_jobLock; ///< Held for a whole pass.
    std::vector<std::shared_ptr<Job>> m_jobs;
    std::vector<std::shared_ptr<Job>> m_pass; ///< The jobs as they were when the pass began.
    std::atomic<int> m_waitingThreads = 0;
    std::atomic<std::uint32_t> m_sleepMs = 1;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

/// The job is first called in the next pass. False when the key has a job already, the job is empty or there is no
/// worker. Waits for a running pass, so never hold a lock that a job takes.
bool SkThread_RegisterJob(const CSkGUID& key, SkThreadJob job);

/// Waits for a running pass: afterwards the job is not running and never will again. False for an unknown key.
bool SkThread_UnregisterJob(const CSkGUID& key);
