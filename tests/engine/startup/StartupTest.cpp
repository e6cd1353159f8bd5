#include "engine/startup/Startup.h"
#include "engine/core/FunctionScheduler.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Profiler.h"
#include "engine/core/Settings.h"
#include "engine/core/Worker.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/InstanceManager.h"
#include "engine/scene/Entity.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest-spi.h>

namespace {

/// For each of the engine's parts, whether it exists.
std::vector<bool> PartsPresent()
{
    return {CSkUtility_FunctionScheduler::GetInstance() != nullptr,
            CSkThread_Worker::GetInstance() != nullptr,
            SkEngine_GetSettings() != nullptr,
            CSkProfiler::GetInstance() != nullptr,
            ISkEngine::GetInstance() != nullptr,
            ISkEngine_InstanceManager::GetInstance() != nullptr,
            ISkEngine_ResourceManager::GetInstance() != nullptr,
            CSkEngine_ShaderManager::GetInstance() != nullptr,
            CSkObjectFactory::GetInstance().CreateObject(CSkEntity::kClassGuid) != nullptr};
}

} // namespace

TEST(Startup, BringsEverythingUpAndLeavesNothingBehindEachTime)
{
    const std::int64_t objects = ISkReferenceCounted::GetLiveObjectCount();
    for (int round = 0; round < 2; ++round) {
        SkEngine_StartupSubsystems();
        EXPECT_EQ(SkEngine_GetSettings()->GetSettingOr("ui:scale", 0.0f), 1.0f);
        EXPECT_EQ(SkEngine_GetSettings()->GetSettingOr("world:view distance", 0.0f), 2000.0f);
        EXPECT_EQ(SkEngine_GetSettings()->GetSettingOr("gfx:water refraction", 1), 0);
        EXPECT_NE(CSkProfiler::GetInstance()->FindProbe("Bounding UpdCnt", "default"), CSkProfiler::kNoProbe);

        auto swapChain = SkEngine_StartupCore(nullptr, nullptr);
        ASSERT_TRUE(swapChain);
        SkEngine_StartupRenderer(*swapChain);
        EXPECT_EQ(swapChain->GetWidth(), 800u);
        EXPECT_THAT(PartsPresent(), testing::Each(true));
        EXPECT_TRUE(CSkEngine_ShaderManager::GetShader("skSHADER_STATIC"));
        EXPECT_TRUE(CSkEngine_ShaderManager::GetShader("skSHADER_NULL"));

        swapChain.Reset();
        SkEngine_Shutdown();
        EXPECT_THAT(PartsPresent(), testing::Each(false));
        EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), objects);
    }
}

TEST(Startup, ShutsDownWithoutADevice)
{
    SkEngine_StartupSubsystems();
    EXPECT_FALSE(SkEngine_ChangeDisplay(nullptr, 640, 480, false));
    SkEngine_Shutdown();
    EXPECT_THAT(PartsPresent(), testing::Each(false));
}

TEST(Startup, ShutsDownWhileTheWorkerIsLoading)
{
    RunningEngine engine;
    for (int i = 0; i < 20; ++i) {
        const std::string name = std::to_string(i);
        engine.AddTexture(name + ".dds", gfx::Image(64, 64));
        engine.AddObject(name + ".ros", *SkNew<CSkEntity>());
        std::unique_ptr<cFileObj> stream;
        SkRef<CSkEntity> entity;
        engine.Resources().LoadTexture(name, SkSurfaceFormat::Unknown, 0, true);
        engine.Resources().LoadStreamAsync(name + ".ros", stream);
        engine.Resources().InstantiateEntityAsync(name + ".ros", entity);
    }
}

TEST(Startup, InstanceThatOutlivesTheEngineIsNoticedAndCanStillGo)
{
    SkRef<CSkEntity> survivor;
    const auto run = [&survivor] {
        RunningEngine engine;
        engine.AddObject("a.ros", *SkNew<CSkEntity>());
        survivor = engine.Resources().InstantiateEntity("a.ros");
    };
    EXPECT_NONFATAL_FAILURE(run(), "outlive the engine");
}

TEST(Startup, ChangesTheDisplay)
{
    RunningEngine engine;
    EXPECT_FALSE(SkEngine_ChangeDisplay(nullptr, 96, 48, false));
    ASSERT_TRUE(SkEngine_ChangeDisplay(&engine.SwapChain(), 96, 48, false));
    engine.Clear(0xFF336699);
    EXPECT_EQ(engine.Read().Bounds(IsNearRgb(0xFF336699)), (Picture::Box{0, 0, 96, 48}));
}
