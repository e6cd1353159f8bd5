#pragma once

#include <cstddef>

namespace platform {

/// Mappings start on a multiple of this, and their sizes are multiples of it.
inline constexpr std::size_t kMappingGranularity = 64 * 1024;

/// Every mapping lies below 2 to this power.
inline constexpr unsigned kAddressBits = 47;

/// Zeroed, writable memory straight from the system, or null. A page costs nothing until it is touched. `size` is a
/// multiple of the granularity, and `alignment` a power of two no smaller than it.
void* MapMemory(std::size_t size, std::size_t alignment = kMappingGranularity) noexcept;

void UnmapMemory(void* address, std::size_t size) noexcept;

} // namespace platform
