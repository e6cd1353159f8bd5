#include "Scenery.h"
#include "engine/renderer/plugins/AlphaZ.h"
#include "engine/renderer/plugins/AquaFX.h"
#include "engine/renderer/plugins/BlendFX.h"
#include "engine/renderer/plugins/SubmergeFX.h"
#include "platform/os/Clock.h"

namespace {

/// A context of its own for a plug-in, to keep it apart from the one that the engine has started.
SkRef<CSkRendererNode_RenderContext> SecondContext(TestScene& scene)
{
    auto context = SkNew<CSkRendererNode_RenderContext>();
    context->SetRenderer(&scene.Renderer());
    context->PushCamera(scene.Camera());
    return context;
}

TEST(GlowFX, SpreadsHighlightsBelowTheInterface)
{
    TestScene scene;
    scene.Add(Shape::Quad(5, 5), kWhite, {-5, 0, 0});
    scene.Add(Shape::Quad(5, 5), 0xFF909090, {5, 0, 0});
    const auto render = [&] {
        return scene.Render([&] {
            scene.Context().SubmitEntity(scene.Root());
            CSkRendererNode_UI::GetInstance()->Blit({}, {0, 0, 16, 16}, kWhite);
        });
    };
    EXPECT_THAT(render().At(32, 46), IsNearRgb(kBackground, 0));

    SetSetting("glowFX:enable", 1);
    SetSetting("glowFX:texture size", 64);
    const Picture glowing = render();
    glowing.Save();
    // Each square spans 32 pixels, from row 48.
    EXPECT_GT(glowing.At(32, 46).Red(), 0x33 + 40);
    EXPECT_GT(glowing.At(14, 64).Red(), 0x33 + 40);
    EXPECT_GT(glowing.At(96, 46).Red(), 0x33 + 3);
    EXPECT_LT(glowing.At(96, 46).Red(), 0x33 + 14) << "grey is only softened";
    EXPECT_THAT(glowing.At(18, 8), IsNearRgb(kBackground)) << "the interface does not glow";
    EXPECT_THAT(glowing.At(8, 8), IsNearRgb(kWhite, 0));

    SetSetting("glowFX:blur iterations", 0);
    const Picture unblurred = render();
    EXPECT_THAT(unblurred.At(32, 44), IsNearRgb(kBackground));
    EXPECT_THAT(unblurred.At(96, 64), IsNearRgb(0xFF919191));

    SetSetting("glowFX:texture size", -1);
    EXPECT_THAT(render().At(32, 46), IsNearRgb(kBackground, 0));
}

TEST(SubmergeFX, ShiftsTheSceneByItsAnimatedBumpUntilItIsReleased)
{
    TestScene scene;
    platform::ManualClock clock(5000);
    scene.Add(Shape::Quad(5, 5), kRed);
    scene.Engine().AddTexture("left.dds", gfx::Image(4, 4, 0xFFFF8000));
    scene.Engine().AddTexture("right.dds", gfx::Image(4, 4, 0xFF008000));
    CSkAnimTrack_String frames;
    frames.InsertKeyWithValue(0.0f, "left");
    frames.InsertKeyWithValue(0.15f, "right");
    frames.InsertKeyWithValue(0.25f, "left");

    auto plugin = SkNew<CSkRendererPlugin_SubmergeFX>();
    plugin->SetRenderContext(scene.Context());
    plugin->SetTextureTrack(frames);
    plugin->SetStrength(0.25f);
    const auto leftEdgeAfter = [&](std::uint32_t milliseconds) {
        clock.AdvanceMs(milliseconds);
        return scene.Render().Bounds(IsNearRgb(kRed, 120)).left;
    };

    EXPECT_NEAR(leftEdgeAfter(0), 48 - 16, 1);
    EXPECT_NEAR(leftEdgeAfter(60'000), 48 + 16, 1) << "a stall counts as 100 ms";
    EXPECT_NEAR(leftEdgeAfter(60), 48 - 16, 1);
    plugin->SetTextureTrack(CSkAnimTrack_String());
    EXPECT_GT(leftEdgeAfter(10), 0);
    plugin.Reset();
    EXPECT_EQ(leftEdgeAfter(0), 48);
}

TEST(BlendFX, BlendsWhatTheAlphaTestWouldCut)
{
    TestScene scene;
    const gfx::Image faint(4, 4, 0x40FF0000);
    const auto marked = TestScene::Material(faint);
    marked->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_Z, 1);
    scene.Add(Shape::Quad(4, 4), *marked, {-5, 0, 0});
    scene.Add(Shape::Quad(4, 4), *marked, {0, 0, 0});
    scene.Add(Shape::Quad(4, 4), *TestScene::Material(faint), {5, 0, 0});

    const Picture picture = scene.Render();
    EXPECT_THAT(scene.PixelAt(picture, {-5, 0, 0}), IsNearRgb(0xFF662626));
    EXPECT_THAT(scene.PixelAt(picture, {5, 0, 0}), IsNearRgb(kBackground));
    EXPECT_EQ(marked->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE), SkParameterValue(250));

    const auto context = SecondContext(scene);
    const auto plugin = SkNew<CSkRendererPlugin_BlendFX>();
    plugin->RegisterHandlers(*context);
    context->SubmitEntity(scene.Root());
    EXPECT_EQ(context->GetBatchCount(), 5u);
    for (int frame = 0; frame < 100; ++frame)
        context->Begin();
    EXPECT_EQ(plugin->GetCloneCount(), 1u);
    context->Begin();
    EXPECT_EQ(plugin->GetCloneCount(), 0u);
}

TEST(AlphaZ, AFadingBodyShowsOnlyItsNearestSurface)
{
    TestScene scene;
    const Shape body = Shape::Quad(8, 8).Moved({0, 0, 2}).Colored(kRed) + Shape::Quad(4, 4).Colored(kBlue);
    CSkModel& model = scene.Add(body, kWhite);
    scene.Root().GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 0.8f);
    EXPECT_THAT(scene.Render().Centre(), IsNearRgb(0xFF2B02CE));

    SkEntity_RegisterAlphaZ(scene.Root());
    SkEntity_RegisterAlphaZ(scene.Root());
    EXPECT_THAT(scene.Render().Centre(), IsNearRgb(0xFF0A0AD6));

    scene.Root().GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 1.0f);
    scene.Render();
    EXPECT_EQ(scene.Context().GetDrawCount(), 1u);

    EXPECT_EQ(CSkRendererPlugin_AlphaZ::GetInstance()->GetEntityCount(), 1u);
    model.DetachFromParent();
    EXPECT_EQ(CSkRendererPlugin_AlphaZ::GetInstance()->GetEntityCount(), 0u);
}

TEST(VizCon, FadesAndWithholdsBySizeAndDistance)
{
    TestScene scene;
    CSkModel& model = scene.Add(Shape::Quad(60, 60), kWhite);
    model.SetOption(SkEntityOption::DistanceCulling, true);
    const auto fadeAt = [&](float radius, float distance) -> std::optional<float> {
        model.Scale(radius / model.GetLocalBounds().radius, SkTransformMode::Replace);
        model.SetTranslation({0, 0, distance + radius - 10});
        const Pixel centre = scene.Render().Centre();
        if (model.HasOption(SkEntityOption::DistanceCulled)) {
            EXPECT_THAT(centre, IsNearRgb(kBackground));
            return std::nullopt;
        }
        const float fade = model.GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA_MODIFIER)->AsFloat();
        EXPECT_NEAR(centre.Red(), 0x33 + fade * (0xFF - 0x33), 3);
        return fade;
    };
    using testing::FloatNear;
    using testing::Optional;

    EXPECT_EQ(fadeAt(20, 100), 1.0f);
    EXPECT_EQ(model.GetUpdateInterval(), 5.0f) << "it had not been seen yet";
    EXPECT_THAT(fadeAt(20, 190), Optional(FloatNear(0.4f, 0.001f)));
    EXPECT_EQ(model.GetUpdateInterval(), 0.033f);
    EXPECT_EQ(fadeAt(20, 201), std::nullopt);
    EXPECT_EQ(fadeAt(10, 190), std::nullopt);
    EXPECT_EQ(fadeAt(200, 700), 1.0f);

    scene.Root().SetOption(SkEntityOption::CullingExemption, 2);
    EXPECT_EQ(fadeAt(10, 500), 1.0f);
    scene.Root().SetOption(SkEntityOption::CullingExemption, 0);
    EXPECT_EQ(fadeAt(10, 500), std::nullopt);
    SetSetting("vizCon:enable", 0);
    EXPECT_EQ(fadeAt(10, 500), 1.0f);
}

/// The camera stands just above a lake, which at that angle reflects about half of the light.
class AquaFX : public testing::Test {
protected:
    AquaFX()
    {
        scene.LookAt({0, kLevel + 2, -40}, {0, kLevel + 2, 0});
        AddWater(scene, Shape::Floor(400, 400), kLevel);
    }

    CSkModel& AddReflected(const Shape& shape, gfx::Color color, const CSkVector3& position)
    {
        CSkModel& model = scene.Add(shape, color, position);
        model.SetOption(SkEntityOption::Reflection, 1);
        return model;
    }

    Pixel Mirrored(const Picture& picture, const CSkVector3& point)
    {
        return scene.PixelAt(picture, {point.x, 2 * kLevel - point.y, point.z});
    }

    static constexpr float kLevel = 3;
    TestScene scene{256, 256};
};

TEST_F(AquaFX, ReflectsLargeMarkedEntitiesAboveTheWater)
{
    CSkModel& large = AddReflected(Shape::Quad(12, 8), kRed, {-20, 8, 0});
    AddReflected(Shape::Quad(6, 6), kRed, {-5, 8, 0});
    scene.Add(Shape::Quad(12, 8), kRed, {8, 8, 0});
    CSkModel& sunken = AddReflected(Shape::Quad(12, 8), kGreen, {25, -3, 0});

    const Picture picture = scene.Render();
    picture.Save();
    EXPECT_GT(Mirrored(picture, {-20, 7, 0}).Red(), 80);
    EXPECT_LT(Mirrored(picture, {-5, 7, 0}).Red(), 40) << "too small";
    EXPECT_LT(Mirrored(picture, {8, 7, 0}).Red(), 40) << "not marked";
    const int refracted = scene.PixelAt(picture, {25, -3, 0}).Green();
    EXPECT_GT(refracted, 75) << "more than blending alone lets through";
    EXPECT_LT(refracted, 120) << "the water is drawn over it";

    // The water of the next frame must not show this frame's reflection.
    large.DetachFromParent();
    sunken.DetachFromParent();
    EXPECT_LT(Mirrored(scene.Render(), {-20, 7, 0}).Red(), 40);
}

TEST_F(AquaFX, ClipsReflectionsAtThePlaneUnlessToldNotTo)
{
    // The mirror image of something below the water lies above the horizon, so look into the texture itself.
    CSkModel& sunken = AddReflected(Shape::Quad(12, 8), kGreen, {0, -3, 0});
    auto& water = static_cast<CSkModel&>(*sunken.GetNextSibling());
    const auto greenInReflection = [&] {
        scene.Render();
        auto* texture = SkCast<ISkTexture>(water.GetMesh(0).material->GetTexture(SkTextureChannel::kReflection));
        return RunningEngine::Read(*texture).Count(IsNearRgb(kGreen));
    };

    EXPECT_EQ(greenInReflection(), 0u);
    sunken.SetOption(SkEntityOption::UnclippedReflection, true);
    EXPECT_GT(greenInReflection(), 500u);
}

TEST_F(AquaFX, DrawsLabelsAgainOverTheWater)
{
    const auto material = TestScene::Material(gfx::Image(4, 4, kWhite));
    material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_WIDGET_LABEL"));
    material->GetParameterBlock().SetParameter(skPARAMTYPE_DEPTH_WRITE_MODE, skDEPTHWRITE_OFF);
    material->GetParameterBlock().SetParameter(skPARAMTYPE_FX_PARAM0, 1.0f);
    scene.Add(Shape::Quad(1, 1), *material, {0, 4, -35});
    EXPECT_THAT(scene.PixelAt(scene.Render(), {0, 4, -35}), IsNearRgb(kWhite));
}

TEST_F(AquaFX, NearbyPlanesShareAReflection)
{
    const auto context = SecondContext(scene);
    const auto plugin = SkNew<CSkRendererPlugin_AquaFX>();
    plugin->RegisterHandlers(*context);

    context->SubmitEntity(scene.Root());
    context->SubmitEntity(AddWater(scene, Shape::Floor(9, 9), kLevel + 0.5f));
    EXPECT_EQ(plugin->GetReflectionCount(), 1u);
    context->SubmitEntity(AddWater(scene, Shape::Floor(9, 9), kLevel + 1));
    EXPECT_EQ(plugin->GetReflectionCount(), 2u);
    EXPECT_EQ(context->GetBatchCount(), 0u);
}

} // namespace
