#pragma once

#include "sample/gamedata/GameDataSet.h"

namespace sample {

/// The crafting corner of the meadow: a mine and an anvil, ore, ingots and a blade, two blacksmith's recipes, a
/// recipe seller, and a rune exchanger who also trades fusion stones, with the gear that their windows work on.
void AddCraftingData(GameDataSet& data);

namespace craft_id {
enum : std::int32_t {
    kAnvil = 119001,
    kRecipeSeller,
    kRuneExchanger,
    kCopperOre = 209001,
    kCopperIngot,
    kClearingStone,
    kFusionStone,
    kEtchedSword = 219001,
    kScaleMail = 229001,
    /// Runes that gear can hold, counted from kAbilityIdBase.
    kFrostRune = kAbilityIdBase + 20001,
    kEmberRune,
    /// Attributes that the fusion-stone trade offers.
    kFirstFusionAttribute = kAbilityIdBase + 201,
    kSmeltRecipe = 550001,
    kForgeRecipe = 550002,
    kSmeltKey = kKeyItemIdBase + 301,
    kForgeKey,
    /// What opens the life skills of the corner, up to a level.
    kSmithingLicence = kKeyItemIdBase + 311,
    kMiningLicence,
    kCopperVein = 560001,
};
inline constexpr int kScaleMailCount = 3;
inline constexpr int kFusionAttributeCount = 4;
} // namespace craft_id

} // namespace sample
