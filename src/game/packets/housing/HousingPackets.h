#pragma once

// What the two house modules share.

#include "game/packets/PacketModule.h"

#include <cstddef>

namespace housing_packets {

/// Hands the record, taken from `minSize` bytes, to the module's child while there is one: `call(child, record)`.
template <class Child, GamePacket Record, class Call>
bool RegisterChildPacket(std::size_t minSize, Call call)
{
    return RegisterPacketFrom<Record>(minSize, [call](int, const Record& packet) {
        if (Child* child = Child::GetInstance())
            call(*child, packet);
    });
}

} // namespace housing_packets
