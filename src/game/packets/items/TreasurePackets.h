#pragma once

// Records of the loot of corpses and treasure objects. Little-endian, fixed layout, the packet id first; every size
// includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
/// Whether an object may be looted now; 9 bytes on the wire.
struct PG_Treasure_LtoC_State {
    GAME_PACKET_ID(2350);
    std::int32_t treasureId;
    std::uint8_t closed; ///< 1: no longer lootable
};
#pragma pack(pop)
static_assert(sizeof(PG_Treasure_LtoC_State) == 9);

/// Asks for the items of a treasure object.
using PG_Treasure_CtoL_Open = PG_Object<2351>;
static_assert(sizeof(PG_Treasure_CtoL_Open) == 8);

/// The open request was refused; the value is not read.
using PG_Treasure_LtoC_Close = PG_Value<2352>;
static_assert(sizeof(PG_Treasure_LtoC_Close) == 8);

/// Followed by `count` item records.
struct PG_Treasure_LtoC_Items {
    /// More items than any corpse holds; a packet that claims more is dropped.
    static constexpr std::int32_t kMaxItems = 100;
    GAME_PACKET_ID(2353);
    std::int32_t treasureId;
    std::int32_t count;
};
static_assert(sizeof(PG_Treasure_LtoC_Items) == 12);

struct PG_Treasure_CtoL_Pickup {
    GAME_PACKET_ID(2354);
    std::int32_t treasureId;
    std::int32_t serial; ///< the item's serial word at offset 8, as the server sent it
    std::int32_t bagPosition;
};
static_assert(sizeof(PG_Treasure_CtoL_Pickup) == 16);

/// Results of a pick-up.
enum class TreasurePickupResult : std::int32_t {
    Failed = 0,
    Taken = 1,
    TakenSilently = 2,
    Nothing = 3,
    FailedReleased = 4,
};

struct PG_Treasure_LtoC_PickupResult {
    GAME_PACKET_ID(2355);
    std::int32_t serial;
    std::int32_t bagPosition;
    std::int32_t result; ///< a TreasurePickupResult
};
static_assert(sizeof(PG_Treasure_LtoC_PickupResult) == 16);

using PG_Treasure_CtoL_CloseTreasure = PG_Object<2356>;
static_assert(sizeof(PG_Treasure_CtoL_CloseTreasure) == 8);
