#pragma once

#include <chrono>

namespace platform {

/// Running totals in real time, of which only the growth means something.
struct ProcessorTimes {
    std::chrono::nanoseconds system{};  ///< Of all processors together, busy or idle.
    std::chrono::nanoseconds process{}; ///< What this process's threads have used.
};

ProcessorTimes ReadProcessorTimes();

/// What the calling thread has used of the processors, as a running total.
std::chrono::nanoseconds ThreadProcessorTime();

} // namespace platform
