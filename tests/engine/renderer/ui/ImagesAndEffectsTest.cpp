#include "InterfaceTest.h"
#include "engine/renderer/ui/IconCooldown.h"
#include "engine/renderer/ui/TextureBackdrop.h"

namespace {

using Box = Picture::Box;
using TextureImage = InterfaceTest;
using IconCooldown = InterfaceTest;

TEST_F(TextureImage, LoadsOnceForEachNameAndAgainAfterARelease)
{
    CTextureImage image;
    const auto draw = [&] {
        return scene.Render([&] {
                        image.Draw({0, 0, 32, 32}, {0, 0, 1, 1}, SkImageBlendMode::Blend, kWhite);
                    })
            .At(9, 9);
    };

    image.SetFileName("late");
    EXPECT_THAT(draw(), IsNearRgb(kBackground));
    scene.Engine().AddTexture("late.dds", gfx::Image(8, 4, kRed));
    image.SetFileName("late");
    EXPECT_THAT(draw(), IsNearRgb(kBackground)) << "a failure is not tried again";
    image.SetFileName(nullptr);
    image.SetFileName("late");
    EXPECT_THAT(draw(), IsNearRgb(kRed));
    EXPECT_EQ(image.GetHeight(), 4u);

    scene.Engine().AddTexture("late.dds", gfx::Image(8, 4, kGreen));
    image.ReleaseTexture();
    EXPECT_THAT(draw(), IsNearRgb(kGreen));

    image.SetExternalTexture(TestScene::Texture(gfx::Image(4, 4, kBlue)).Get());
    EXPECT_THAT(draw(), IsNearRgb(kBlue));
    image.SetExternalTexture(nullptr);

    image.Draw({}, {}, SkImageBlendMode::Luminance, kWhite);
    image.Draw({}, {}, SkImageBlendMode{7}, kWhite);
    EXPECT_EQ(ui.GetEffectType(), sk2DFXTYPE_BLIT_LUMINANCE);

    image.SetFileName(std::string(257, 'a'));
    EXPECT_EQ(image.GetFileName(), "");
    EXPECT_FALSE(image.Load());
}

TEST_F(TextureImage, HalfLetGoWhenTooManyAreLoaded)
{
    scene.Engine().AddTexture("icon.dds", gfx::Image(4, 4, kRed));
    std::vector<CTextureImage> images(CTextureImage::kMaxLoadedImages + 1);
    for (CTextureImage& image : images) {
        image.SetFileName("icon");
        ASSERT_TRUE(image.Load());
    }
    EXPECT_EQ(std::ranges::count(images, nullptr, &CTextureImage::GetTexture), 256);
}

TEST_F(TextureImage, ABackdropPlacesItsEightStrips)
{
    const auto stripColor = [](std::uint32_t strip) { return 0xFF800000 | strip * 0x1F00; };
    gfx::Image strips(128, 16);
    for (std::uint32_t i = 0; i < strips.pixels.size(); ++i)
        strips.pixels[i] = stripColor(i % 128 / 16);
    scene.Engine().AddTexture("edge.dds", strips);
    scene.Engine().AddTexture("paper.dds", gfx::Image(8, 8, kWhite));

    CTextureBackdrop original;
    original.SetFileName("paper");
    original.GetEdgeImage().SetFileName("edge");
    original.SetInsets({20, 17, 22, 18});
    original.SetTileSize(8);
    original.SetEdgeSize(16);
    CTextureBackdrop backdrop;
    backdrop.CopyFrom(original);
    const auto draw = [&] { return scene.Render([&] { backdrop.Draw({0, 0, 100, 40}, kBlue, kWhite); }); };

    const Picture picture = draw();
    picture.Save();
    const TestScene::Point middles[] = {{8, 20}, {92, 20}, {82, 8}, {40, 32}, {8, 8}, {92, 8}, {8, 32}, {92, 32}};
    for (std::uint32_t strip = 0; strip < 8; ++strip)
        EXPECT_THAT(picture.At(middles[strip].x, middles[strip].y), IsNearRgb(stripColor(strip))) << strip;
    EXPECT_EQ(picture.Bounds(IsNearRgb(kBlue)), (Box{20, 17, 78, 22}));

    backdrop.SetTileSize(0);
    backdrop.SetEdgeSize(1e-30f);
    EXPECT_EQ(draw().Count(IsNearRgb(kBackground)), 128u * 128);
}

TEST_F(IconCooldown, DarkensThePartThatRemains)
{
    const auto cooldown = SkNew<CSkFX2D_IconCooldown>();
    cooldown->SetSize(64, 32);
    cooldown->SetPosition({32, 32, 0});
    const auto darkened = IsNearRgb(0x888888);

    const struct {
        float duration, remaining, area;
        Box bounds;
    } cases[] = {
        {8, 2, 0.125f, {64, 32, 96, 48}},
        {8, 5, 0.5f, {64, 32, 96, 64}},
        {8, 7, 0.75f, {32, 32, 96, 64}},
        {8, 9, 1, {32, 32, 96, 64}},
        {8, 900, 1, {32, 32, 96, 64}},
        {0, 5, 1, {32, 32, 96, 64}},
        {0, 0, 0, {}},
    };
    for (const auto& [duration, remaining, area, bounds] : cases) {
        cooldown->SetCooldown(duration, remaining);
        const Picture picture = scene.Render([&] {
            Fill({0, 0, 128, 128}, kWhite);
            cooldown->Render(ui, 1.0f);
        });
        EXPECT_NEAR(float(picture.Count(darkened)), area * 64 * 32, 24) << remaining;
        const Box found = picture.Bounds(darkened);
        EXPECT_NEAR(found.left, bounds.left, 1) << remaining;
        EXPECT_NEAR(found.bottom, bounds.bottom, 1) << remaining;
    }
}

TEST_F(IconCooldown, SparksRunDownBothSidesOnce)
{
    scene.Engine().AddTexture("texture/interface/circle.dds", gfx::Image(8, 8, kWhite));
    const auto cooldown = SkNew<CSkFX2D_IconCooldown>();
    const auto sparksAfter = [&](float seconds) {
        return scene.Render([&] { cooldown->Render(ui, seconds); }).Bounds(testing::Not(IsNearRgb(kBackground)));
    };

    for (int run = 0; run < 2; ++run) {
        cooldown->SetCooldown(10, 0);
        // The heads have come 32 pixels, to the middle of the sides, and the last copies are 10 behind.
        EXPECT_EQ(sparksAfter(0.25f), (Box{30, 37, 67, 51}));
        EXPECT_EQ(sparksAfter(1.0f), Box{});
    }
}

} // namespace
