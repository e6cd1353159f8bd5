#pragma once

// Poses in an animator's terms, and the animations that pass through them. Angles are degrees.

#include "engine/gr2/Gr2AnimationData.h"

#include <span>

namespace sample::humanoid {

struct Turn {
    float bow = 0;   ///< Forwards.
    float right = 0; ///< About the vertical.
    float tilt = 0;  ///< To the right.
};

/// All zero, it hangs as in the bind pose.
struct Arm {
    float swing = 0;  ///< Forwards.
    float spread = 0; ///< Away from the body.
    float elbow = 0;
    float wrist = 0; ///< Raises the tip of a weapon.
    float twist = 0; ///< Outwards.
};

/// Where the ankle is, from its place in the bind pose. The leg follows, so a foot that is planted stays so.
struct Foot {
    float ahead = 0;
    float lift = 0;
    float out = 0;
    float toesUp = 0;
    float toesOut = 0;
};

struct Shift {
    float ahead = 0;
    float up = 0;
    float right = 0;
};

/// Nothing but floats, which are interpolated one by one.
struct Pose {
    /// With left and right exchanged.
    Pose Mirrored() const;

    Shift shift; ///< Of the hips.
    Turn hips;
    Turn chest; ///< On top of the hips', and shared out along the spine.
    Turn head;  ///< On top of the chest's.
    Arm leftArm;
    Arm rightArm;
    Foot leftFoot;
    Foot rightFoot;
};

struct Key {
    float time;
    Pose pose;
};

/// Passes through the keys without overshooting, and ends with the last. That of a loop repeats the first.
Gr2Animation Animate(std::string_view name, std::span<const Key> keys, bool loops);

} // namespace sample::humanoid
