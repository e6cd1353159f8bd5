#include "engine/files/Image.h"
#include "PictureFiles.h"
#include "TestBytes.h"
#include "engine/files/FilePackage.h"
#include "engine/files/ImgFile.h"
#include "sample/package/MipChain.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

/// Empty when the level cannot be copied.
ByteBuffer LevelPixels(cImgFile& image, int level)
{
    const int width = SkImage_LevelSide(image.GetWidth(), level);
    const int height = SkImage_LevelSide(image.GetHeight(), level);
    ByteBuffer pixels(4 * width * height);
    return SkImage_CopyLevel(image, pixels, SkPixelKind::A8R8G8B8, width, height, 4 * width, level) ? pixels
                                                                                                    : ByteBuffer();
}

int LargestDifference(const ByteBuffer& a, const ByteBuffer& b)
{
    int largest = a.size() == b.size() ? 0 : 255;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

/// Fills a new chain with the bytes 0, 1, 2 and so on.
void AllocateCounting(cImgFile& image, SkPixelKind kind, int mipCount, int width, int height)
{
    const auto chain = image.Allocate(kind, mipCount, width, height);
    std::iota(chain.begin(), chain.end(), 0);
}

} // namespace

TEST(Image, EveryFormatDecodesToTheRightPixels)
{
    const TempFolder folder;
    cFilePackage package;
    package.SetRoot(folder.Path());
    for (const PictureFile& picture : AllPictureFiles()) {
        SCOPED_TRACE(picture.name);
        folder.Write("the content decides.TGA", picture.file);
        const auto file = package.OpenFile("the content decides.tga", true);
        auto* image = dynamic_cast<cImgFile*>(file.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), picture.width);
        const ByteBuffer pixels = LevelPixels(*image, 0);
        EXPECT_LE(LargestDifference(pixels, picture.pixels), picture.tolerance) << testing::PrintToString(pixels);
    }
}

TEST(Image, EveryReaderSurvivesDamagedCopies)
{
    for (const PictureFile& picture : AllPictureFiles()) {
        SCOPED_TRACE(picture.name);
        ForEachDamagedCopy(picture.file, [](ByteView bytes) {
            cImgFile image;
            if (image.DecodeImage(bytes)) {
                EXPECT_FALSE(LevelPixels(image, 0).empty());
            }
        });
    }
}

TEST(Image, AFileThatIsCutOffOrUnsupportedLeavesThePictureAlone)
{
    const std::vector<PictureFile> pictures = AllPictureFiles();
    cImage picture;
    ASSERT_TRUE(picture.Probe(pictures[0].file));
    const ByteBuffer pixels = Copy(picture.GetPixels());

    ByteBuffer noise(64 * 64 * 4);
    std::generate(noise.begin(), noise.end(), std::mt19937(1));
    const ByteBuffer jpeg = JpegFile(64, 64, 3, noise);
    EXPECT_FALSE(picture.Probe(ByteView(jpeg).first(jpeg.size() / 2)));
    EXPECT_FALSE(picture.Probe(JpegFile(8, 8, 4, noise)));
    EXPECT_FALSE(picture.Probe(jpeg, SkImageSource::Png));
    for (const PictureFile& other : pictures)
        EXPECT_FALSE(picture.Probe(ByteView(other.file).first(other.file.size() / 2))) << other.name;
    EXPECT_EQ(picture.GetSource(), SkImageSource::Bmp);
    EXPECT_EQ(Copy(picture.GetPixels()), pixels);
}

TEST(Image, OptionsChooseThePixelKind)
{
    const ByteBuffer tga = Hex("00 00 02 0000 0000 00 0000 0000 0200 0100 20 00  1884F880 FF00007F");
    const std::tuple<SkPixelKind, const char*, const char*> cases[] = {
        {SkPixelKind::None, "1884F880 FF00007F", "1884F880 FF00007F"},
        {SkPixelKind::R5G6B5, "23FC 1F00", "1885FFFF FF0000FF"},
        {SkPixelKind::A1R5G5B5, "03FE 1F00", "1883FFFF FF000000"},
        {SkPixelKind::R8G8B8, "1884F8 FF0000", "1884F8FF FF0000FF"},
        {SkPixelKind::Dxt1, "", ""},
    };
    for (const auto& [kind, stored, expanded] : cases) {
        const SkImageOptions options{kind};
        cImgFile image;
        ASSERT_TRUE(image.DecodeImage(tga, &options));
        EXPECT_EQ(Copy(image.View()), Hex(stored));
        EXPECT_EQ(LevelPixels(image, -1), Hex(expanded));
    }
    const SkImageOptions automatic;
    cImgFile photo;
    ASSERT_TRUE(photo.DecodeImage(JpegFile(1, 1, 1, {0}), &automatic));
    EXPECT_EQ(photo.GetPixelKind(), SkPixelKind::R5G6B5);
}

TEST(Image, ADdsFileMustHoldTheLevelsThatAreKept)
{
    const std::tuple<int, int, int, const char*, int, std::size_t> cases[] = {
        {256, 256, 12, "DXT1", 7, 43688},
        {300, 200, 2, "DXT5", 2, 75 * 50 * 16 + 38 * 25 * 16},
        {16, 2, 5, "", 3, (32 + 8 + 4) * 4},
        {2, 2, 2, "DXT3", 1, 16},
    };
    for (const auto& [width, height, claimed, fourCC, kept, size] : cases) {
        const ByteBuffer header = DdsHeaderBytes(width, height, claimed, fourCC);
        cImgFile image;
        EXPECT_FALSE(image.DecodeImage(header + ByteBuffer(size - 1)));
        ASSERT_TRUE(image.DecodeImage(header + ByteBuffer(size + 100)));
        EXPECT_EQ(std::tuple(image.GetWidth(), image.GetHeight(), image.GetMipCount(), image.GetStreamSize()),
                  std::tuple(width, height, kept, size));
    }
    EXPECT_FALSE(cImgFile().DecodeImage(DdsHeaderBytes(4, 4, 1, "DXT2") + ByteBuffer(16)));
    EXPECT_FALSE(cImgFile().DecodeImage(Patched(DdsHeaderBytes(4, 4, 1, ""), 88, Hex("18")) + ByteBuffer(64)));
}

TEST(Image, SavesAsADdsFile)
{
    const TempFolder folder;
    for (const auto& [kind, fourCC, linearSize] :
         {std::tuple(SkPixelKind::A8R8G8B8, "", "80"), std::tuple(SkPixelKind::Dxt1, "DXT1", "10")}) {
        cImgFile image;
        AllocateCounting(image, kind, 2, 8, 4);
        const ByteBuffer chain = Copy(image.View());
        ASSERT_TRUE(image.SetCompression(SkCompression::Lzo));
        ASSERT_TRUE(image.SaveAs(folder.Path("shot.PNG")));
        EXPECT_EQ(folder.Read("shot.dds"), Patched(DdsHeaderBytes(8, 4, 2, fourCC), 20, Hex(linearSize)) + chain);
    }
    EXPECT_FALSE(folder.Exists("shot.PNG"));
}

TEST(Image, CopiesAndDropsLevels)
{
    cImgFile image;
    AllocateCounting(image, SkPixelKind::A8R8G8B8, 3, 4, 2);
    EXPECT_TRUE(image.Allocate(SkPixelKind::Dxt1, 1, 4, 4).empty());
    EXPECT_EQ(LevelPixels(image, 1), Hex("20212223 24252627"));
    EXPECT_EQ(LevelPixels(image, 3), ByteBuffer());

    ByteBuffer narrow(8, 0xEE);
    ASSERT_TRUE(SkImage_CopyLevel(image, narrow, SkPixelKind::R8G8B8, 1, 5, 4, 0));
    EXPECT_EQ(narrow, Hex("000102 EE 101112 EE"));
    EXPECT_FALSE(SkImage_CopyLevel(image, narrow, SkPixelKind::R8G8B8, 2, 2, 6, 0));

    EXPECT_FALSE(image.DropTopLevels(3));
    ASSERT_TRUE(image.DropTopLevels(2));
    EXPECT_EQ(std::tuple(image.GetWidth(), image.GetHeight(), image.GetMipCount()), std::tuple(1, 1, 1));
    EXPECT_EQ(Copy(image.View()), Hex("28292A2B"));
}

TEST(Image, CopiesBlockLevels)
{
    cImgFile image;
    AllocateCounting(image, SkPixelKind::Dxt5, 2, 8, 4);
    ByteBuffer blocks(16);
    ASSERT_TRUE(SkImage_CopyBlockLevel(image, blocks, SkPixelKind::Dxt5, 4, 2, 1));
    EXPECT_EQ(blocks, Hex("2021222324252627 28292A2B2C2D2E2F"));
    ASSERT_TRUE(SkImage_CopyBlockLevel(image, blocks, SkPixelKind::Dxt1, 8, 4, 0));
    EXPECT_EQ(blocks, Hex("08090A0B0C0D0E0F 18191A1B1C1D1E1F"));
    EXPECT_FALSE(SkImage_CopyBlockLevel(image, blocks, SkPixelKind::Dxt5, 8, 4, 0));
    EXPECT_FALSE(SkImage_CopyBlockLevel(image, blocks, SkPixelKind::Dxt5, 4, 4, 2));
}

TEST(Image, DecodesWhatTheSampleEncodes)
{
    platform::gfx::Image picture(16, 8, 0xFFFF0000);
    std::fill(picture.pixels.begin() + 64, picture.pixels.end(), 0xFF0000FF);
    for (const auto kind : {SkPixelKind::A8R8G8B8, SkPixelKind::Dxt1, SkPixelKind::Dxt3, SkPixelKind::Dxt5}) {
        cImgFile image;
        ASSERT_TRUE(image.DecodeImage(sample::DdsFile(sample::MakeMipChain(picture, kind))));
        EXPECT_EQ(image.GetMipCount(), 3);
        EXPECT_EQ(LevelPixels(image, 2),
                  Hex("0000FFFF 0000FFFF 0000FFFF 0000FFFF  FF0000FF FF0000FF FF0000FF FF0000FF"));
    }
}
