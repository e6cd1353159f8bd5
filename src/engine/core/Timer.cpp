#include "engine/core/Timer.h"

#include "platform/os/Clock.h"

#include <algorithm>
#include <utility>

void CSkTimer::Init(int sampleCount)
{
    m_samples.assign(std::max(sampleCount, 1), 0);
    m_nextSample = 0;
}

void CSkTimer::Shutdown()
{
    m_samples = std::vector<std::int32_t>();
    m_nextSample = 0;
}

std::int32_t CSkTimer::Elapsed(bool record)
{
    const auto now = platform::Uptime();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - std::exchange(m_lastReading, now));
    const auto milliseconds = static_cast<std::int32_t>(elapsed.count());
    if (record && !m_samples.empty()) {
        m_samples[m_nextSample] = milliseconds;
        m_nextSample = (m_nextSample + 1) % m_samples.size();
    }
    return milliseconds;
}
