#include "engine/gr2/Gr2Lz.h"

#include <algorithm>
#include <numeric>

namespace gr2lz {
namespace {

/// A 31-bit arithmetic decoder over bits that are taken from the low end of each byte.
class Decoder {
public:
    explicit Decoder(ByteView stream) : m_stream(stream)
    {
        for (int i = 0; i < 31; ++i)
            m_value = m_value * 2 + NextBit();
    }

    bool Ok() const { return m_ok && m_bit / 8 <= m_stream.size() + kMaxOverrun; }
    void Fail() { m_ok = false; }

    std::uint32_t Target(std::uint32_t total) const
    {
        return static_cast<std::uint32_t>(((std::uint64_t{m_value} - m_low + 1) * total - 1) / Range());
    }

    void Consume(std::uint32_t frequency, std::uint32_t below, std::uint32_t total)
    {
        const std::uint64_t range = Range();
        m_high = m_low + static_cast<std::uint32_t>(range * (below + frequency) / total) - 1;
        m_low += static_cast<std::uint32_t>(range * below / total);

        while (((m_low ^ m_high) & kHalf) == 0)
            Shift(0);
        while ((m_low & ~m_high & kQuarter) != 0)
            Shift(kQuarter);
    }

    std::uint32_t DecodeUniform(std::uint32_t range)
    {
        if (range == 0) {
            Fail();
            return 0;
        }
        const std::uint32_t value = Target(range);
        Consume(1, value, range);
        return value;
    }

private:
    static constexpr std::uint32_t kMask = 0x7FFFFFFF;
    static constexpr std::uint32_t kHalf = 0x40000000;
    static constexpr std::uint32_t kQuarter = 0x20000000;

    std::uint64_t Range() const { return std::uint64_t{m_high} - m_low + 1; }

    std::uint32_t NextBit()
    {
        const std::size_t bit = m_bit++;
        return bit / 8 < m_stream.size() ? m_stream[bit / 8] >> bit % 8 & 1 : 0;
    }

    void Shift(std::uint32_t base)
    {
        m_low = (m_low - base) * 2 & kMask;
        m_high = ((m_high - base) * 2 + 1) & kMask;
        m_value = ((m_value - base) * 2 + NextBit()) & kMask;
    }

    ByteView m_stream;
    std::size_t m_bit = 0;
    std::uint32_t m_low = 0;
    std::uint32_t m_high = kMask;
    std::uint32_t m_value = 0;
    bool m_ok = true;
};

/// Keeps running totals for 16 groups of slots, so that a search scans one group only.
class Model {
public:
    explicit Model(std::uint32_t capacity) : m_capacity(capacity), m_groupSize(GroupSizeFor(capacity + 1))
    {
        Add(0, 3);
    }

    /// A value not seen before is coded uniformly below `escapeRange`.
    std::uint32_t Decode(Decoder& decoder, std::uint32_t escapeRange)
    {
        if (m_totals.back() > kMaxTotal)
            Rescale();
        if (m_totals.back() == 0 || !decoder.Ok()) {
            decoder.Fail();
            return 0;
        }

        const std::uint32_t target = decoder.Target(m_totals.back());
        const std::size_t group = std::ranges::upper_bound(m_totals, target) - m_totals.begin();
        std::uint32_t below = group > 0 ? m_totals[group - 1] : 0;
        std::size_t slot = group * m_groupSize;
        while (below + m_slots[slot].frequency <= target)
            below += m_slots[slot++].frequency;

        decoder.Consume(m_slots[slot].frequency, below, m_totals.back());
        Add(slot, 1);
        return slot != 0 ? m_slots[slot].value : Learn(decoder, escapeRange);
    }

private:
    static constexpr std::uint32_t kGroups = 16;
    static constexpr std::uint32_t kMaxTotal = 0x3FFF;

    /// The power of two that makes the largest group smallest; 0 puts everything into the last group.
    static std::uint32_t GroupSizeFor(std::uint32_t slots)
    {
        if (slots <= 5)
            return 0;
        std::uint32_t best = 0;
        std::uint32_t bestCost = UINT32_MAX;
        for (std::uint32_t size = 1; size <= 1u << 15 && size / 2 <= slots; size *= 2) {
            const std::uint32_t groups = std::min((slots + size - 1) / size, kGroups);
            if (const std::uint32_t cost = std::max(slots - (groups - 1) * size, size); cost < bestCost) {
                best = size;
                bestCost = cost;
            }
        }
        return best;
    }

    std::size_t GroupOf(std::size_t slot) const
    {
        return slot < (kGroups - 1) * m_groupSize ? slot / m_groupSize : kGroups - 1;
    }

    std::size_t Learnt() const { return m_slots.size() - 1; }

    /// The amount may be negative in two's complement.
    void Add(std::size_t slot, std::uint32_t amount)
    {
        m_slots[slot].frequency += amount;
        for (std::size_t group = GroupOf(slot); group < kGroups; ++group)
            m_totals[group] += amount;
    }

    std::uint32_t Learn(Decoder& decoder, std::uint32_t escapeRange)
    {
        if (Learnt() >= m_capacity) {
            decoder.Fail();
            return 0;
        }
        m_slots.push_back({0, decoder.DecodeUniform(escapeRange)});
        Add(Learnt(), 2);
        if (Learnt() == m_capacity)
            Add(0, -m_slots[0].frequency);
        return m_slots.back().value;
    }

    void Rescale()
    {
        m_groupSize = GroupSizeFor(static_cast<std::uint32_t>(m_slots.size()));
        if (const std::size_t best = HalveFrequencies(m_slots))
            std::swap(m_slots[best], m_slots[std::max<std::size_t>(GroupOf(Learnt()) * m_groupSize, 1)]);
        if (Learnt() < m_capacity && m_slots[0].frequency == 0)
            m_slots[0].frequency = 2;

        m_totals = {};
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
            m_totals[GroupOf(slot)] += m_slots[slot].frequency;
        std::partial_sum(m_totals.begin(), m_totals.end(), m_totals.begin());
    }

    std::uint32_t m_capacity;
    std::uint32_t m_groupSize;
    std::vector<Slot> m_slots{1};
    std::array<std::uint32_t, kGroups> m_totals{};
};

bool FitsWorkingMemory(const RegionParameters& parameters)
{
    constexpr std::uint64_t kLimit = 285016;
    const auto size = [](std::uint64_t capacity) { return 56 + 2 * sizeof(std::uint16_t) * ArrayEntries(capacity); };
    std::uint64_t total = size(parameters.literalCapacity) + size(4) + size(parameters.offsetCapacity);
    for (std::uint32_t model = 0; model < kLengthSymbols; ++model)
        total += size(parameters.LengthCapacity(model));
    return total <= kLimit;
}

bool DecodeRegion(Decoder& decoder, const RegionParameters& parameters, std::size_t stop, ByteBuffer& output)
{
    if (!FitsWorkingMemory(parameters))
        return false;

    const std::uint32_t lowRange = std::min<std::uint32_t>(parameters.maxOffset, 4);
    Model literals(parameters.literalCapacity);
    Model lowOffsets(lowRange);
    Model highOffsets(parameters.offsetCapacity);
    std::vector<Model> lengths;
    for (std::uint32_t model = 0; model < kLengthSymbols; ++model)
        lengths.emplace_back(parameters.LengthCapacity(model));

    const std::size_t start = output.size();
    for (std::uint32_t symbol = 0; output.size() < stop && decoder.Ok();) {
        symbol = lengths[symbol].Decode(decoder, kLengthSymbols);
        if (symbol == 0) {
            output.push_back(static_cast<std::uint8_t>(literals.Decode(decoder, parameters.literalRange)));
            continue;
        }
        const auto reach =
            static_cast<std::uint32_t>(std::min<std::size_t>(parameters.maxOffset, output.size() - start));
        const std::uint32_t low = lowOffsets.Decode(decoder, lowRange);
        const std::uint32_t high = highOffsets.Decode(decoder, reach / 4 + 1);
        if (!CopyMatch(output, 4 * high + low + 1, MatchLength(symbol), start, stop))
            return false;
    }
    return decoder.Ok();
}

} // namespace

std::optional<ByteBuffer> DecodeArithmetic(ByteView stored, const Gr2RegionStops& stops)
{
    return DecodeRegions<Decoder>(stored, stops, DecodeRegion);
}

} // namespace gr2lz
