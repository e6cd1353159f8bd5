#pragma once

#include "sample/gamedata/SampleGameData.h"

#include <array>
#include <cstdint>
#include <utility>

namespace sample {

/// One notice of the meadow's bulletin board, as the zone publishes it. The marks are the server's: the sample's
/// board shows the first as "New" and the second as "Important".
struct BoardNotice {
    const char* title;
    const char* body;
    bool firstMark;
    bool secondMark;
    /// Item id and count; a zero id ends the list.
    std::array<std::pair<std::int32_t, std::int32_t>, 5> rewards;
    std::int32_t money;
    std::int32_t secondAmount;
};

/// The board's version as the zone announces it on arrival.
inline constexpr float kBoardVersion = 1.0f;

/// The notices, in the order of the board. The body of the first names an item by its id in brackets, as the
/// server's texts do, and the board shows the item's name there.
inline constexpr std::array<BoardNotice, 3> kBoardNotices{{
    {"The wolves are back",
     "Elder Maren asks for help: the wolves have come down to the lake again. Whoever drives them off is paid in "
     "[200004] at the square.",
     true,
     true,
     {{{id::kHealingPotion, 3}, {id::kWolfPelt, 1}}},
     150,
     0},
    {"Harvest fair",
     "The fair opens at the place of arrival when the herbs are in. Bring what you gather.",
     true,
     false,
     {},
     0,
     0},
    {"Mind the cellar",
     "The cellar under the Elder's house is closed to the young. Go in with friends.",
     false,
     false,
     {},
     0,
     0},
}};

} // namespace sample
