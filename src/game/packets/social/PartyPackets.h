#pragma once

// Records of the party's traffic with the chat server. Little-endian, fixed layout, the packet id first; every size
// includes the id.

#include "game/packets/PacketModule.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

/// Loot methods of a party.
enum class LootMethod : std::int32_t { FreeForAll = 0, Master = 1, Alternate = 2 };

/// The party's base information, as the server keeps it.
struct PartyBaseInfo {
    std::int32_t PartyID;   ///< -1 when there is no party
    std::int32_t PartyType; ///< 0 party, 1 raid
    char LeaderName[32];
    char AttackName[32];        ///< kept and sent back unchanged
    char AssignerName[32];      ///< the master looter
    std::int32_t LootMethod;    ///< a LootMethod
    std::int32_t LootThreshold; ///< the quality from which the method applies
    std::int16_t reserved;
    std::int16_t InstanceLevel; ///< 0 easy, 1 normal, 2 hard
};
static_assert(sizeof(PartyBaseInfo) == 116 && offsetof(PartyBaseInfo, AssignerName) == 72 &&
              offsetof(PartyBaseInfo, LootMethod) == 104);

/// Distribution kinds of an announced item.
enum class LootKind : std::int32_t { Roll = 0, Assign = 1, RollToo = 2 };

/// An item that the chat server hands out, and who may get it.
struct PG_Party_LtoC_LootItem {
    static constexpr std::int32_t kMaxCandidates = 36;
    GAME_PACKET_ID(815);
    std::int32_t lootId;
    ItemFieldStruct item;
    std::int32_t candidates[kMaxCandidates]; ///< DBIDs
    std::int32_t candidateCount;
    std::int32_t kind; ///< a LootKind
    /// A count beyond the table would read past it.
    bool Check() const { return candidateCount >= 0 && candidateCount <= kMaxCandidates; }
};
static_assert(sizeof(PG_Party_LtoC_LootItem) == 228 && offsetof(PG_Party_LtoC_LootItem, candidates) == 76);

/// A member's roll: 100 and above need, below 0 pass, else greed.
struct PG_Party_LtoC_LootRoll {
    GAME_PACKET_ID(817);
    std::int32_t lootId;
    std::int32_t DBID;
    std::int32_t value;
};
static_assert(sizeof(PG_Party_LtoC_LootRoll) == 16);

/// The player's choices for an item.
enum class LootChoice : std::int32_t { Roll = 0, Pass = 1, Assign = 2, Greed = 3 };

struct PG_Party_CtoL_LootChoice {
    GAME_PACKET_ID(818);
    std::int32_t lootId;
    std::int32_t choice; ///< a LootChoice
    std::int32_t value;  ///< the recipient's DBID for Assign, else -1
};
static_assert(sizeof(PG_Party_CtoL_LootChoice) == 16);

/// Who got an item.
struct PG_Party_LtoC_GetItem {
    GAME_PACKET_ID(819);
    std::int32_t DBID;
    ItemFieldStruct item;
    std::int32_t lootId;
};
static_assert(sizeof(PG_Party_LtoC_GetItem) == 80);

/// An item the player may roll for. States: 0 new, 1 shown, 2 rolled, 3 given (closing).
struct LootRollEntry {
    static constexpr float kRollTime = 18000.0f;
    std::int32_t lootId;
    float countdown; ///< seconds until a given item's entry goes
    float rollTime;
    ItemFieldStruct item;
    std::int32_t state;
};
static_assert(sizeof(LootRollEntry) == 84 && offsetof(LootRollEntry, state) == 80);
