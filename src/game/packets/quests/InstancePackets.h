#pragma once

// Records of instances: saves and resets, a raid member inside one, the confirmation before entering, the party
// window's instance list and extension, and the world event window's query. Little-endian, fixed layout, the packet
// id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
/// An instance's save, or with the time-only flag only how long it lasts.
struct PG_Instance_LtoC_Save {
    GAME_PACKET_ID(3002);
    std::int32_t expiry; ///< Server seconds.
    std::int32_t index;  ///< 0..99
    std::int32_t value;
    std::uint8_t timeOnly;
};
#pragma pack(pop)
static_assert(sizeof(PG_Instance_LtoC_Save) == 17 && offsetof(PG_Instance_LtoC_Save, timeOnly) == 16);

using PG_Instance_LtoC_Confirm = PG_Notice<3003>;
/// 1 enters, 0 declines.
using PG_Instance_CtoL_Confirm = PG_Value<3004>;
using PG_Instance_LtoC_Reset = PG_Value<3005>;
static_assert(sizeof(PG_Instance_LtoC_Confirm) == 4 && sizeof(PG_Instance_CtoL_Confirm) == 8 &&
              sizeof(PG_Instance_LtoC_Reset) == 8);

struct PG_Instance_LtoC_RaidMemberInside {
    GAME_PACKET_ID(3006);
    std::int32_t memberDBID;
    std::int32_t mapId;
    std::int32_t instanceId; ///< Negative: none.
};
static_assert(sizeof(PG_Instance_LtoC_RaidMemberInside) == 16);

struct PG_Instance_CtoL_InfoRequest {
    GAME_PACKET_ID(3007);
    std::int32_t first;
    std::int32_t second;
    std::int32_t index;
};
static_assert(sizeof(PG_Instance_CtoL_InfoRequest) == 16);

/// Four values that the party window interprets; 3010 answers an extension, 3013 an instance's entry by its key.
template <std::int32_t Id>
struct PG_Instance_LtoC_FourValues {
    GAME_PACKET_ID(Id);
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
    std::int32_t d;
};
using PG_Instance_LtoC_ExtendResult = PG_Instance_LtoC_FourValues<3010>;
using PG_Instance_LtoC_Info = PG_Instance_LtoC_FourValues<3013>;
static_assert(sizeof(PG_Instance_LtoC_ExtendResult) == 20 && sizeof(PG_Instance_LtoC_Info) == 20);

struct PG_Instance_CtoL_ExtendRequest {
    GAME_PACKET_ID(3011);
    std::int32_t first;
    std::int32_t second;
};
static_assert(sizeof(PG_Instance_CtoL_ExtendRequest) == 12);

struct PG_Instance_CtoL_WorldEventInfoRequest {
    GAME_PACKET_ID(3016);
    char name[32];
};
static_assert(sizeof(PG_Instance_CtoL_WorldEventInfoRequest) == 36);

struct PG_Instance_LtoC_WorldEventInfo {
    GAME_PACKET_ID(3017);
    char name[32];
    std::int32_t value;
};
static_assert(sizeof(PG_Instance_LtoC_WorldEventInfo) == 40);
