#include "util/CpuUsageMeter.h"

#include "platform/os/Clock.h"

#include <algorithm>

std::int16_t CpuUsageMeter::GetUsage()
{
    constexpr std::uint32_t kMinIntervalMs = 250;
    constexpr std::int64_t kWhole = 100;

    const std::unique_lock lock(m_sampling, std::try_to_lock);
    const std::uint32_t now = platform::TickMs();
    if (!lock || (m_lastSample && now - m_lastSample->tickMs <= kMinIntervalMs))
        return m_usage;

    const platform::ProcessorTimes times = platform::ReadProcessorTimes();
    if (m_lastSample) {
        const auto system = times.system - m_lastSample->times.system;
        const auto process = times.process - m_lastSample->times.process;
        if (system.count() > 0)
            m_usage = static_cast<std::int16_t>(std::min(process * kWhole / system, kWhole));
    }
    m_lastSample = Sample{now, times};
    return m_usage;
}
