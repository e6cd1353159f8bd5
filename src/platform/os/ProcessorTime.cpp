#include "platform/os/ProcessorTime.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>

namespace platform {

ProcessorTimes ReadProcessorTimes()
{
    static const long processorCount = std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L);
    static const auto start = std::chrono::steady_clock::now();

    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return {.system = (std::chrono::steady_clock::now() - start) * processorCount,
            .process = std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec)};
}

std::chrono::nanoseconds ThreadProcessorTime()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

} // namespace platform
