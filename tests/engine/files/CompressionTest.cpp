#include "engine/files/Compression.h"
#include "TestBytes.h"
#include "support/Hex.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>
#include <random>

namespace {

constexpr SkCompression kCoders[] = {SkCompression::Rle, SkCompression::Lzo, SkCompression::Zlib};

ByteBuffer Pack(SkCompression kind, const ByteBuffer& bytes)
{
    return Copy(SkCompression_Pack(kind, bytes).View());
}

ByteBuffer Unpack(SkCompression kind, const ByteBuffer& packed, std::size_t maxSize)
{
    return Copy(SkCompression_Unpack(kind, packed, maxSize).View());
}

ByteBuffer Counting(std::size_t size, std::uint8_t first = 0)
{
    ByteBuffer bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

} // namespace

TEST(Compression, RlePackets)
{
    const std::pair<ByteBuffer, ByteBuffer> cases[] = {
        {ByteBuffer(300, 'X'), Hex("FF 'X' FF 'X' AB 'X'")},
        {ByteBuffer(129, 'X'), Hex("FF 'X' 80 'X'")},
        {Hex("01 02 03"), Hex("02 01 02 03")},
        {Hex("01 01 02"), Hex("81 01 00 02")},
        {Hex("01 02 02 03 03"), Hex("00 01 81 02 81 03")},
        {Counting(200), Hex("7F") + Counting(128) + Hex("47") + Counting(72, 128)},
    };
    for (const auto& [plain, packed] : cases) {
        EXPECT_EQ(Pack(SkCompression::Rle, plain), packed);
        EXPECT_EQ(Unpack(SkCompression::Rle, packed, plain.size()), plain);
    }
}

TEST(Compression, EveryCoderTakesTinyIncompressibleAndBlankData)
{
    ByteBuffer noise(70000);
    std::generate(noise.begin(), noise.end(), std::mt19937(1));
    for (const SkCompression kind : kCoders) {
        for (const ByteBuffer& plain : {Hex("07"), noise, ByteBuffer(4 << 20, 0)})
            EXPECT_TRUE(Unpack(kind, Pack(kind, plain), plain.size()) == plain) << int(kind) << " " << plain.size();
    }
}

TEST(Compression, ZlibStreamsEndWithASyncFlushButFinishedOnesAreReadToo)
{
    const ByteBuffer plain = Counting(100);
    const ByteBuffer packed = Pack(SkCompression::Zlib, plain);
    EXPECT_EQ(Copy(ByteView(packed).first(2)), Hex("78 9C"));
    EXPECT_EQ(Copy(ByteView(packed).last(4)), Hex("00 00 FF FF"));

    ByteBuffer finished(200);
    uLongf size = finished.size();
    ASSERT_EQ(compress(finished.data(), &size, plain.data(), plain.size()), Z_OK);
    finished.resize(size);
    EXPECT_EQ(Unpack(SkCompression::Zlib, finished, 100), plain);
    finished.back() ^= 1;
    EXPECT_EQ(Unpack(SkCompression::Zlib, finished, 100), ByteBuffer());
}

TEST(Compression, CutOffOrOversizedDataFailsAndShorterDataDoesNot)
{
    const ByteBuffer plain = Counting(120) + ByteBuffer(100, 1);
    for (const SkCompression kind : kCoders) {
        SCOPED_TRACE(int(kind));
        const ByteBuffer packed = Pack(kind, plain);
        EXPECT_EQ(Unpack(kind, Copy(ByteView(packed).first(60)), plain.size()), ByteBuffer());
        EXPECT_EQ(Unpack(kind, packed, plain.size() - 1), ByteBuffer());
        EXPECT_EQ(Unpack(kind, packed, SIZE_MAX / 2), plain);
    }
}
