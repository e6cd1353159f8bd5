#pragma once

#include <cstdint>
#include <string>

/// The local time of day as "hh:mm:ss", read anew at most once a second. Any thread.
std::string ClockTimeText();

/// Seconds since 1970, as packets and records hold them.
std::int32_t UnixTime32();

/// A date in days since 1899-12-30, the way role records keep it, in seconds since 1970.
double OleDateToUnixTime(double days);

/// The local date and time as "yyyy/mm/dd hh:mm:ss", or "time" for a moment before 1970.
std::string FormatTime32(std::int32_t seconds);
