#pragma once

#include "engine/core/ByteReader.h"

#include <deque>
#include <map>
#include <string>

/// Numbered slots for the named values of requests that wait for their reply. Main thread only.
class RequestSlotTable {
public:
    using RequestMap = std::map<std::string, ByteBuffer, std::less<>>;

    static constexpr int kNoSlot = -1;

    /// Takes the slot that was released last, or a new one. An empty request takes none.
    int Store(RequestMap request);

    /// Null when there never was such a slot; a released one is empty. The pointer lasts as long as the table.
    const RequestMap* Get(int slot) const;

    /// False when there never was such a slot. Releasing a slot twice does no harm.
    bool Release(int slot);

private:
    std::deque<RequestMap> m_slots;
    std::vector<int> m_freeSlots;
};
