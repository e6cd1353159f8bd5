#pragma once

// Records of the teleport book: recording, deleting, swapping and changing its places, and teleporting.
// Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

/// A place of the teleport book, as the book builds it.
struct TeleportPoint {
    /// Bit 0 as the book sets it; bits 8..31 the zone id.
    std::uint32_t flags;
    char name[64]; ///< At most 63 characters.
    std::int32_t zoneId;
    float x;
    float y;
    float z;
};
static_assert(sizeof(TeleportPoint) == 84 && offsetof(TeleportPoint, zoneId) == 68 && offsetof(TeleportPoint, x) == 72);

struct PG_Teleport_CtoL_Add {
    GAME_PACKET_ID(2300);
    std::int32_t value;
    std::int32_t slot;
    TeleportPoint point;
};
static_assert(sizeof(PG_Teleport_CtoL_Add) == 96 && offsetof(PG_Teleport_CtoL_Add, point) == 12);

#pragma pack(push, 1)
/// The answer to a record or a change: the slot, the place as the server keeps it, and 1 for success.
template <std::int32_t Id>
struct PG_Teleport_LtoC_PointResult {
    GAME_PACKET_ID(Id);
    std::int32_t slot;
    TeleportPoint point;
    std::uint8_t result;
};
#pragma pack(pop)
using PG_Teleport_LtoC_AddResult = PG_Teleport_LtoC_PointResult<2301>;
using PG_Teleport_LtoC_ModifyResult = PG_Teleport_LtoC_PointResult<2307>;
static_assert(sizeof(PG_Teleport_LtoC_AddResult) == 93 && offsetof(PG_Teleport_LtoC_AddResult, result) == 92);

using PG_Teleport_CtoL_Delete = PG_Value<2302>;
static_assert(sizeof(PG_Teleport_CtoL_Delete) == 8);

#pragma pack(push, 1)
struct PG_Teleport_LtoC_DeleteResult {
    GAME_PACKET_ID(2303);
    std::int32_t slot;
    std::uint8_t result;
};
#pragma pack(pop)
static_assert(sizeof(PG_Teleport_LtoC_DeleteResult) == 9);

struct PG_Teleport_CtoL_Swap {
    GAME_PACKET_ID(2304);
    std::int32_t slot;
    std::int32_t otherSlot;
};
static_assert(sizeof(PG_Teleport_CtoL_Swap) == 12);

#pragma pack(push, 1)
struct PG_Teleport_LtoC_SwapResult {
    GAME_PACKET_ID(2305);
    std::int32_t slot;
    std::int32_t otherSlot;
    std::uint8_t result;
};
#pragma pack(pop)
static_assert(sizeof(PG_Teleport_LtoC_SwapResult) == 13);

struct PG_Teleport_CtoL_Modify {
    GAME_PACKET_ID(2306);
    std::int32_t slot;
    TeleportPoint point;
};
static_assert(sizeof(PG_Teleport_CtoL_Modify) == 92);

/// Three values that the book supplies and reads back.
struct PG_Teleport_CtoL_Teleport {
    GAME_PACKET_ID(2308);
    std::int32_t first;
    std::int32_t second;
    std::int32_t third;
};
static_assert(sizeof(PG_Teleport_CtoL_Teleport) == 16);

#pragma pack(push, 1)
struct PG_Teleport_LtoC_TeleportResult {
    GAME_PACKET_ID(2309);
    std::int32_t valueA;
    std::int32_t valueB;
    std::int32_t valueC;
    std::uint8_t result;
};
#pragma pack(pop)
static_assert(sizeof(PG_Teleport_LtoC_TeleportResult) == 17);
