#include "util/RequestSlotTable.h"

int RequestSlotTable::Store(RequestMap request)
{
    if (request.empty())
        return kNoSlot;
    if (m_freeSlots.empty()) {
        m_slots.push_back(std::move(request));
        return static_cast<int>(m_slots.size()) - 1;
    }
    const int slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    m_slots[slot] = std::move(request);
    return slot;
}

const RequestSlotTable::RequestMap* RequestSlotTable::Get(int slot) const
{
    return static_cast<std::size_t>(slot) < m_slots.size() ? &m_slots[slot] : nullptr;
}

bool RequestSlotTable::Release(int slot)
{
    if (!Get(slot))
        return false;
    // A slot in use is never empty.
    if (!m_slots[slot].empty()) {
        m_slots[slot].clear();
        m_freeSlots.push_back(slot);
    }
    return true;
}
