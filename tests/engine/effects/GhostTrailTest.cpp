#include "engine/effects/GhostTrail.h"

#include "EffectFixtures.h"
#include "engine/animation/Frame.h"
#include "engine/controllers/ControllerFixtures.h"
#include "engine/effects/GhostTrailController.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/MorphTarget.h"
#include "engine/shaders/Shader.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <cmath>

namespace {

constexpr gfx::Color kBlade = 0xFF40E0FF;

/// A blade from 0 to 1 along y, which the test swings along x.
class GhostTrailTest : public testing::Test {
protected:
    GhostTrailTest()
    {
        m_scene.Root().AddChild(*m_body);
        m_body->AddChild(*m_tip);
        m_body->AddChild(*m_hilt);
        m_body->AddChild(*m_trail);
        m_tip->SetTranslation({0, 1, 0});
        m_trail->SetLinks(m_hilt.Get(), m_tip.Get());
        m_trail->SetFadeCoefficients(0, 0, 0);
        // Without a span the trail fades out at once.
        m_trail->SetDuration(10);
    }

    /// Samples once for each position of the blade.
    void SwingTo(std::initializer_list<float> positions)
    {
        for (const float x : positions) {
            m_hilt->SetTranslation({x, 0, 0});
            m_tip->SetTranslation({x, 1, 0});
            m_trail->Update(0.025f);
        }
    }

    const CSkDynamicMesh& Mesh() const { return m_trail->GetTrailMesh(); }

    TestScene m_scene{128, 128};
    SkRef<CSkEntity> m_body = SkNew<CSkEntity_Container_Impl>();
    SkRef<CSkEntity> m_hilt = SkNew<CSkLinkFrame>("effect01");
    SkRef<CSkEntity> m_tip = SkNew<CSkLinkFrame>("effect02");
    SkRef<CSkEntity_GhostTrail> m_trail = SkNew<CSkEntity_GhostTrail>();
};

TEST_F(GhostTrailTest, DrawsItsFewFirstSamplesStraightAndThenASpline)
{
    EXPECT_EQ(m_trail->GetNumMeshes(), 0u);
    SwingTo({0, 1, 2});
    ASSERT_EQ(m_trail->GetRows().size(), 3u);
    // Oldest first, with u running from the youngest.
    EXPECT_THAT(m_trail->GetRows()[0].pointA, IsNear(CSkVector3(0, 0, 0)));
    EXPECT_NEAR(m_trail->GetRows()[0].u, 1, 1e-5f);
    EXPECT_NEAR(m_trail->GetRows()[2].u, 0, 1e-5f);
    EXPECT_EQ(Mesh().GetNumPrimitives(), 2u * 7 * 2);
    EXPECT_THAT(Mesh().GetMorphTarget(0)->GetPositions()[CSkEntity_GhostTrail::kColumns - 1],
                IsNear(CSkVector3(0, 1, 0)));

    SwingTo({3, 4, 5});
    const std::span<const CSkEntity_GhostTrail::Sample> rows = m_trail->GetRows();
    ASSERT_GT(rows.size(), 6u);
    // From the newest, at x = 5, to the oldest, with u along the first link from 0 to 1.
    EXPECT_THAT(rows.front().pointA, IsNear(CSkVector3(5, 0, 0), 1e-4f));
    EXPECT_NEAR(rows.front().u, 0, 1e-6f);
    EXPECT_NEAR(rows.back().u, 1, 1e-6f);
    EXPECT_LT(rows.back().pointA.x, 0.5f);
    for (std::size_t row = 1; row < rows.size(); ++row)
        EXPECT_LT(rows[row].pointA.x, rows[row - 1].pointA.x);
    EXPECT_EQ(Mesh().GetNumPrimitives(), 2u * 7 * (rows.size() - 1));

    m_trail->GetMaterial().SetTexture(SkTextureChannel::kDiffuse, TestScene::Texture(gfx::Image(4, 4, kBlade)).Get());
    const Picture picture = m_scene.Render();
    picture.Save();
    EXPECT_THAT(m_scene.PixelAt(picture, {2.5f, 0.5f, 0}), IsNearRgb(kBlade, 8));
    EXPECT_THAT(m_scene.PixelAt(picture, {2.5f, 2, 0}), IsNearRgb(TestScene::kBackground));
}

TEST_F(GhostTrailTest, SamplesAgeOutAndTheRingKeepsTheNewest)
{
    m_trail->SetLifetime(0.1f);
    m_trail->SetFadeCoefficients(1, 0, 0);
    SwingTo({0, 1});
    // The older sample is 0.025 seconds old: a quarter of its life.
    EXPECT_NEAR(m_trail->GetRows()[0].alpha, 0.75f, 1e-5f);
    EXPECT_EQ(Mesh().GetMorphTarget(0)->GetDiffuse()[0] >> 24, 191u);
    m_trail->SetLifetime(0.09f);
    SwingTo({2, 3, 4, 5, 6, 7});
    // Four samples live, 0.075 seconds apart from first to last: five rows of the spline.
    EXPECT_EQ(m_trail->GetRows().size(), 5u);
    EXPECT_GT(m_trail->GetRows().back().pointA.x, 4);
    EXPECT_LT(m_trail->GetRows().back().pointA.x, 5);

    // After its span the samples stay as they were and only the whole trail fades.
    m_trail->SetDuration(0.2f);
    m_trail->SetFadeOutTime(0.1f);
    m_trail->SetLifetime(1);
    SwingTo({8, 9});
    EXPECT_NEAR(m_trail->GetTrailAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(m_trail->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA)->AsFloat(), m_trail->GetTrailAlpha());

    m_trail->SetDuration(0);
    m_trail->SetLifetime(0);
    SwingTo({10, 11});
    EXPECT_EQ(m_trail->GetTrailAlpha(), 0);
    EXPECT_THAT(m_trail->GetRows(), testing::SizeIs(0));
    EXPECT_EQ(Mesh().GetNumPrimitives(), 0u);
}

TEST_F(GhostTrailTest, AStillBladeOrAStepOfNothingStaysFinite)
{
    SwingTo({1, 1, 1, 1, 1});
    for (const CSkEntity_GhostTrail::Sample& row : m_trail->GetRows()) {
        EXPECT_TRUE(std::isfinite(row.u) && std::isfinite(row.alpha));
        EXPECT_TRUE(std::isfinite(row.pointA.x));
    }
    m_trail->SetSplineStep(0);
    SwingTo({2, 3});
    EXPECT_EQ(m_trail->GetRows().size(), 7u);

    // Each of four frames takes a quarter of v, and the frames wrap.
    m_trail->SetTextureFrames(4, 10);
    m_trail->SetTextureFrames(0, 10);
    m_trail->SetTextureFrames(4, 10);
    m_trail->Update(0.101f);
    const std::span<const CSkVector2> texCoords = Mesh().GetMorphTarget(0)->GetTexCoords();
    EXPECT_NEAR(texCoords[0].y, 0.25f, 1e-5f);
    EXPECT_NEAR(texCoords[CSkEntity_GhostTrail::kColumns - 1].y, 0.5f, 1e-5f);
    m_trail->SetTextureFrames(4, -1);
    m_trail->Update(1);
    // A rate so high that one frame is lost in the timer's rounding counts its frames and returns.
    m_trail->SetTextureFrames(4, 1e30f);
    m_trail->Update(0.05f);
    m_trail->Update(0.025f);
    const float v = Mesh().GetMorphTarget(0)->GetTexCoords()[0].y;
    EXPECT_TRUE(v >= 0 && v <= 0.75f) << v;
}

class GhostTrailControllerTest : public GhostTrailTest {
protected:
    GhostTrailControllerTest()
    {
        m_trail->DetachFromParent();
        m_controller->SetAnchorNames("EFFECT01", "effect02");
        m_controller->SetFadeCoefficients(0, 0, 0);
        m_controller->SetStartTime(0.2f);
        m_controller->SetDuration(0.3f);
        EXPECT_TRUE(m_controller->SetTarget(m_body.Get()));
    }

    bool Hangs() const
    {
        CSkEntity_GhostTrail* trail = m_controller->GetTrail();
        return trail && trail->GetParent() == m_body.Get();
    }

    SkRef<CSkController_GhostTrail> m_controller = SkNew<CSkController_GhostTrail>();
};

TEST_F(GhostTrailControllerTest, HangsTheTrailForItsSpan)
{
    EXPECT_FALSE(m_controller->SetTarget(SkNew<CSkEntity>().Get()));
    std::vector<bool> shown;
    for (int step = 0; step < 7; ++step) {
        m_controller->Update(0.1f);
        shown.push_back(Hangs());
        EXPECT_EQ(Hangs(), m_controller->IsActive());
    }
    EXPECT_THAT(shown, testing::ElementsAre(false, false, true, true, true, false, false));

    // A span shorter than a frame is still switched on and off within it, and the next update goes on from there.
    m_controller->SetAge(0);
    m_controller->SetDuration(0.05f);
    m_controller->Update(0.45f);
    EXPECT_FALSE(Hangs());
    EXPECT_FLOAT_EQ(m_controller->GetAge(), 0.45f);
}

TEST_F(GhostTrailControllerTest, LoopsUnlessTheLoopTimeIsZero)
{
    for (const float loopTime : {-1.0f, 0.0f, 1.0f}) {
        m_controller->SetLoopTime(loopTime);
        m_controller->SetAge(loopTime > 0 ? 3 : 0);
        m_controller->Update(0.25f);
        EXPECT_TRUE(Hangs()) << loopTime;
        m_controller->Update(0.5f);
        EXPECT_FALSE(Hangs()) << loopTime;
    }
    m_controller->SetDuration(0);
    m_controller->SetLifetime(1);
    m_controller->SetAge(0);
    m_controller->Update(0.5f);
    EXPECT_FALSE(Hangs());
    m_controller->SetAnchorNames("effect01", "nowhere");
    m_controller->SetDuration(1);
    m_controller->SetAge(0);
    m_controller->Update(0.5f);
    EXPECT_FALSE(Hangs());
}

TEST_F(GhostTrailControllerTest, ReadsEveryVersionOfItsStream)
{
    m_controller->SetTrailMode(0);
    m_controller->SetTrailTexture("texture\\fx\\weapon_trail\\blade_flash");
    m_controller->SetDistortion(1);
    m_controller->SetDistortionTexture("texture\\common\\caustic_2");
    const std::vector<std::uint8_t> bytes = BytesOf(*m_controller);
    EXPECT_THAT(Hex("84F0FCDA A64E32F0 91B21A8A C20C48C3 03000000"), testing::ElementsAreArray(bytes.data(), 20));
    const auto loaded = ObjectFrom<CSkController_GhostTrail>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTrailMode(), 0);
    EXPECT_EQ(BytesOf(*loaded), bytes);
    EXPECT_EQ(SkClone(*m_controller)->GetTrailMode(), 0);

    // The first version had neither the trail mode nor the distortion.
    const auto first = Hex("84F0FCDA A64E32F0 91B21A8A C20C48C3 01000000" + kTimingChunk +
                           "0AD7233D 0AD7833C 0000803F 00000000 00000000 00000000 20000000 00020000 0000803F 00000000"
                           "09000000 65666665637430310000000000 00000000 01000000 0000F041");
    const auto old = ObjectFrom<CSkController_GhostTrail>(first);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetTrailMode(), 1);
    old->SetAnchorNames("effect01", "effect02");
    old->SetTarget(m_body.Get());
    old->Update(0.5f);
    EXPECT_TRUE(old->IsActive());

    for (const auto& fixture : {bytes, first}) {
        ForEachDamagedCopy(fixture, [this](ByteView damaged) {
            if (const auto controller = ObjectFrom<CSkController_GhostTrail>(damaged)) {
                controller->SetTarget(m_body.Get());
                controller->Update(0.3f);
                controller->Update(0.3f);
            }
        });
    }
}

TEST_F(GhostTrailControllerTest, LetsGoOfATargetThatGoes)
{
    m_controller->Update(0.25f);
    ASSERT_TRUE(Hangs());
    m_scene.Root().RemoveChild(*m_body);
    m_body.Reset();
    EXPECT_EQ(m_controller->GetTarget(), nullptr);
    EXPECT_EQ(m_controller->GetTrail(), nullptr);
    EXPECT_TRUE(m_controller->Update(0.25f));
}

} // namespace
