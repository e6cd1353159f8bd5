#include "engine/files/DataStoreDisk.h"
#include "engine/renderer/Camera.h"
#include "engine/world/doodads/DoodadContainer.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/zones/Environment.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "sample/world/SampleObjects.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// The whole sample world, objects and all, under the zone's light at each time of day.
class WorldPictureTest : public testing::Test {
protected:
    WorldPictureTest() : m_scene(1024, 768)
    {
        RunningEngine& engine = m_scene.Engine();
        const auto addTexture = [&](sample::SampleTexture texture, SkPixelKind kind) {
            std::ranges::replace(texture.name, '\\', '/');
            engine.AddTexture(texture.name + ".dds", texture.picture, kind);
        };
        for (sample::SampleTexture& texture : m_zone.MakeGroundTextures())
            addTexture(std::move(texture), SkPixelKind::Dxt1);
        for (sample::SampleTexture& texture : m_objects.MakeTextures("zone"))
            addTexture(std::move(texture), SkPixelKind::A8R8G8B8);
        for (const sample::SampleModel& model : m_objects.MakeModels())
            engine.AddObject(model.name, *model.entity);

        sample::WriteSampleWorld(engine.Folder().Path("zone.wdb"), m_zone);
        m_store = SkNew<CSkDataStore_Disk>();
        EXPECT_TRUE(m_store->Open(engine.Folder().Path("zone.wdb"), true));
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain = SkNew<CSkOptimalTerrain>();
        m_terrain->AttachDataSource(*source);
        m_terrain->GetObjectContainer()->SetAsyncLoading(true);
        m_terrain->GetDoodadContainer()->SetAsynchronous(true);
        m_scene.Root().AddChild(*m_terrain);

        m_zones->Attach(*m_store);
        m_scene.Camera().SetPerspectiveFov(2.0f, 3000.0f, 1.0f, 1024.0f / 768.0f);
        m_scene.LeaveLightsAlone();
        m_environment->Initialize(32, 10, 1.570796f, 300, 1);
        m_environment->SetCamera(&m_scene.Camera());
        m_scene.Root().AddChild(*m_environment);
    }

    /// Streams until everything round the eye has loaded, without the main thread waiting for the worker.
    Picture View(std::int32_t period, const CSkVector3& eye, const CSkVector3& target)
    {
        m_environment->ApplySettings(m_zones->FindZoneSettings(sample::SampleObjects::kWorldZone, period));
        m_scene.LookAt(eye, target);
        // As the game does every frame: the sky stands round the camera.
        m_environment->SetCamera(&m_scene.Camera());
        EXPECT_TRUE(m_scene.Engine().PumpUntil([&] {
            m_terrain->UpdateStreaming(m_scene.Camera());
            m_scene.Update(0.03f);
            return m_terrain->GetLoadingProgress() >= 1.0f &&
                   m_terrain->GetObjectManager()->GetLoadingProgress() >= 1.0f;
        }));
        for (int frame = 0; frame < 4; ++frame) {
            m_terrain->UpdateStreaming(m_scene.Camera());
            m_scene.Update(0.03f);
            m_scene.Engine().FinishLoading();
        }
        return m_scene.Render();
    }

    static int RoofPixels(const Picture& picture)
    {
        int count = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const Pixel pixel = picture.At(x, y);
                count += pixel.Red() > pixel.Green() + 60 && pixel.Red() > pixel.Blue() + 60;
            }
        }
        return count;
    }

    /// Red over green, on average.
    static float Warmth(const Picture& picture)
    {
        double warmth = 0;
        for (int y = 0; y < picture.Height(); y += 8) {
            for (int x = 0; x < picture.Width(); x += 8)
                warmth += static_cast<double>(picture.At(x, y).Red()) - picture.At(x, y).Green();
        }
        return static_cast<float>(warmth);
    }

    /// Of the rows from the top down to `rows`, or of the whole picture.
    static float Brightness(const Picture& picture, int rows = 0)
    {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < (rows > 0 ? rows : picture.Height()); y += 8) {
            for (int x = 0; x < picture.Width(); x += 8) {
                const Pixel pixel = picture.At(x, y);
                sum += pixel.Red() + pixel.Green() + pixel.Blue();
                ++count;
            }
        }
        return static_cast<float>(sum / count / 3);
    }

    TestScene m_scene;
    sample::SampleZone m_zone;
    sample::SampleObjects m_objects{m_zone};
    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkOptimalTerrain> m_terrain;
    SkRef<CSkWorld_ZoneDescriptorContainer> m_zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    SkRef<CSkEntity_Environment> m_environment = SkNew<CSkEntity_Environment>();
};

TEST_F(WorldPictureTest, TheVillageByTheLakeAtDawnDayAndNight)
{
    const CSkVector3 village = m_objects.GetVillage();
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const CSkVector3 away = (village - lake).Normalized();
    const CSkVector3 eye = village + away * 190.0f + CSkVector3(0, 55, 0);
    const CSkVector3 target = village + CSkVector3(0, 8, 0) - away * 40.0f;

    const Picture day = View(skZONE_DAY, eye, target);
    day.Save("village_day");
    EXPECT_GT(m_terrain->GetObjectManager()->GetPlacedCount(), 5u);

    // The houses' red roofs are in view, under a bright sky rather than the empty background.
    EXPECT_GT(RoofPixels(day), 2000);
    EXPECT_GT(Brightness(day, 48), 150.0f);

    const Picture dawn = View(skZONE_DAWN, eye, target);
    dawn.Save("village_dawn");
    const Picture night = View(skZONE_NIGHT, eye, target);
    night.Save("village_night");
    EXPECT_LT(Brightness(night), Brightness(day) * 0.7f);
    EXPECT_GT(Warmth(dawn), Warmth(day)) << "dawn is warm";

    View(skZONE_DAY, {lake.x - 1200.0f, m_zone.GroundHeight(lake.x - 1200.0f, lake.z) + 160.0f, lake.z - 300.0f},
         {lake.x, m_zone.GetLakeLevel(), lake.z})
        .Save("lake_day");
}

} // namespace
