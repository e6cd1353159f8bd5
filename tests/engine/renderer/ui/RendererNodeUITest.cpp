#include "InterfaceTest.h"
#include "engine/device/Viewport.h"
#include "platform/gfx/Device.h"
#include "support/AllocationCount.h"
#include "support/MathMatchers.h"

namespace {

using Box = Picture::Box;
using RendererNodeUI = InterfaceTest;

constexpr SkRect kWhole{0, 0, 16, 16};

/// 16 x 16, with one colour on the left and another on the right.
SkRef<ISkTexture> Halves(gfx::Color left, gfx::Color right)
{
    gfx::Image image(16, 16, left);
    for (std::uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = i % 16 < 8 ? left : right;
    return TestScene::Texture(image);
}

TEST_F(RendererNodeUI, EveryEffectDraws)
{
    const auto image = Halves(0xFFFF8000, 0x00000000);
    const auto bump = Halves(0xFFFF8080, 0xFFFF8080);
    const auto cell = [](Sk2DEffectType type) { return kWhole.Moved(float(type % 5 * 24), float(type / 5 * 24)); };
    const auto draw = [&](Sk2DEffectType type, Sk2DEffectType where, std::optional<gfx::Color> color = {}) {
        EXPECT_EQ(ui.SetEffectType(type), type != sk2DFXTYPE_NULL);
        ui.SetTexture(image.Get(), false);
        ui.Blit(kWhole, cell(where), color.value_or(ui.GetColor()));
    };

    const Picture picture = scene.Render([&] {
        draw(sk2DFXTYPE_FLAT, sk2DFXTYPE_FLAT, kBlue);
        draw(sk2DFXTYPE_NULL, sk2DFXTYPE_NULL, kGreen);
        for (const auto type : {sk2DFXTYPE_BLIT, sk2DFXTYPE_BLIT_ADD, sk2DFXTYPE_BLIT_FILTER, sk2DFXTYPE_BLIT_MASK,
                                sk2DFXTYPE_BLIT_MASK_Z, sk2DFXTYPE_BLIT_LUMINANCE, sk2DFXTYPE_TEXTBLIT_FILTER,
                                sk2DFXTYPE_DARKEN, sk2DFXTYPE_GAUSSIAN})
            draw(type, type);
        draw(sk2DFXTYPE_EXPONENTIATE, sk2DFXTYPE_EXPONENTIATE, kWhite);

        draw(sk2DFXTYPE_BLIT_MASK, sk2DFXTYPE_FLAT_MASKED);
        draw(sk2DFXTYPE_FLAT_MASKED, sk2DFXTYPE_FLAT_MASKED, kBlue);
        draw(sk2DFXTYPE_BLIT_MASK, sk2DFXTYPE_BLIT_MASKED);
        ui.SetEffectType(sk2DFXTYPE_BLIT_MASKED);
        ui.SetTexture(Halves(kGreen, kGreen).Get(), false);
        ui.Blit(kWhole, cell(sk2DFXTYPE_BLIT_MASKED));

        // The bump moves the picture left by half its width.
        ui.SetEffectType(sk2DFXTYPE_DISTORTION);
        ui.SetTexture(Halves(kRed, kBlue).Get(), false);
        ui.SetTexture(bump.Get(), false, SkTextureChannel::kDistortion);
        ui.SetBatchParameter(skPARAMTYPE_FX_PARAM4, 1.0f);
        ui.Blit(kWhole, cell(sk2DFXTYPE_DISTORTION));

        // Behind the depth mask.
        ui.PushCamera(scene.Camera());
        const float x = (cell(sk2DFXTYPE_BLIT_MASK_Z).left + 8 - 64) / 6.4f;
        const float y = (64 - cell(sk2DFXTYPE_BLIT_MASK_Z).top - 8) / 6.4f;
        ui.DrawEntity(*TestScene::Model(sample::Shape::Quad(2.5f, 2.5f), *TestScene::Material(kGreen), {x, y, 0}));
    });
    picture.Save();

    const struct {
        Sk2DEffectType type;
        gfx::Color left, right;
    } expected[] = {
        {sk2DFXTYPE_NULL, kGreen, kGreen},
        {sk2DFXTYPE_FLAT, kBlue, kBlue},
        {sk2DFXTYPE_FLAT_MASKED, kBlue, kBackground},
        {sk2DFXTYPE_BLIT, 0xFF8000, kBackground},
        {sk2DFXTYPE_BLIT_ADD, 0xFFB333, kBackground},
        {sk2DFXTYPE_BLIT_FILTER, 0xFF8000, kBackground},
        {sk2DFXTYPE_BLIT_MASK, 0xFF8000, kBackground},
        {sk2DFXTYPE_BLIT_MASKED, kGreen, kBackground},
        {sk2DFXTYPE_BLIT_MASK_Z, kGreen, kBackground},
        {sk2DFXTYPE_BLIT_LUMINANCE, 0x7E7E7E, kBackground},
        {sk2DFXTYPE_TEXTBLIT_FILTER, kWhite, kBackground},
        {sk2DFXTYPE_DARKEN, 0x1B1B1A, 0x1B1B1A},
        {sk2DFXTYPE_EXPONENTIATE, 0xFF0100, kBlack},
        {sk2DFXTYPE_GAUSSIAN, 0xFF8000, kBlack},
        {sk2DFXTYPE_DISTORTION, kBlue, kBlue},
    };
    for (const auto& [type, left, right] : expected) {
        const int x = int(cell(type).left);
        const int y = int(cell(type).top) + 8;
        EXPECT_THAT(picture.At(x + 3, y), IsNearRgb(left)) << "effect " << type;
        EXPECT_THAT(picture.At(x + 12, y), IsNearRgb(right)) << "effect " << type;
    }
    const SkRect blurred = cell(sk2DFXTYPE_GAUSSIAN);
    EXPECT_NEAR(picture.At(int(blurred.left) + 8, int(blurred.top) + 8).Red(), 0.309 * 255, 2);
}

TEST_F(RendererNodeUI, CopiesTexelForPixelWithAndWithoutTheAtlas)
{
    gfx::Image image(16, 16);
    for (std::uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = kBlack | i * 0x010305;
    const auto texture = TestScene::Texture(image);

    const Picture picture = scene.Render([&] {
        ui.SetEffectType(sk2DFXTYPE_BLIT);
        for (const bool useAtlas : {false, true}) {
            ui.SetTexture(texture.Get(), useAtlas);
            ui.Blit(kWhole, kWhole.Moved(useAtlas ? 37 : 5, 9));
        }
    });
    for (int i = 0; i < 256; ++i) {
        ASSERT_THAT(picture.At(5 + i % 16, 9 + i / 16), IsNearRgb(image.pixels[i], 0)) << i;
        ASSERT_THAT(picture.At(37 + i % 16, 9 + i / 16), IsNearRgb(image.pixels[i], 0)) << i;
    }
}

TEST_F(RendererNodeUI, BatchesAcrossAtlasImagesWithoutAllocating)
{
    const SkRef<ISkTexture> textures[] = {Halves(kRed, kRed), Halves(kBlue, kBlue)};
    const auto draw = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ui.SetEffectType(sk2DFXTYPE_BLIT);
            ui.SetTexture(textures[i % 2].Get(), true);
            ui.Blit(kWhole, SkRect{0, 0, 1, 1}.Moved(float(i % 100), float(i / 100)));
        }
    };

    for (const auto& [quads, batches] : {std::pair{84, 1u}, {85, 2u}, {5000, 60u}}) {
        const Picture picture = scene.Render([&, quads = quads] { draw(quads); });
        EXPECT_EQ(ui.GetBatchCount(), batches);
        EXPECT_EQ(picture.Count(IsNearRgb(kRed)), std::size_t(quads + 1) / 2);
        EXPECT_EQ(picture.Count(IsNearRgb(kBlue)), std::size_t(quads) / 2);
    }
    scene.DrawFrame([&] { EXPECT_LT(CountAllocations([&] { draw(5000); }).value_or(0), 10u); });
}

TEST_F(RendererNodeUI, AnEffectBringsItsColourOnlyWhenItChanges)
{
    ui.SetEffectType(sk2DFXTYPE_DARKEN);
    EXPECT_EQ(ui.GetColor(), 0x7777777Fu);
    ui.SetColor(Sk2DColorKind::GreyPercent, 50);
    ui.SetColor(Sk2DColorKind{2}, 1);
    ui.SetEffectType(sk2DFXTYPE_DARKEN);
    EXPECT_EQ(ui.GetColor(), 0x7F7F7F7Fu);
    EXPECT_FALSE(ui.SetEffectType(Sk2DEffectType{15}));

    // The flat effect of a new frame is really flat.
    EXPECT_THAT(scene.Render([&] { Fill(kWhole, kRed); }).At(8, 8), IsNearRgb(kRed));
}

TEST_F(RendererNodeUI, ScalesClipsAndTurns)
{
    const Picture picture = scene.Render([&] {
        ui.PushVirtualSize(64, 32);
        const SkRect clip{4, 4, 12, 8};
        ui.SetClipRect(&clip);
        Fill({0, 0, 64, 32}, kRed);
        ui.DrawMesh(*sample::Shape::Quad(1, 1).ToMesh(), *TestScene::Material());
        Fill({8, 0, 64, 32}, kGreen);
        ui.SetClipRect(nullptr);
        EXPECT_THAT(ui.ProjectToVirtual(scene.Camera(), {5, 5, 0}), IsNear(CSkVector3(48, 8, 0)));
        EXPECT_THAT(ui.ProjectToScreen(scene.Camera(), {5, 5, 0}), IsNear(CSkVector3(96, 32, 0)));
        EXPECT_TRUE(ui.PopVirtualSize());
        EXPECT_FALSE(ui.PopVirtualSize());

        ui.SetRotation(kHalfPi);
        Fill({60, 76, 100, 84}, kBlue);
    });
    EXPECT_EQ(picture.Bounds(IsNearRgb(kRed)), (Box{8, 16, 16, 32}));
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen)), (Box{16, 16, 24, 32}));
    EXPECT_EQ(picture.Bounds(IsNearRgb(kBlue)), (Box{76, 60, 84, 100}));
}

TEST_F(RendererNodeUI, KeepsTheOrderAcrossTargetsAndViewports)
{
    scene.Add(sample::Shape::Quad(40, 40), kWhite);
    const auto target = scene.Engine()->CreateRenderTarget(16, 16, 1, SkSurfaceFormat::A8R8G8B8);
    const auto viewport = scene.Engine()->CreateViewport(64, 64, 32, 32);
    viewport->SetClearFlags(gfx::kClearTarget);
    viewport->SetClearColor(kBlue);
    const auto corner = scene.Engine()->CreateViewport(64, 64, 8, 8);
    corner->SetClearFlags(0);

    const Picture picture = scene.Render([&] {
        Fill({0, 64, 128, 128}, kRed);
        EXPECT_FALSE(ui.PushRenderTarget(nullptr));
        ui.PushRenderTarget(target.Get());
        Fill(kWhole, kGreen);
        ui.PopRenderTarget();
        ui.SetEffectType(sk2DFXTYPE_BLIT);
        ui.SetTexture(target.Get(), false);
        ui.Blit(kWhole, kWhole.Moved(0, 56));

        ui.ClearViewport(*viewport);
        ui.PushViewport(*corner);
        Fill({0, 0, 128, 128}, kBlack);
        ui.PopViewport();
        scene.Context().SubmitEntity(scene.Root());
    });
    EXPECT_EQ(picture.Bounds(IsNearRgb(kWhite)), (Box{0, 0, 128, 64}));
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen)), (Box{0, 56, 16, 72}));
    EXPECT_EQ(picture.Bounds(IsNearRgb(kBlue)), (Box{64, 64, 96, 96}));
    EXPECT_EQ(picture.Bounds(IsNearRgb(kBlack)), (Box{64, 64, 72, 72}));
    ui.SetTexture(nullptr, false);
}

} // namespace
