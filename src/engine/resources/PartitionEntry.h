#pragma once

#include <cstdint>

struct SkPartitionEntry;

/// What a cell of a spatial partition holds: a list that is threaded through its entries.
struct SkPartitionCell {
    std::uint32_t count = 0;
    SkPartitionEntry* head = nullptr;
};

/// The links of something that is in at most one cell.
struct SkPartitionEntry {
    SkPartitionEntry* previous = nullptr;
    SkPartitionEntry* next = nullptr;
    SkPartitionCell* cell = nullptr;
};

/// Takes the entry out of its cell, if it is in one.
inline void SkPartition_UnlinkEntry(SkPartitionEntry& entry)
{
    if (!entry.cell)
        return;
    (entry.previous ? entry.previous->next : entry.cell->head) = entry.next;
    if (entry.next)
        entry.next->previous = entry.previous;
    --entry.cell->count;
    entry = {};
}
