#include "SampleInstallation.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/renderer/Camera.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "sample/world/SampleObjects.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

/// The sample world, streamed round its village.
class TerrainQueriesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_engine = new RunningEngine;
        s_zone = new sample::SampleZone;
        InstallSampleWorld(*s_engine, *s_zone, "zone");
    }

    static void TearDownTestSuite()
    {
        delete s_zone;
        delete s_engine;
    }

    void SetUp() override
    {
        m_store = SkNew<CSkDataStore_Disk>();
        ASSERT_TRUE(m_store->Open(s_engine->Folder().Path("zone.db"), true));
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain = SkNew<CSkOptimalTerrain>();
        m_terrain->AttachDataSource(*source);
        m_camera.SetPerspectiveFov(1.0f, 1200.0f, 1.0f, 1.0f);
    }

    void StreamAround(const CSkVector3& point)
    {
        m_camera.SetPosition(point + CSkVector3(0, 150, -1));
        m_camera.SetTarget(point);
        ASSERT_TRUE(s_engine->PumpUntil([&] {
            m_terrain->UpdateStreaming(m_camera);
            m_terrain->Update(0.03f);
            return m_terrain->GetLoadingProgress() >= 1.0f;
        }));
    }

    std::optional<float> GroundBelow(float x, float z)
    {
        CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between({x, 3000, z}, {x, -3000, z}));
        query.excludeMask = SkCollisionFlags::kWater;
        query.childrenOnly = true;
        m_terrain->QueryCollision(query);
        return query.hit ? std::optional(query.point.y) : std::nullopt;
    }

    static inline RunningEngine* s_engine = nullptr;
    static inline sample::SampleZone* s_zone = nullptr;
    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkOptimalTerrain> m_terrain;
    CSkCamera m_camera;
};

TEST_F(TerrainQueriesTest, ZonesAndAreasAreThoseThatTheWorldWasMadeWith)
{
    const sample::SampleObjects objects(*s_zone);
    const CSkVector3 village = objects.GetVillage();
    StreamAround(village);

    const CSkWorld_ZoneDescriptor* here = m_terrain->GetZoneAt(village);
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(here->GetZoneID(), objects.ZoneAt(village.x, village.z));
    EXPECT_EQ(m_terrain->GetTriggerValueAt(village), objects.MinimapLayerAt(village.x, village.z));
    const CSkVector3 outside = village + CSkVector3(900, 0, 0);
    ASSERT_NE(m_terrain->GetZoneAt(outside), nullptr);
    EXPECT_EQ(m_terrain->GetZoneAt(outside)->GetZoneID(), objects.ZoneAt(outside.x, outside.z));

    EXPECT_TRUE(m_terrain->IsZoneWithin(sample::SampleObjects::kVillageZone, sample::SampleObjects::kWorldZone));
    EXPECT_FALSE(m_terrain->IsZoneWithin(sample::SampleObjects::kWorldZone, sample::SampleObjects::kVillageZone));
    EXPECT_TRUE(m_terrain->IsZoneWithin(sample::SampleObjects::kWorldZone, sample::SampleObjects::kWorldZone));

    std::vector<SkRef<CSkWorld_Trigger>> villageTriggers;
    m_terrain->GetZoneTriggers(sample::SampleObjects::kVillageZone, villageTriggers);
    EXPECT_FALSE(villageTriggers.empty());
    std::vector<CSkWorld_Trigger*> atVillage;
    m_terrain->GetTriggersAt(village, atVillage);
    EXPECT_GE(atVillage.size(), 2u);
}

TEST_F(TerrainQueriesTest, ACircleOfParentZonesEnds)
{
    // 7 and 8 are each other's parents.
    for (const auto& [id, parent] : {std::pair{7, 8}, std::pair{8, 7}}) {
        const auto zone = SkNew<CSkWorld_ZoneDescriptor>();
        zone->SetZoneID(id);
        zone->SetParentZoneID(parent);
        m_terrain->GetZoneContainer()->AddZone(*zone);
    }
    EXPECT_TRUE(m_terrain->IsZoneWithin(7, 8));
    EXPECT_FALSE(m_terrain->IsZoneWithin(7, sample::SampleObjects::kWorldZone));
    EXPECT_FALSE(m_terrain->IsZoneWithin(12345, 12345)) << "a zone that the world lacks";
}

TEST_F(TerrainQueriesTest, TheGroundAndTheLakeAreThoseOfTheGenerator)
{
    const CSkVector3 lake = s_zone->GetLakeCenter();
    StreamAround(lake);
    int checked = 0;
    for (float dx = -900; dx <= 900; dx += 173) {
        for (float dz = -900; dz <= 900; dz += 211) {
            const float x = lake.x + dx;
            const float z = lake.z + dz;
            const std::optional<float> ground = GroundBelow(x, z);
            ASSERT_TRUE(ground) << x << ", " << z;
            // Between grid points the triangles cut across the generator's curve.
            EXPECT_NEAR(*ground, s_zone->GroundHeight(x, z), 2.5f) << x << ", " << z;
            const CSkWorld_WaterBodyDescriptor* body = m_terrain->GetWaterBodyAt({x, *ground, z});
            if (s_zone->GroundHeight(x, z) < s_zone->GetLakeLevel() - 1.0f && s_zone->IsUnderWater(x, z)) {
                ASSERT_NE(body, nullptr) << x << ", " << z;
                EXPECT_EQ(body->GetGUID(), s_zone->GetLakeBody());
            } else if (s_zone->GroundHeight(x, z) > s_zone->GetLakeLevel() + 1.0f) {
                EXPECT_EQ(body, nullptr) << x << ", " << z;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 80);
}

} // namespace
