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

#include <algorithm>
#include <cmath>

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

TEST_F(TerrainQueriesTest, EveryTriggerQueryAgreesWithTheGeneratorsTriggers)
{
    const sample::SampleObjects objects(*s_zone);
    const CSkVector3 village = objects.GetVillage();
    const CSkVector3 lake = s_zone->GetLakeCenter();
    StreamAround(village);
    const auto covers = [](const sample::SampleObjects::Trigger& trigger, const CSkVector3& point) {
        return std::abs(point.x - trigger.box.center.x) <= trigger.box.halfExtents.x &&
               std::abs(point.z - trigger.box.center.z) <= trigger.box.halfExtents.z;
    };
    const CSkVector3 points[] = {village,
                                 village + CSkVector3(100, 0, -90),
                                 village + CSkVector3(200, 0, 10),
                                 {lake.x, s_zone->GetLakeLevel(), lake.z},
                                 s_zone->GetBounds().Center()};
    for (const CSkVector3& at : points) {
        const CSkVector3 point{at.x, s_zone->GroundHeight(at.x, at.z) + 1.0f, at.z};
        std::vector<CSkGUID> expected;
        for (const auto& trigger : objects.GetTriggers()) {
            if (covers(trigger, point))
                expected.push_back(trigger.id);
        }
        std::vector<CSkWorld_Trigger*> found;
        m_terrain->GetTriggersAt(point, found);
        std::vector<CSkGUID> ids;
        for (const CSkWorld_Trigger* trigger : found)
            ids.push_back(trigger->GetGUID());
        EXPECT_EQ(ids.size(), expected.size()) << point.x << ", " << point.z;
        for (const CSkGUID& id : expected)
            EXPECT_NE(std::ranges::find(ids, id), ids.end()) << point.x << ", " << point.z;

        const CSkWorld_ZoneDescriptor* zone = m_terrain->GetZoneAt(point);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->GetZoneID(), objects.ZoneAt(point.x, point.z)) << point.x << ", " << point.z;
        EXPECT_EQ(m_terrain->GetTriggerValueAt(point), objects.MinimapLayerAt(point.x, point.z));
        const bool music = std::ranges::any_of(objects.GetTriggers(), [&](const auto& trigger) {
            return trigger.type == skTRIGGER_MUSIC && covers(trigger, point);
        });
        EXPECT_EQ(m_terrain->GetTriggerAt(skTRIGGER_MUSIC, point, false) != nullptr, music);
    }

    // The inn's link reaches 30 above and below the village's middle: a near look finds it only from within 5.
    const CSkVector3 above = village + CSkVector3(0, 38, 0);
    EXPECT_EQ(m_terrain->GetTriggerAt(skTRIGGER_PATH_LINK, above, true), nullptr);
    ASSERT_NE(m_terrain->GetTriggerAt(skTRIGGER_PATH_LINK, above, false), nullptr);
    EXPECT_NE(m_terrain->GetTriggerAt(skTRIGGER_PATH_LINK, village + CSkVector3(0, 33, 0), true), nullptr);
    // Out of the inn's reach only the village's area is left of the two types; the music listed after the end is not.
    const std::int32_t types[] = {skTRIGGER_PATH_LINK, skTRIGGER_AREA_VALUE, CSkOptimalTerrain::kEndOfTypes,
                                  skTRIGGER_MUSIC};
    const CSkWorld_Trigger* atInn = m_terrain->GetTriggerAtOfTypes(types, village);
    ASSERT_NE(atInn, nullptr);
    EXPECT_NE(atInn->GetTriggerType(), skTRIGGER_MUSIC);
    const CSkVector3 street = village + CSkVector3(100, 0, -90);
    const CSkWorld_Trigger* area = m_terrain->GetTriggerAtOfTypes(types, street);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetTriggerType(), skTRIGGER_AREA_VALUE);
    const std::int32_t zonesPastTheEnd[] = {CSkOptimalTerrain::kEndOfTypes, skTRIGGER_ZONE};
    EXPECT_EQ(m_terrain->GetTriggerAtOfTypes(zonesPastTheEnd, village), nullptr);

    // Those round the village are loaded, and only those of the type asked for are listed.
    std::vector<CSkWorld_Trigger*> zones;
    m_terrain->GetTriggersOfType(skTRIGGER_ZONE, zones);
    EXPECT_TRUE(std::ranges::any_of(zones, [](const CSkWorld_Trigger* trigger) {
        return trigger->GetZoneID() == sample::SampleObjects::kVillageZone;
    }));
    EXPECT_TRUE(std::ranges::all_of(
        zones, [](const CSkWorld_Trigger* trigger) { return trigger->GetTriggerType() == skTRIGGER_ZONE; }));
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
