#pragma once

#include <climits>
#include <cstdint>
#include <string>

/// One line for the combat text over a unit: what happened and the numbers to show.
struct CombatTextEntry {
    static constexpr std::int32_t kNone = INT_MAX;

    std::int32_t kind = 0;
    std::int32_t value = kNone;
    std::int32_t secondValue = kNone;
    std::int32_t thirdValue = kNone;
    std::int32_t reserved = 0;
    std::int32_t sourceId = 0;
    std::int32_t targetId = 0;
    std::int32_t extra = 0;
    std::string text;
};
