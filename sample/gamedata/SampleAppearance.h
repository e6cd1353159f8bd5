#pragma once

#include "sample/gamedata/GameDataSet.h"

namespace sample {

/// What the appearance shop and the game options of the sample offer: a white helmet to dye, a painted horse whose
/// colours may change, the shop's colours, a second hair and face, the teaching tips, and a traveller to inspect.
void AddAppearanceShop(GameDataSet& data);

namespace id {
enum : std::int32_t {
    /// Worn from the start, white, so that a dye shows.
    kWhiteHelmet = 221101,
    /// A mount item whose four colours the shop changes, the call it casts and the ride that call gives.
    kPaintedHorse = 230001,
    kHorseCall = 490801,
    kHorseRide = 500801,
    /// The styles that only the shop offers.
    kLongHair = kBodyPartIdBase + 2,
    kKeenFace,
};
} // namespace id

/// The colours of the shop's table, in order: red, blue, green and white.
inline constexpr std::uint32_t kShopColors[] = {0xFFFF0000, 0xFF2040FF, 0xFF20C040, 0xFFFFFFFF};

} // namespace sample
