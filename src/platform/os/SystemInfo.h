#pragma once

#include <optional>
#include <string>

namespace platform {

/// The operating system in one line: its name and release, the processor architecture and the build, as in
/// "Linux 6.1.0-18-amd64, x86_64 (build #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1)". Null when the system does not say.
std::optional<std::string> DescribeOperatingSystem();

} // namespace platform
