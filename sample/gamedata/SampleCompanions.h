#pragma once

#include "sample/gamedata/GameDataSet.h"

namespace sample {

/// The player's companions: a wolf cub raised from its egg, with its food, a pick to dig with, the ore it digs up, its
/// skills and talents and more cubs to merge into it, a fox egg to hatch and an old wolf too strong to be called; two
/// phantoms with what their levels and ranks take and their pair's skill; and the cards of the wolf and the villager.
void AddCompanions(GameDataSet& data);

namespace pet_id {
enum : std::int32_t {
    /// The creatures that hatch from the two eggs.
    kWolfCub = 101701,
    kFoxCub,
    kWolfEgg = 208001,
    kFoxEgg,
    kPetBiscuit,
    kPetPick,
    kPetOre,
    /// What the ore's digging may turn up besides it.
    kPetGem,
    /// What a phantom's rank is raised with.
    kPhantomShard,
    /// The old wolf's egg.
    kOldWolfEgg,
    kOldWolf = 101703,
    /// The list of what the cub's digging may turn up.
    kPetDigFinds = 720101,
    /// The cubs' skills: a bite of three levels and a howl.
    kBite = 495101,
    kHowl,
    kShade = 250000,
    kWisp,
    /// What the shade and the wisp do when both are taken along.
    kTwinVeil = 495201,
    /// What opens the phantoms' window.
    kPhantomKey = 549372,
    /// The cards: two of the wolf, one of the villager and a rare one of the wolf.
    kWolfCard = 770010,
    kVillagerCard,
    kPackLeaderCard,
    kElderWolfCard,
    kCardPower = 510701,
};
} // namespace pet_id

} // namespace sample
