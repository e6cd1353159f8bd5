#pragma once

#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleGameData.h"

#include <cstdint>
#include <string_view>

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

/// The icons of the maps' marks: a person, and a place or a thing.
inline constexpr std::int32_t kPersonMark = 5;
inline constexpr std::int32_t kPlaceMark = 6;

/// Someone or something of the meadow that its maps mark and the NPC search finds: the record that the search finds
/// (0 for a thing that is no NPC), the name of the zone's unit that stands there, its offset from the shore, the
/// text key of its mark's label and the mark's icon. The Elder, whose quests mark her, is not among them.
struct MeadowPlace {
    std::int32_t npcId;
    std::string_view unit;
    float dx, dz;
    std::string_view label;
    std::int32_t icon;
};

inline constexpr MeadowPlace kMeadowPlaces[] = {
    {id::kTrader, "Tobin the Trader", 15.0f, -40.0f, "MAP_MARK_TRADER", kPersonMark},
    {id::kBanker, "Banker Ilse", -12.0f, 52.0f, "MAP_MARK_BANKER", kPersonMark},
    {id::kAuctioneer, "Auctioneer Brann", 35.0f, -20.0f, "MAP_MARK_AUCTIONEER", kPersonMark},
    {id::kLotteryKeeper, "Lottery Keeper", 35.0f, 20.0f, "MAP_MARK_LOTTERY", kPersonMark},
    {id::kFerryman, "Ferryman Odo", 60.0f, -10.0f, "MAP_MARK_FERRYMAN", kPersonMark},
    {id::kSalvager, "Salvager Hild", 60.0f, 10.0f, "MAP_MARK_SALVAGER", kPersonMark},
    {id::kScribe, "Scribe Oswin", 200.0f, -110.0f, "MAP_MARK_SCRIBE", kPersonMark},
    {id::kHerbPatch, "Herb Patch", -20.0f, -90.0f, "MAP_MARK_HERBS", kPlaceMark},
    {id::kMailbox, "Mailbox", -10.0f, -50.0f, "MAP_MARK_MAILBOX", kPlaceMark},
    {craft_id::kRecipeSeller, "Garin the Smith", -40.0f, -36.0f, "MAP_MARK_SMITH", kPersonMark},
    {craft_id::kAnvil, "Anvil", -44.0f, -18.0f, "MAP_MARK_ANVIL", kPlaceMark},
    {craft_id::kRuneExchanger, "Isolde of the Runes", -8.0f, -27.0f, "MAP_MARK_RUNES", kPersonMark},
    {0, "Copper Vein", -28.0f, 37.0f, "MAP_MARK_VEIN", kPlaceMark},
    {id::kSparringPartner, "Sparring Partner", -60.0f, -30.0f, "MAP_MARK_SPARRING", kPersonMark},
    {id::kGreymaw, "Greymaw", 90.0f, 170.0f, "MAP_MARK_GREYMAW", kPersonMark},
};

/// The text key of the village's mark on the maps, which names it.
inline constexpr std::string_view kVillageLabel = "ZONE_LAKESIDE";

/// The meadow's people and places as the maps and the NPC search know them. Run after every feature's NPCs are in
/// the set.
void AddMeadowPlaces(GameDataSet& data);

/// Where a unit stands from the shore's offset, on the ground.
struct GroundPoint {
    float x, y, z;
};
GroundPoint OnMeadowGround(float dx, float dz);

} // namespace sample
