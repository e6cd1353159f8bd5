#include "platform/os/Clock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace platform {
namespace {

using std::chrono::nanoseconds;

constexpr std::int64_t kRunning = -1;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::atomic<std::int64_t> g_stoppedAtNs = kRunning;
/// What manual clocks have added to the real uptime so far.
std::atomic<std::int64_t> g_skewNs = 0;
/// The Unix time at uptime 0, while the clock is stopped.
std::atomic<std::int64_t> g_stoppedEpoch = 0;

std::int64_t RealUptimeNs()
{
    static const auto start = std::chrono::steady_clock::now();
    return nanoseconds(std::chrono::steady_clock::now() - start).count();
}

void StopAt(nanoseconds uptime)
{
    g_stoppedEpoch = std::time(nullptr) - uptime.count() / kNsPerSecond;
    g_stoppedAtNs = uptime.count();
}

} // namespace

nanoseconds Uptime()
{
    const std::int64_t stoppedAt = g_stoppedAtNs;
    return nanoseconds(stoppedAt != kRunning ? stoppedAt : RealUptimeNs() + g_skewNs);
}

std::uint32_t TickMs()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Uptime()).count());
}

std::int64_t UnixTime()
{
    const std::int64_t stoppedAt = g_stoppedAtNs;
    return stoppedAt != kRunning ? g_stoppedEpoch + stoppedAt / kNsPerSecond : std::time(nullptr);
}

LocalTime ToLocalTime(std::int64_t unixTime)
{
    const std::time_t time = unixTime;
    std::tm t{};
    if (!localtime_r(&time, &t))
        return {};
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec};
}

void SleepMs(std::uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

ManualClock::ManualClock()
{
    StopAt(Uptime());
}

ManualClock::ManualClock(std::uint32_t tickMs)
{
    StopAt(std::chrono::milliseconds(tickMs));
}

ManualClock::~ManualClock()
{
    g_skewNs = g_stoppedAtNs - RealUptimeNs();
    g_stoppedAtNs = kRunning;
}

void ManualClock::Advance(nanoseconds time)
{
    g_stoppedAtNs += time.count();
}

void ManualClock::SetUnixTime(std::int64_t seconds)
{
    g_stoppedEpoch = seconds - g_stoppedAtNs / kNsPerSecond;
}

} // namespace platform
