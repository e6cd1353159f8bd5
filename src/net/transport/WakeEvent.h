#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

/// An event that resets itself: any number of signals release one wait. Any thread.
class WakeEvent {
public:
    void Signal();
    /// Waits in real time. False when the time ran out.
    bool Wait(std::uint32_t timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};
