#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

/// The one way from floating point to integer: towards zero, saturating at the ends of the range, NaN giving 0.
template <std::integral Int = std::int32_t, std::floating_point Float>
constexpr Int FloatToInt(Float value)
{
    using Limits = std::numeric_limits<Int>;
    if (value >= static_cast<Float>(Limits::max()))
        return Limits::max();
    if (value > static_cast<Float>(Limits::min()))
        return static_cast<Int>(value);
    return value == value ? Limits::min() : Int{0};
}
