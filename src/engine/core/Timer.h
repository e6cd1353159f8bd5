#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

/// Measures the whole milliseconds between successive calls, and can keep the last few in a ring. One thread at a time.
class CSkTimer {
public:
    static constexpr int kDefaultSampleCount = 10;

    CSkTimer() { Init(kDefaultSampleCount); }

    /// Starts a ring of at least one sample, all zero. Call Elapsed once afterwards to set the start.
    void Init(int sampleCount);

    /// Frees the ring. The timer still measures, but records nothing until the next Init.
    void Shutdown();

    /// The time since the previous call. What is left of a millisecond is dropped.
    std::int32_t Elapsed(bool record = false);

    std::span<const std::int32_t> GetSamples() const { return m_samples; }

private:
    std::vector<std::int32_t> m_samples;
    std::size_t m_nextSample = 0;
    std::chrono::nanoseconds m_lastReading{};
};
