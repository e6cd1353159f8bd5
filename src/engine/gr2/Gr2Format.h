#pragma once

#include "engine/gr2/Gr2Tree.h"

// The records of a GR2 file. Apart from the magic value they are 32-bit words in the file's byte order.

using Gr2MagicValue = std::array<std::uint8_t, 16>;

constexpr std::uint32_t kGr2FileVersion = 6;
/// Names the set of types that this program reads without converting, and writes.
constexpr std::uint32_t kGr2TypeTag = 0x80000020;

struct Gr2FileMagic {
    Gr2MagicValue magicValue{};
    std::uint32_t headerSize = 0; ///< this block, the header and the section table
    std::uint32_t headerFormat = 0;
    std::array<std::uint32_t, 2> reserved{};
};
static_assert(sizeof(Gr2FileMagic) == 32);

struct Gr2Reference {
    std::uint32_t sectionIndex = 0;
    std::uint32_t offset = 0;
};

struct Gr2FileHeader {
    std::uint32_t version = kGr2FileVersion;
    std::uint32_t totalSize = 0;
    std::uint32_t crc = 0;                ///< of everything after this header
    std::uint32_t sectionTableOffset = 0; ///< from the start of this header
    std::uint32_t sectionCount = 0;
    Gr2Reference rootType;
    Gr2Reference rootObject;
    std::uint32_t typeTag = kGr2TypeTag;
    std::array<std::uint32_t, 4> extraTags{};
};
static_assert(sizeof(Gr2FileHeader) == 56);

enum class Gr2SectionFormat : std::uint32_t {
    Stored,
    ArithmeticLz, ///< read only
    RangeLz,
};

/// A section's memory is three regions: 32-bit units, 16-bit units, then bytes and mixed objects.
constexpr int kGr2RegionCount = 3;
enum Gr2Region { kGr2WordRegion, kGr2HalfWordRegion, kGr2ByteRegion };
/// Where each region ends.
using Gr2RegionStops = std::array<std::uint32_t, kGr2RegionCount>;

struct Gr2SectionHeader {
    Gr2SectionFormat format = Gr2SectionFormat::Stored;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t expandedSize = 0;
    std::uint32_t alignment = 4;
    std::uint32_t first16Bit = 0;
    std::uint32_t first8Bit = 0;
    std::uint32_t pointerFixupOffset = 0;
    std::uint32_t pointerFixupCount = 0;
    std::uint32_t marshallFixupOffset = 0;
    std::uint32_t marshallFixupCount = 0;

    Gr2RegionStops Stops() const { return {first16Bit, first8Bit, expandedSize}; }
};
static_assert(sizeof(Gr2SectionHeader) == 44);

struct Gr2PointerFixup {
    std::uint32_t fromOffset = 0;
    Gr2Reference to;
};
static_assert(sizeof(Gr2PointerFixup) == 12);

/// Consecutive objects of a mixed type, whose byte order has to be changed member by member.
struct Gr2MarshallFixup {
    std::uint32_t count = 0;
    std::uint32_t offset = 0;
    Gr2Reference type;
};
static_assert(sizeof(Gr2MarshallFixup) == 16);

/// The magic value that marks a platform's files. Its pointer size is 4 or 8.
const Gr2MagicValue& Gr2MagicOf(Gr2Platform platform);
/// The platform that a magic value stands for, or nothing.
std::optional<Gr2Platform> Gr2GetMagicProperties(const Gr2MagicValue& magic);
/// Whether two magic values are equal, as they are or with the words of one reversed.
bool Gr2MagicValuesMatch(const Gr2MagicValue& a, const Gr2MagicValue& b);

struct Gr2MagicProperties {
    bool isByteReversed = false;
    bool pointerSizeDiffers = false;
    std::uint32_t headerSize = 0;
};
/// From a magic block as it is stored.
std::optional<Gr2MagicProperties> Gr2ReadMagicProperties(const Gr2FileMagic& magic);
