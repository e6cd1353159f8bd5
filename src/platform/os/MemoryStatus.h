#pragma once

#include <cstdint>
#include <optional>

namespace platform {

/// How much memory this process holds and how full the machine's memory is.
struct MemoryStatus {
    std::optional<std::uint64_t> workingSetBytes; ///< resident bytes of this process; none when unreadable
    std::uint32_t memoryLoad = 0;                 ///< percent of the machine's memory in use, 0 to 100
    std::uint64_t physicalBytes = 0;              ///< the machine's memory; 0 when unreadable
};

/// Reads both figures afresh. Any thread.
MemoryStatus ReadMemoryStatus();

} // namespace platform
