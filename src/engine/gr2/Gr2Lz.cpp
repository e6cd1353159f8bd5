#include "engine/gr2/Gr2Lz.h"

namespace gr2lz {

std::size_t HalveFrequencies(std::vector<Slot>& slots)
{
    slots[0].frequency /= 2;
    std::size_t best = 0;
    for (std::size_t i = 1; i < slots.size();) {
        if (slots[i].frequency <= 1) {
            slots[i] = slots.back();
            slots.pop_back();
            continue;
        }
        slots[i].frequency /= 2;
        if (best == 0 || slots[i].frequency > slots[best].frequency)
            best = i;
        ++i;
    }
    return best;
}

bool CopyMatch(ByteBuffer& output, std::uint64_t distance, std::uint32_t length, std::size_t regionStart,
               std::size_t stop)
{
    const std::size_t start = output.size();
    if (distance > start - regionStart || length > stop - start)
        return false;

    // Byte by byte, because a match may overlap its own output.
    output.resize(start + length);
    for (std::size_t at = start; at < output.size(); ++at)
        output[at] = output[at - distance];
    return true;
}

} // namespace gr2lz
