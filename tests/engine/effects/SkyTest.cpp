#include "engine/effects/SkyDome.h"

#include "engine/core/Settings.h"
#include "engine/effects/CloudPlane.h"
#include "engine/math/noise/Noise.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TexelChain.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"
#include "support/MathMatchers.h"
#include "support/scene/TestScene.h"

#include <cmath>
#include <set>

namespace {

constexpr gfx::Color kDay = 0xFF4080E0;
constexpr gfx::Color kDusk = 0xFFE08040;

class SkyTest : public testing::Test {
protected:
    SkyTest()
    {
        m_sky->CreateDome(32, 10, 1.570796f, 300, 1);
        m_scene.Root().AddChild(*m_sky);
        m_scene.Camera().SetFarPlane(1000);
    }

    float Blend() const
    {
        return m_sky->GetMaterial()->GetParameterBlock().GetParameter(skPARAMTYPE_SKY_BLEND)->AsFloat();
    }

    bool HasClouds() const { return m_sky->GetCloudPlane()->GetParent() == m_sky.Get(); }

    TestScene m_scene{128, 128};
    SkRef<CSkSkyDome> m_sky = SkNew<CSkSkyDome>();
};

TEST_F(SkyTest, BuildsAHemisphereThatFollowsTheCamera)
{
    EXPECT_EQ(m_sky->GetMesh()->GetNumVertices(), 364u);
    EXPECT_EQ(m_sky->GetMesh()->GetNumPrimitives(), 672u);
    EXPECT_TRUE(HasClouds());

    m_sky->SetSkyTexture(TestScene::Texture(gfx::Image(8, 8, kDay)).Get());
    m_scene.LookAt({50, 2, 10}, {50, 40, 100});
    // The shader adds the thin colour where there are no clouds.
    m_sky->SetCloudColor0(0, 0, 0, 1);
    m_sky->GetCloudCover().SetValue(1);
    m_scene.Update(0);
    const Picture picture = m_scene.Render();
    picture.Save();
    EXPECT_THAT(m_sky->GetTranslation(SkSpace::Local), IsNear(CSkVector3(50, 2, 10)));
    EXPECT_GT(picture.Count(IsNearRgb(kDay, 6)), 128u * 120);
    // The first drawing baked the octaves, and their scales follow their sizes.
    EXPECT_EQ(m_sky->GetCloudPlane()->GetTextures().size(), 8u);
    EXPECT_EQ(m_sky->GetCloudPlane()->GetScales()[2], 4);

    m_sky->GetCloudCover().SetValue(0);
    m_sky->Update(0);
    EXPECT_LT(m_scene.Render().Count(IsNearRgb(kDay, 6)), 128u * 100);
}

TEST_F(SkyTest, IsShadedOnlyWhereNothingOpaqueCoversIt)
{
    m_sky->SetSkyTexture(TestScene::Texture(gfx::Image(8, 8, kDay)).Get());
    m_scene.LookAt({0, 2, 0}, {0, 60, 100});
    m_scene.Update(0);
    const std::uint32_t open = m_scene.ShadedPixels();

    // A wall that fills the lower half of the view, with a pane of glass in front of the sky.
    m_scene.Add(sample::Shape::Quad(400, 100), 0xFFFF0000, {0, 0, 60});
    m_scene.Add(sample::Shape::Quad(4, 4), 0x800000FF, {0, 62, 100});
    m_scene.Update(0);
    const Picture picture = m_scene.Render();
    EXPECT_THAT(m_scene.PixelAt(picture, {0, 0, 60}), IsNearRgb(0xFFFF0000));
    EXPECT_THAT(m_scene.PixelAt(picture, {0, 62, 100}), testing::Not(IsNearRgb(0xFF0000FF, 16)))
        << "the sky shows through the glass";
    EXPECT_LT(m_scene.ShadedPixels(), open) << "the sky and its clouds skip the wall's pixels";
}

TEST_F(SkyTest, CrossFadesItsTexture)
{
    m_sky->SetSkyTexture(TestScene::Texture(gfx::Image(8, 8, kDay)).Get());
    const auto dusk = TestScene::Texture(gfx::Image(8, 8, kDusk));
    m_sky->CrossFadeSkyTexture(dusk.Get(), 2);
    EXPECT_EQ(Blend(), 1);
    m_sky->Update(1);
    EXPECT_NEAR(Blend(), 0.5f, 1e-5f);
    EXPECT_EQ(m_sky->GetMaterial()->GetTexture(SkTextureChannel::kSky + 1), dusk.Get());
    m_sky->Update(1.01f);
    EXPECT_EQ(Blend(), 1);
    EXPECT_EQ(m_sky->GetMaterial()->GetTexture(SkTextureChannel::kSky), dusk.Get());
    EXPECT_EQ(m_sky->GetMaterial()->GetTexture(SkTextureChannel::kSky + 1), nullptr);
}

TEST_F(SkyTest, BlendsTheCloudsTowardsTheirTargets)
{
    CSkWorld_CloudPlane& clouds = *m_sky->GetCloudPlane();
    m_sky->SetCloudCoverTarget(1, 4);
    m_sky->SetCloudSharpnessTarget(0, 4);
    m_sky->Update(0.125f);
    EXPECT_NEAR(clouds.GetCover(), 0.4f + 0.6f / 32, 1e-4f);
    EXPECT_NEAR(clouds.GetSharpness(), 0.48f, 1e-4f);
    m_sky->Update(0.13f);
    EXPECT_EQ(clouds.GetSharpness(), 0);

    // A second target set halfway starts from what is shown.
    CSkSkyDome::Octaves speeds{};
    speeds[3] = 1;
    m_sky->SetLayerSpeedTargets(speeds, 2);
    m_sky->Update(0.25f);
    EXPECT_NEAR(clouds.GetLayers()[3].speed, 0.5f, 1e-5f);
    speeds[3] = 0;
    m_sky->SetLayerSpeedTargets(speeds, 2);
    m_sky->Update(0.25f);
    EXPECT_NEAR(clouds.GetLayers()[3].speed, 0.25f, 1e-5f);

    m_sky->GetCloudColor(1).SetTarget(2, {1, 0, 0, 1});
    m_sky->Update(0.25f);
    EXPECT_NEAR(CSkColor4::FromARGB(m_sky->GetCloudColor(1).GetValue().GetARGB()).g, 0.5f, 0.01f);
    const float cover = clouds.GetCover();
    m_sky->GetCloudCover().SetValue(1.2f);
    m_sky->Update(0.25f);
    EXPECT_EQ(clouds.GetCover(), cover);
}

TEST_F(SkyTest, DropsTheCloudsWhenTheSettingSaysSo)
{
    SkEngine_GetSettings()->SetSetting("gfx:sky detail", 0);
    m_sky->Update(0.1f);
    EXPECT_FALSE(HasClouds());
    SkEngine_GetSettings()->SetSetting("gfx:sky detail", 2);
    m_sky->Update(0.1f);
    EXPECT_TRUE(HasClouds());
}

/// Answers the same everywhere, so that every texel is known.
class FlatNoise final : public CSkNoise_Base {
public:
    SK_CLASS(FlatNoise, CSkNoise_Base);
    float Evaluate(float, float, float) const override { return 0; }
};

class CloudTest : public testing::Test {
protected:
    RunningEngine m_engine;
    SkRef<CSkWorld_CloudPlane> m_clouds = SkNew<CSkWorld_CloudPlane>();
};

TEST_F(CloudTest, FadesTheEdgeOfItsGrid)
{
    const ISkMesh& mesh = *m_clouds->GetMesh(0).mesh;
    ASSERT_EQ(mesh.GetNumVertices(), 41u * 41);
    EXPECT_EQ(mesh.GetNumPrimitives(), 3200u);
    const std::span<const std::uint32_t> colors = mesh.GetMorphTarget(0)->GetDiffuse();
    const std::span<const CSkVector3> positions = mesh.GetMorphTarget(0)->GetPositions();
    EXPECT_EQ(colors[0] >> 24, 0u);
    EXPECT_EQ(colors[41 + 1] >> 24, 253u);
    EXPECT_EQ(colors[20 * 41 + 20] >> 24, 255u);
    EXPECT_THAT(positions[20 * 41 + 20], IsNear(CSkVector3(0, 60, 0)));
    EXPECT_THAT(positions[0], IsNear(CSkVector3(-150, 0, -150)));
}

TEST_F(CloudTest, ScrollsEachOctaveItsOwnWay)
{
    m_clouds->GetLayers()[0].speed = 0.3f;
    m_clouds->GetLayers()[1].speed = 0;
    for (int step = 0; step < 5; ++step)
        m_clouds->Update(1);
    const float sign = m_clouds->GetLayers()[0].directionU;
    EXPECT_NEAR(m_clouds->GetOffsets()[0], sign * 0.5f, 1e-4f);
    EXPECT_EQ(m_clouds->GetOffsets()[2], 0);
}

TEST_F(CloudTest, BakesOctavesThatTileAndCarryTheirNames)
{
    const auto flat = SkNew<FlatNoise>();
    m_clouds->BuildNoiseTextures(*flat);
    ASSERT_EQ(m_clouds->GetTextures().size(), 8u);
    std::set<std::string> names;
    for (std::size_t octave = 0; octave < 8; ++octave) {
        CSkTexture_Proxy& texture = *m_clouds->GetTextures()[octave];
        const std::string name = texture.GetTextureName();
        EXPECT_EQ(name.rfind("skWORLD_CLOUD_NOISE_TEXTURE: ", 0), 0u);
        EXPECT_EQ(name.size(), 29u + 35);
        names.insert(name);
        EXPECT_EQ(texture.GetLevelWidth(0), octave < 3 ? 1024u >> octave : 128u);
    }
    EXPECT_EQ(names.size(), 8u);
    {
        CSkTexture_Proxy& texture = *m_clouds->GetTextures()[7];
        const SkScopedTexels texels(texture, 0u);
        EXPECT_EQ(texels.bits[0], 127);
        EXPECT_EQ(texels.bits[127 * texels.rowPitch + 127], 127);
    }

    // With a real noise the last column runs on into the first, as smoothly as any two neighbours do.
    const auto perlin = SkNew<CSkNoise_Perlin>();
    m_clouds->BuildNoiseTextures(*perlin);
    CSkTexture_Proxy& texture = *m_clouds->GetTextures()[3];
    const SkScopedTexels texels(texture, 0u);
    double across = 0;
    double within = 0;
    int lowest = 255;
    int highest = 0;
    for (std::uint32_t y = 0; y < 128; ++y) {
        const std::uint8_t* row = texels.bits + y * texels.rowPitch;
        across += std::abs(row[0] - row[127]);
        within += std::abs(row[1] - row[0]);
        lowest = std::min<int>(lowest, row[5]);
        highest = std::max<int>(highest, row[5]);
    }
    EXPECT_LT(across, 2 * within + 128);
    EXPECT_GT(highest - lowest, 20);
    // Until it is drawn octave 2 keeps the scale of the smallest.
    EXPECT_EQ(m_clouds->GetScales()[2], 8);
}

} // namespace
