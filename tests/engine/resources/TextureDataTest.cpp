#include "engine/resources/TextureData.h"
#include "TextureFixtures.h"
#include "engine/core/HashMap.h"
#include "engine/core/MemoryStream.h"
#include "engine/files/DxtCodec.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/engine/RunningEngine.h"

using enum SkSurfaceFormat;
using testing::ElementsAre;

TEST(TextureData, FootprintCountsWholeBlocksOnce)
{
    const auto texture = BlankProxy(256, 256, 0, DXT1);
    SkVisitedSet visited;
    EXPECT_EQ(SkTexture_GetFootprint(&visited, *texture), 32768 + 8192 + 2048 + 512 + 128 + 32 + 8);
    EXPECT_EQ(SkTexture_GetObjectFootprint(texture.Get(), &visited), ISkObject::kAlreadyCounted);
    EXPECT_EQ(SkTexture_GetObjectFootprint(SkNew<CSkVolumeTexture_Proxy>(2, 2).Get(), nullptr), 0);
}

TEST(TextureData, CopyRefusesAnotherShape)
{
    const LogCapture log;
    const auto source = ProxyOf(Ramp(8, 8), 2);
    for (const auto& other : {BlankProxy(8, 8, 1), BlankProxy(8, 4, 2), BlankProxy(8, 8, 2, X8R8G8B8)}) {
        EXPECT_FALSE(SkTexture_Copy(source.Get(), other.Get()));
        EXPECT_EQ(other->Lock(0).bits[0], 0);
    }
    EXPECT_FALSE(SkTexture_Copy(source.Get(), SkNew<CSkVolumeTexture_Proxy>(8, 8).Get()));
    EXPECT_THAT(log.Lines(), ElementsAre("What", "What", "What"));
}

TEST(TextureData, LevelsGoThroughStreamsAndAShortOneFails)
{
    const ByteBuffer bytes = Hex("01020304");
    const auto texture = BlankProxy(4, 4, 2, L8);
    CSkMemoryStream in(bytes);
    EXPECT_TRUE(SkTexture_ReadLevel(*texture, 1, in));
    EXPECT_FALSE(SkTexture_ReadLevel(*texture, 0, in));

    CSkMemoryStream out;
    EXPECT_TRUE(SkSurface_Write(*SkTexture_FindLevel(*texture, 2, 2), out));
    EXPECT_FALSE(SkTexture_WriteLevel(*texture, 2, out));
    EXPECT_THAT(out.View(), testing::ElementsAreArray(bytes));
    EXPECT_EQ(SkTexture_FindLevel(*texture, 4, 2), nullptr);
}

TEST(TextureData, DecodesDxt1WithShiftedChannels)
{
    const auto firstRow = [](std::uint16_t color0, std::uint16_t color1) {
        std::array<gfx::Color, 16> texels{};
        SkDXT_DecodeDXT1Block({color0, color1, 0b11'10'01'00}, reinterpret_cast<std::uint8_t*>(texels.data()), 16);
        EXPECT_EQ(texels[15], texels[0]);
        return std::vector(texels.begin(), texels.begin() + 4);
    };
    EXPECT_THAT(firstRow(0xFFFF, 0), ElementsAre(0xFFF8FCF8, 0xFF000000, 0xFFA5A8A5, 0xFF525452));
    EXPECT_THAT(firstRow(0x001F, 0xF800), ElementsAre(0xFF0000F8, 0xFFF80000, 0xFF7C007C, 0));
    EXPECT_EQ(firstRow(0x07E0, 0x07E0)[3], 0u);
}

TEST(TextureData, SurfaceCopyFillsTheCornerOfALargerSurfaceOnly)
{
    const auto blocks = ProxyOf(gfx::Image(8, 4, 0xFF00FF00), 1, DXT1);
    const auto large = BlankProxy(12, 8);
    EXPECT_TRUE(SkSurface_Copy(*blocks->GetLevelSurface(0), *large->GetLevelSurface(0)));
    EXPECT_EQ(RunningEngine::Read(*large).Bounds(0xFF00FC00), (Picture::Box{0, 0, 8, 4}));

    EXPECT_FALSE(SkSurface_Copy(*large->GetLevelSurface(0), *BlankProxy(12, 4)->GetLevelSurface(0)));
    EXPECT_FALSE(SkSurface_Copy(*large->GetLevelSurface(0), *BlankProxy(12, 8, 1, DXT1)->GetLevelSurface(0)));
}

TEST(TextureData, BlendsBySourceAlpha)
{
    const auto blend = [](gfx::Color over, SkSurfaceBlendMode mode = SkSurfaceBlendMode::Over) {
        const auto under = ProxyOf(gfx::Image(2, 2, 0x60102030));
        SkSurface_Blend(*ProxyOf(gfx::Image(2, 2, over))->GetLevelSurface(0), *under->GetLevelSurface(0), mode);
        return RunningEngine::Read(*under).At(1, 1);
    };
    EXPECT_EQ(blend(0xFFC0B0A0), 0xFFC0B0A0);
    EXPECT_EQ(blend(0x00C0B0A0), 0x60102030);
    EXPECT_EQ(blend(0x33FF0000), 0x603F1926);
    EXPECT_EQ(blend(0x33FF0000, SkSurfaceBlendMode::Replace), 0x33FF0000);
    EXPECT_EQ(blend(0xFFFF0000, SkSurfaceBlendMode{1}), 0x60102030);
    EXPECT_FALSE(SkSurface_Blend(*BlankProxy(2, 2)->GetLevelSurface(0), *BlankProxy(4, 2)->GetLevelSurface(0),
                                 SkSurfaceBlendMode::Replace));
}

TEST(TextureData, CompressesEveryLevelWithoutAlpha)
{
    gfx::Image picture(16, 8, 0x00F80000);
    for (std::uint32_t y = 0; y < 8; ++y)
        std::fill_n(&picture.At(8, y), 8, 0xFF0000F8);

    for (const SkSurfaceFormat format : {A8R8G8B8, X1R5G5B5}) {
        const auto target = BlankProxy(16, 8, 0, DXT1);
        ASSERT_TRUE(SkTexture_CompressDXT1(*ProxyOf(picture, 1, format), *target));
        EXPECT_THAT(RunningEngine::Read(*target).At(7, 7), IsNearColor(0xFFF80000, 9));
        EXPECT_THAT(RunningEngine::Read(*target, 1).At(4, 0), IsNearColor(0xFF0000F8, 9));
    }
    EXPECT_FALSE(SkTexture_CompressDXT1(*ProxyOf(picture), *BlankProxy(8, 8, 1, DXT1)));
}
