#include "Scenery.h"
#include "engine/renderer/plugins/AlphaZ.h"
#include "engine/renderer/text/Fonts.h"

namespace {

constexpr gfx::Color kHaze = 0xFF8FB0D0;
constexpr float kShore = 1;

gfx::Image Checks(gfx::Color first, gfx::Color second)
{
    gfx::Image image(64, 64);
    for (std::uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (i % 64 / 32 == i / 64 / 32) ? first : second;
    return image;
}

/// A lake, and on its far shore a tower, a lamp behind a pane, a ghost, a house, and pillars that lead into the fog.
class WholeScene : public testing::Test {
protected:
    WholeScene()
    {
        scene.LookAt({0, 9, -70}, {0, 8, 0});
        scene.Camera().SetPerspective(1, 1000, 1.6f, 0.9f);
        scene.SetAmbient(0xFF606068);
        scene.SetSun({0.7f, -0.6f, 0.5f}, 0xFFC0B8A0);
        scene.SetFog(90, 420, kHaze);
        SetSetting("aquaFX:texture size", 512);

        Add(Shape::Quad(2400, 1200), *TestScene::Material(), {0, 0, 800});
        Add(Shape::Box({900, 10, 700}).Mapped({30, 24}), *TestScene::Material(Checks(0xFF4C8A3C, 0xFF3C7030)),
            {0, kShore - 5, 350});
        Add(Shape::Floor(300, 100).Mapped({20, 7}), *TestScene::Material(Checks(0xFFB0A070, 0xFF706040)), {0, -6, -50});
        AddWater(scene, Shape::Floor(300, 100).Moved({0, 0, -50}), 0, 0xE0205878);

        Add(Shape::Cylinder(6, 22, 32).Colored(0xFFD04030) +
                Shape::Cone(8, 9, 32).Moved({0, 22, 0}).Colored(0xFF404860),
            *TestScene::Material(), kTower);
        for (const float z : {40.0f, 110.0f, 200.0f, 330.0f})
            Add(Shape::Box({8, 40, 8}), *TestScene::Material(0xFF403020), {-20, 20, z});

        const auto lamp = TestScene::Material();
        lamp->SetShadingMode(SkShadingMode::Flat);
        Add(Shape::Sphere(4, 32) + Shape::Cylinder(0.4f, 14).Moved({0, -17, 0}).Colored(0xFF202020), *lamp, kLamp);
        Add(Shape::Box({8, 8, 8}), *TestScene::Material(Checks(0xFFE0C020, 0xFF503010)), kCrate);
        Add(Shape::Quad(7, 12), *TestScene::Material(0x802040FF), kCrate + CSkVector3(4, 2, -8));

        ghost = &Add(Shape::Sphere(3).Moved({0, 10, 0}) + Shape::Cone(4, 11), *TestScene::Material(0xFFC0FFE0), kGhost);
        ghost->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 0.7f);
        SkEntity_RegisterAlphaZ(*ghost);

        behindCamera = &Add(Shape::Sphere(5), *TestScene::Material(), {0, 9, -100});
        pebble = &Add(Shape::Sphere(3), *TestScene::Material(kRed), {0, 40, 100});
        pebble->SetOption(SkEntityOption::DistanceCulling, true);
        AddHouse();
    }

    CSkModel& Add(const Shape& shape, ISkMaterial& material, const CSkVector3& position)
    {
        CSkModel& model = scene.Add(shape, material, position);
        model.SetOption(SkEntityOption::Reflection, 1);
        return model;
    }

    /// A front wall with a doorway, the room behind it, and a cellar that has no way in.
    void AddHouse()
    {
        const Shape post = Shape::Box({7, 18, 1});
        const Shape front = post.Moved({-8.5f, 9, 0}) + post.Moved({8.5f, 9, 0}) +
                            Shape::Box({10, 8, 1}).Moved({0, 14, 0}) + Shape::Box({1, 18, 20}).Moved({-12, 9, 10}) +
                            Shape::Box({27, 2, 24}).Moved({0, 19, 10});
        const auto outside = TestScene::Model(front, *TestScene::Material(0xFFC8B090));
        outside->SetOption(SkEntityOption::Reflection, 1);
        const auto room = TestScene::Model(Shape::Box({22, 17, 18}).InsideOut().Moved({0, 8.6f, 10}),
                                           *TestScene::Material(0xFFFF40FF));
        cellar = TestScene::Model(Shape::Box({8, 8, 8}).Moved({0, 28, 10}), *TestScene::Material(kRed));

        using Kind = CSkContainer_Portal::CellKind;
        const auto house = SkNew<CSkContainer_Portal>();
        house->SetCells({{{}, Kind::Exterior, 0, outside, {Doorway({0, 5, 0}, 10, -1, 1)}},
                         {{}, Kind::Interior, 0, room, {}},
                         {{}, Kind::Interior, 0, cellar, {}}});
        house->SetTranslation(kHouse);
        scene.Root().AddChild(*house);
    }

    static constexpr CSkVector3 kTower{-42, kShore, 10};
    static constexpr CSkVector3 kLamp{-4, 18, 6};
    static constexpr CSkVector3 kCrate{6, 5, 12};
    static constexpr CSkVector3 kGhost{-14, kShore, 5};
    static constexpr CSkVector3 kHouse{36, kShore, 6};

    TestScene scene{960, 540};
    CSkModel* ghost = nullptr;
    CSkModel* behindCamera = nullptr;
    CSkModel* pebble = nullptr;
    SkRef<CSkModel> cellar;
};

TEST_F(WholeScene, RendersThroughTheGraph)
{
    const Picture plain = scene.Render();
    plain.Save("plain");
    const auto at = [&](const CSkVector3& point) { return scene.PixelAt(plain, point); };

    EXPECT_GT(at(kTower + CSkVector3(-3, 12, -5)).Red(), at(kTower + CSkVector3(5.5f, 12, -2)).Red() + 40)
        << "sunlit side";
    EXPECT_NE(at(kCrate + CSkVector3(-2, 2, -4)), at(kCrate + CSkVector3(-2, -2, -4))) << "texture";

    EXPECT_THAT(at({0, 200, 500}), IsNearRgb(kHaze)) << "fog";
    EXPECT_LT(at({-20, 35, 36}).Blue() + 30, at({-20, 35, 106}).Blue());
    EXPECT_LT(at({-20, 35, 106}).Blue() + 30, at({-20, 35, 196}).Blue());

    const Pixel bare = at(kCrate + CSkVector3(-2, 2, -4));
    const Pixel behindPane = at(kCrate + CSkVector3(2.5f, -2, -4));
    EXPECT_GT(behindPane.Blue(), bare.Blue() + 40) << "the pane is drawn after the crate";
    EXPECT_NE(behindPane, at(kCrate + CSkVector3(2.5f, 2, -4))) << "and lets it through";

    EXPECT_FALSE(behindCamera->WasRendered());
    EXPECT_THAT(at({0, 40, 100}), IsNearRgb(kHaze)) << "too small for its distance";

    const Pixel inDoorway = at(kHouse + CSkVector3(0, 5, 0));
    EXPECT_GT(inDoorway.Red(), 2 * inDoorway.Green()) << "the room";
    EXPECT_THAT(at(kHouse + CSkVector3(0, 28, 6)), IsNearRgb(kHaze)) << "the cellar";

    const Pixel mirroredTower = at({kTower.x - 1, -8, kTower.z - 6});
    const Pixel mirroredSky = at({kTower.x - 14, -8, kTower.z - 6});
    EXPECT_LT(mirroredTower.Blue() + 25, mirroredSky.Blue());

    SetSetting("glowFX:enable", 1);
    SkFont_Initialize();
    const Picture finished = scene.Render([&] {
        SkFont_DrawText(CSkFontType::Create("DejaVu Sans", 22, SkFontWeight::Bold, SkFontOutline::Thin), 16, 12,
                        0xFFFFE000, u"The lake at Corthwyne");
        scene.Context().SubmitEntity(scene.Root());
    });
    SkFont_Shutdown();
    finished.Save();
    const CSkVector3 besideLamp = kLamp + CSkVector3(0, 4.25f, 0);
    EXPECT_GT(scene.PixelAt(finished, besideLamp).Red(), at(besideLamp).Red() + 15) << "glow";
    EXPECT_GT(finished.Count(IsNearRgb(0xFFFFE000, 8)), 200u) << "the interface comes last, and keeps its colour";
}

} // namespace
