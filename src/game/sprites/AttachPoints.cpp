#include "game/sprites/AttachPoints.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<const char*, 23> kPointNames = {
    "",
    "p_top",
    "p_down",
    "p_hit_point01",
    "p_hit_point02",
    "p_back_staff",
    "p_back_shield",
    "p_back_sword",
    "p_name_title",
    "p_hand_shield",
    "p_left_hand",
    "p_right_hand",
    "p_left_foot",
    "p_right_foot",
    "p_left_weapon",
    "p_right_weapon",
    "p_shoot",
    "p_mouth",
    "freeze_down",
    "freeze_hit",
    "effect01",
    "effect02",
    "effect03",
};

} // namespace

const char* AttachPointNameFromId(std::int32_t id)
{
    if (id < 0 || id >= static_cast<std::int32_t>(kPointNames.size()))
        return "";
    return kPointNames[id];
}

std::int32_t AttachPointIdFromName(const char* name)
{
    if (!name || !*name)
        return kPoint_None;
    for (std::size_t id = 1; id < kPointNames.size(); ++id) {
        if (std::strcmp(kPointNames[id], name) == 0)
            return static_cast<std::int32_t>(id);
    }
    return kPoint_None;
}
