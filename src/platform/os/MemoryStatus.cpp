#include "platform/os/MemoryStatus.h"

#include <fstream>
#include <string>

#include <unistd.h>

namespace platform {

namespace {

/// The value of a "Name: 123 kB" line of /proc/meminfo, in kB.
std::optional<std::uint64_t> MemInfoValue(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find("\n" + name + ":");
    const std::size_t start = text.starts_with(name + ":") ? 0 : at;
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t colon = text.find(':', start + 1);
    try {
        return std::stoull(text.substr(colon + 1));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

MemoryStatus ReadMemoryStatus()
{
    MemoryStatus status;
    std::ifstream statm("/proc/self/statm");
    std::uint64_t sizePages = 0;
    std::uint64_t residentPages = 0;
    if (statm >> sizePages >> residentPages)
        status.workingSetBytes = residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));

    std::ifstream meminfo("/proc/meminfo");
    const std::string text((std::istreambuf_iterator<char>(meminfo)), std::istreambuf_iterator<char>());
    const auto total = MemInfoValue(text, "MemTotal");
    const auto available = MemInfoValue(text, "MemAvailable");
    if (total)
        status.physicalBytes = *total * 1024;
    if (total && available && *total > 0 && *available <= *total)
        status.memoryLoad = static_cast<std::uint32_t>((*total - *available) * 100 / *total);
    return status;
}

} // namespace platform
