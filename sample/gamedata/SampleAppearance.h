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
    /// The ride on a horse with a second seat behind the rider, which Alda offers to share.
    kDoubleRide = 500802,
    /// Alda's trick that gives the player a wolf's shape for a while, in which no one rides.
    kWolfGuise = 500803,
    /// The styles that only the shop offers: streaks through the hair, paint under the eyes.
    kStreakedHair = kBodyPartIdBase + 2,
    kKeenFace,
};
} // namespace id

/// What a colour of the shop's table is for: its number at 4, which the scripts read.
enum class ShopColorUse : std::int32_t { Gear = 1, Hair = 2, Skin = 3 };

struct ShopColor {
    ShopColorUse use;
    std::uint32_t color;
};

/// The colours of the shop's table, in order: the gear's red, blue, green and white, then four of hair and three of
/// skin.
inline constexpr ShopColor kShopColors[] = {
    {ShopColorUse::Gear, 0xFFFF0000}, {ShopColorUse::Gear, 0xFF2040FF}, {ShopColorUse::Gear, 0xFF20C040},
    {ShopColorUse::Gear, 0xFFFFFFFF}, {ShopColorUse::Hair, 0xFFFF3020}, {ShopColorUse::Hair, 0xFFF0D060},
    {ShopColorUse::Hair, 0xFF40A0FF}, {ShopColorUse::Hair, 0xFFE8E8F0}, {ShopColorUse::Skin, 0xFFF8DCC8},
    {ShopColorUse::Skin, 0xFFC89060}, {ShopColorUse::Skin, 0xFF8A5A3A},
};

} // namespace sample
