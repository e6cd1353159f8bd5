#include "engine/files/DxtCodec.h"
#include "TestBytes.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

using enum SkDxtFormat;

namespace {

// Red and blue, with the indices 0, 1, 2, 3 in every row.
const ByteBuffer kFourColors = Hex("00F8 1F00 E4E4E4E4");
const ByteBuffer kThreeColors = Hex("1F00 00F8 E4E4E4E4");
// The indices 0 to 7, twice.
const ByteBuffer kAlphaIndices = Hex("88C6FA 88C6FA");

ByteBuffer Transcode(const ByteBuffer& source, SkDxtFormat from, SkDxtFormat to, int width = 4, int height = 4)
{
    ByteBuffer blocks(SkDxtCodec_ImageSize(to, width, height));
    return SkDxtCodec_Transcode(width, height, blocks, to, source, from) ? blocks : ByteBuffer();
}

} // namespace

TEST(DxtCodec, DecodesColorBlocksAsFarAsTheImageReaches)
{
    const ByteBuffer row = Hex("0000FFFF FF0000FF 5500AAFF AA0055FF  FF0000FF 0000FFFF 7F007FFF 00000000");
    ByteBuffer pixels(row.size() * 2);
    ASSERT_TRUE(SkDxtCodec_DecodeDXT1Image(kFourColors + kThreeColors, pixels, 8, 2));
    EXPECT_EQ(pixels, row + row);

    ByteBuffer narrow(5 * 4);
    ASSERT_TRUE(SkDxtCodec_DecodeDXT1Image(kFourColors + kThreeColors, narrow, 5, 1));
    EXPECT_EQ(narrow, Copy(ByteView(row).first(20)));
    EXPECT_FALSE(SkDxtCodec_DecodeDXT1Image(kFourColors, narrow, 5, 1));
    EXPECT_FALSE(SkDxtCodec_DecodeDXT1Image(kFourColors, narrow, 4, 2));

    ByteBuffer corner(2 * 4);
    ASSERT_TRUE(SkDxtCodec_DecodeColorBlock(corner, {0x0400, 0x0400, 0b1110}, 2, 1));
    EXPECT_EQ(corner, Hex("008100FF 00000000"));
}

TEST(DxtCodec, DecodesAlphas)
{
    const auto alphasOf = [](auto decode, const ByteBuffer& alphaHalf) {
        ByteBuffer pixels(64);
        EXPECT_TRUE(decode(alphaHalf + kFourColors, pixels, 4, 4));
        ByteBuffer alphas;
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            alphas.push_back(pixels[i]);
        return alphas;
    };
    EXPECT_EQ(alphasOf(SkDxtCodec_DecodeDXT3Image, Hex("1032 5476 98BA DCFE")),
              Hex("00112233 44556677 8899AABB CCDDEEFF"));
    const ByteBuffer eight{255, 0, 219, 182, 146, 109, 73, 36};
    EXPECT_EQ(alphasOf(SkDxtCodec_DecodeDXT5Image, Hex("FF00") + kAlphaIndices), eight + eight);
    const ByteBuffer six{10, 102, 28, 47, 65, 84, 0, 255};
    EXPECT_EQ(alphasOf(SkDxtCodec_DecodeDXT5Image, Hex("0A66") + kAlphaIndices), six + six);
}

TEST(DxtCodec, TranscodesWithoutTouchingTheColors)
{
    EXPECT_EQ(Transcode(kThreeColors + kFourColors, Dxt1, Dxt3, 8, 4),
              Hex("FF0F FF0F FF0F FF0F") + kThreeColors + ByteBuffer(8, 0xFF) + kFourColors);
    EXPECT_EQ(Transcode(kThreeColors + kFourColors, Dxt1, Dxt5, 8, 4),
              Hex("00FF FFF11F FFF11F") + kThreeColors + Hex("00FF FFFFFF FFFFFF") + kFourColors);
    const ByteBuffer dxt5 = Hex("FF00") + kAlphaIndices + kFourColors;
    EXPECT_EQ(Transcode(dxt5, Dxt5, Dxt1, 1, 1), kFourColors);
    EXPECT_EQ(Transcode(dxt5, Dxt3, Dxt1), kFourColors);
    const ByteBuffer dxt3 = Hex("0FBD 6924 0FBD 6924") + kFourColors;
    EXPECT_EQ(Transcode(dxt5, Dxt5, Dxt3), dxt3);
    EXPECT_EQ(Transcode(dxt3, Dxt3, Dxt5), dxt5);

    const ByteBuffer plenty(256);
    EXPECT_EQ(Transcode(plenty, Dxt1, Dxt3, 6, 8), ByteBuffer());
    EXPECT_EQ(Transcode(plenty, Dxt1Alpha, Dxt3), ByteBuffer());
    EXPECT_EQ(Transcode(plenty, Dxt3, Dxt3), ByteBuffer());
    EXPECT_EQ(Transcode(kFourColors, Dxt1, Dxt3, 8, 4), ByteBuffer());
}

TEST(DxtCodec, TintingKeepsEachPixelsColorAndTransparency)
{
    const std::tuple<SkDxtColorBlock, std::uint32_t, SkDxtColorBlock> cases[] = {
        {{0xFFFF, 0x001F, 0xE4}, 0x80FF40, {0x7FE7, 0x0007, 0xE4}},
        // Without red the two colours change places.
        {{0xF800, 0x001F, 0xE4}, 0x00FFFF, {0x001F, 0x0000, 0x555555B1}},
        {{0x001F, 0xF800, 0xE4}, 0x00FFFF, {0x0000, 0x001F, 0x555555E1}},
        // They become equal, and are moved apart.
        {{0xFFFF, 0xFFFF, 0x00}, 0x000000, {0x0001, 0x0000, 0x00}},
        {{0x07E1, 0x07E2, 0xE4}, 0x00FF00, {0x07C0, 0x07E0, 0xE4}},
        {{0xF802, 0xF801, 0xE4}, 0xFF0000, {0xF800, 0xF000, 0xE4}},
        {{0x0000, 0x0000, 0xFFFFFFFF}, 0x808080, {0x0000, 0x0001, 0xFFFFFFFF}},
    };
    for (auto [block, tint, expected] : cases) {
        SkDxtCodec_TintColorBlock(block, tint);
        EXPECT_EQ(Copy(BytesOf(block)), Copy(BytesOf(expected)));
    }
}

TEST(DxtCodec, BlitsAreCutAtTheEdgesOfTheGrid)
{
    const ByteBuffer none(8);
    const auto block = [](std::uint8_t value) { return ByteBuffer(8, value); };
    ByteBuffer grid(3 * 2 * 8);
    const ByteBuffer source = block(1) + block(2) + block(3) + block(4) + block(5) + block(6);
    ASSERT_TRUE(SkDxtCodec_BlitBlocks8(grid, 1, 1, 3, 2, source, 3, 2));
    EXPECT_EQ(grid, none + none + none + none + block(1) + block(2));
    EXPECT_TRUE(SkDxtCodec_BlitBlocks8(grid, 5, 0, 3, 2, source, 3, 2));
    EXPECT_FALSE(SkDxtCodec_BlitBlocks8(grid, -1, 0, 3, 2, source, 3, 2));
    EXPECT_FALSE(SkDxtCodec_BlitBlocks16(grid, 0, 0, 3, 2, source, 1, 1));

    ASSERT_TRUE(SkDxtCodec_BlitBlocks16(grid, 0, 0, 1, 3, block(0xEE) + kFourColors, 1, 1, 0xFF0000));
    ASSERT_TRUE(SkDxtCodec_CopyImageBlocks(grid, Dxt3, 0, 8, 4, 12, kFourColors, Dxt1, 4, 4));
    EXPECT_EQ(grid, block(0xEE) + Hex("00F8 0000 E4E4E4E4") + none + none + block(0xFF) + kFourColors);
}
