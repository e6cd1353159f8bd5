#include "engine/files/NameTable.h"

#include "engine/core/ByteReader.h"

#include <stdexcept>

namespace {

std::uint32_t HashOf(std::string_view name)
{
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
}

} // namespace

SkNameTable::Label SkNameTable::LabelOf(const Slot& slot) const
{
    Label label;
    std::memcpy(&label, &m_names[slot.offset], sizeof label);
    return label;
}

std::size_t SkNameTable::SlotOf(std::string_view name, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
        const Slot& slot = m_slots[index];
        if (slot.offset == Slot::kEmpty || (slot.hash == hash && std::string_view(&m_names[slot.offset + sizeof(Label)],
                                                                                  LabelOf(slot).length) == name))
            return index;
    }
}

std::optional<std::uint32_t> SkNameTable::Find(std::string_view name) const
{
    const Slot& slot = m_slots[SlotOf(name, HashOf(name))];
    return slot.offset == Slot::kEmpty ? std::nullopt : std::optional(LabelOf(slot).number);
}

std::uint32_t SkNameTable::Add(std::string_view name)
{
    if (m_count >= m_slots.size() / 5 * 4)
        Grow();
    const std::uint32_t hash = HashOf(name);
    Slot& slot = m_slots[SlotOf(name, hash)];
    if (slot.offset == Slot::kEmpty) {
        if (m_names.size() + name.size() >= Slot::kEmpty)
            throw std::length_error("Too many names");
        const auto offset = static_cast<std::uint32_t>(m_names.size());
        const Label label{m_count++, static_cast<std::uint32_t>(name.size())};
        m_names.append(AsText(BytesOf(label))).append(name);
        slot = {hash, offset};
    }
    return LabelOf(slot).number;
}

void SkNameTable::Grow()
{
    std::vector<Slot> slots(2 * m_slots.size());
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.offset == Slot::kEmpty)
            continue;
        std::size_t index = slot.hash & mask;
        while (slots[index].offset != Slot::kEmpty)
            index = (index + 1) & mask;
        slots[index] = slot;
    }
    m_slots = std::move(slots);
}
