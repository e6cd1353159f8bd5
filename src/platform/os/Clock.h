#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

/// Time since the program started, from a clock that never jumps. Every other reading is derived from this one.
std::chrono::nanoseconds Uptime();

/// Milliseconds since the program started. Wraps after 49 days: compare differences, never the values.
std::uint32_t TickMs();

/// Seconds since 1970, UTC.
std::int64_t UnixTime();

/// A moment in the user's time zone.
struct LocalTime {
    int year = 0;
    int month = 0;   ///< 1 to 12
    int day = 0;     ///< 1 to 31
    int weekday = 0; ///< 0 is Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime ToLocalTime(std::int64_t unixTime);

/// Pauses the calling thread in real time, whatever a ManualClock says; 0 only yields.
void SleepMs(std::uint32_t milliseconds);

/// While one exists, the clock stands still for every thread and moves only when told to. One at a time.
class ManualClock {
public:
    /// Stops the clock where it is.
    ManualClock();
    /// Stops the clock at a chosen tick, for instance just before it wraps.
    explicit ManualClock(std::uint32_t tickMs);
    /// The clock runs on from where it was left.
    ~ManualClock();

    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(std::chrono::nanoseconds time);
    void AdvanceMs(std::uint32_t milliseconds) { Advance(std::chrono::milliseconds(milliseconds)); }
    void SetUnixTime(std::int64_t seconds);
};

} // namespace platform
