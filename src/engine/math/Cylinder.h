#pragma once

#include "engine/math/Vector3.h"

/// A solid cylinder with flat ends.
struct CSkCylinder {
    CSkVector3 base; ///< The middle of one end.
    CSkVector3 axis; ///< From there to the middle of the other.
    float radius = 0.0f;

    constexpr bool operator==(const CSkCylinder&) const = default;
};
