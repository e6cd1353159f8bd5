#pragma once

// The key of a square of one of the world's grids: its column in the high 16 bits and its row in the low 16.

#include <cstdint>

/// Both must lie in 0 to 65535: nothing is masked.
constexpr std::int32_t SkGrid_MakeKey(std::int32_t x, std::int32_t z)
{
    return x << 16 | z;
}

constexpr std::int32_t SkGrid_KeyX(std::int32_t key)
{
    return key >> 16 & 0xFFFF;
}

constexpr std::int32_t SkGrid_KeyZ(std::int32_t key)
{
    return key & 0xFFFF;
}
