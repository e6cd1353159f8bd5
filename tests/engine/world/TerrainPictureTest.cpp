#include "SampleInstallation.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/zones/Environment.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

namespace {

/// The sample zone as the game would show it, under the zone's light.
class TerrainPictureTest : public testing::Test {
protected:
    TerrainPictureTest() : m_scene(1024, 768)
    {
        m_store = SkNew<CSkDataStore_Disk>();
        EXPECT_TRUE(m_store->Open(InstallSampleWorld(m_scene.Engine(), m_zone, "zone"), true));
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain = SkNew<CSkOptimalTerrain>();
        m_terrain->AttachDataSource(*source);
        m_scene.Root().AddChild(*m_terrain);
        m_zones->Attach(*m_store);

        m_scene.Camera().SetPerspectiveFov(2.0f, 3000.0f, 1.0f, 1024.0f / 768.0f);
        m_scene.LeaveLightsAlone();
        m_environment->Initialize(32, 10, 1.570796f, 300, 1);
        m_environment->SetCamera(&m_scene.Camera());
        m_scene.Root().AddChild(*m_environment);
    }

    /// Streams until everything round the eye has loaded.
    Picture View(std::int32_t period, const CSkVector3& eye, const CSkVector3& target)
    {
        m_environment->ApplySettings(m_zones->FindZoneSettings(sample::SampleObjects::kWorldZone, period));
        m_scene.LookAt(eye, target);
        EXPECT_TRUE(m_scene.Engine().PumpUntil([&] {
            m_terrain->UpdateStreaming(m_scene.Camera());
            m_scene.Update(0.03f);
            return m_terrain->GetLoadingProgress() >= 1.0f;
        }));
        for (int frame = 0; frame < 3; ++frame) {
            m_terrain->UpdateStreaming(m_scene.Camera());
            m_scene.Update(0.03f);
            m_scene.Engine().FinishLoading();
        }
        return m_scene.Render();
    }

    float Ground(float x, float z) const { return m_zone.GroundHeight(x, z); }

    TestScene m_scene;
    sample::SampleZone m_zone;
    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkOptimalTerrain> m_terrain;
    SkRef<CSkWorld_ZoneDescriptorContainer> m_zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    SkRef<CSkEntity_Environment> m_environment = SkNew<CSkEntity_Environment>();
};

TEST_F(TerrainPictureTest, TheLakeLiesInGreenHills)
{
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const CSkVector3 eye(lake.x + 900.0f, Ground(lake.x + 900.0f, lake.z + 900.0f) + 90.0f, lake.z + 900.0f);
    const CSkVector3 target(lake.x - 400.0f, m_zone.GetLakeLevel(), lake.z - 800.0f);
    const Picture day = View(skZONE_DAY, eye, target);
    day.Save("day");

    // Ground fills the lower half, and most of it is green and not glaring.
    std::size_t green = 0;
    std::size_t glaring = 0;
    std::size_t samples = 0;
    for (int y = day.Height() / 2; y < day.Height(); y += 8) {
        for (int x = 0; x < day.Width(); x += 8) {
            const Pixel pixel = day.At(x, y);
            green += pixel.Green() > pixel.Red() && pixel.Green() > pixel.Blue();
            glaring += pixel.Red() > 230 && pixel.Green() > 230;
            ++samples;
        }
    }
    EXPECT_GT(green, samples / 3);
    EXPECT_LT(glaring, samples / 50);

    // The lake is not the ground's green where its middle is seen.
    const Pixel middle = m_scene.PixelAt(day, {lake.x, m_zone.GetLakeLevel(), lake.z});
    EXPECT_FALSE(middle.Green() > middle.Red() + 10 && middle.Green() > middle.Blue() + 10) << "water " << middle.argb;

    View(skZONE_DAWN, eye, target).Save("dawn");
    View(skZONE_NIGHT, eye, target).Save("night");
}

} // namespace
