#pragma once

#include "sample/gamedata/GameDataSet.h"

namespace sample {

/// What the character window shows of the sample's character: the titles, the wardrobe's pieces, the ancillary
/// titles with their item and key, and the two partners, with the texts of those windows.
void AddCharacterLooks(GameDataSet& data);

namespace id {
enum : std::int32_t {
    /// Owned from the start, beside the Wolf Hunter; the third is listed while it is not owned yet.
    kWandererTitle = kTitleIdBase + 2,
    kLakeKeeperTitle,
    /// The ancillary titles: one of type 0 worn from the start, one of type 3 to put on.
    kDawnWatcherTitle,
    kPackBreakerTitle,
    /// The key that opens the ancillary titles panel.
    kTitleKey = kKeyItemIdBase + 901,
    /// The wardrobe's pieces: a cap, two tunics, trousers and a cloak worn on the back.
    kFeatheredCap = 221001,
    kBlueTunic,
    kSeaTunic,
    kSailorTrousers,
    kTravellerCloak,
    /// A title item, used on the ancillary titles; and the two partners, one of each list.
    kTitleScroll = 200711,
    kFoxPartner,
    kOwlPartner,
    /// The owl's use effect, which names the buff that the partner gives.
    kOwlCall = 490701,
    kOwlBlessing = 500701,
};
} // namespace id

/// The account flags that open the wardrobe's pages 3 to 10 and the suit pages 6 to 10, one a page from these.
inline constexpr std::int32_t kWardrobePageFlag = 200;
inline constexpr std::int32_t kSuitTierFlag = 210;
/// What opening a wardrobe page (from 3) or a suit page (from 6) costs, in gold, for each page past the open ones.
inline constexpr std::int32_t kWardrobePageGold = 50;
inline constexpr std::int32_t kSuitTierGold = 100;
/// The suit pages that ask for the account's password before they are bought.
inline constexpr std::int32_t kFirstPasswordTier = 7;
inline constexpr std::int32_t kLastPasswordTier = 9;

/// The custom title that the sample character has chosen for itself.
inline constexpr std::string_view kSampleCustomTitle = "the Brave";
/// The title system's fame at the start, enough for one press of the fame button.
inline constexpr float kSampleTitleFame = 120.0f;

} // namespace sample
