#pragma once

#include <cstdint>

namespace platform {

/// 64 bits from the system's random source. Any thread. Throws std::system_error when the system has none.
std::uint64_t RandomSeed();

} // namespace platform
