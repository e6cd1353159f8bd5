#include "engine/device/Engine.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/TextureProxy.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/LightEntity.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"
#include "engine/startup/Startup.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

namespace {

constexpr int kFewEntities = 500;
constexpr int kManyEntities = 5000;
constexpr int kTextures = 16;
constexpr int kPointLights = 16;
constexpr float kFieldRadius = 400.0f;
constexpr float kLightRange = 100.0f;

/// The engine, for as long as a benchmark runs.
struct StartedEngine {
    StartedEngine()
    {
        SkEngine_StartupSubsystems();
        swapChain = SkEngine_StartupCore(nullptr, nullptr);
        if (swapChain)
            SkEngine_StartupRenderer(*swapChain);
    }

    ~StartedEngine()
    {
        swapChain.Reset();
        SkEngine_Shutdown();
    }

    SkRef<ISkSwapChain> swapChain;
};

/// Small models strewn over a lit field, each with a material of its own. About three quarters are in view, and a
/// fifth are translucent.
class Field {
public:
    explicit Field(int entities)
    {
        m_camera->SetPerspective(1, 2000, 1.6f, 1.2f);
        m_camera->SetPosition({0, 100, -kFieldRadius - 50});
        m_camera->SetTarget({});

        AddLight(SkLightType::Ambient);
        AddLight(SkLightType::Directional);
        for (int index = 0; index < kPointLights; ++index)
            AddLight(SkLightType::Point);

        std::array<SkRef<CSkTexture_Proxy>, kTextures> textures;
        for (SkRef<CSkTexture_Proxy>& texture : textures) {
            texture = SkNew<CSkTexture_Proxy>();
            texture->Allocate(4, 4, 1, SkSurfaceFormat::A8R8G8B8);
        }
        const SkRef<CSkMesh> mesh = sample::Shape::Box({1, 1, 1}).ToMesh();
        for (int index = 0; index < entities; ++index) {
            const SkRef<CSkMaterial> material = sample::MakeMaterial("");
            material->SetTexture(SkTextureChannel::kDiffuse, textures[m_random() % kTextures].Get());
            material->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, index % 5 ? 1.0f : 0.5f);
            const auto model = SkNew<CSkModel>();
            model->AddMesh(*mesh, *material);
            model->SetTranslation(Anywhere());
            m_root->AddChild(*model);
        }
    }

    void DrawFrame()
    {
        CSkRenderer& renderer = *CSkRenderer::GetInstance();
        CSkRendererNode_RenderContext& context = *CSkRendererNode_RenderContext::GetDefault();
        renderer.CollectLights(*m_lights);
        ISkEngine::GetInstance()->BeginScene();
        renderer.BeginFrame();
        context.PushCamera(*m_camera);
        context.SubmitEntity(*m_root);
        renderer.EndFrame();
        ISkEngine::GetInstance()->EndScene();
    }

    /// The main thread's processor time for a frame that follows one of the same field.
    double SteadyFrameMs()
    {
        DrawFrame();
        const double start = ThreadMs();
        DrawFrame();
        return ThreadMs() - start;
    }

private:
    static double ThreadMs()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
    }

    CSkVector3 Anywhere()
    {
        std::uniform_real_distribution coordinate(-kFieldRadius, kFieldRadius);
        return {coordinate(m_random), 0, coordinate(m_random)};
    }

    void AddLight(SkLightType type)
    {
        const auto light = SkNew<CSkEntity_Light>();
        light->GetLight().type = type;
        light->GetLight().position = Anywhere();
        light->GetLight().range = kLightRange;
        m_lights->AddChild(*light);
    }

    std::mt19937 m_random;
    SkRef<CSkCamera> m_camera = SkNew<CSkCamera>();
    SkRef<CSkEntity> m_root = SkNew<CSkEntity_Container_Impl>();
    SkRef<CSkEntity> m_lights = SkNew<CSkEntity_Container_Impl>();
};

/// Whole frames of 500 and of 5,000 entities, which take turns so that both meet the same load.
void CullSortSubmit(benchmark::State& state, bool draw)
{
    const StartedEngine engine;
    if (!engine.swapChain)
        return state.SkipWithError("cannot start the engine");
    CSkRendererNode_RenderContext& context = *CSkRendererNode_RenderContext::GetDefault();
    context.skipDraw = !draw;
    Field few(kFewEntities);
    Field many(kManyEntities);
    few.SteadyFrameMs();
    many.SteadyFrameMs();

    double fewMs = 0;
    double manyMs = 0;
    for (auto _ : state) {
        fewMs += few.SteadyFrameMs();
        manyMs += many.SteadyFrameMs();
    }
    state.counters["few_ms"] = {fewMs, benchmark::Counter::kAvgIterations};
    state.counters["many_ms"] = {manyMs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = manyMs / fewMs;
    state.counters["many_draws"] = context.GetDrawCount();
    state.counters["allocations"] = double(CountAllocations([&] { many.DrawFrame(); }).value_or(0));
}
BENCHMARK_CAPTURE(CullSortSubmit, WithoutDrawCalls, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(CullSortSubmit, WithDrawCalls, true)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
