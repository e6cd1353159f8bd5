#pragma once

// Records of the duel between two players: the challenge and its answer, the agreed area, the start, the result
// and a cancellation. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

/// Challenges the player with this object id.
using PG_PK_CtoL_Invite = PG_Object<1900>;
static_assert(sizeof(PG_PK_CtoL_Invite) == 8);

/// A challenge from the player with this object id; the value is not used.
using PG_PK_LtoC_Request = PG_ObjectValue<1901>;
static_assert(sizeof(PG_PK_LtoC_Request) == 12);

/// The answer to a challenge: the challenger's object id and 1 accepted, 0 declined.
struct PG_PK_CtoL_Accept {
    GAME_PACKET_ID(1902);
    std::int32_t inviterGItemID;
    std::uint8_t accepted;
    std::uint8_t reserved[3];
};
static_assert(sizeof(PG_PK_CtoL_Accept) == 12 && offsetof(PG_PK_CtoL_Accept, accepted) == 8);

#pragma pack(push, 1)
/// The challenged player's answer; 9 bytes on the wire.
struct PG_PK_LtoC_Answer {
    GAME_PACKET_ID(1903);
    std::int32_t opponentGItemID;
    std::uint8_t accepted;
};
#pragma pack(pop)
static_assert(sizeof(PG_PK_LtoC_Answer) == 9);

/// Both agreed: the area that the duel is fought in.
struct PG_PK_LtoC_Ready {
    GAME_PACKET_ID(1904);
    std::int32_t unused1;
    std::int32_t unused2;
    std::int32_t unused3;
    std::int32_t unused4;
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    std::int32_t range;
    std::int32_t unused5;
};
static_assert(sizeof(PG_PK_LtoC_Ready) == 40 && offsetof(PG_PK_LtoC_Ready, x) == 20);

/// The fight begins; the value is not used.
using PG_PK_LtoC_Start = PG_Value<1905>;
static_assert(sizeof(PG_PK_LtoC_Start) == 8);

#pragma pack(push, 1)
/// The outcome; 13 bytes on the wire.
struct PG_PK_LtoC_Result {
    GAME_PACKET_ID(1906);
    std::int32_t winnerGItemID;
    std::int32_t loserGItemID;
    std::uint8_t draw;
};
#pragma pack(pop)
static_assert(sizeof(PG_PK_LtoC_Result) == 13 && offsetof(PG_PK_LtoC_Result, draw) == 12);

/// The player gives the duel up.
using PG_PK_CtoL_Cancel = PG_Notice<1907>;
static_assert(sizeof(PG_PK_CtoL_Cancel) == 4);

/// The other side gave the duel up.
using PG_PK_LtoC_Cancel = PG_Notice<1908>;
static_assert(sizeof(PG_PK_LtoC_Cancel) == 4);
