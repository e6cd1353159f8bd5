#pragma once

namespace sample {

class GameDataSet;

/// The player house that the sample's zone lets the player visit: its zone on a small floor of its own, the
/// furniture that stands in it with a storage chest, and the texts of the house window. After the items.
void AddPlayerHouse(GameDataSet& data);

} // namespace sample
