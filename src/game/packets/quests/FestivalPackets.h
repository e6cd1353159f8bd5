#pragma once

// The record of festivals: a world event switched on or off. Little-endian, fixed layout, the packet id first.

#include "game/packets/PacketModule.h"

#include <cstddef>
#include <cstdint>

struct PG_Festival_LtoC_WorldEvent {
    GAME_PACKET_ID(2802);
    char name[32];
    std::int32_t value;  ///< Not used.
    std::int32_t action; ///< 1 on, 2 off.
};
static_assert(sizeof(PG_Festival_LtoC_WorldEvent) == 44 && offsetof(PG_Festival_LtoC_WorldEvent, action) == 40);
