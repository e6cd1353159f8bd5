#pragma once

#include "sample/humanoid/Pose.h"

namespace sample::humanoid {

/// The ids of motion events, as the game understands them.
inline constexpr std::int32_t kHitEvent = 1;
inline constexpr std::int32_t kFootstepEvent = 2;

struct Motion {
    struct Event {
        std::int32_t id;
        float time;
    };

    float Duration() const { return keys.back().time; }

    std::string_view name; ///< The one that the game asks for.
    bool loops;
    std::vector<Key> keys;
    std::vector<Event> events;
};

/// "stand_idle01", "walk_forward", "run_forward", "1h_attack01", "unarmed_attack01", "hurt", "death", "dead",
/// "swim_idle", "swim_forward", "shuffle_left" and "shuffle_right".
std::span<const Motion> Motions();

} // namespace sample::humanoid
