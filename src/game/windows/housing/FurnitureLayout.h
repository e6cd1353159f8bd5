#pragma once

#include "game/packets/housing/HousesPackets.h"

#include <optional>

struct lua_State;

/// How a piece of furniture, in a player's house or a guild house, is set down, turned and taken up: each gives the
/// layout to ask the house for, or nothing when the piece can't be moved so.
namespace furniture_layout {

/// How far ahead of the player a piece is put down, in world units.
inline constexpr float kPlaceAhead = 40.0f;

/// Standing upright and shown a little ahead of the player, facing the player; nothing without a player in the world.
std::optional<HouseItemLayout> AheadOfPlayer(const HouseItemLayout& layout);
/// Turned about the vertical axis by the angle, kept within one turn; nothing for a piece that is not standing or a
/// turn that is no number.
std::optional<HouseItemLayout> Turned(const HouseItemLayout& layout, float radians);
/// Taken up: no longer shown, with every other flag kept; nothing for a piece that is not standing.
std::optional<HouseItemLayout> TakenUp(const HouseItemLayout& layout);
/// The turn of a script's second argument in degrees, as radians; nothing when it is no finite number.
std::optional<float> TurnArgument(lua_State* lua);
/// Every number of the layout is finite.
bool IsFinite(const HouseItemLayout& layout);

} // namespace furniture_layout
