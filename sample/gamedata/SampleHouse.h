#pragma once

namespace sample {

class GameDataSet;

/// The models of the house's furniture, which the installation's models package holds.
inline constexpr const char* kChestModel = "model\\sample\\furniture\\chest.ros";
inline constexpr const char* kTableModel = "model\\sample\\furniture\\table.ros";
inline constexpr const char* kBedModel = "model\\sample\\furniture\\bed.ros";
inline constexpr const char* kPotModel = "model\\sample\\furniture\\pot.ros";
inline constexpr const char* kSeedModel = "model\\sample\\furniture\\sunflower.ros";
inline constexpr const char* kHangerModel = "model\\sample\\furniture\\hanger.ros";
/// A hanger keeps a suit in its places: the places of the worn set's first eight slots, and one more.
inline constexpr int kHangerPlaces = 14;

/// The player house that the sample's zone lets the player visit: its zone on a small floor of its own, the
/// furniture that stands in it with a storage chest, and the texts of the house window. After the items.
void AddPlayerHouse(GameDataSet& data);

} // namespace sample
