#pragma once

#include <cstdint>

class CSkACT_ActionEvents;

/// A channel's key is the mask of the bone groups that it moves. This one moves all, and lies over the others.
inline constexpr std::int32_t kSkWholeBodyChannel = -1;

/// The id of no motion.
inline constexpr std::int32_t kSkNoMotion = -1;
/// The id of the motion that a template plays when it is asked for none.
inline constexpr std::int32_t kSkDefaultMotion = 0;

/// The id of the event trigger that ends a motion before its controllers do.
inline constexpr std::int32_t kSkMotionEndEvent = 7;

/// How a motion is played: `{.blendTime = 0.2f, .restart = true}`. Times are seconds.
struct SkMotionSettings {
    float blendTime = 0.0f; ///< From the pose in which the channel's last motion was.
    /// Without this, a channel that plays the motion already changes only its speed, and one that does not joins in
    /// where another channel has got to.
    bool restart = false;
    // The weight and the fades act on frame hierarchies only.
    float weight = 1.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    /// Above 0 a factor on the motion's own rate, below 0 the negated speed itself, and 0 for a speed of 1.
    float speed = 0.0f;
    CSkACT_ActionEvents* actionEvents = nullptr; ///< Is bound to the entity and the motion.
};
