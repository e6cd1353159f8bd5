#pragma once

namespace sample {

class GameDataSet;

/// Where the meadow's people stand on the maps, the teleport book's rune and stone, an instance map for its welcome
/// line, the lakeside encounter's texts and the words of the maps. After the world, the NPCs and the items are in the
/// set.
void AddMapsAndTravel(GameDataSet& data);

/// Where the zone server puts a character that arrives: on the lake's shore. The NPCs stand at offsets from it.
inline constexpr float kShoreX = 5270.0f;
inline constexpr float kShoreZ = 3390.0f;

/// The map of the world below the meadow, which holds the cellar.
inline constexpr int kUnderwaysMap = 10001;

} // namespace sample
