#include "net/transport/WakeEvent.h"

#include <utility>

void WakeEvent::Signal()
{
    {
        const std::scoped_lock lock(m_mutex);
        if (std::exchange(m_signalled, true))
            return;
    }
    m_changed.notify_one();
}

bool WakeEvent::Wait(std::uint32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs != 0)
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; });
    return std::exchange(m_signalled, false);
}
