#include "engine/core/GUID.h"

#include "platform/os/Entropy.h"

#include <atomic>
#include <bit>

namespace {

using Halves = std::array<std::uint64_t, 2>;

/// SplitMix64: the number at `index` of the sequence that starts at `seed`.
std::uint64_t SplitMix(std::uint64_t seed, std::uint64_t index)
{
    std::uint64_t value = seed + index * 0x9E3779B97F4A7C15;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EB;
    return value ^ (value >> 31);
}

// Every engine object draws a GUID, so the system is asked only once. The result is unique, not secret.
SkGuidBytes UniqueBytes()
{
    static const Halves seeds{platform::RandomSeed(), platform::RandomSeed()};
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t index = counter.fetch_add(1, std::memory_order_relaxed);
    auto bytes = std::bit_cast<SkGuidBytes>(Halves{SplitMix(seeds[0], index), SplitMix(seeds[1], index)});

    constexpr std::size_t kVersionByte = 7;
    constexpr std::size_t kVariantByte = 8;
    bytes[kVersionByte] = (bytes[kVersionByte] & 0x0F) | 0x40; // a random UUID of RFC 4122
    bytes[kVariantByte] = (bytes[kVariantByte] & 0x3F) | 0x80;
    return bytes;
}

} // namespace

CSkGUID::CSkGUID() : CSkGUID(UniqueBytes()) {}

std::optional<CSkGUID> CSkGUID::Parse(std::string_view text)
{
    if (const auto bytes = TextBytes(text))
        return CSkGUID(*bytes);
    return std::nullopt;
}

std::string CSkGUID::ToString() const
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text(kTextPattern);
    for (std::size_t index = 0; index < m_bytes.size(); ++index) {
        text[kTextPositions[index]] = kDigits[m_bytes[index] >> 4];
        text[kTextPositions[index] + 1] = kDigits[m_bytes[index] & 0x0F];
    }
    return text;
}
