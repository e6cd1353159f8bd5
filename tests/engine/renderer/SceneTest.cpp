#include "engine/startup/Startup.h"
#include "support/AllocationCount.h"
#include "support/scene/TestScene.h"

using sample::Shape;

namespace {

gfx::Image Checkerboard(gfx::Color first, gfx::Color second)
{
    gfx::Image picture(64, 64);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x)
            picture.At(x, y) = (x < 32) == (y < 32) ? first : second;
    }
    return picture;
}

TEST(Scene, ShowsLightFogTexturesAndTranslucency)
{
    constexpr gfx::Color kFog = 0xFFA0B8D0;
    TestScene scene(480, 320);
    scene.Camera().SetPerspective(1, 1000, 1.5f, 1);
    scene.LookAt({0, 12, -30}, {0, 4, 0});
    scene.SetAmbient(0xFF303030);
    scene.SetSun({-1, -1, 0.3f}, 0xFFD0D0D0);
    scene.SetFog(60, 200, kFog);
    scene.Context().SetClear(gfx::kClearTarget | gfx::kClearDepth, kFog, 1);

    scene.Add(Shape::Quad(8, 8), 0x800000FF, {-9, 4, -8});
    scene.Add(Shape::Sphere(4, 32), 0xFFFFFFFF, {0, 4, 0});
    scene.Add(Shape::Box({6, 6, 6}), 0xFFFF0000, {-11, 3, 0});
    scene.Add(Shape::Cone(4, 12), 0xFF30A040, {12, 0, 4});
    scene.Add(Shape::Box({20, 40, 20}), 0xFF000000, {30, 20, 120});
    scene.Add(Shape::Box({20, 40, 20}), 0xFF000000, {-60, 20, 300});
    const Shape tile = Shape::Floor(20, 20);
    Shape floor;
    for (int x = -10; x < 10; ++x) {
        for (int z = -2; z < 14; ++z)
            floor += tile.Moved({x * 20.0f + 10, 0, z * 20.0f + 10});
    }
    scene.Add(floor, *TestScene::Material(Checkerboard(0xFFE0C040, 0xFF404040)));

    const Picture picture = scene.Render();
    picture.Save();
    const auto at = [&](const CSkVector3& point) { return scene.PixelAt(picture, point); };

    EXPECT_GT(at({2.4f, 6.4f, -2}).Green(), at({-2.8f, 3, -2.5f}).Green() + 100) << "the sun is at the upper right";
    EXPECT_GT(std::abs(at({5, 0, -5}).Red() - at({-2, 0, -9}).Red()), 100) << "the floor is textured";
    const Pixel boxThroughPane = at({-11, 3, -3});
    EXPECT_GT(boxThroughPane.Red(), 20);
    EXPECT_GT(boxThroughPane.Blue(), 20);
    EXPECT_THAT(at({30, 25, 110}).Blue(), testing::AllOf(testing::Gt(90), testing::Lt(140))) << "half in the fog";
    EXPECT_THAT(at({-60, 25, 290}), IsNearRgb(kFog));
}

TEST(Scene, ASteadyFrameAllocatesNothing)
{
    TestScene scene;
    for (int index = 0; index < 70; ++index)
        scene.AddPointLight({float(index), 0, -5}, 20, 0xFF101010);
    for (int index = 0; index < 50; ++index) {
        CSkModel& model = scene.Add(Shape::Quad(1, 1), index % 2 ? 0xFFFFFFFF : 0x80FFFFFF, {index * 0.1f, 0, 0});
        model.SetOption(SkEntityOption::Billboard, index % 6);
    }
    const auto frame = [&] { scene.DrawFrame([&] { scene.Context().SubmitEntity(scene.Root()); }); };
    for (int warmUp = 0; warmUp < 5; ++warmUp)
        frame();

    // What a software driver allocates as it draws is not the engine's doing.
    scene.Context().skipDraw = true;
    EXPECT_EQ(CountAllocations(frame).value_or(0), 0u);
    EXPECT_EQ(scene.Context().GetDrawCount(), 50u);
}

TEST(Scene, ComesBackAfterTheDisplayHasChanged)
{
    TestScene scene(64, 64);
    scene.Add(Shape::Quad(10, 10), *TestScene::Material(gfx::Image(4, 4, 0xFF00FF00)));
    scene.Add(Shape::Quad(2, 2), 0xFFFF0000, {0, 0, -1});
    EXPECT_EQ(scene.Render().Bounds(IsNearRgb(0xFF00FF00)), (Picture::Box{16, 16, 48, 48}));

    ASSERT_TRUE(SkEngine_ChangeDisplay(&scene.Engine().SwapChain(), 128, 128, false));
    const Picture picture = scene.Render();
    EXPECT_EQ(picture.Bounds(IsNearRgb(0xFF00FF00)), (Picture::Box{32, 32, 96, 96}));
    EXPECT_THAT(picture.Centre(), IsNearRgb(0xFFFF0000));
}

} // namespace
