#include "engine/actors/Actor.h"
#include "engine/actors/Geometry.h"
#include "engine/actors/Mime.h"
#include "engine/actors/Trekker.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/math/Scalar.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/SampleInstallation.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/PackageWriter.h"
#include "sample/world/SampleObjects.h"
#include "sample/world/SampleZone.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include <sys/stat.h>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

/// The sample figure on the sample zone's ground, with the ground streamed round it.
class WorldWalkTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_engine = new RunningEngine;
        s_zone = new sample::SampleZone;
        s_objects = new sample::SampleObjects(*s_zone);
        InstallSampleWorld(*s_engine, *s_zone, "zone");
        sample::PackageWriter package;
        sample::humanoid::AddAnimations(package);
        s_heroPath = new std::string(sample::humanoid::AddCharacter(package, "hero"));
        s_engine->AddPackage("fdb\\model.fdb", package);
    }

    static void TearDownTestSuite()
    {
        delete s_heroPath;
        delete s_objects;
        delete s_zone;
        delete s_engine;
    }

    void SetUp() override
    {
        ASSERT_TRUE(store->Open(s_engine->Folder().Path("zone.db"), true));
        const auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        ASSERT_TRUE(source->Open(*store));
        terrain->AttachDataSource(*source);
        camera.SetPerspectiveFov(1.0f, 400.0f, 1.0f, 1.0f);
        container->InsertEntity(terrain.Get(), {{}, 1e6f}, false);

        hero = s_engine->Resources().InstantiateEntity(*s_heroPath);
        ASSERT_NE(hero, nullptr);
        mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
        mime->SetTarget(hero.Get());
        actor->SetMime(mime.Get());
        actor->SetCollisionContainer(container.Get());
    }

    /// On the ground, away from the lake.
    CSkVector3 Start() const
    {
        const CSkAABB bounds = s_zone->GetBounds();
        const float x = bounds.min.x + 0.3f * (bounds.max.x - bounds.min.x);
        const float z = bounds.min.z + 0.5f * (bounds.max.z - bounds.min.z);
        return {x, s_zone->GroundHeight(x, z) + 1.0f, z};
    }

    void StreamAround(const CSkVector3& point)
    {
        camera.SetPosition(point + CSkVector3(0, 150, 0));
        camera.SetTarget(point + CSkVector3(1, 0, 1));
        EXPECT_TRUE(s_engine->PumpUntil([&] {
            terrain->UpdateStreaming(camera);
            terrain->Update(kFrame);
            return terrain->GetLoadingProgress() >= 1.0f;
        }));
    }

    void Frame(int frame)
    {
        if (frame % 30 == 0)
            StreamAround(hero->GetTranslation(SkSpace::Local));
        actor->Update(kFrame);
        hero->Update(kFrame);
        mime->ApplyBoneRotations(kFrame);
    }

    float GroundUnderFeet() const
    {
        const CSkVector3 feet = hero->GetTranslation(SkSpace::Local);
        return s_zone->GroundHeight(feet.x, feet.z);
    }

    static inline RunningEngine* s_engine = nullptr;
    static inline sample::SampleZone* s_zone = nullptr;
    static inline sample::SampleObjects* s_objects = nullptr;
    static inline std::string* s_heroPath = nullptr;
    SkRef<CSkDataStore_Disk> store = SkNew<CSkDataStore_Disk>();
    SkRef<CSkOptimalTerrain> terrain = SkNew<CSkOptimalTerrain>();
    SkRef<CSkContainer_Collision> container = SkNew<CSkContainer_Collision>();
    CSkCamera camera;
    SkRef<CSkEntity> hero;
    SkRef<CSkFusion_Mime> mime = SkNew<CSkFusion_Mime>();
    SkRef<CSkFusion_Actor> actor = SkNew<CSkFusion_Actor>();
};

TEST_F(WorldWalkTest, TheFigureWalksAndRunsOverTheHills)
{
    hero->SetTranslation(Start());
    StreamAround(Start());
    actor->SetFacing({1, 0, 0.3f}, true);
    for (int frame = 0; frame < 60; ++frame)
        Frame(frame);
    EXPECT_NEAR(hero->GetTranslation(SkSpace::Local).y, GroundUnderFeet(), 1.0f);
    EXPECT_EQ(mime->GetCurrentAction(kSkMimeChannel_Body), kSkMimeAction_StandIdle);

    actor->SetMoveVelocity({0, 0, 15});
    float worst = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {
        Frame(frame);
        worst = std::max(worst, std::abs(hero->GetTranslation(SkSpace::Local).y - GroundUnderFeet()));
        if (frame == 100) {
            EXPECT_EQ(mime->GetCurrentAction(kSkMimeChannel_Body), kSkMimeAction_WalkForward);
        }
    }
    EXPECT_LT(worst, 2.5f) << "the feet left the ground";
    actor->SetMoveVelocity({0, 0, 40});
    for (int frame = 0; frame < 60; ++frame)
        Frame(frame);
    EXPECT_EQ(mime->GetCurrentAction(kSkMimeChannel_Body), kSkMimeAction_RunForward);
    EXPECT_GT((hero->GetTranslation(SkSpace::Local) - Start()).Magnitude(), 100.0f);
}

TEST_F(WorldWalkTest, SeededWalksNeverEndUnderTheGround)
{
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        hero->SetTranslation(Start());
        StreamAround(Start());
        for (int leg = 0; leg < 8; ++leg) {
            actor->SetFacing({unit(random), 0, unit(random)}, false);
            actor->SetMoveVelocity({unit(random) * 10, 0, 10 + 20 * unit(random)});
            if (random() % 3 == 0)
                actor->Jump(40.0f);
            for (int frame = 0; frame < 45; ++frame) {
                Frame(frame);
                const CSkVector3 feet = hero->GetTranslation(SkSpace::Local);
                ASSERT_GT(feet.y, GroundUnderFeet() - 1.0f) << seed << " " << leg << " " << frame;
            }
        }
    }
}

} // namespace

namespace {

class TrekkerTest : public WorldWalkTest {};

TEST_F(TrekkerTest, AnswersAboutTheGroundAndThePaths)
{
    const auto trekker = SkNew<CSkFusion_Trekker>(s_engine->Folder().Path("zone.db"));
    ASSERT_NE(trekker->GetTerrain(), nullptr);
    CSkAABB bounds;
    ASSERT_TRUE(trekker->GetWorldBounds(bounds));
    const CSkVector3 start = Start();
    ASSERT_TRUE(trekker->LoadRegion({start - CSkVector3(300, 20000, 300), start + CSkVector3(300, 20000, 300)}));

    float height = 0.0f;
    ASSERT_TRUE(trekker->FindGroundHeight(start + CSkVector3(0, 50, 0), 200.0f, height));
    EXPECT_NEAR(height, s_zone->GroundHeight(start.x, start.z), 0.5f);
    EXPECT_FALSE(trekker->FindGroundHeight(start + CSkVector3(0, 500, 0), 100.0f, height));

    // A line just above the ground is clear; one that dives into it is not.
    EXPECT_TRUE(trekker->IsLineClear(start + CSkVector3(0, 100, 0), start + CSkVector3(20, 100, 0), 0));
    EXPECT_FALSE(trekker->IsLineClear(start + CSkVector3(0, 50, 0), start + CSkVector3(40, -100, 0), 0));

    std::vector<CSkVector3> ring;
    ASSERT_TRUE(trekker->FindReachableRing(start, 30.0f, 200.0f, 10.0f, 8, ring));
    EXPECT_FALSE(ring.empty());
    for (const CSkVector3& point : ring)
        EXPECT_NEAR(point.y, s_zone->GroundHeight(point.x, point.z), 0.5f);

    std::vector<CSkVector3> points;
    trekker->BuildPathPoints(start, start + CSkVector3(10, 0, 0), {}, points);
    EXPECT_EQ(points.size(), 2u);
    SkPathNodeList nodes{nullptr};
    EXPECT_FALSE(trekker->FindPath(nullptr, nullptr, nodes));
    EXPECT_TRUE(nodes.empty());

    // Zones come from the world's triggers: the village lies within the world's zone.
    const CSkVector3 village = s_objects->GetVillage();
    trekker->LoadRegion({village - CSkVector3(300, 20000, 300), village + CSkVector3(300, 20000, 300)});
    EXPECT_EQ(trekker->GetZoneId(village), sample::SampleObjects::kVillageZone);
    EXPECT_EQ(trekker->GetRootZoneId(village), sample::SampleObjects::kWorldZone);
    std::vector<std::int32_t> roots;
    ASSERT_TRUE(trekker->ListRootZones(roots));
    EXPECT_EQ(roots, std::vector<std::int32_t>{sample::SampleObjects::kWorldZone});
    std::vector<std::int32_t> tree;
    ASSERT_TRUE(trekker->ListZoneTree(sample::SampleObjects::kWorldZone, tree));
    EXPECT_EQ(tree.size(), 2u);
    CSkAABB villageBox;
    ASSERT_TRUE(trekker->GetZoneBounds(sample::SampleObjects::kVillageZone, villageBox));
    EXPECT_LT(villageBox.min.x, village.x);
    EXPECT_GT(villageBox.max.x, village.x);
    std::vector<CSkAABB> cells;
    ASSERT_TRUE(trekker->GetZoneCells(sample::SampleObjects::kVillageZone, 64.0f, cells));
    EXPECT_FALSE(cells.empty());
    CSkAABB covered = cells.front();
    for (const CSkAABB& cell : cells) {
        EXPECT_FLOAT_EQ(std::fmod(std::abs(cell.min.x), 64.0f), 0.0f);
        covered.Merge(cell);
    }
    // Whole cells reach past the zone on every side.
    EXPECT_LE(covered.min.x, villageBox.min.x);
    EXPECT_LE(covered.min.z, villageBox.min.z);
    EXPECT_GE(covered.max.x, villageBox.max.x);
    EXPECT_GE(covered.max.z, villageBox.max.z);

    // Graphs rebuilt round a block go to a store of their own, which goes when the editing ends.
    ASSERT_TRUE(trekker->BeginGraphEditing());
    const std::string temporary = trekker->GetTemporaryFileName();
    EXPECT_TRUE(platform::FileExists(temporary));
    struct stat status {};
    ASSERT_EQ(::lstat(temporary.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "made new, for the player alone";
    EXPECT_NE(trekker->GetActiveHierarchy(), trekker->GetTerrain()->GetPathHierarchy());
    trekker->AddCollisionObject(Quads({Floor(start.x, start.z, start.x + 40, start.z + 40, start.y + 60)}).Get());
    trekker->RebuildGraphs();
    EXPECT_NE(trekker->GetActiveHierarchy()->FindNode(start + CSkVector3(20, 60, 20), 15.0f), nullptr);
    ASSERT_TRUE(trekker->EndGraphEditing());
    EXPECT_FALSE(platform::FileExists(temporary));
    {
        // Nobody can foresee the next store's name, at the same moment and for the same path finder.
        const platform::ManualClock still;
        ASSERT_TRUE(trekker->BeginGraphEditing());
        const std::string first = trekker->GetTemporaryFileName();
        ASSERT_TRUE(trekker->BeginGraphEditing());
        EXPECT_NE(trekker->GetTemporaryFileName(), first);
        EXPECT_FALSE(platform::FileExists(first));
        ASSERT_TRUE(trekker->EndGraphEditing());
    }
    EXPECT_EQ(trekker->GetActiveHierarchy(), trekker->GetTerrain()->GetPathHierarchy());
}

TEST(Trekker, WithoutAWorldEverythingAnswersNothing)
{
    const auto trekker = SkNew<CSkFusion_Trekker>("no such world.db");
    EXPECT_EQ(trekker->GetTerrain(), nullptr);
    float height = 0.0f;
    EXPECT_FALSE(trekker->FindGroundHeight({}, 100.0f, height));
    EXPECT_FALSE(trekker->LoadRegion({}));
    EXPECT_TRUE(trekker->IsLineClear({}, {100, 0, 0}, 0));
    EXPECT_FALSE(trekker->BeginGraphEditing());
    EXPECT_EQ(trekker->FindNode({}, 10.0f), nullptr);
    EXPECT_EQ(trekker->GetZoneId({}), -1);
    EXPECT_EQ(trekker->GetWaterAt({}, height), 0);
    std::vector<CSkVector3> ring;
    EXPECT_TRUE(trekker->FindReachableRing({}, 10.0f, 10.0f, 5.0f, 0, ring));
}

} // namespace

namespace {

class VillageTest : public WorldWalkTest {};

TEST_F(VillageTest, TheTerrainListsAHousesWallsToASweep)
{
    const CSkAABB house = s_objects->GetHouses().front();
    const CSkVector3 middle = (house.min + house.max) * 0.5f;
    StreamAround(middle);
    // A body standing against the wall, at half its height: the wall's triangles stand well above the ground.
    CSkCollisionQuery_Sphere_TriEnum sweep;
    sweep.sphere = {CSkVector3(middle.x, house.min.y + 6.0f, middle.z), 12.0f};
    terrain->QueryCollision(sweep);
    const float ground = s_zone->GroundHeight(middle.x, middle.z);
    EXPECT_TRUE(std::ranges::any_of(sweep.vertices, [&](const CSkVector3& v) { return v.y > ground + 4.0f; }));
    EXPECT_EQ(sweep.normals.size() * 3, sweep.vertices.size());
}

TEST_F(VillageTest, AFigureWalkingIntoAHouseStopsAtItsWall)
{
    // The walls are 20 by 16 about the house's middle, so nothing nearer than 8 is outside them.
    constexpr float kInsideWalls = 8.0f;
    constexpr float kStartDistance = 40.0f;
    for (std::size_t index = 0; index < s_objects->GetHouses().size(); ++index) {
        const CSkAABB& house = s_objects->GetHouses()[index];
        const CSkVector3 middle = (house.min + house.max) * 0.5f;
        for (int side = 0; side < 4; ++side) {
            const float angle = static_cast<float>(side) * kHalfPi + 0.4f;
            const float x = middle.x + kStartDistance * std::cos(angle);
            const float z = middle.z + kStartDistance * std::sin(angle);
            const CSkVector3 start{x, s_zone->GroundHeight(x, z) + 1.0f, z};
            hero->SetTranslation(start);
            StreamAround(start);
            actor->SetFacing(CSkVector3(middle.x - x, 0.0f, middle.z - z).Normalized(), true);
            actor->SetMoveVelocity({0, 0, 15});
            float nearest = kStartDistance;
            // Five seconds at 15 a second would carry it right through and out of the far side.
            for (int frame = 0; frame < 150; ++frame) {
                Frame(frame);
                const CSkVector3 feet = hero->GetTranslation(SkSpace::Local);
                nearest = std::min(nearest, std::hypot(feet.x - middle.x, feet.z - middle.z));
            }
            EXPECT_GT(nearest, kInsideWalls) << "house " << index << " side " << side;
            const CSkVector3 feet = hero->GetTranslation(SkSpace::Local);
            EXPECT_LT(std::hypot(feet.x - middle.x, feet.z - middle.z), 22.0f)
                << "house " << index << " side " << side << ": it stopped short of the house";
            actor->SetMoveVelocity({});
        }
    }
}

TEST_F(VillageTest, SeededWalksThroughTheVillageNeverEndInsideAHouse)
{
    // Inside this distance of a house's middle a point is within its walls, whichever way the house is turned.
    constexpr float kInsideWalls = 8.0f;
    const CSkVector3 village = s_objects->GetVillage();
    const CSkVector3 start{village.x, s_zone->GroundHeight(village.x, village.z) + 1.0f, village.z};
    int nearWalls = 0;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        hero->SetTranslation(start);
        StreamAround(start);
        for (int leg = 0; leg < 8; ++leg) {
            actor->SetFacing({unit(random), 0, unit(random)}, false);
            actor->SetMoveVelocity({unit(random) * 10, 0, 20 + 10 * unit(random)});
            for (int frame = 0; frame < 45; ++frame) {
                Frame(frame);
                const CSkVector3 feet = hero->GetTranslation(SkSpace::Local);
                for (const CSkAABB& house : s_objects->GetHouses()) {
                    const CSkVector3 middle = (house.min + house.max) * 0.5f;
                    const float distance = std::hypot(feet.x - middle.x, feet.z - middle.z);
                    ASSERT_GT(distance, kInsideWalls) << seed << " " << leg << " " << frame;
                    nearWalls += distance < 20.0f ? 1 : 0;
                }
            }
        }
    }
    // The walks must actually have come up against the houses for this to say anything.
    EXPECT_GT(nearWalls, 30);
}

} // namespace
