#include "engine/actors/Actor.h"
#include "engine/actors/Mime.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/PackageWriter.h"
#include "sample/world/SampleZone.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

/// The sample figure on the sample zone's ground, with the ground streamed round it.
class WorldWalkTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_zone = new sample::SampleZone; }
    static void TearDownTestSuite() { delete s_zone; }

    void SetUp() override
    {
        sample::WriteSampleWorld(engine.Folder().Path("zone.db"), *s_zone);
        ASSERT_TRUE(store->Open(engine.Folder().Path("zone.db"), true));
        const auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        ASSERT_TRUE(source->Open(*store));
        terrain->AttachDataSource(*source);
        camera.SetPerspectiveFov(1.0f, 400.0f, 1.0f, 1.0f);
        container->InsertEntity(terrain.Get(), {{}, 1e6f}, false);

        sample::PackageWriter package;
        sample::humanoid::AddAnimations(package);
        const std::string path = sample::humanoid::AddCharacter(package, "hero");
        engine.AddPackage("fdb\\model.fdb", package);
        hero = engine.Resources().InstantiateEntity(path);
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
        EXPECT_TRUE(engine.PumpUntil([&] {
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

    static inline sample::SampleZone* s_zone = nullptr;
    RunningEngine engine;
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
