#pragma once

#include "sample/gamedata/GameDataSet.h"

namespace sample {

/// What the bag's own windows need: a scrap of a quest that the junk list refuses, a tonic that waits in the goods
/// place and shares the potion's cooldown, the magic box with its key, its recipe and its drawing scroll, the stone
/// that merges the looks of two pieces of gear, and the trader's attribute gamble with its blade of four abilities, the
/// wheel of abilities it may roll, and the stones that keep an ability through a roll.
void AddItemWindowData(GameDataSet& data);

namespace item_id {
enum : std::int32_t {
    kMapScrap = 200970,
    kWaystoneTonic,
    kLockStone,
    /// The magic box's: three shards make a crystal, and the scroll draws an ability out of gear into a stone.
    kEmberShard,
    kEmberCrystal,
    kDrawingScroll,
    kAbilityStone,
    /// Used, it lets one piece of gear take on the looks of another worn in the same place.
    kMergeStone,
    kRunedBlade = 210010,
    /// The abilities that the gamble's wheel holds, besides those of gear.
    kAgilityAbility = kAbilityIdBase + 110,
    kVigourAbility,
    kFoxAbility,
    kBearAbility,
    kOwlAbility,
    kHawkAbility,
    /// What opens the bag's magic box.
    kMagicBoxKey = kKeyItemIdBase + 950,
    /// The drop list whose abilities the gamble rolls from.
    kGambleTreasure = 720001,
};
} // namespace item_id

} // namespace sample
