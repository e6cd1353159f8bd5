#pragma once

#include <cstdint>

namespace platform {

/// A file's time as packages store it: steps of 100 ns since the start of 1601, UTC.
using FileTime = std::uint64_t;

constexpr std::int64_t kFileTimeStepsPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;

constexpr FileTime ToFileTime(std::int64_t unixTime, std::int64_t nanoseconds = 0)
{
    return (static_cast<FileTime>(unixTime) + kSecondsFrom1601To1970) * kFileTimeStepsPerSecond + nanoseconds / 100;
}

constexpr std::int64_t ToUnixTime(FileTime time)
{
    return static_cast<std::int64_t>(time / kFileTimeStepsPerSecond) - kSecondsFrom1601To1970;
}

} // namespace platform
