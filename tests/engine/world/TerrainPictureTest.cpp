#include "SampleInstallation.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "sample/world/SampleZone.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// The sample zone in a scene, as the game would show it.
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

        m_scene.Camera().SetPerspectiveFov(2.0f, 3000.0f, 1.0f, 1024.0f / 768.0f);
        m_scene.SetAmbient(0xFF4A5060);
        m_scene.SetSun(CSkVector3(-0.5f, -0.6f, 0.4f).Normalized(), 0xFFFFF0D8);
        m_scene.SetFog(900.0f, 2900.0f, 0xFFA8C0D8);
    }

    /// Streams until everything round the eye has loaded.
    Picture View(const CSkVector3& eye, const CSkVector3& target)
    {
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
};

TEST_F(TerrainPictureTest, TheLakeLiesInGreenHills)
{
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const CSkVector3 eye(lake.x - 1300.0f, Ground(lake.x - 1300.0f, lake.z - 500.0f) + 140.0f, lake.z - 500.0f);
    const Picture picture = View(eye, {lake.x, m_zone.GetLakeLevel(), lake.z});
    picture.Save("lake");
    View({lake.x + 900.0f, Ground(lake.x + 900.0f, lake.z + 900.0f) + 90.0f, lake.z + 900.0f},
         {lake.x - 400.0f, m_zone.GetLakeLevel(), lake.z - 800.0f})
        .Save("across");

    // Ground fills the lower half, and most of it is green.
    std::size_t green = 0;
    std::size_t background = 0;
    for (int y = picture.Height() / 2; y < picture.Height(); y += 8) {
        for (int x = 0; x < picture.Width(); x += 8) {
            const Pixel pixel = picture.At(x, y);
            green += pixel.Green() > pixel.Red() && pixel.Green() > pixel.Blue();
            background += pixel == Pixel(TestScene::kBackground);
        }
    }
    EXPECT_EQ(background, 0u);
    EXPECT_GT(green, 64u * 48u / 4u);

    // The lake itself is not the ground's green where its middle is seen.
    const Pixel middle = m_scene.PixelAt(picture, {lake.x, m_zone.GetLakeLevel(), lake.z});
    EXPECT_FALSE(middle.Green() > middle.Red() + 10 && middle.Green() > middle.Blue() + 10)
        << "water at " << middle.argb;
}

} // namespace
