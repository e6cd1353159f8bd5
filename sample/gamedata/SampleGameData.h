#pragma once

#include "sample/gamedata/GameDataSet.h"

#include <string_view>

namespace sample {

/// A small game: two classes of one race, a meadow with its wolves and its elder, some gear, three skills and the
/// quests of the elder and the scribe.
GameDataSet MakeSampleGameData();

inline constexpr int kWarriorClass = 1;
inline constexpr int kMageClass = 4;
inline constexpr int kMeadowZone = 1;
inline constexpr int kCellarZone = 2;
/// The instances of the week: the cellar's group and the den's, the den's zone and the level it asks for.
inline constexpr int kCellarGroup = 1;
inline constexpr int kDenGroup = 2;
inline constexpr int kDenZone = 3;
inline constexpr int kDenLevel = 10;
/// The key item that lets a player into the instances of the week.
inline constexpr int kWeekInstanceKey = 549372;
/// The arena, a battleground that the player queues for.
inline constexpr int kArenaZone = 405;
/// The racetrack, where the horse race is run as a battleground of its own.
inline constexpr int kRaceZone = 350;
/// The zone of player houses.
inline constexpr int kHouseZone = 400;
/// The Oakshield's guild house, where the guild house war is fought.
inline constexpr int kGuildWarZone = 402;
inline constexpr int kLevelCount = 20;

/// The ids of its objects. The image of each is ImageIdOf it.
namespace id {
enum : std::int32_t {
    /// The player's figures of the one race: the man's, the woman's.
    kManModel = 1000,
    kWomanModel,
    kShortHair = kBodyPartIdBase,
    kCalmFace,
    kWolf = 100001,
    kVillager,
    /// The old wolf that kills a player who fights it without healing.
    kGreymaw,
    kElder = 110001,
    kTrader,
    kBanker,
    /// Talks in pages, and hands over a book of tales.
    kScribe,
    /// The siege ballista by the place of arrival, which a player mans to shoot at foes from its own bar.
    kBallista,
    /// The Oakshield's two fighters, who stand in its hall in the guild house war.
    kOakshieldBrann,
    kOakshieldHild,
    /// The quest object that gives herbs.
    kHerbPatch = 120001,
    /// What the login bonus gives its money as.
    kBonusCoins = 200000,
    kGold = 200001,
    kRunestones,
    kTokens,
    kHealingPotion,
    kWolfPelt,
    kRefineStone,
    kPowerRune,
    /// What a wolf leaves to a party, to be rolled for or handed out: a common fang and a finer charm.
    kWolfFang,
    kMoonCharm,
    /// What the herb patch gives, and the book that the scribe hands over: items of quests.
    kHerb = 200901,
    kTaleBook,
    kShortSword = 210001,
    kOakStaff,
    kLeatherVest = 220001,
    kLinenRobe,
    kRoundShield,
    kCopperRing,
    kOathRing,
    kTalisman,
    /// The other piece of the Traveller's Garb, worn below the vest.
    kTravellerBreeches,
    kWardenHood = 220101,
    kWardenGloves,
    /// The inherent abilities that gear can carry, counted from kAbilityIdBase.
    kStrengthAbility = kAbilityIdBase + 101,
    kStaminaAbility,
    kWisdomAbility,
    /// What each refine level of gear adds.
    kRefineLevels = 680001,
    kTravellerSuit = 690001,
    /// The warden's hood and gloves, whose suit's runes teach two suit skills.
    kWardenSuit,
    /// The Elder's quests: the pelts, "Thin the Pack", the daily hunt and the herbs; and the scribe's tales.
    kWolfQuest = kQuestIdBase + 1,
    kThinThePack,
    kDailyHunt,
    kHerbQuest,
    kOldTales = kQuestIdBase + 6,
    kSlash = 490001,
    kFireball,
    kMend,
    /// The Traveller's Garb's skill, aimed at a place on the ground.
    kQuake,
    /// The skill that a summoned cub casts from the pet's bar, and the action that the lake's blessing grants.
    kPounce,
    kLakeBolt,
    /// The warden's suit's skills, which go on the skill plate once learned.
    kWardensMark,
    kWardensMend,
    /// The ballista's two shots, which its bar offers to the player who mans it.
    kBallistaBolt,
    kFirePot,
    kSlashEffect = 500001,
    kFireballEffect,
    kMendEffect,
    /// The buff that Mend leaves, and the one that the wolf's bite leaves.
    kMendingBuff,
    kBleedBuff,
    kQuakeEffect,
    kPounceEffect,
    kLakeBoltEffect,
    /// The summoning that a cub comes out with, whose kind of pet skills fills the pet's bar.
    kCubCall,
    /// The lake's blessing, which grants the lake bolt on the extra bar while it lasts.
    kLakeBlessing,
    kWardensMarkEffect,
    kWardensMendEffect,
    kBallistaBoltEffect,
    kFirePotEffect,
    kWolfHunterTitle = kTitleIdBase + 1,
    kElderShop = 600001,
    kMeadow = kZoneIdBase + kMeadowZone,
    /// How the meadow's camps stand to each other.
    kMeadowCamps = 770001,
    /// The named groups of map flags that the zone's scripts use: where the wolves roam, and the gate's posts.
    kWolfTrailFlags = 780001,
    kGatePostFlags,
    /// The auction house's keeper and the lottery's, by the place of arrival, and the lottery's ticket.
    kAuctioneer = 110010,
    kLotteryKeeper,
    /// The post's mailbox by the place of arrival.
    kMailbox,
    /// The ferryman and the salvager, who stand behind the auctioneer and the lottery keeper.
    kFerryman,
    kSalvager,
    /// Where the sparring partner stands, for the maps and the NPC search: he is a fighter of the zone, not an NPC.
    kSparringPartner,
    kLotteryTicket = 200050,
    /// The teleport book's rune, which records a place, and its stone, which takes the player back there.
    kRecallRune = 200951,
    kRecallStone,
    /// The instance below the Elder's house.
    kCellarZone = kZoneIdBase + 2,
    kDenZone = kZoneIdBase + 3,
    kArenaZone = kZoneIdBase + 405,
    kRaceZone = kZoneIdBase + 350,
    kHouseZone = kZoneIdBase + 400,
    kGuildWarZone = kZoneIdBase + 402,
    /// The furniture of the sample's house: a chest that stores things, a table, a bed, and a flower pot with the
    /// seed that grows in it.
    kHouseChest = 200960,
    kHouseTable,
    kHouseBed,
    kHousePot,
    kHouseSeed,
    /// The spring water that the pot takes.
    kSpringWater,
    /// The clothes hanger, which keeps an outfit that its owner swaps with what the player wears.
    kHouseHanger,
    /// The pot's plant food, which feeds a plant, and the magic water that soaks into it.
    kPlantFood,
    kMagicWater,
    /// A bunk for the guild house, which a member puts from the bag among the house's furniture.
    kGuildBunk,
    /// The buildings that a guild raises in its house: a smithy, which is upgraded to a great smithy, and a
    /// storehouse.
    kSmithy = 200990,
    kGreatSmithy,
    kStorehouse,
    /// The styles of the guild house, each bought from the guild's coffers: a fieldstone hall, which the house has at
    /// first, a timber hall, and a marble hall that costs more than the coffers hold.
    kFieldstoneStyle,
    kTimberStyle,
    kMarbleStyle,
};
} // namespace id

/// The camps of the meadow's people and beasts.
namespace camp {
enum : std::int32_t {
    kNone = 0,
    kFolk = 1,
    kBeasts = 2,
    /// Those whom the folk may fight only in a duel.
    kSparring = 3,
};
} // namespace camp

namespace id {} // namespace id

/// The items that stand in a house or a guild house as its furniture.
inline constexpr std::int32_t kFurnitureItems[] = {id::kHouseChest, id::kHouseTable,  id::kHouseBed,
                                                   id::kHousePot,   id::kHouseHanger, id::kGuildBunk};

/// A style of the guild house: its game object, its name and what it costs the guild's coffers.
struct GuildHouseStyle {
    std::int32_t id;
    const char* name;
    std::int32_t cost;
};
inline constexpr GuildHouseStyle kGuildHouseStyles[] = {
    {id::kFieldstoneStyle, "Fieldstone Hall", 0},
    {id::kTimberStyle, "Timber Hall", 1500},
    {id::kMarbleStyle, "Marble Hall", 8000},
};

/// A type of the player's house, which its owner chooses in the house: its number, and the key and text of its name.
/// The house is of the first type at first.
struct HouseTypeName {
    std::int32_t type;
    const char* key;
    const char* name;
};
inline constexpr HouseTypeName kHouseTypes[] = {
    {1, "HOUSE_TYPE_01", "Cottage"},
    {2, "HOUSE_TYPE_02", "Timber Lodge"},
    {3, "HOUSE_TYPE_03", "Stone Manor"},
};

/// The lottery that the sample's keeper runs before its first draw, and the numbers that its draw brings.
inline constexpr std::int32_t kLotteryVersion = 12;
inline constexpr std::int32_t kLotteryDrawnNumbers[5] = {20, 3, 17, 8, 12};

constexpr std::int32_t ImageIdOf(std::int32_t objectId)
{
    return 1'000'000 + objectId;
}

/// Gives a record its image (ImageIdOf it) with the icon of that name, for every race and sex.
ImageBody& AddIcon(GameDataSet& data, GameObjDbStructEx& record, std::string_view icon);

} // namespace sample
