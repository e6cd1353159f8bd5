#include "engine/world/zones/Environment.h"
#include "engine/effects/CloudPlane.h"
#include "engine/effects/SkyDome.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/LightEntity.h"
#include "engine/world/zones/ZoneSettings.h"
#include "support/MathMatchers.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

SkRef<CSkWorld_ZoneSettings> Zone(std::uint32_t ambient, float fogStart = 400, float fogEnd = 1200)
{
    auto settings = SkNew<CSkWorld_ZoneSettings>();
    settings->ambientColor = ambient;
    settings->fogStart = fogStart;
    settings->fogEnd = fogEnd;
    return settings;
}

class Environment : public testing::Test {
protected:
    Environment()
    {
        camera->SetPerspectiveFov(1, 1000, 1, 1);
        environment->Initialize(32, 10, 1.570796f, 300, 1);
        environment->SetCamera(camera.Get());
    }

    float Fog(SkParameterType type) const
    {
        return CSkRenderer::GetInstance()->GetParameterBlock().GetParameter(type).value().AsFloat();
    }

    RunningEngine engine;
    SkRef<CSkCamera> camera = SkNew<CSkCamera>();
    SkRef<CSkEntity_Environment> environment = SkNew<CSkEntity_Environment>();
    SkRef<ISkObject> world = SkNew<CSkEntity>();
};

TEST_F(Environment, MakesFogAFractionOfTheFarPlane)
{
    ASSERT_TRUE(environment->ApplySettings(Zone(0xFF101010).Get()));
    environment->Update(0.1f);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_START), 250);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_END), 750);

    const auto near = Zone(0xFF101010, 1, 1600);
    environment->ApplySettings(near.Get());
    EXPECT_FLOAT_EQ(near->fogStart, 0.001f);
    EXPECT_FLOAT_EQ(near->fogEnd, 1.0f);

    camera->SetFarPlane(3000);
    environment->SetFogOverride(true);
    environment->SetFogOverrideValues(0xFF112233, 0, 0.5f, 0.5f);
    environment->Invalidate();
    environment->Update(0.1f);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_START), 0);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_END), 1500);
    EXPECT_FALSE(environment->ApplySettings(nullptr));
}

TEST_F(Environment, UnderWaterTheWatersFogTakesThePlaceOfTheZonesUntilTheViewSurfaces)
{
    ASSERT_TRUE(environment->ApplySettings(Zone(0xFF101010).Get()));
    environment->SetUnderwaterFog(0xFF204060, 160, 800, 0.25f);
    environment->Update(0.1f);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_END), 750) << "the water's fog waits for the view to dive";

    environment->SetUnderWater(true);
    environment->Update(0.1f);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_START), 100) << "in world units, like the zone's";
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_END), 500);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_CONSTANT), 0.25f);

    environment->SetUnderwaterFog(0xFF204060, 0.1f, 0.2f, 0.25f);
    environment->Update(0.1f);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_END), 200) << "a new water's fog shows at once while under water";

    environment->SetUnderWater(false);
    environment->Update(0.1f);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_START), 250);
    EXPECT_FLOAT_EQ(Fog(skPARAMTYPE_FOG_END), 750);
}

TEST_F(Environment, FadesFromZoneToZoneAndHoldsRequestsMeanwhile)
{
    const auto first = Zone(0xFF101010);
    const auto second = Zone(0xFF303030);
    const auto third = Zone(0xFF505050);
    const auto fourth = Zone(0xFF707070);
    environment->RequestSettings(world.Get(), first.Get());
    EXPECT_EQ(environment->GetCurrentSettings(), first.Get()) << "the first settings apply at once";
    environment->Update(0.1f);

    environment->RequestSettings(world.Get(), second.Get());
    EXPECT_TRUE(environment->IsBlending());
    environment->Update(1.5f);
    environment->Update(0.0f);
    const CSkColor4 halfway = environment->GetAmbientLight().GetLight().diffuse;
    EXPECT_NEAR(halfway.r, 0x20 / 255.0f, 1e-5f);
    EXPECT_NEAR(halfway.g, 0x20 / 255.0f, 1e-5f);

    environment->RequestSettings(world.Get(), third.Get());
    environment->RequestSettings(world.Get(), fourth.Get());
    EXPECT_EQ(environment->GetQueuedSettings(), fourth.Get()) << "the later request replaces the held one";
    environment->Update(1.5f);
    EXPECT_EQ(environment->GetCurrentSettings(), second.Get());
    environment->Update(0.0f);
    EXPECT_EQ(environment->GetNextSettings(), fourth.Get()) << "it starts when the first fade has ended";
    for (int step = 0; step < 4; ++step)
        environment->Update(1.0f);
    environment->Update(0.0f);
    EXPECT_EQ(environment->GetCurrentSettings(), fourth.Get());
    EXPECT_NEAR(environment->GetAmbientLight().GetLight().diffuse.r, 0x70 / 255.0f, 1e-5f);
    EXPECT_EQ(environment->GetWorldObject(), world.Get());
}

TEST_F(Environment, ShowsAZoneWeatherModel)
{
    auto storm = SkNew<CSkEntity>();
    storm->SetObjectName("storm");
    engine.AddObject("weather\\storm.ros", *storm);
    const auto stormy = Zone(0xFF101010);
    stormy->environmentModel = "weather\\storm.ros";
    environment->ApplySettings(stormy.Get());
    ASSERT_TRUE(environment->GetCurrentWeather());
    EXPECT_EQ(environment->GetFirstChild(), environment->GetCurrentWeather());

    float played = 0.0f;
    const SkSubscription counting = environment->GetCurrentWeather()->GetUpdateEvent().Subscribe(
        [&](const SkEntityTimeEventArgs& update) { played += update.seconds; });
    stormy->environmentModelSpeed = 0.5f;
    environment->Update(1);
    EXPECT_FLOAT_EQ(played, 0.5f) << "once, at the zone's pace";

    const auto clear = Zone(0xFF202020);
    environment->BlendToSettings(clear.Get(), 2);
    environment->Update(1);
    environment->Update(1);
    EXPECT_FALSE(environment->GetCurrentWeather()) << "the clear zone has none";
    EXPECT_EQ(environment->GetFirstChild(), environment->GetSkyDome()) << "so it shows the sky";
    EXPECT_EQ(environment->GetSkyDome()->GetNextSibling(), nullptr);
}

TEST_F(Environment, GivesTheSkyDomeEachZonesClouds)
{
    CSkSkyDome& sky = *environment->GetSkyDome();
    EXPECT_EQ(environment->GetFirstChild(), &sky);
    EXPECT_THAT(sky.GetTranslation(SkSpace::Local), IsNear(camera->GetPosition()));

    const auto calm = Zone(0xFF101010);
    calm->cloudCover = 0.2f;
    calm->cloudLayerSpeeds[2] = 0.5f;
    environment->ApplySettings(calm.Get());
    environment->Update(0);
    EXPECT_NEAR(sky.GetCloudPlane()->GetCover(), 0.2f, 1e-6f);
    EXPECT_NEAR(sky.GetCloudPlane()->GetLayers()[2].speed, 0.5f, 1e-6f);

    // Everything fades over the same seconds, and a request waits while the sky still fades.
    const auto stormy = Zone(0xFF202020);
    stormy->cloudCover = 0.8f;
    stormy->cloudSharpness = 0.5f;
    environment->BlendToSettings(stormy.Get(), 2);
    environment->Update(1);
    EXPECT_NEAR(sky.GetCloudPlane()->GetCover(), 0.5f, 1e-4f);
    EXPECT_NEAR(sky.GetCloudPlane()->GetSharpness(), (0.96f + 0.5f) / 2, 1e-4f);
    EXPECT_TRUE(sky.IsCrossFading());
    environment->RequestSettings(world.Get(), calm.Get());
    EXPECT_EQ(environment->GetQueuedSettings(), calm.Get());
}

} // namespace
