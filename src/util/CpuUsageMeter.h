#pragma once

#include "platform/os/ProcessorTime.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

/// Measures this process's share of all the machine's processor time. Any thread.
class CpuUsageMeter {
public:
    static constexpr std::int16_t kUnknown = -1;

    /// Percent, between the last two samples; kUnknown until there are two. A call takes a sample when the last one
    /// is more than 250 ms old, and never waits for another thread that is taking one.
    std::int16_t GetUsage();

private:
    struct Sample {
        std::uint32_t tickMs = 0;
        platform::ProcessorTimes times;
    };

    std::mutex m_sampling;
    std::optional<Sample> m_lastSample;
    std::atomic<std::int16_t> m_usage = kUnknown;
};
