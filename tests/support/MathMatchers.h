#pragma once

// Comparing and printing the math types: EXPECT_THAT(entity.GetPosition(), IsNear(CSkVector3(1, 2, 3))).

#include "engine/core/Color4.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

#include <array>
#include <bit>

#include <gmock/gmock.h>

/// The members of a type that is made of floats alone.
template <typename T>
auto FloatsOf(const T& value)
{
    return std::bit_cast<std::array<float, sizeof(T) / sizeof(float)>>(value);
}

/// Matches a vector, quaternion, matrix, colour, plane or volume whose every float is within `tolerance`.
template <typename T>
testing::Matcher<const T&> IsNear(const T& expected, float tolerance = 1e-4f)
{
    return testing::ResultOf(FloatsOf<T>, testing::Pointwise(testing::FloatNear(tolerance), FloatsOf(expected)));
}

template <typename T>
requires std::same_as<T, CSkVector3> || std::same_as<T, CSkVector4> || std::same_as<T, CSkQuaternion> ||
    std::same_as<T, CSkMatrix4x4> || std::same_as<T, CSkColor4>
void PrintTo(const T& value, std::ostream* out)
{
    *out << testing::PrintToString(FloatsOf(value));
}
