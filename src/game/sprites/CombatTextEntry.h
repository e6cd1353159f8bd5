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
    std::int32_t amount = 0; ///< The change that kinds 3 to 8 show: experience, technique points or honour.
    std::int32_t sourceId = 0;
    std::int32_t targetId = 0;
    std::int32_t extra = 0;
    std::string text;
};
