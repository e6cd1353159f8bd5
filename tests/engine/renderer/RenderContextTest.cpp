#include "engine/renderer/RenderContext.h"

#include "engine/animation/FrameHierarchy.h"
#include "engine/device/TextureView.h"
#include "engine/device/Viewport.h"
#include "engine/renderer/ClipPlaneSet.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderModes.h"
#include "support/LogCapture.h"
#include "support/scene/TestScene.h"

#include <numbers>

using sample::Shape;

namespace {

constexpr gfx::Color kRed = 0xFFFF0000;
constexpr gfx::Color kGreen = 0xFF00FF00;
constexpr gfx::Color kBlue = 0xFF0000FF;
constexpr gfx::Color kNothing = TestScene::kBackground;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

class RenderContext : public testing::Test {
protected:
    CSkModel& AddQuad(gfx::Color color, const CSkVector3& position = {}, float size = 4)
    {
        return scene.Add(Shape::Quad(size, size), color, position);
    }

    static void Set(CSkModel& model, SkParameterType type, SkParameterValue value)
    {
        model.GetMesh(0).material->GetParameterBlock().SetParameter(type, value);
    }

    /// What covers the middle of the picture is then whichever was drawn last.
    CSkModel& AddPainter(gfx::Color color, float z)
    {
        CSkModel& model = AddQuad(color, {0, 0, z});
        Set(model, skPARAMTYPE_DEPTH_TEST_MODE, skDEPTHTEST_ALWAYS);
        return model;
    }

    Pixel Centre() { return scene.Render().Centre(); }
    void SubmitRoot() { context.SubmitEntity(scene.Root()); }

    TestScene scene;
    CSkRendererNode_RenderContext& context = scene.Context();
};

TEST_F(RenderContext, CullsWhatIsOutOfViewOrHiddenWithItsSubtree)
{
    const struct {
        const char* what;
        float z;
        std::optional<SkEntityOption> option;
        bool queued;
        bool inView;
    } cases[] = {
        {"in view", 0, {}, true, true},
        {"behind", -50, {}, false, false},
        {"beyond the far plane", 1500, {}, false, false},
        {"hidden", 0, SkEntityOption::Hidden, false, true},
        {"too small for its distance", 0, SkEntityOption::DistanceCulled, false, true},
        {"never culled", -50, SkEntityOption::NoFrustumCulling, true, true},
        {"exempt", -50, SkEntityOption::CullingExemption, true, true},
        {"backdrop", 1500, SkEntityOption::AlternateProjection, true, true},
        {"backdrop too near", 0, SkEntityOption::AlternateProjection, false, false},
    };
    scene.Camera().SetExtendedRange(900, 5000);
    for (const auto& [what, z, option, queued, inView] : cases) {
        SCOPED_TRACE(what);
        const auto model = TestScene::Model(Shape::Quad(4, 4), *TestScene::Material(), {0, 0, z});
        const auto child = TestScene::Model(Shape::Quad(4, 4), *TestScene::Material());
        child->SetOption(SkEntityOption::NoFrustumCulling, 1);
        model->AddChild(*child);
        if (option)
            model->SetOption(*option, 1);
        int culled = 0;
        const SkSubscription counting = context.GetCulledEvent().Subscribe([&] { ++culled; });

        scene.DrawFrame([&] {
            model->SetRendered(!inView);
            context.SubmitEntity(*model, true);
            EXPECT_EQ(model->WasRendered(), !inView);
            context.SubmitEntity(*model);
            EXPECT_EQ(model->WasRendered(), inView);
        });
        EXPECT_EQ(context.GetDrawCount(), queued ? 4u : 0u);
        EXPECT_EQ(context.GetFaceCount(), queued ? 8u : 0u);
        EXPECT_EQ(culled, queued ? 0 : 2);

        context.cullingEnabled = false;
        scene.DrawFrame([&] { context.SubmitEntity(*model); });
        EXPECT_EQ(context.GetDrawCount(), 2u);
        context.cullingEnabled = true;
    }
}

TEST_F(RenderContext, DrawsTheBackdropInTheExtendedRangeWhenThereIsOne)
{
    AddQuad(kRed, {0, 0, 2000}, 500).SetOption(SkEntityOption::AlternateProjection, 1);
    EXPECT_THAT(Centre(), IsNearRgb(kNothing));
    EXPECT_EQ(context.GetDrawCount(), 0u);
    scene.Camera().SetExtendedRange(900, 5000);
    EXPECT_THAT(Centre(), IsNearRgb(kRed));
}

TEST_F(RenderContext, DrawsTheBackgroundAfterTheOpaqueOnlyWhereNothingCoversIt)
{
    constexpr std::uint32_t kPixels = 128 * 128;
    scene.Camera().SetExtendedRange(900, 5000);
    // As the land's silhouette is: in the extended range, and leaving the depth alone.
    CSkModel& backdrop = AddQuad(kGreen, {0, 0, 2000}, 5000);
    backdrop.SetOption(SkEntityOption::AlternateProjection, 1);
    Set(backdrop, skPARAMTYPE_DEPTH_WRITE_MODE, skDEPTHWRITE_OFF);
    EXPECT_EQ(scene.ShadedPixels(), kPixels);

    CSkModel& front = AddQuad(kRed, {0, 0, 0}, 10);
    AddQuad(kBlue & 0x80FFFFFF, {6, 6, -1}, 4);
    const Picture picture = scene.Render();
    EXPECT_THAT(picture.Centre(), IsNearRgb(kRed)) << "the opaque in front of the background";
    EXPECT_THAT(scene.PixelAt(picture, {-8, -8, 0}), IsNearRgb(kGreen));
    EXPECT_THAT(scene.PixelAt(picture, {6, 6, -1}), IsNearRgb(0xFF008080, 12)) << "the translucent over it";

    // The translucent quad is drawn on the background as well; the opaque one is not.
    const std::uint32_t withBoth = scene.ShadedPixels();
    front.SetOption(SkEntityOption::Hidden, 1);
    EXPECT_EQ(scene.ShadedPixels(), withBoth);

    // A depth buffer that does not start at the far plane keeps the layers' order.
    front.SetOption(SkEntityOption::Hidden, 0);
    context.SetClear(gfx::kClearTarget | gfx::kClearDepth, TestScene::kBackground, 0.9999f);
    EXPECT_GT(scene.ShadedPixels(), withBoth);
    EXPECT_THAT(scene.Render().Centre(), IsNearRgb(kRed));
}

TEST_F(RenderContext, RaisesItsEventsInOrderAndHeedsVetoes)
{
    CSkModel& model = AddQuad(kRed);
    model.AddMesh(*Shape::Quad(1, 1).ToMesh(), *TestScene::Material());
    const SkMeshPair pair = model.GetMesh(0);
    std::string log;
    char vetoed = 0;
    const auto vetoing = [&](char letter) {
        return [&, letter](SkCameraEventArgs& args) {
            log += letter;
            args.render = letter != vetoed;
        };
    };
    const SkSubscription handlers[] = {
        context.GetPreSubmitEvent().Subscribe(vetoing('p'), 1),
        model.GetCameraEvent().Subscribe(vetoing('c')),
        context.GetSubmitEvent().Subscribe(vetoing('s'), 1),
        model.GetRenderEvent().Subscribe([&] { log += 'r'; }),
        model.GetDecalEvent().Subscribe([&] { log += 'd'; }),
        model.GetVisualizerEvent().Subscribe([&] { log += 'v'; }),
    };
    const auto run = [&](char veto, const std::function<void()>& submit) {
        vetoed = veto;
        scene.DrawFrame(submit);
        return std::exchange(log, {}) + std::to_string(context.GetDrawCount());
    };
    const auto asEntity = [&] { context.SubmitEntity(model); };
    const auto asMesh = [&] { context.SubmitMesh(&model, *pair.mesh, *pair.material); };

    EXPECT_EQ(run(0, asEntity), "pcsrdv2");
    EXPECT_EQ(run('p', asEntity), "p0");
    EXPECT_EQ(run('c', asEntity), "pc0");
    EXPECT_EQ(run('s', asEntity), "pcs0");
    EXPECT_EQ(run(0, asMesh), "csrdv1");
    EXPECT_EQ(run('c', asMesh), "cs0");

    context.PushEventlessMode();
    EXPECT_EQ(run('p', asEntity), "rdv2");
    EXPECT_EQ(run('s', asMesh), "rdv1");
    EXPECT_EQ(context.PopMode(), SkRenderMode::Eventless);
    EXPECT_EQ(context.PopMode(), SkRenderMode::None);
}

TEST_F(RenderContext, HandlersMaySubmitAndEntitiesMayDieBeforeTheDraw)
{
    AddQuad(kRed, {-6, 0, 0});
    CSkModel& host = AddQuad(kGreen);
    const auto extra = TestScene::Model(Shape::Quad(4, 4), *TestScene::Material(kBlue), {6, 0, 0});
    scene.Root().SetOption(SkEntityOption::DecalReceiver, 1);
    std::vector<CSkEntity*> receivers;
    const SkSubscription handler = host.GetDecalEvent().Subscribe([&](SkDecalEventArgs& args) {
        receivers.assign(args.receivers.begin(), args.receivers.end());
        context.SubmitEntity(*extra);
    });

    const Picture picture = scene.Render([&] {
        SubmitRoot();
        scene.Root().RemoveAllChildren();
    });
    EXPECT_THAT(scene.PixelAt(picture, {-6, 0, 0}), IsNearRgb(kRed));
    EXPECT_THAT(picture.Centre(), IsNearRgb(kGreen));
    EXPECT_THAT(scene.PixelAt(picture, {6, 0, 0}), IsNearRgb(kBlue));
    EXPECT_THAT(receivers, testing::ElementsAre(&scene.Root()));
    EXPECT_EQ(extra->GetRefCount(), 1);
}

TEST_F(RenderContext, SortsByDepthKeyBeforePriorityAndArrival)
{
    // Siblings are visited in the order in which they were added.
    CSkModel& near = AddPainter(kRed, -2);
    CSkModel& far = AddPainter(kGreen, 2);
    EXPECT_THAT(Centre(), IsNearRgb(kGreen));

    near.GetMesh(0).material->SetPriority(ISkMaterial::kDefaultPriority + 1);
    EXPECT_THAT(Centre(), IsNearRgb(kRed));

    Set(far, skPARAMTYPE_TRANSLUCENT, 1);
    EXPECT_THAT(Centre(), IsNearRgb(kGreen)) << "translucent after opaque";
    Set(far, skPARAMTYPE_NO_DEPTH_SORT, 1);
    EXPECT_THAT(Centre(), IsNearRgb(kRed));
    Set(far, skPARAMTYPE_FORCE_OPAQUE, 1);
    EXPECT_THAT(Centre(), IsNearRgb(kGreen)) << "between the opaque and the translucent";

    near.GetMesh(0).material->SetPriority(0);
    Set(near, skPARAMTYPE_ALPHA_MODIFIER, 0.999f);
    EXPECT_THAT(Centre(), IsNearRgb(kRed));
    Set(far, skPARAMTYPE_FORCE_OPAQUE, 0);
    Set(far, skPARAMTYPE_NO_DEPTH_SORT, 0);
    EXPECT_THAT(Centre(), IsNearRgb(kRed)) << "near after far";

    context.sortingEnabled = false;
    EXPECT_THAT(Centre(), IsNearRgb(kGreen));
    context.sortingEnabled = true;
    Set(far, skPARAMTYPE_SORT_BEFORE_OPAQUE, 1);
    EXPECT_THAT(Centre(), IsNearRgb(kGreen)) << "negative keys come last";
}

TEST_F(RenderContext, GroupsByTextureInTheOrderOfCreation)
{
    const auto older = TestScene::Texture(gfx::Image(2, 2, kRed));
    const auto newer = TestScene::Texture(gfx::Image(2, 2, kGreen));
    for (ISkTexture* texture : {older.Get(), newer.Get(), older.Get()})
        AddPainter(0xFFFFFFFF, 0).GetMesh(0).material->SetTexture(SkTextureChannel::kDiffuse, texture);
    EXPECT_THAT(Centre(), IsNearRgb(kGreen));

    const auto awaited = TestScene::Texture(gfx::Image(2, 2, kRed));
    awaited->Invalidate();
    AddPainter(0xFFFFFFFF, 0).GetMesh(0).material->SetTexture(SkTextureChannel::kDiffuse, awaited.Get());
    EXPECT_THAT(Centre(), IsNearRgb(0xFFFFFFFF)) << "white until its picture has arrived";
}

TEST_F(RenderContext, MergesParametersFromTheRendererDownToTheOldestBlock)
{
    CSkModel& model = AddQuad(0xFFFFFF80);
    scene.Root().GetParameterBlock().SetParameter(skPARAMTYPE_DIFFUSE_COLOR, 0xFF80FF80);
    model.GetParameterBlock().SetParameter(skPARAMTYPE_DIFFUSE_COLOR, 0xFFFF80FF);
    EXPECT_THAT(Centre(), IsNearRgb(0xFF808040));

    // In full fog the picture shows whose fog colour has won.
    scene.SetFog(1, 2, 0xFF000010);
    const auto fogIn = [&](CSkParameterBlock& block, gfx::Color color) {
        block.SetParameter(skPARAMTYPE_FOG_COLOR, color);
        return IsNearRgb(color);
    };
    CSkParameterBlock oldest;
    CSkParameterBlock newest;
    context.PushParameterBlock(oldest);
    context.PushParameterBlock(newest);
    gfx::Color color = 0xFF000010;
    for (CSkParameterBlock* block : {&scene.Root().GetParameterBlock(), &model.GetParameterBlock(),
                                     &model.GetMesh(0).material->GetParameterBlock(), &newest, &oldest}) {
        const auto expected = fogIn(*block, color += 0x20);
        EXPECT_THAT(Centre(), expected);
    }
    EXPECT_TRUE(context.PopParameterBlock() && context.PopParameterBlock());
    EXPECT_FALSE(context.PopParameterBlock());
}

TEST_F(RenderContext, SubsetsInheritTheParametersOfEarlierOnes)
{
    const Shape quad = Shape::Quad(4, 4);
    const SkRef<CSkMesh> mesh = (quad.Moved({-6, 0, 0}) + quad + quad.Moved({6, 0, 0})).ToMesh();
    ISkMeshTopology& topology = *mesh->GetTopology();
    topology.ClearBatches();
    for (const std::uint32_t start : {0, 2, 4})
        topology.AddBatch(start, 2);
    topology.GetBatchParameters(1)->SetParameter(skPARAMTYPE_DIFFUSE_COLOR, kGreen);
    CSkModel& model = AddQuad(kRed, {0, 6, 0});
    model.AddMesh(*mesh, *model.GetMesh(0).material);

    const Picture picture = scene.Render();
    EXPECT_THAT(scene.PixelAt(picture, {-6, 6, 0}), IsNearRgb(kRed));
    EXPECT_THAT(scene.PixelAt(picture, {6, 6, 0}), IsNearRgb(kGreen));
}

TEST_F(RenderContext, TheInnermostOverrideReplacesMaterials)
{
    AddQuad(kRed);
    const auto blue = TestScene::Material(kBlue);
    context.PushMaterialOverride([&](ISkMaterial&) { return blue.Get(); });
    EXPECT_THAT(Centre(), IsNearRgb(kBlue));
    context.PushMaterialOverride([](ISkMaterial&) { return nullptr; });
    EXPECT_THAT(Centre(), IsNearRgb(kRed));
    context.PopMaterialOverride();
    EXPECT_THAT(Centre(), IsNearRgb(kBlue));
}

TEST_F(RenderContext, LightsAnEntityFromTheLightsSideAndAGroupAsOne)
{
    scene.SetAmbient(0xFF000000);
    scene.AddPointLight({-8, 0, 0}, 16, kRed);
    CSkModel& ball = scene.Add(Shape::Sphere(4), 0xFFFFFFFF);
    ball.Rotate(CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), kQuarterTurn), SkTransformMode::Replace);
    const Picture picture = scene.Render();
    EXPECT_GT(scene.PixelAt(picture, {-3.2f, 0, -2.4f}).Red(), 70);
    EXPECT_LT(scene.PixelAt(picture, {3.2f, 0, -2.4f}).Red(), 15);

    // Two quads whose group has its middle at the light, which is too short to reach either.
    scene.Root().RemoveAllChildren();
    scene.AddPointLight({0, 50, -1}, 3, kGreen);
    scene.LookAt({0, 50, -10}, {0, 50, 0});
    CSkModel& left = AddQuad(0xFFFFFFFF, {-6, 50, 0});
    CSkModel& right = AddQuad(0xFFFFFFFF, {6, 50, 0});
    const auto group = SkNew<CSkEntity>();
    group->SetOption(SkEntityOption::BoundsFromChildren, 1);
    group->AddChild(left);
    group->AddChild(right);
    scene.Root().AddChild(*group);
    left.SetOption(SkEntityOption::LitWithParent, 1);
    EXPECT_GT(scene.PixelAt(scene.Render(), {-6, 50, 0}).Green(), 100);
    EXPECT_EQ(scene.PixelAt(scene.Render(), {6, 50, 0}).Green(), 0);

    scene.SetAmbient(0xFFFFFFFF);
    context.lightingEnabled = false;
    EXPECT_THAT(scene.PixelAt(scene.Render(), {-6, 50, 0}), IsNearRgb(0xFF000000));
}

TEST_F(RenderContext, BillboardsTurnToTheCamera)
{
    // From the side and above: a quad that stays upright is foreshortened by cos 60 degrees.
    scene.Camera().SetOrthographic(1, 100, 32, 32);
    scene.LookAt({10, 10 * std::sqrt(3.0f), 0}, {});
    CSkModel& quad = AddQuad(kRed);
    quad.Scale(2, SkTransformMode::Replace);
    const struct {
        SkBillboardMode mode;
        int width;
        int height;
    } cases[] = {{skBILLBOARD_NONE, 0, 0},         {skBILLBOARD_FULL, 16, 16},
                 {skBILLBOARD_ABOUT_UP, 16, 8},    {skBILLBOARD_VIEW_SPACE, 32, 16},
                 {skBILLBOARD_FULL_ADDED, 32, 32}, {skBILLBOARD_ABOUT_UP_ADDED, 32, 16}};
    for (const auto& [mode, width, height] : cases) {
        quad.SetOption(SkEntityOption::Billboard, mode);
        const Picture::Box box = scene.Render().Bounds(IsNearRgb(kRed));
        EXPECT_NEAR(box.right - box.left, width, 1) << mode;
        EXPECT_NEAR(box.bottom - box.top, height, 1) << mode;
    }
}

TEST_F(RenderContext, ClipPlanesAndTheScissorCutOnlyTheirBatches)
{
    const auto planes = SkNew<CSkClipPlaneSet>();
    planes->planes[0] = {1, 0, 0, 0};
    planes->planes[2] = {0, 1, 0, 0};
    CSkModel& clipped = AddQuad(kRed, {}, 10);
    CSkModel& whole = AddQuad(kGreen, {-7.5f, -7.5f, 0}, 5);
    const auto submit = [&] {
        context.PushClipPlaneSet(*planes);
        context.SubmitEntity(clipped);
        context.PopClipPlaneSet();
        context.SubmitEntity(whole);
    };
    const Picture picture = scene.Render(submit);
    EXPECT_NEAR(picture.Count(IsNearRgb(kRed)), 32 * 32, 65);
    EXPECT_THAT(scene.PixelAt(picture, {2, 2, 0}), IsNearRgb(kRed));
    EXPECT_EQ(picture.Count(IsNearRgb(kGreen)), 32u * 32);

    context.scissor = {70.9f, 40.2f, 80.7f, 50.5f};
    EXPECT_EQ(scene.Render(submit).Bounds(IsNearRgb(kRed)), (Picture::Box{70, 40, 80, 50}));
}

TEST_F(RenderContext, APrivateContextDrawsIntoATextureOrAViewOfOne)
{
    const auto texture = scene.Engine()->CreateRenderTarget(64, 64, 1, SkSurfaceFormat::A8R8G8B8);
    const auto model = TestScene::Model(Shape::Quad(10, 10), *TestScene::Material(kRed));
    const auto offscreen = SkNew<CSkRendererNode_RenderContext>();
    EXPECT_FALSE(offscreen->SetClear(gfx::kClearTarget, 0, 1));
    const auto drawInto = [&](ISkEngineResource* target) {
        return scene.Render([&] {
            scene.Renderer().AttachNode(*offscreen);
            context.AddDependency(*offscreen, true);
            offscreen->SetRenderTarget(target);
            offscreen->Begin();
            offscreen->PushCamera(scene.Camera());
            offscreen->SubmitEntity(*model, true);
            SubmitRoot();
        });
    };
    AddQuad(0xFFFFFFFF, {}, 20).GetMesh(0).material->SetTexture(SkTextureChannel::kDiffuse, texture.Get());
    EXPECT_THAT(drawInto(texture.Get()).Centre(), IsNearRgb(kRed)) << "the scene samples it in the same frame";
    EXPECT_EQ(RunningEngine::Read(*texture).Bounds(kRed), (Picture::Box{16, 16, 48, 48}));
    EXPECT_EQ(RunningEngine::Read(*texture).At(0, 0), Pixel(0));

    const SkRef<ISkTextureView> view = scene.Engine()->CreateTextureView();
    view->SetTexture(texture.Get());
    view->SetOrigin(48, 0);
    view->SetSize(16, 16);
    view->GetViewport()->SetClearFlags(gfx::kClearTarget | gfx::kClearDepth);
    view->GetViewport()->SetClearColor(kBlue);
    view->GetViewport()->SetClearDepth(1);
    drawInto(view.Get());
    const Picture picture = RunningEngine::Read(*texture);
    EXPECT_EQ(picture.Bounds(kBlue), (Picture::Box{48, 0, 64, 16}));
    EXPECT_EQ(picture.Count(kRed), 32u * 32 + 8 * 8);
}

/// A quad that slides along x as it morphs.
class SlidingMesh final : public CSkMesh {
public:
    SlidingMesh() { Shape::Quad(4, 4).ToMesh()->Clone(this); }

    bool UpdateMorph(float time) override
    {
        for (CSkVector3& position : GetMorphTarget(0)->GetPositions())
            position.x += time - m_time;
        m_time = time;
        IncrementRevision();
        return true;
    }

private:
    float m_time = 0;
};

TEST_F(RenderContext, EntitiesThatShareAMorphingMeshEachShowTheirOwnPose)
{
    const auto mesh = SkNew<SlidingMesh>();
    for (const auto& [color, time] : {std::pair(kRed, -6.0f), std::pair(kGreen, 6.0f)}) {
        const auto model = SkNew<CSkModel>();
        model->AddMesh(*mesh, *TestScene::Material(color));
        model->GetParameterBlock().SetParameter(skPARAMTYPE_MORPH_WEIGHT, time);
        scene.Root().AddChild(*model);
    }
    const Picture picture = scene.Render();
    EXPECT_THAT(scene.PixelAt(picture, {-6, 0, 0}), IsNearRgb(kRed));
    EXPECT_THAT(scene.PixelAt(picture, {6, 0, 0}), IsNearRgb(kGreen));
}

TEST_F(RenderContext, ASkinWithManyBonesIsDrawnInPiecesFromItsFirstFrame)
{
    constexpr std::uint16_t kBones = 100;
    Shape skin;
    for (std::uint16_t bone = 0; bone < kBones; ++bone)
        skin += Shape::Quad(1, 1).Moved({bone % 10 - 4.5f, bone / 10 - 4.5f, 0}).BoundTo(bone);
    CSkModel& model = scene.Add(skin, kRed);
    model.SetOption(SkEntityOption::Skinned, 1);
    const Picture::Box atRest{32, 32, 96, 96};
    EXPECT_EQ(scene.Render().Bounds(IsNearRgb(kRed)), atRest);
    EXPECT_FALSE(model.GetMesh(0).material->GetSkinned()) << "there is no skeleton yet";

    const auto skeleton = SkNew<CSkFrameHierarchy>();
    std::vector<SkHierarchyFrame> frames(kBones);
    for (SkHierarchyFrame& frame : frames)
        frame.topology = SkHierarchyFrame::kEndsBranch | (&frame != &frames.back() ? SkHierarchyFrame::kHasSibling : 0);
    ASSERT_TRUE(skeleton->Setup(frames));
    skeleton->AddChild(model);
    scene.Root().AddChild(*skeleton);
    // In place of an animation that moves the top right quad's bone.
    const_cast<CSkMatrix4x4&>(skeleton->GetSkinMatrices().back()) = CSkMatrix4x4::Translation({2.5f, 0, 0});

    const LogCapture quiet;
    const Picture picture = scene.Render();
    EXPECT_EQ(context.GetDrawCount(), 2u);
    EXPECT_EQ(picture.Bounds(IsNearRgb(kRed)), (Picture::Box{32, 32, 112, 96}));
    EXPECT_THAT(scene.PixelAt(picture, {4.5f, 4.5f, 0}), IsNearRgb(kNothing));
}

} // namespace
