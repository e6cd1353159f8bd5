#pragma once

// A body for the windows that dress a figure: the sample skeleton, with its attach points ("p_right_hand",
// "p_left_hand", "p_hand_shield", "p_back_shield" and the rest), and a paperdoll with every part that the game's
// windows put clothes on. The paperdoll has no catalogue, so it remembers what it wears without building models.
//
//     AddDressableBody(engine, "model\\character\\female.ros", "act_dummy_female");
//     model.SetModel("model\\character\\female.ros");   // a figure whose name tells a female body

#include <array>
#include <string_view>

class RunningEngine;

/// The parts of the body, in the order that the game's records list them.
inline constexpr std::array<std::string_view, 10> kDressableParts = {"hair",  "head", "helmet", "hand", "foot",
                                                                     "torso", "leg",  "back",   "belt", "shoulder"};

/// Makes `path` the body's name for the resource manager, and `name` the name of the figure it makes. Its skeleton
/// and paperdoll are known by names beside it. The manager keeps what it is given.
void AddDressableBody(RunningEngine& engine, std::string_view path, std::string_view name);
