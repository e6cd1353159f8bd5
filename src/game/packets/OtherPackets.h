#pragma once

// Records of the miscellaneous module's traffic with the zone server. Little-endian, fixed layout, the packet id
// first.

#include "game/packets/PacketModule.h"

#include <cstdint>

/// Asks the zone server for one type of the client data that it keeps for the character.
struct PG_Other_CtoL_ClientDataRequest {
    GAME_PACKET_ID(933);
    std::int32_t type; ///< 0 to 13
};
static_assert(sizeof(PG_Other_CtoL_ClientDataRequest) == 8);

/// Followed by `size` bytes of the stored blob.
struct PG_Other_LtoC_ClientData {
    GAME_PACKET_ID(935);
    std::int32_t type;
    std::int32_t size;
};
static_assert(sizeof(PG_Other_LtoC_ClientData) == 12);
