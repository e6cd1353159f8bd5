#pragma once

#include <cstddef>
#include <cstdint>

// A package file starts with its index:
//
//   kPackageMagic, the entry count, that many SkPackageIndexEntry, as many name lengths, the size of the names,
//   and the names, each followed by a zero. Counts, lengths and sizes have 32 bits.
//
// At each data offset stands an entry:
//
//   its whole size in 32 bits, an SkEntryHeader, the name with its zero, for an image an SkImageHeader, the data.

constexpr std::uint32_t kPackageMagic = 0x46444201;

enum class SkFileKind : std::int32_t {
    Plain = 1,
    Image = 2,
};

enum class SkCompression : std::uint32_t {
    None = 0,
    Rle = 1,
    Lzo = 2,
    Zlib = 3,
    TextureCodec = 4, ///< Only for images, and only unpacked here.
};

struct SkPackageIndexEntry {
    SkFileKind kind{};
    std::uint32_t writerValues[2]{}; ///< Whatever the writer of the package chose.
    std::uint32_t dataOffset = 0;
};
static_assert(sizeof(SkPackageIndexEntry) == 16);

struct SkEntryHeader {
    static constexpr std::int32_t kMaxPackedSize = 0x10000000;
    static constexpr std::int32_t kMaxNameSize = 512;

    SkFileKind kind{};
    SkCompression compression{};
    std::int32_t unpackedSize = 0;
    std::int32_t packedSize = 0; ///< 0 without compression.
    std::uint32_t fileTimeLow = 0;
    std::uint32_t fileTimeHigh = 0;
    std::int32_t nameSize = 0; ///< With the zero.
};
static_assert(sizeof(SkEntryHeader) == 28 && offsetof(SkEntryHeader, fileTimeLow) == 16);

struct SkImageHeader {
    static constexpr std::int32_t kMaxSide = 8192;
    static constexpr std::int32_t kMaxLevelCount = 16;

    std::uint32_t pixelKind = 0;
    std::int32_t width = 0;  ///< A power of two.
    std::int32_t height = 0; ///< A power of two.
    std::uint8_t levelCount = 0;
    std::uint8_t reserved[3]{};
};
static_assert(sizeof(SkImageHeader) == 16);
