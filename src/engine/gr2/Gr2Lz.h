#pragma once

#include "engine/gr2/Gr2Format.h"

/// What the two section codecs share. Both are LZ77 with adaptive models that learn each value through an escape;
/// every region starts with fresh models, while the entropy coder runs on.
namespace gr2lz {

struct RegionParameters {
    std::uint32_t literalRange : 9;
    std::uint32_t maxOffset : 23;
    std::uint32_t literalCapacity : 9;
    std::uint32_t offsetCapacity : 23;
    std::array<std::uint8_t, 4> lengthCapacities; ///< each for 16 models, the last models first

    std::uint32_t LengthCapacity(std::uint32_t model) const
    {
        return lengthCapacities[model < 48 ? 3 - model / 16 : 0];
    }
};
using Header = std::array<RegionParameters, kGr2RegionCount>;
static_assert(sizeof(Header) == 36);

/// A token starts with one of these symbols: 0 for a literal, else a match of MatchLength(symbol) bytes.
constexpr std::uint32_t kLengthSymbols = 65;
constexpr std::uint32_t kFirstLongSymbol = 61;

constexpr std::uint32_t MatchLength(std::uint32_t symbol)
{
    constexpr std::uint32_t kLongLengths[] = {128, 192, 256, 512};
    return symbol < kFirstLongSymbol ? symbol + 1 : kLongLengths[symbol - kFirstLongSymbol];
}

/// A coder reads ahead, so this many bytes after the end count as zeros. Needing more means the stream was cut.
constexpr std::size_t kMaxOverrun = 8;

/// The entries of each array in the working memory of a model; the formats limit the sum over a region.
constexpr std::uint64_t ArrayEntries(std::uint64_t capacity)
{
    return (capacity + 5) / 4 * 4;
}

/// Slot 0 of a model is its escape; the others hold what it has learnt.
struct Slot {
    std::uint32_t frequency = 0;
    std::uint32_t value = 0;
};

/// Halves every frequency and forgets the values that were seen at most once, moving the last slot into the gap.
/// Answers the first of the most frequent slots, or 0 when only the escape is left.
std::size_t HalveFrequencies(std::vector<Slot>& slots);

/// Appends a match. False when it starts before `regionStart` or ends after `stop`.
bool CopyMatch(ByteBuffer& output, std::uint64_t distance, std::uint32_t length, std::size_t regionStart,
               std::size_t stop);

/// The output grows only as tokens are decoded, so a damaged size costs no memory.
template <class Decoder>
std::optional<ByteBuffer> DecodeRegions(ByteView stored, const Gr2RegionStops& stops,
                                        bool decodeRegion(Decoder&, const RegionParameters&, std::size_t, ByteBuffer&))
{
    ByteReader in(stored);
    const auto header = in.Read<Header>();
    if (!in.Ok())
        return std::nullopt;

    Decoder decoder(in.Bytes(in.Remaining()));
    ByteBuffer output;
    for (int region = 0; region < kGr2RegionCount; ++region) {
        if (output.size() < stops[region] && !decodeRegion(decoder, header[region], stops[region], output))
            return std::nullopt;
    }
    return output;
}

std::optional<ByteBuffer> DecodeArithmetic(ByteView stored, const Gr2RegionStops& stops);
std::optional<ByteBuffer> DecodeRange(ByteView stored, const Gr2RegionStops& stops);
ByteBuffer EncodeRange(ByteView memory, const Gr2RegionStops& stops);

} // namespace gr2lz
