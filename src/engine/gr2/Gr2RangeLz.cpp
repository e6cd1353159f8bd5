#include "engine/gr2/Gr2Lz.h"

#include <algorithm>

namespace gr2lz {
namespace {

/// The coder's range is widened by a byte whenever it is this small.
constexpr std::uint32_t kMinRange = 0x800000;
/// Model probabilities are fractions of this.
constexpr std::uint32_t kProbabilityOne = 0x4000;

/// The share of the coder's range that [low, high) of `total` gets: the last interval also takes what rounding left.
constexpr std::uint32_t Narrowed(std::uint32_t range, std::uint32_t low, std::uint32_t high, std::uint32_t total)
{
    return high < total ? range / total * (high - low) : range - range / total * low;
}

class Decoder {
public:
    explicit Decoder(ByteView stream) : m_stream(stream) { m_code = NextBits(); }

    bool Ok() const { return m_ok && m_position <= m_stream.size() + kMaxOverrun; }
    void Fail() { m_ok = false; }

    std::uint32_t Target(std::uint32_t total)
    {
        for (; m_range <= kMinRange; m_range <<= 8)
            m_code = m_code << 8 | NextBits();
        return std::min(m_code / (m_range / total), total - 1);
    }

    void Consume(std::uint32_t low, std::uint32_t high, std::uint32_t total)
    {
        m_code -= m_range / total * low;
        m_range = Narrowed(m_range, low, high, total);
    }

    std::uint32_t DecodeUniform(std::uint32_t range)
    {
        if (range == 0) {
            Fail();
            return 0;
        }
        const std::uint32_t value = Target(range);
        Consume(value, value + 1, range);
        return value;
    }

private:
    /// The code has 31 bits, so the stream is read one bit out of step with its bytes.
    std::uint32_t NextBits()
    {
        const std::uint32_t byte = m_position < m_stream.size() ? m_stream[m_position] : 0;
        ++m_position;
        return std::exchange(m_heldBit, byte & 1) << 7 | byte >> 1;
    }

    ByteView m_stream;
    std::size_t m_position = 0;
    std::uint32_t m_heldBit = 0;
    std::uint32_t m_code = 0;
    std::uint32_t m_range = 128;
    bool m_ok = true;
};

class Encoder {
public:
    void Encode(std::uint32_t low, std::uint32_t high, std::uint32_t total)
    {
        for (; m_range <= kMinRange; m_range <<= 8)
            EmitByte();
        m_low += m_range / total * low;
        m_range = Narrowed(m_range, low, high, total);

        if (m_low >= kTop) {
            m_low -= kTop;
            for (auto byte = m_stream.rbegin(); ++*byte == 0;)
                ++byte;
        }
    }

    void EncodeUniform(std::uint32_t value, std::uint32_t range) { Encode(value, value + 1, range); }

    ByteBuffer Finish()
    {
        for (int i = 0; i < 4; ++i)
            EmitByte();
        return std::move(m_stream);
    }

private:
    static constexpr std::uint32_t kTop = 0x80000000;

    void EmitByte()
    {
        m_stream.push_back(static_cast<std::uint8_t>(m_low >> 23));
        m_low = m_low << 8 & (kTop - 1);
    }

    ByteBuffer m_stream;
    std::uint32_t m_low = 0;
    std::uint32_t m_range = kTop;
};

/// Codes from a table that is rebuilt only now and then. Values learnt since then are reached through the escape.
class Model {
public:
    /// For values below `valueCount`, of which at most `capacity` different ones occur.
    Model(std::uint32_t valueCount, std::uint32_t capacity) : m_capacity(capacity)
    {
        const std::uint32_t largest = std::max(valueCount, 1u) - 1;
        m_rescaleLimit = std::clamp(largest * 32, 256u, 15160u);
        m_maxInterval = 2 * largest < 128 ? 128 : std::min(2 * largest, m_rescaleLimit / 2 - 32);
    }

    std::uint32_t Decode(Decoder& decoder, std::uint32_t escapeRange)
    {
        RebuildWhenDue();
        std::size_t slot = std::ranges::upper_bound(m_bounds, decoder.Target(kProbabilityOne)) - m_bounds.begin() - 1;
        decoder.Consume(m_bounds[slot], m_bounds[slot + 1], kProbabilityOne);
        Add(slot, 1);
        if (slot != 0)
            return m_slots[slot].value;

        if (Recent() != 0 && decoder.DecodeUniform(2) != 0) {
            slot = Tabled() + decoder.DecodeUniform(Recent());
            Add(slot, 2);
            return m_slots[slot].value;
        }
        if (m_slots.size() > m_capacity) {
            decoder.Fail();
            return 0;
        }
        return Learn(decoder.DecodeUniform(escapeRange));
    }

    void Encode(Encoder& encoder, std::uint32_t value, std::uint32_t escapeRange)
    {
        RebuildWhenDue();
        const auto found = std::ranges::find(m_slots.begin() + 1, m_slots.end(), value, &Slot::value);
        const auto slot = static_cast<std::uint32_t>(found - m_slots.begin());
        const std::size_t coded = slot < Tabled() ? slot : 0;
        encoder.Encode(m_bounds[coded], m_bounds[coded + 1], kProbabilityOne);
        Add(coded, 1);
        if (coded != 0)
            return;

        const bool known = found != m_slots.end();
        if (Recent() != 0)
            encoder.EncodeUniform(known, 2);
        if (known) {
            encoder.EncodeUniform(slot - Tabled(), Recent());
            Add(slot, 2);
        } else {
            encoder.EncodeUniform(Learn(value), escapeRange);
        }
    }

private:
    /// The slots that the table covers, the escape included, and those that came after it.
    std::uint32_t Tabled() const { return static_cast<std::uint32_t>(m_bounds.size()) - 1; }
    std::uint32_t Recent() const { return static_cast<std::uint32_t>(m_slots.size()) - Tabled(); }

    void Add(std::size_t slot, std::uint32_t amount)
    {
        m_slots[slot].frequency += amount;
        m_total += amount;
    }

    std::uint32_t Learn(std::uint32_t value)
    {
        m_slots.push_back({0, value});
        Add(m_slots.size() - 1, 2);
        if (m_slots.size() > m_capacity)
            m_total -= std::exchange(m_slots[0].frequency, 0);
        return value;
    }

    void RebuildWhenDue()
    {
        if (m_total < m_nextRebuild)
            return;
        if (m_nextRebuild >= m_rescaleLimit)
            Rescale();

        const std::uint32_t scale = 8 * kProbabilityOne / std::max(m_total, 1u);
        m_bounds.resize(m_slots.size() + 1);
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
            m_bounds[slot + 1] = m_bounds[slot] + m_slots[slot].frequency * scale / 8;
        m_bounds.back() = kProbabilityOne;

        if (2 * m_interval > m_maxInterval) {
            m_nextRebuild = m_total + m_maxInterval;
        } else {
            m_interval *= 2;
            m_nextRebuild = m_total + m_interval;
        }
    }

    void Rescale()
    {
        // The last slot gets what rounding leaves over, so that is the place for the most frequent one.
        if (const std::size_t best = HalveFrequencies(m_slots))
            std::swap(m_slots[best], m_slots.back());
        if (m_slots.size() <= m_capacity && m_slots[0].frequency == 0)
            m_slots[0].frequency = 1;

        m_total = 0;
        for (const Slot& slot : m_slots)
            m_total += slot.frequency;
    }

    std::uint32_t m_capacity;
    std::uint32_t m_rescaleLimit;
    std::uint32_t m_maxInterval;
    std::uint32_t m_total = 4;
    std::uint32_t m_nextRebuild = 8;
    std::uint32_t m_interval = 4;
    std::vector<Slot> m_slots{{4, 0}};
    std::vector<std::uint32_t> m_bounds{0, kProbabilityOne};
};

/// The models of one region. A match's distance less one is coded in three digits: 1024 x mid + 4 x high + low.
struct RegionModels {
    static constexpr std::uint32_t kMidUnit = 1024;
    static constexpr int kMidCapacityShift = 10;

    static std::uint32_t LowRange(const RegionParameters& p) { return std::min<std::uint32_t>(p.maxOffset + 1, 4); }
    static std::uint32_t HighRange(std::uint32_t reach) { return std::min(reach / 4 + 1, 256u); }
    static std::uint32_t MidRange(std::uint32_t reach) { return reach / kMidUnit + 1; }
    static std::uint32_t MidCapacity(const RegionParameters& p) { return (p.offsetCapacity >> kMidCapacityShift) + 1; }

    static bool FitWorkingMemory(const RegionParameters& p)
    {
        constexpr std::uint64_t kLimit = 465148;
        const auto size = [](std::uint64_t capacity) {
            return 92 + 3 * sizeof(std::uint16_t) * ArrayEntries(capacity);
        };
        std::uint64_t total = 4 * size(p.literalCapacity) + size(LowRange(p)) + size(MidCapacity(p)) +
                              MidRange(p.maxOffset) * size(HighRange(p.maxOffset));
        for (std::uint32_t model = 0; model < kLengthSymbols; ++model)
            total += size(p.LengthCapacity(model));
        return total <= kLimit;
    }

    explicit RegionModels(const RegionParameters& p)
        : literals(4, Model(p.literalRange, p.literalCapacity)),
          highs(MidRange(p.maxOffset), Model(HighRange(p.maxOffset), HighRange(p.maxOffset))),
          low(LowRange(p), LowRange(p)), mid(MidRange(p.maxOffset), MidCapacity(p))
    {
        for (std::uint32_t model = 0; model < kLengthSymbols; ++model)
            lengths.emplace_back(kLengthSymbols, p.LengthCapacity(model));
    }

    std::vector<Model> literals; ///< by position in the section, modulo 4
    std::vector<Model> lengths;  ///< by the previous length symbol
    std::vector<Model> highs;    ///< by the mid digit
    Model low;
    Model mid;
};

bool DecodeRegion(Decoder& decoder, const RegionParameters& parameters, std::size_t stop, ByteBuffer& output)
{
    if (!RegionModels::FitWorkingMemory(parameters))
        return false;
    RegionModels models(parameters);

    const std::size_t start = output.size();
    for (std::uint32_t symbol = 0; output.size() < stop && decoder.Ok();) {
        symbol = models.lengths[symbol].Decode(decoder, kLengthSymbols);
        if (symbol == 0) {
            Model& literals = models.literals[output.size() % 4];
            output.push_back(static_cast<std::uint8_t>(literals.Decode(decoder, parameters.literalRange)));
            continue;
        }
        const auto reach =
            static_cast<std::uint32_t>(std::min<std::size_t>(parameters.maxOffset, output.size() - start));
        const std::uint32_t low = models.low.Decode(decoder, RegionModels::LowRange(parameters));
        const std::uint32_t mid = models.mid.Decode(decoder, RegionModels::MidRange(reach));
        const std::uint32_t high = models.highs[mid].Decode(decoder, RegionModels::HighRange(reach));
        if (!CopyMatch(output, RegionModels::kMidUnit * mid + 4 * high + low + 1, MatchLength(symbol), start, stop))
            return false;
    }
    return decoder.Ok();
}

/// Finds the longest earlier run of the same bytes, through chains of positions that start with the same four.
class MatchFinder {
public:
    struct Match {
        std::uint32_t symbol = 0;
        std::uint32_t distance = 0;
    };

    MatchFinder(ByteView bytes, std::uint32_t maxDistance)
        : m_bytes(bytes), m_maxDistance(maxDistance), m_earlier(bytes.size(), kNone)
    {
        std::vector<std::uint32_t> latest(1 << kHashBits, kNone);
        for (std::uint32_t at = 0; at + kMinLength <= bytes.size(); ++at) {
            const std::uint32_t hash = ByteReader(bytes.subspan(at)).Read<std::uint32_t>() * 2654435761u;
            m_earlier[at] = std::exchange(latest[hash >> (32 - kHashBits)], at);
        }
    }

    Match Find(std::uint32_t at) const
    {
        const ByteView ahead = m_bytes.subspan(at, std::min<std::size_t>(m_bytes.size() - at, kMaxLength));
        Match best;
        std::uint32_t bestLength = kMinLength - 1;
        std::uint32_t from = m_earlier[at];
        for (int tries = 0; tries < kMaxTries && from != kNone && at - from <= m_maxDistance; ++tries) {
            const auto end = std::mismatch(ahead.begin(), ahead.end(), m_bytes.begin() + from).first;
            if (const auto length = static_cast<std::uint32_t>(end - ahead.begin()); length > bestLength) {
                bestLength = length;
                best = {SymbolFor(length), at - from};
            }
            from = m_earlier[from];
        }
        return best;
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::uint32_t kMinLength = 4;
    static constexpr std::uint32_t kMaxLength = MatchLength(kLengthSymbols - 1);
    static constexpr int kHashBits = 16;
    static constexpr int kMaxTries = 32;

    static std::uint32_t SymbolFor(std::uint32_t length)
    {
        std::uint32_t symbol = std::min(length, kLengthSymbols) - 1;
        while (MatchLength(symbol) > length)
            --symbol;
        return symbol;
    }

    ByteView m_bytes;
    std::uint32_t m_maxDistance;
    std::vector<std::uint32_t> m_earlier;
};

RegionParameters EncodeRegion(Encoder& encoder, ByteView region, std::size_t regionStart)
{
    constexpr std::uint32_t kMaxOffset = 0x3FFFF;
    const auto maxOffset = static_cast<std::uint32_t>(std::min<std::size_t>(region.size(), kMaxOffset));
    const RegionParameters parameters{256,
                                      maxOffset & kMaxOffset,
                                      256,
                                      maxOffset & kMaxOffset,
                                      {kLengthSymbols, kLengthSymbols, kLengthSymbols, kLengthSymbols}};
    RegionModels models(parameters);
    const MatchFinder finder(region, maxOffset);

    for (std::uint32_t at = 0, previous = 0; at < region.size();) {
        const MatchFinder::Match match = finder.Find(at);
        models.lengths[std::exchange(previous, match.symbol)].Encode(encoder, match.symbol, kLengthSymbols);
        if (match.symbol == 0) {
            models.literals[(regionStart + at) % 4].Encode(encoder, region[at], parameters.literalRange);
        } else {
            const std::uint32_t reach = std::min(maxOffset, at);
            const std::uint32_t offset = match.distance - 1;
            const std::uint32_t mid = offset / RegionModels::kMidUnit;
            models.low.Encode(encoder, offset % 4, RegionModels::LowRange(parameters));
            models.mid.Encode(encoder, mid, RegionModels::MidRange(reach));
            models.highs[mid].Encode(encoder, offset % RegionModels::kMidUnit / 4, RegionModels::HighRange(reach));
        }
        at += MatchLength(match.symbol);
    }
    return parameters;
}

} // namespace

std::optional<ByteBuffer> DecodeRange(ByteView stored, const Gr2RegionStops& stops)
{
    return DecodeRegions<Decoder>(stored, stops, DecodeRegion);
}

ByteBuffer EncodeRange(ByteView memory, const Gr2RegionStops& stops)
{
    Encoder encoder;
    Header header{};
    for (std::uint32_t region = 0, start = 0; region < kGr2RegionCount; start = stops[region++])
        header[region] = EncodeRegion(encoder, memory.subspan(start, stops[region] - start), start);

    ByteBuffer stored = encoder.Finish();
    stored.insert(stored.begin(), BytesOf(header).begin(), BytesOf(header).end());
    return stored;
}

} // namespace gr2lz
