#include "util/ClockTexts.h"

#include "platform/os/Clock.h"
#include "util/Format.h"

#include <mutex>

namespace {

std::string TimeOfDayText(const platform::LocalTime& time)
{
    return FormatText("%02d:%02d:%02d", time.hour, time.minute, time.second);
}

} // namespace

std::string ClockTimeText()
{
    constexpr std::uint32_t kRefreshMs = 1000;
    static std::mutex lock;
    static std::string text;
    static std::uint32_t lastRefresh = 0;

    const std::scoped_lock locked(lock);
    const std::uint32_t now = platform::TickMs();
    if (text.empty() || now - lastRefresh >= kRefreshMs) {
        lastRefresh = now;
        text = TimeOfDayText(platform::ToLocalTime(platform::UnixTime()));
    }
    return text;
}

std::int32_t UnixTime32()
{
    return static_cast<std::int32_t>(platform::UnixTime());
}

double OleDateToUnixTime(double days)
{
    constexpr double kDaysTo1970 = 25569.0;
    constexpr double kSecondsPerDay = 86400.0;
    return (days - kDaysTo1970) * kSecondsPerDay;
}

std::string FormatTime32(std::int32_t seconds)
{
    if (seconds < 0)
        return "time";
    const platform::LocalTime time = platform::ToLocalTime(seconds);
    return FormatText("%d/%02d/%02d %s", time.year, time.month, time.day, TimeOfDayText(time));
}
