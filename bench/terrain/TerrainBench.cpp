#include "engine/core/Settings.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/world/SampleInstallation.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "support/scene/TestScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerLap = 900;
constexpr float kFrameSeconds = 1.0f / 30.0f;
/// The middle of the settings: the view reaches 1500, the ground has its middle splat detail, no light maps.
constexpr float kViewDistance = 1500.0f;

/// The sample world on the screen of a game at 1024 x 768.
class World {
public:
    World() : m_scene(1024, 768)
    {
        SkEngine_GetSettings()->SetSetting("terrain:splat detail", std::int32_t{1});
        m_store = SkNew<CSkDataStore_Disk>();
        m_store->Open(InstallSampleWorld(m_scene.Engine(), m_zone, "zone"), true);
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain = SkNew<CSkOptimalTerrain>();
        m_terrain->AttachDataSource(*source);
        m_scene.Root().AddChild(*m_terrain);
        m_scene.Camera().SetPerspectiveFov(2.0f, kViewDistance, 1.0f, 1024.0f / 768.0f);
        m_scene.SetAmbient(0xFF4A5060);
        m_scene.SetSun(CSkVector3(-0.5f, -0.6f, 0.4f).Normalized(), 0xFFFFF0D8);
        m_scene.SetFog(600.0f, kViewDistance, 0xFFA8C0D8);
    }

    /// A point of a circle round the lake, a little above the ground, looking along it.
    void PlaceCamera(int frame)
    {
        const CSkVector3 lake = m_zone.GetLakeCenter();
        const float angle = 6.2831853f * static_cast<float>(frame) / kFramesPerLap;
        const auto at = [&](float a) {
            const float x = lake.x + 1800.0f * std::cos(a);
            const float z = lake.z + 1800.0f * std::sin(a);
            return CSkVector3(x, m_zone.GroundHeight(x, z) + 60.0f, z);
        };
        m_scene.LookAt(at(angle), at(angle + 0.3f) - CSkVector3(0, 40, 0));
    }

    /// What the game does for the world in one frame, without drawing.
    void Stream()
    {
        m_terrain->UpdateStreaming(m_scene.Camera());
        m_scene.Update(kFrameSeconds);
    }

    void Draw()
    {
        m_scene.DrawFrame([this] { m_scene.Context().SubmitEntity(m_scene.Root()); });
        m_scene.Engine().Pump();
    }

    /// Until everything round the camera has arrived.
    void Settle()
    {
        for (int pump = 0; pump < 2000 && m_terrain->GetLoadingProgress() < 1.0f; ++pump) {
            Stream();
            m_scene.Engine().Pump();
        }
    }

private:
    TestScene m_scene;
    sample::SampleZone m_zone;
    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkOptimalTerrain> m_terrain;
};

/// The pages of the process that are in memory, in bytes.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * 4096.0;
}

/// Lets the worker read what the frame asked for, as the time between two frames of a game would.
void BetweenFrames()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

double Percentile(std::vector<double> values, double fraction)
{
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

/// A lap round the lake at 30 frames a second, 3 km in 30 s. Each frame streams what the camera needs and collects what
/// the worker has read; the figures are that work's times in milliseconds.
void StreamingUpdate(benchmark::State& state)
{
    World world;
    world.PlaceCamera(0);
    world.Settle();
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int frame = 0; frame < kFramesPerLap; ++frame) {
            world.PlaceCamera(frame);
            const Clock::time_point start = Clock::now();
            world.Stream();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            BetweenFrames();
        }
    }
    state.counters["p50_ms"] = Percentile(times, 0.5);
    state.counters["p99_ms"] = Percentile(times, 0.99);
    state.counters["max_ms"] = Percentile(times, 1.0);
}
BENCHMARK(StreamingUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Ten laps at three times the speed, streaming without drawing: the memory after the tenth against that after the
/// second, when everything that a lap loads has been loaded once.
void MemoryOverLaps(benchmark::State& state)
{
    World world;
    world.PlaceCamera(0);
    world.Settle();
    std::vector<double> resident;
    std::vector<double> objects;
    for (auto _ : state) {
        for (int lap = 0; lap < 10; ++lap) {
            for (int frame = 0; frame < kFramesPerLap; frame += 3) {
                world.PlaceCamera(frame);
                world.Stream();
                BetweenFrames();
            }
            resident.push_back(ResidentBytes());
            objects.push_back(static_cast<double>(ISkReferenceCounted::GetLiveObjectCount()));
        }
    }
    state.counters["memory_10_over_2"] = resident[9] / resident[1];
    state.counters["objects_10_over_2"] = objects[9] / objects[1];
    state.counters["resident_mb"] = resident[9] / 1e6;
}
BENCHMARK(MemoryOverLaps)->Unit(benchmark::kSecond)->Iterations(1);

/// Whole frames, streamed and drawn, on the same lap.
void FrameRate(benchmark::State& state)
{
    World world;
    world.PlaceCamera(0);
    world.Settle();
    int frame = 0;
    for (auto _ : state) {
        world.PlaceCamera(frame);
        frame = (frame + 7) % kFramesPerLap;
        world.Stream();
        world.Draw();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FrameRate)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

} // namespace
