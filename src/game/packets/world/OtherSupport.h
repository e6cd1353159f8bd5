#pragma once

// What the miscellaneous module's source files share for the packets that they read field by field.

#include "game/packets/world/Other.h"

#include <cstring>

namespace other_module {

/// A 32-bit field of a packet whose length has been checked.
inline std::int32_t IntAt(ByteView bytes, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

/// Registers a packet whose record is at least `minSize` bytes; the handler reads it, and runs only while the child
/// exists.
template <class Handle>
void OnAtLeast(std::int32_t id, std::size_t minSize, Handle handle, const PacketRegistration& registration = {})
{
    RegisterRawPacket(
        id,
        [minSize, handle](int, ByteView bytes) {
            if (bytes.size() < minSize) {
                ReportDroppedPacket(bytes, "shorter than its record");
                return;
            }
            if (NetCli_OtherChild* child = NetCli_OtherChild::GetInstance())
                handle(*child, bytes);
        },
        WithRecordSize(registration, minSize));
}

} // namespace other_module
