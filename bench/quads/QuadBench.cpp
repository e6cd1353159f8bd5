#include "engine/device/Engine.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/TextureProxy.h"
#include "engine/startup/Startup.h"
#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kQuads = 5000;
constexpr int kImages = 40;
constexpr int kColumns = 100;
constexpr float kCellSide = 8;
constexpr std::size_t kMaxDraws = 70;

/// Starts the engine, calls `prepare` for the function that draws quad number n, and times whole frames of those.
template <class Prepare>
void MeasureFrames(benchmark::State& state, Prepare prepare)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SkEngine_StartupSubsystems();
    if (const SkRef<ISkSwapChain> swapChain = SkEngine_StartupCore(nullptr, nullptr)) {
        SkEngine_StartupRenderer(*swapChain);
        SkFont_Initialize();
        CSkRendererNode_UI& ui = *CSkRendererNode_UI::GetInstance();
        const auto draw = prepare(ui);
        const auto frame = [&] {
            ISkEngine::GetInstance()->BeginScene();
            CSkRenderer::GetInstance()->BeginFrame();
            for (int quad = 0; quad < kQuads; ++quad)
                draw(quad, float(quad % kColumns) * kCellSide, float(quad / kColumns) * kCellSide);
            CSkRenderer::GetInstance()->EndFrame();
            ISkEngine::GetInstance()->EndScene();
            swapChain->Present();
        };

        frame();
        for (auto _ : state)
            frame();
        state.counters["allocations"] = double(CountAllocations(frame).value_or(0));
        state.counters["draws"] = double(ui.GetBatchCount());
        if (ui.GetBatchCount() > kMaxDraws)
            state.SkipWithError("too many draws");
        SkFont_Shutdown();
    } else {
        state.SkipWithError("no graphics device");
    }
    SkEngine_Shutdown();
}

/// Every quad has another image than the one before it.
void ImagesFromTheAtlas(benchmark::State& state)
{
    MeasureFrames(state, [](CSkRendererNode_UI& ui) {
        std::vector<SkRef<CSkTexture_Proxy>> images;
        for (int i = 0; i < kImages; ++i)
            images.emplace_back(SkNew<CSkTexture_Proxy>())->Allocate(32, 32, 1, SkSurfaceFormat::A8R8G8B8);
        return [&ui, images](int quad, float x, float y) {
            ui.SetEffectType(sk2DFXTYPE_BLIT_FILTER);
            ui.SetTexture(images[quad % kImages].Get(), true);
            ui.Blit({0, 0, 32, 32}, SkRect{0, 0, kCellSide, kCellSide}.Moved(x, y));
        };
    });
}

void Glyphs(benchmark::State& state)
{
    MeasureFrames(state, [](CSkRendererNode_UI&) {
        return [font = CSkFontType::Create("DejaVu Sans", 12)](int quad, float x, float y) {
            const auto character = char16_t(u'A' + quad % kImages);
            SkFont_SelectTextEffect();
            font->GetFontString({&character, 1})->Draw(x, y, 0xFFFFFFFF);
        };
    });
}

BENCHMARK(ImagesFromTheAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(Glyphs)->Unit(benchmark::kMillisecond);

} // namespace
