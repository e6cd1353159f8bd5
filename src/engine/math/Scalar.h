#pragma once

#include <cmath>

// Angles are radians throughout the engine.
inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kHalfPi = 0.5f * kPi;

/// Below this a length, a squared length or a determinant counts as nothing. Every other comparison is exact.
inline constexpr float kMathEpsilon = 0.00001f;

inline float SkMath_Sin(float angle)
{
    return std::sin(angle);
}

inline float SkMath_Cos(float angle)
{
    return std::cos(angle);
}

/// A cosine that rounding has pushed beyond -1..1 counts as the end of that range.
inline float SkMath_Acos(float cosine)
{
    return std::acos(cosine < -1.0f ? -1.0f : cosine > 1.0f ? 1.0f : cosine);
}

inline float SkMath_Pow(float base, float exponent)
{
    return std::pow(base, exponent);
}

/// By repeated squaring; a negative exponent gives the reciprocal.
float SkMath_PowInt(float base, int exponent);

/// 1 at distance 0, falling to 0 at `range` and staying there.
constexpr float SkMath_LinearFalloff(float distance, float range)
{
    const float strength = 1.0f - distance / range;
    return strength < 0.0f ? 0.0f : strength;
}

/// Blends floats, vectors or colours; t is not clamped.
template <typename T>
constexpr T SkMath_Lerp(const T& from, const T& to, float t)
{
    return from + (to - from) * t;
}

/// Closes `rate` of the gap per second, but moves no slower than `minimumSpeed` and never passes the target.
float SkMath_Approach(float current, float target, float rate, float minimumSpeed, float seconds);
