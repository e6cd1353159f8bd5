#include "engine/core/ObjectFactory.h"
#include "engine/particles/SpriteVisualizer.h"
#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr std::int32_t kFewParticles = 5000;
constexpr std::int32_t kManyParticles = 50000;
constexpr float kFrame = 0.03f;

/// A box of particles that live two seconds and are born again as fast as they die, drawn as sprites.
class Fountain {
public:
    explicit Fountain(std::int32_t particles)
    {
        CSkEntity_Particle_Emitter::Emission& e = m_emitter->GetEmission();
        e.maxParticles = particles;
        e.type = SkParticleEmitterType::Box;
        e.extents = {20, 20, 20};
        e.deviation = 0.3f;
        e.minExtinction = 1.5f;
        e.maxExtinction = 2.5f;
        e.rate = static_cast<float>(particles) / e.minExtinction;
        e.force0 = {0, -9.8f, 0};
        m_emitter->GetBehaviour().strength = 1;
        m_sprites->SetEmitter(m_emitter.Get());
        m_sprites->GetRotationSpeedTrack().SetKeyValue(1, 90);
        m_sprites->SetRendered(true);
        // Until every record is in use.
        for (int frame = 0; frame < 200; ++frame)
            Frame();
    }

    void Frame() { m_sprites->Update(kFrame); }

    double FrameMs()
    {
        const auto start = std::chrono::steady_clock::now();
        Frame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    SkRef<CSkEntity_Particle_Emitter> m_emitter = SkNew<CSkEntity_Particle_Emitter>();
    SkRef<CSkEntity_Particle_Visualizer_Sprite> m_sprites = SkNew<CSkEntity_Particle_Visualizer_Sprite>();
};

/// A step of the simulation and a rebuild of the sprite batches, for 5,000 and 50,000 particles in turn.
void StepAndBatch(benchmark::State& state)
{
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
    Fountain few(kFewParticles);
    Fountain many(kManyParticles);
    double fewMs = 0;
    double manyMs = 0;
    for (auto _ : state) {
        fewMs += few.FrameMs();
        manyMs += many.FrameMs();
    }
    state.counters["few_ms"] = {fewMs, benchmark::Counter::kAvgIterations};
    state.counters["many_ms"] = {manyMs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = manyMs / fewMs;
    state.counters["allocations"] = double(CountAllocations([&] { many.Frame(); }).value_or(0));
}
BENCHMARK(StepAndBatch)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
