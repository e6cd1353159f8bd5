#include "platform/gfx/Image.h"

#include "support/Hex.h"
#include "support/picture/Picture.h"

#include <png.h>

namespace platform::gfx {
namespace {

Image ImageOf(std::uint32_t width, std::vector<Color> pixels)
{
    Image image(width, std::uint32_t(pixels.size() / width));
    image.pixels = std::move(pixels);
    return image;
}

TEST(ImageTest, EncodingRoundsToTheNearestStepAndKeepsThePitch)
{
    const Image image = ImageOf(1, {0x80FF8004, 0x7F0A0000});
    const std::pair<Format, const char*> cases[] = {
        {Format::R8G8B8, "04 80 FF EE 00 00 0A EE"},   {Format::X8R8G8B8, "04 80 FF FF 00 00 0A FF"},
        {Format::A1R5G5B5, "00 FE EE EE 00 04 EE EE"}, {Format::R5G6B5, "00 FC EE EE 00 08 EE EE"},
        {Format::L8, "92 EE EE EE 02 EE EE EE"},
    };
    for (const auto& [format, expected] : cases) {
        std::vector<std::uint8_t> bytes(8, 0xEE);
        EXPECT_TRUE(EncodePixels(image, format, bytes.data(), 4));
        EXPECT_EQ(bytes, Hex(expected)) << int(format);
    }
    EXPECT_FALSE(EncodePixels(image, Format::R32F, nullptr, 4));
}

TEST(ImageTest, PartialBlocksAreCompressedToo)
{
    Image image(6, 5, 0xFF0000FF);
    image.At(5, 4) = 0xFFFF0000;
    image.At(0, 1) = 0;
    for (const Format format : {Format::DXT1, Format::DXT3, Format::DXT5}) {
        const std::size_t pitch = RowBytes(format, 6);
        ASSERT_EQ(pitch, format == Format::DXT1 ? 16u : 32u);
        std::vector<std::uint8_t> blocks(pitch * RowCount(format, 5));
        ASSERT_TRUE(EncodePixels(image, format, blocks.data(), pitch));
        EXPECT_EQ(DecodePixels(format, blocks.data(), pitch, 6, 5).pixels, image.pixels);
    }
}

TEST(ImageTest, BlendWeightsSurviveCompression)
{
    const Image weights = ImageOf(4, {0xFFFF0000, 0xFFAA5500, 0xFF55AA00, 0xFF00FF00});
    std::uint8_t block[8];
    ASSERT_TRUE(EncodePixels(weights, Format::DXT1, block, sizeof block));
    EXPECT_EQ(DecodePixels(Format::DXT1, block, sizeof block, 4, 1).pixels, weights.pixels);
}

TEST(ImageTest, ResizingWeighsByTheFilter)
{
    using testing::ElementsAre;
    EXPECT_THAT(Resize(ImageOf(4, {0, 40, 80, 200}), 2, 1, ResizeFilter::Box).pixels, ElementsAre(20, 140));
    EXPECT_THAT(Resize(ImageOf(1, {0, 90, 180}), 1, 2, ResizeFilter::Box).pixels, ElementsAre(30, 150));
    EXPECT_THAT(Resize(ImageOf(2, {0, 200}), 4, 1, ResizeFilter::Triangle).pixels, ElementsAre(0, 50, 150, 200));
    EXPECT_THAT(Resize(ImageOf(4, {0, 0, 70, 70}), 2, 1, ResizeFilter::Triangle).pixels, ElementsAre(10, 60));
}

TEST(ImageTest, FilesHaveTheirFormatsBytes)
{
    const Image image = ImageOf(1, {0x00112233, 0xFF445566});
    EXPECT_EQ(EncodeImageFile(image, ImageFileFormat::Bmp),
              Hex("424D 3E000000 00000000 36000000 28000000 01000000 02000000 0100 1800 00000000 08000000"
                  "C40E0000 C40E0000 00000000 00000000 66554400 33221100"));
    EXPECT_EQ(EncodeImageFile(image, ImageFileFormat::Tga),
              Hex("00 00 02 0000000000 0000 0000 0100 0200 18 20 332211 665544"));

    const std::vector<std::uint8_t> jpeg = EncodeImageFile(image, ImageFileFormat::Jpeg);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_THAT((std::vector{jpeg[0], jpeg[1], jpeg.end()[-2], jpeg.back()}), Hex("FFD8 FFD9"));

    const std::vector<std::uint8_t> file = EncodeImageFile(image, ImageFileFormat::Png);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&png, file.data(), file.size()));
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb, Hex("112233 445566"));
}

} // namespace
} // namespace platform::gfx
