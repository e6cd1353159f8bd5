#include "engine/files/DataStoreDisk.h"
#include "engine/renderer/Camera.h"
#include "engine/world/doodads/DoodadContainer.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "sample/world/SampleObjects.h"
#include "support/scene/TestScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int kLaps = 10;
constexpr int kFramesPerLap = 300;
constexpr float kFrame = 0.03f;

/// The resident set of the process, in bytes.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * 4096.0;
}

/// The sample world, streamed round a camera that flies laps round the lake and draws every frame.
class WorldLaps {
public:
    WorldLaps() : m_scene(320, 240)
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
        m_store->Open(engine.Folder().Path("zone.wdb"), true);
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain->AttachDataSource(*source);
        m_terrain->GetObjectContainer()->SetAsyncLoading(true);
        m_terrain->GetDoodadContainer()->SetAsynchronous(true);
        m_scene.Root().AddChild(*m_terrain);
        m_scene.Camera().SetPerspectiveFov(2.0f, 2000.0f, 1.0f, 4.0f / 3.0f);
    }

    ~WorldLaps() { m_scene.Root().RemoveAllChildren(); }

    /// Answers the updates' times in milliseconds.
    std::vector<double> Lap()
    {
        const CSkVector3 lake = m_zone.GetLakeCenter();
        std::vector<double> updates;
        for (int frame = 0; frame < kFramesPerLap; ++frame) {
            const float angle = kTwoPi * static_cast<float>(frame) / kFramesPerLap;
            const CSkVector3 eye(lake.x + 1600.0f * std::cos(angle), 0.0f, lake.z + 1600.0f * std::sin(angle));
            const CSkVector3 at(eye.x, m_zone.GroundHeight(eye.x, eye.z) + 60.0f, eye.z);
            m_scene.LookAt(at, {lake.x, m_zone.GetLakeLevel(), lake.z});
            const auto start = std::chrono::steady_clock::now();
            m_terrain->UpdateStreaming(m_scene.Camera());
            m_scene.Update(kFrame);
            updates.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            m_scene.Render();
        }
        return updates;
    }

private:
    TestScene m_scene;
    sample::SampleZone m_zone;
    sample::SampleObjects m_objects{m_zone};
    SkRef<CSkDataStore_Disk> m_store = SkNew<CSkDataStore_Disk>();
    SkRef<CSkOptimalTerrain> m_terrain = SkNew<CSkOptimalTerrain>();
};

/// Memory after the tenth lap against the second, and the slowest updates while streaming.
void BM_WorldLaps(benchmark::State& state)
{
    for (auto _ : state) {
        WorldLaps world;
        std::vector<double> updates;
        double secondLap = 0;
        std::int64_t secondObjects = 0;
        for (int lap = 1; lap <= kLaps; ++lap) {
            const std::vector<double> times = world.Lap();
            updates.insert(updates.end(), times.begin(), times.end());
            if (std::getenv("WORLD_BENCH_LAPS"))
                std::printf("lap %d: %lld objects, %.1f MB resident\n", lap,
                            static_cast<long long>(ISkReferenceCounted::GetLiveObjectCount()), ResidentBytes() / 1e6);
            if (lap == 2) {
                secondLap = ResidentBytes();
                secondObjects = ISkReferenceCounted::GetLiveObjectCount();
            }
        }
        std::ranges::sort(updates);
        state.counters["resident_growth_pct"] = (ResidentBytes() / secondLap - 1.0) * 100.0;
        state.counters["objects_growth_pct"] =
            (static_cast<double>(ISkReferenceCounted::GetLiveObjectCount()) / static_cast<double>(secondObjects) -
             1.0) *
            100.0;
        state.counters["resident_mb"] = ResidentBytes() / 1e6;
        state.counters["update_p99_ms"] = updates[updates.size() * 99 / 100];
        state.counters["update_median_ms"] = updates[updates.size() / 2];
    }
}
BENCHMARK(BM_WorldLaps)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
