#include "platform/os/SystemInfo.h"

#include <sys/utsname.h>

namespace platform {

std::optional<std::string> DescribeOperatingSystem()
{
    utsname system{};
    if (uname(&system) != 0)
        return std::nullopt;
    return std::string(system.sysname) + " " + system.release + ", " + system.machine + " (build " + system.version +
           ")";
}

} // namespace platform
