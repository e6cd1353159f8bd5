#include "ControllerFixtures.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/controllers/MaterialTextureController.h"
#include "engine/controllers/UVFXController.h"
#include "engine/shaders/Shader.h"
#include "support/AllocationCount.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "support/scene/TestScene.h"

namespace {

using sample::Shape;

constexpr gfx::Color kRed = 0xFFFF0000;
constexpr gfx::Color kGreen = 0xFF00FF00;

class MaterialControllersTest : public testing::Test {
protected:
    static std::optional<CSkVector3> OffsetOf(ISkMaterial& material)
    {
        const auto matrix = material.GetParameterBlock().GetParameter(skPARAMTYPE_UV_TRANSFORM);
        return matrix ? std::optional(matrix->AsPointer<const CSkMatrix4x4>()->GetTranslation()) : std::nullopt;
    }

    TestScene m_scene;
    const SkRef<CSkMaterial> m_material = TestScene::Material(gfx::Image(4, 4, 0xFF404040));
};

TEST_F(MaterialControllersTest, AFlipBookShowsTheTextureOfItsKey)
{
    m_scene.Engine().AddTexture("a.dds", gfx::Image(4, 4, kRed));
    m_scene.Engine().AddTexture("b.dds", gfx::Image(4, 4, kGreen));
    const auto book = Driving<CSkController_MaterialTexture>(m_scene.Add(Shape::Quad(8, 8), *m_material));
    SetKeys<std::string>(*book, "TEXTURE NAME", {{0, "a"}, {0.5f, "b"}, {0.75f, ""}});
    EXPECT_FALSE(book->GetTrackByName("Texture"));
    book->SetDuration(1);
    book->SetLoopTime(0);

    for (const auto& [age, color] : {std::pair(0.1f, kRed), {0.6f, kGreen}, {0.8f, kGreen}, {1.2f, kRed}}) {
        UpdateAt(*book, age);
        m_scene.Engine().FinishLoading();
        EXPECT_THAT(m_scene.Render().Centre(), IsNearRgb(color)) << age;
    }
}

TEST_F(MaterialControllersTest, AFlipBookHoldsAMaterialButNotAnEntity)
{
    const auto book = Driving<CSkController_MaterialTexture>(*m_material);
    EXPECT_EQ(m_material->GetRefCount(), 2);
    SetKeys<std::string>(*book, "texture name", {{0, "a"}});
    book->SetTextureChannel(SkTextureChannel::kWaterBump);
    book->Update(0);
    EXPECT_NE(m_material->GetTexture(SkTextureChannel::kWaterBump), nullptr);

    auto entity = SkNew<CSkEntity>();
    book->SetTarget(entity.Get());
    EXPECT_EQ(m_material->GetRefCount(), 1);
    const LogCapture log;
    book->Update(0);
    EXPECT_TRUE(log.Contains("Unsupported"));
    entity.Reset();
    EXPECT_EQ(book->GetTarget(), nullptr);
}

TEST_F(MaterialControllersTest, ScrollingWrapsAndFollowsTheSubtree)
{
    m_scene.Add(Shape::Quad(1, 1), *m_material);
    m_scene.Add(Shape::Quad(1, 1), *m_material);
    const auto scroll = Driving<CSkController_UVFX>(m_scene.Root());
    SetKeys<float>(*scroll, "U", {{0, 0.5f}});
    SetKeys<float>(*scroll, "V", {{0, -0.75f}});

    scroll->Update(1);
    EXPECT_EQ(OffsetOf(*m_material), CSkVector3(0.5f, -0.75f, 0));
    EXPECT_EQ(CountAllocations([&] { scroll->Update(1); }).value_or(0), 0u);
    EXPECT_EQ(OffsetOf(*m_material), CSkVector3(0, -0.5f, 0));

    m_scene.Root().RemoveAllChildren();
    scroll->Update(1);
    EXPECT_EQ(OffsetOf(*m_material), std::nullopt);
    EXPECT_EQ(m_material->GetRefCount(), 1);
}

TEST_F(MaterialControllersTest, ACloneOfAScrollingMaterialOutlivesTheController)
{
    auto scroll = Driving<CSkController_UVFX>(m_scene.Add(Shape::Quad(1, 1), *m_material));
    SetKeys<float>(*scroll, "U", {{0, 0.25f}});
    scroll->Update(1);
    const auto clone = SkClone(*m_material);
    scroll->Update(1);

    scroll.Reset();
    EXPECT_EQ(OffsetOf(*m_material), std::nullopt);
    m_material->ShareUVTransform(std::make_shared<CSkMatrix4x4>());
    EXPECT_EQ(OffsetOf(*clone), CSkVector3(0.5f, 0, 0));
}

TEST_F(MaterialControllersTest, AGlowPulsesOverTheWholeSubtree)
{
    const auto material = TestScene::Material(gfx::Image(4, 4, 0xFF404040));
    m_scene.SetAmbient(0xFF000000);
    CSkModel& parent = m_scene.Add(Shape::Quad(4, 4), *material, {-4, 0, 0});
    parent.AddChild(*TestScene::Model(Shape::Quad(4, 4), *material, {8, 0, 0}));
    const auto glow = Driving<CSkController_Highlighter>(parent);
    glow->SetPulsePeriod(4);
    glow->SetBaseColor({1, 0, 0, 1});
    glow->SetPulseColor({0, 1, 0, 1});

    for (const auto& [age, color] :
         {std::pair(0.0f, 0xFF400000), {1.0f, 0xFF202000}, {2.0f, 0xFF004000}, {3.5f, 0xFF301000}}) {
        UpdateAt(*glow, age);
        const Picture picture = m_scene.Render();
        EXPECT_THAT(m_scene.PixelAt(picture, {-4, 0, 0}), IsNearRgb(color)) << age;
        EXPECT_THAT(m_scene.PixelAt(picture, {4, 0, 0}), IsNearRgb(color)) << age;
    }

    // The two models have shared one clone of their material.
    const std::int64_t objects = ISkReferenceCounted::GetLiveObjectCount();
    EXPECT_FALSE(glow->SetTarget(nullptr));
    EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), objects - 1);
    EXPECT_THAT(m_scene.PixelAt(m_scene.Render(), {4, 0, 0}), IsNearRgb(0xFF000000));
}

TEST_F(MaterialControllersTest, AnOutlineShowsRoundTheEdgeOnly)
{
    m_scene.SetAmbient(0xFF000000);
    m_scene.LookAt({0, 0, -4}, {});
    const auto outline = Driving<CSkController_Highlighter>(m_scene.Add(Shape::Sphere(2, 32), *m_material));
    outline->SetStyle(SkHighlightStyle::Outline);
    outline->SetBaseColor({1, 0, 0, 1});
    outline->SetPulsePeriod(0);

    const Picture picture = m_scene.Render();
    picture.Save();
    EXPECT_THAT(picture.Centre(), IsNearRgb(0xFF000000));
    EXPECT_THAT(m_scene.PixelAt(picture, {2.5f, 0, 0}), IsNearRgb(kRed));

    m_scene.Root().RemoveAllChildren();
    m_scene.Render();
    EXPECT_EQ(outline->GetTarget(), nullptr);
}

} // namespace
