#include "engine/core/Worker.h"

#include "platform/os/Clock.h"

#include <algorithm>

struct CSkThread_Worker::Job {
    CSkGUID key;
    SkThreadJob run;
    bool removed = false;
};

void SkThread_WorkerMain(CSkThread_Worker& worker)
{
    while (!worker.m_stopping) {
        // The lock is not fair: with no pause between passes, this thread would win it back every time.
        if (worker.m_waitingThreads == 0)
            worker.RunPass();
        platform::SleepMs(worker.m_sleepMs);
    }
}

CSkThread_Worker::CSkThread_Worker() : m_thread(SkThread_WorkerMain, std::ref(*this))
{
    s_instance = this;
}

CSkThread_Worker::~CSkThread_Worker()
{
    m_stopping = true;
    m_thread.join();
    if (s_instance == this)
        s_instance = nullptr;
}

void CSkThread_Worker::SetSleepInterval(std::uint32_t milliseconds)
{
    m_sleepMs = std::min(milliseconds, kMaxSleepMs);
}

std::unique_lock<CSkThread_CriticalSection> CSkThread_Worker::LockJobs()
{
    ++m_waitingThreads;
    std::unique_lock lock(m_jobLock);
    --m_waitingThreads;
    return lock;
}

std::vector<std::shared_ptr<CSkThread_Worker::Job>>::iterator CSkThread_Worker::FindJob(const CSkGUID& key)
{
    return std::find_if(m_jobs.begin(), m_jobs.end(), [&key](const auto& job) { return job->key == key; });
}

void CSkThread_Worker::RunPass()
{
    // A job may change the list, for instance by letting go of an object that has a job of its own.
    const std::scoped_lock lock(m_jobLock);
    m_pass = m_jobs;
    for (const auto& job : m_pass) {
        if (!job->removed)
            job->run();
    }
    m_pass.clear();
}

bool SkThread_RegisterJob(const CSkGUID& key, SkThreadJob job)
{
    CSkThread_Worker* worker = CSkThread_Worker::GetInstance();
    if (!worker || !job)
        return false;
    const auto lock = worker->LockJobs();
    if (worker->FindJob(key) != worker->m_jobs.end())
        return false;
    worker->m_jobs.push_back(std::make_shared<CSkThread_Worker::Job>(key, std::move(job)));
    return true;
}

bool SkThread_UnregisterJob(const CSkGUID& key)
{
    CSkThread_Worker* worker = CSkThread_Worker::GetInstance();
    if (!worker)
        return false;
    const auto lock = worker->LockJobs();
    const auto found = worker->FindJob(key);
    if (found == worker->m_jobs.end())
        return false;
    // Kept until the list is whole again, since what the job holds may unregister another as it goes.
    const auto job = *found;
    job->removed = true;
    worker->m_jobs.erase(found);
    return true;
}
