#include "engine/math/Scalar.h"

#include <algorithm>

float SkMath_PowInt(float base, int exponent)
{
    const auto bits = static_cast<unsigned>(exponent);
    float result = 1.0f;
    for (unsigned left = exponent < 0 ? 0u - bits : bits; left != 0; left >>= 1) {
        if (left & 1)
            result *= base;
        base *= base;
    }
    return exponent < 0 ? 1.0f / result : result;
}

float SkMath_Approach(float current, float target, float rate, float minimumSpeed, float seconds)
{
    const float step = (target - current) * rate * seconds;
    const float leastStep = minimumSpeed * seconds;
    if (target > current)
        return std::min(current + std::max(step, leastStep), target);
    if (target < current)
        return std::max(current + std::min(step, -leastStep), target);
    return current;
}
