#pragma once

#include "engine/core/Hash.h"

#include <array>
#include <optional>
#include <string>

/// A GUID as it lies in a file or a key: the first three groups of its text form are little-endian.
using SkGuidBytes = std::array<std::uint8_t, 16>;

/// A GUID together with its hash: the identity of classes, objects, handlers and jobs.
class CSkGUID {
public:
    /// A NEW, unique GUID; any thread. For "none yet" use Null().
    CSkGUID();

    constexpr explicit CSkGUID(const SkGuidBytes& bytes)
        : m_bytes(bytes), m_hash(SkLookup2::Hash(bytes.data(), bytes.size()))
    {}

    /// From four words in storage order.
    constexpr CSkGUID(std::uint32_t first, std::uint32_t second, std::uint32_t third, std::uint32_t fourth)
        : CSkGUID(WordBytes({first, second, third, fourth}))
    {}

    /// From a literal such as "5E0E0094-45F1-1CAB-17B5-66B725ED78DC". A malformed one does not compile.
    consteval explicit CSkGUID(const char* text) : CSkGUID(TextBytes(text).value()) {}

    // Not trivial on purpose: with its hash this is 20 bytes, and the raw readers and writers must refuse it.
    constexpr ~CSkGUID() {}
    constexpr CSkGUID(const CSkGUID&) = default;
    constexpr CSkGUID& operator=(const CSkGUID&) = default;

    /// All zeros.
    static constexpr CSkGUID Null() { return CSkGUID(SkGuidBytes{}); }
    /// From the 8-4-4-4-12 form in either letter case, without braces.
    static std::optional<CSkGUID> Parse(std::string_view text);

    constexpr bool IsNull() const { return m_bytes == SkGuidBytes{}; }
    constexpr const SkGuidBytes& GetBytes() const { return m_bytes; }
    constexpr std::uint32_t GetHash() const { return m_hash; }
    /// The 8-4-4-4-12 form in upper case.
    std::string ToString() const;

    constexpr bool operator==(const CSkGUID& other) const { return m_hash == other.m_hash && m_bytes == other.m_bytes; }
    constexpr bool operator<(const CSkGUID& other) const { return m_bytes < other.m_bytes; }

private:
    static constexpr std::string_view kTextPattern = "00000000-0000-0000-0000-000000000000";
    /// Where the two digits of each stored byte stand in the text.
    static constexpr SkGuidBytes kTextPositions{6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};

    static constexpr SkGuidBytes WordBytes(const std::array<std::uint32_t, 4>& words)
    {
        SkGuidBytes bytes{};
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<std::uint8_t>(words[index / 4] >> (index % 4 * 8));
        return bytes;
    }

    static constexpr int DigitValue(char digit)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        return digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : -1;
    }

    static constexpr std::optional<SkGuidBytes> TextBytes(std::string_view text)
    {
        if (text.size() != kTextPattern.size())
            return std::nullopt;
        for (std::size_t index = 0; index < text.size(); ++index) {
            if (kTextPattern[index] == '-' ? text[index] != '-' : DigitValue(text[index]) < 0)
                return std::nullopt;
        }
        SkGuidBytes bytes{};
        for (std::size_t index = 0; index < bytes.size(); ++index) {
            const std::size_t position = kTextPositions[index];
            bytes[index] = static_cast<std::uint8_t>(DigitValue(text[position]) << 4 | DigitValue(text[position + 1]));
        }
        return bytes;
    }

    SkGuidBytes m_bytes;
    std::uint32_t m_hash;
};

template <>
struct std::hash<CSkGUID> {
    std::size_t operator()(const CSkGUID& guid) const noexcept { return guid.GetHash(); }
};
