#include "sample/world/SampleObjects.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/ObjectFactory.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/world/objects/EntityDescriptor.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// The sample world in a store, without a running engine.
class SampleObjectsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_zone = new sample::SampleZone();
        s_folder = new TempFolder();
        sample::WriteSampleWorld(s_folder->Path("zone.wdb"), *s_zone);
    }

    static void TearDownTestSuite()
    {
        delete s_folder;
        delete s_zone;
    }

    SampleObjectsTest()
    {
        CSkObjectFactory::GetInstance().RegisterLinkedModules();
        EXPECT_TRUE(store->Open(s_folder->Path("zone.wdb"), true));
        container->AttachDataStore(*store);
    }

    /// The trigger of that type whose box a vertical segment through the point meets, the highest priority first.
    const CSkWorld_Trigger* TriggerAt(std::int32_t type, float x, float z)
    {
        if (triggers.empty())
            container->EnumerateAllOfType(CSkWorld_Trigger::kType, triggers);
        const CSkWorld_Trigger* best = nullptr;
        for (const SkRef<ISkObject>& object : triggers) {
            auto& trigger = static_cast<CSkWorld_Trigger&>(*object);
            CSkCollisionQuery_Segment_Nearest down(CSkSegment3::Between({x, 10000, z}, {x, -10000, z}));
            trigger.QueryCollision(down);
            if (trigger.GetTriggerType() == type && down.hit && (!best || trigger.GetPriority() > best->GetPriority()))
                best = &trigger;
        }
        return best;
    }

    static inline sample::SampleZone* s_zone = nullptr;
    static inline TempFolder* s_folder = nullptr;
    const sample::SampleObjects objects{*s_zone};
    SkRef<CSkDataStore_Disk> store = SkNew<CSkDataStore_Disk>();
    SkRef<CSkWorld_ObjectContainer> container =
        SkNew<CSkWorld_ObjectContainer>(s_zone->GetBounds(), 2 * s_zone->GetChunkGrid().PieceSize());
    std::vector<SkRef<ISkObject>> triggers;
};

TEST_F(SampleObjectsTest, TheTriggersAnswerAsTheGeneratorDoes)
{
    const CSkVector3 village = objects.GetVillage();
    const CSkVector3 lake = s_zone->GetLakeCenter();
    const CSkAABB bounds = s_zone->GetBounds();
    const std::pair<float, float> points[] = {
        {village.x, village.z},
        {village.x + 150, village.z - 140},
        {village.x + 200, village.z},
        {lake.x, lake.z},
        {bounds.min.x + 30, bounds.min.z + 30},
        {bounds.max.x - 5, bounds.max.z - 5},
        {bounds.Center().x, bounds.Center().z},
    };
    for (const auto& [x, z] : points) {
        const CSkWorld_Trigger* zone = TriggerAt(skTRIGGER_ZONE, x, z);
        ASSERT_TRUE(zone) << x << ", " << z;
        EXPECT_EQ(zone->GetZoneID(), objects.ZoneAt(x, z)) << x << ", " << z;
        const CSkWorld_Trigger* area = TriggerAt(skTRIGGER_AREA_VALUE, x, z);
        EXPECT_EQ(area ? area->GetTriggerValue() : 0, objects.MinimapLayerAt(x, z)) << x << ", " << z;
    }
    EXPECT_EQ(objects.ZoneAt(village.x, village.z), sample::SampleObjects::kVillageZone);
    ASSERT_TRUE(TriggerAt(skTRIGGER_MUSIC, lake.x, lake.z));
    EXPECT_TRUE(TriggerAt(skTRIGGER_MUSIC, lake.x, lake.z)->FindProperty<const char*>(CSkWorld_Trigger::kDayMusic));

    char name[8];
    CSkVector3 target;
    ASSERT_TRUE(TriggerAt(skTRIGGER_PATH_LINK, village.x, village.z));
    EXPECT_TRUE(CSkWorld_Trigger::GetLinkTarget(*TriggerAt(skTRIGGER_PATH_LINK, village.x, village.z), name,
                                                sizeof name, target));
    EXPECT_STREQ(name, "Inn");
}

TEST_F(SampleObjectsTest, TheVillageTakesItsAtmosphereFromTheZoneAround)
{
    auto zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    zones->Attach(*store);
    ASSERT_EQ(zones->GetZoneCount(), 2u);
    const CSkVector3 village = objects.GetVillage();
    for (std::int32_t period = skZONE_DAWN; period <= skZONE_NIGHT; ++period) {
        const CSkWorld_ZoneSettings* settings = zones->FindZoneSettings(objects.ZoneAt(village.x, village.z), period);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->timeKey, period);
        EXPECT_FALSE(settings->GetMusicName().empty());
    }
    const CSkWorld_ZoneSettings* day = zones->FindZoneSettings(sample::SampleObjects::kWorldZone, skZONE_DAY);
    const CSkWorld_ZoneSettings* night = zones->FindZoneSettings(sample::SampleObjects::kWorldZone, skZONE_NIGHT);
    EXPECT_GT(day->primaryLightColor & 0xFF, night->primaryLightColor & 0xFF) << "days are brighter";
}

TEST_F(SampleObjectsTest, ObjectsStandOnTheGroundOutOfTheLake)
{
    ASSERT_GT(objects.GetPlacements().size(), 100u);
    const CSkVector3 lake = s_zone->GetLakeCenter();
    const auto nearLake = std::ranges::count_if(objects.GetPlacements(), [&](const auto& placement) {
        return std::hypot(placement.at.x - lake.x, placement.at.z - lake.z) < s_zone->GetLakeRadius() + 800.0f;
    });
    EXPECT_GT(nearLake, 40) << "of " << objects.GetPlacements().size();
    for (const auto& placement : objects.GetPlacements()) {
        EXPECT_FALSE(s_zone->IsUnderWater(placement.at.x, placement.at.z));
        EXPECT_NEAR(placement.at.y, s_zone->GroundHeight(placement.at.x, placement.at.z), 2.0f);
    }

    const auto manager = SkNew<CSkWorld_ObjectManager>();
    manager->SetContainer(container.Get());
    const CSkVector3 village = objects.GetVillage();
    manager->UpdateEnumerationBox({village - CSkVector3(50, 50, 50), village + CSkVector3(50, 50, 50)});
    manager->Update(0);
    EXPECT_EQ(manager->GetMissingCount(), 0);
    std::size_t houses = 0;
    for (const auto& placement : objects.GetPlacements()) {
        bool pending = false;
        const auto* descriptor = SkCast<CSkWorld_EntityDescriptor>(container->GetDescriptor(placement.id, pending));
        ASSERT_TRUE(descriptor);
        EXPECT_EQ(descriptor->GetResourceName(), placement.model);
        houses += placement.model.find("house") != std::string::npos;
    }
    EXPECT_EQ(houses, objects.GetHouses().size());
    EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 1.000015f);
    manager->Reset();
}

TEST_F(SampleObjectsTest, APathLeadsRoundTheLakeAcrossGraphs)
{
    auto paths = SkNew<CSkPathHierarchy_DS>();
    paths->Open(*store, objects.GetPathArea());
    const CSkVector3 lake = s_zone->GetLakeCenter();
    const float reach = s_zone->GetLakeRadius() + 120.0f;
    CSkVector3 west{lake.x - reach, 0, lake.z};
    CSkVector3 east{lake.x + reach, 0, lake.z};
    for (CSkVector3* end : {&west, &east}) {
        while (!objects.IsWalkable(end->x, end->z))
            end->x += end == &west ? -20.0f : 20.0f;
        end->y = s_zone->GroundHeight(end->x, end->z);
    }
    paths->LoadGraphs(objects.GetPathArea());
    std::vector<CSkVector3> points;
    ASSERT_TRUE(paths->FindPathPoints(west, east, points));
    ASSERT_GT(points.size(), 3u);
    std::size_t graphs = 0;
    std::int32_t lastGraph = -1;
    for (const CSkVector3& point : points) {
        // Points between two dry cells may lie in the shallows, never out in the lake.
        EXPECT_GT(s_zone->GroundHeight(point.x, point.z), s_zone->GetLakeLevel() - 10.0f) << point.x << ", " << point.z;
        if (const auto* graph = paths->GetGraphAt(point); graph && graph->GetGraphID() != lastGraph) {
            lastGraph = graph->GetGraphID();
            ++graphs;
        }
    }
    EXPECT_GE(graphs, 3u);
}

TEST_F(SampleObjectsTest, AWayLeadsFromTheVillageOutOverTheMeadowFarFromTheLake)
{
    // The map shows the whole meadow, and a click on its open ground walks there: the path graph covers all of it,
    // not only the ground round the lake.
    auto paths = SkNew<CSkPathHierarchy_DS>();
    paths->Open(*store, objects.GetPathArea());
    const CSkAABB bounds = s_zone->GetBounds();
    const CSkVector3 village = objects.GetVillage();
    const CSkVector3 from{village.x, s_zone->GroundHeight(village.x, village.z), village.z};
    for (const float distance : {400.0f, 1600.0f, 3000.0f}) {
        CSkVector3 end{from.x, 0, from.z + distance};
        ASSERT_LT(end.z, bounds.max.z);
        while (!objects.IsWalkable(end.x, end.z))
            end.x += 40.0f;
        end.y = s_zone->GroundHeight(end.x, end.z);
        const CSkVector3 margin{500, 3000, 500};
        paths->LoadGraphs({SkMath_Min(from, end) - margin, SkMath_Max(from, end) + margin});
        std::vector<CSkVector3> points;
        EXPECT_TRUE(paths->FindPathPoints(from, end, points)) << distance << " from the village";
        EXPECT_FALSE(points.empty()) << distance;
    }
}

} // namespace

namespace {

/// A damaged copy of the sample world: every third object record and every other cell is garbage.
TEST_F(SampleObjectsTest, ADamagedStoreGivesHolesAndLogLines)
{
    TempFolder folder;
    auto damaged = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(damaged->Create(folder.Path("damaged.wdb")));
    ASSERT_TRUE(store->CopyTable(*damaged, CSkWorld_ObjectContainer::kObjectTable));
    ASSERT_TRUE(store->CopyTable(*damaged, CSkWorld_ObjectContainer::kCellTable));
    const std::vector<std::uint8_t> junk(64, 0xA5);
    for (const auto& [table, keyLength] :
         {std::pair{CSkWorld_ObjectContainer::kObjectTable, 16}, std::pair{CSkWorld_ObjectContainer::kCellTable, 4}}) {
        const int index = damaged->FindTable(table);
        const int step = keyLength == 16 ? 3 : 2;
        for (int position = 0; position < damaged->GetRecordCount(index); position += step) {
            std::vector<std::uint8_t> key(static_cast<std::size_t>(keyLength));
            ASSERT_TRUE(damaged->GetKeyByIndex(index, position, key));
            CSkMemoryStream garbage(junk);
            ASSERT_TRUE(damaged->Store(index, key, garbage));
        }
    }

    const LogCapture log;
    auto holey = SkNew<CSkWorld_ObjectContainer>(s_zone->GetBounds(), 2 * s_zone->GetChunkGrid().PieceSize());
    holey->AttachDataStore(*damaged);
    const auto manager = SkNew<CSkWorld_ObjectManager>();
    manager->SetContainer(holey.Get());
    manager->UpdateEnumerationBox(s_zone->GetBounds());
    manager->Update(0);
    EXPECT_FLOAT_EQ(manager->GetLoadingProgress(), 1.000015f) << "nothing is waited for";
    EXPECT_GT(manager->GetMissingCount(), 0);
    EXPECT_GT(manager->GetObjectCount(), manager->GetMissingCount()) << "the rest is there";
    EXPECT_TRUE(log.Contains("is damaged"));
    manager->Reset();
}

} // namespace
