#include "engine/startup/Startup.h"

#include "engine/core/FunctionScheduler.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Profiler.h"
#include "engine/core/Settings.h"
#include "engine/core/Worker.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/ShaderManager.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/plugins/AlphaZ.h"
#include "engine/renderer/plugins/AquaFX.h"
#include "engine/renderer/plugins/BlendFX.h"
#include "engine/renderer/plugins/GlowFX.h"
#include "engine/renderer/plugins/RTLightMap.h"
#include "engine/renderer/plugins/VizCon.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/EngineResourceManager.h"
#include "engine/resources/InstanceManager.h"
#include "engine/resources/MeshInstantiators.h"
#include "engine/scene/Entity.h"
#include "engine/shaders/BuiltInShaders.h"

namespace {

constexpr std::uint32_t kInitialWidth = 800;
constexpr std::uint32_t kInitialHeight = 600;
constexpr gfx::Color kBackgroundColor = 0xFF333333;

/// What the start-up has made and the shutdown lets go of.
struct EngineParts {
    SkRef<CSkUtility_FunctionScheduler> scheduler;
    std::unique_ptr<CSkThread_Worker> worker;
    std::unique_ptr<CSkProfiler> profiler;

    SkRef<CSkEngineD3D> engine;
    SkRef<CSkEngine_InstanceManager> instanceManager;
    SkRef<CSkEngine_ResourceManager> resourceManager;
    SkRef<CSkEngine_ShaderManager> shaderManager;

    SkRef<CSkRenderer> renderer;
    SkRef<CSkRendererNode_RenderContext> renderContext;
    SkRef<CSkRendererNode_UI> interfaceRenderer;
    std::vector<SkRef<ISkObject>> plugins;
};

/// Never destroyed: a program that exits without a shutdown must not call a graphics driver that has gone.
EngineParts& Parts()
{
    static EngineParts* const parts = new EngineParts;
    return *parts;
}

void SetDefaultSettings(CSkEngine_Settings& settings)
{
    settings.SetSetting("gfx:water reflection", std::int32_t{0});
    settings.SetSetting("gfx:water refraction", std::int32_t{0});
    settings.SetSetting("ui:scale", 1.0f);
    settings.SetSetting("world:view distance", 2000.0f);
}

SkRef<CSkRendererNode_RenderContext> MakeDefaultRenderContext(ISkSwapChain& swapChain)
{
    const auto context = SkNew<CSkRendererNode_RenderContext>();
    context->MakeDefault();
    context->SetObjectName("Default Render Context");
    context->SetPersistent(true);
    context->SetRenderTarget(&swapChain);
    context->SetClear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, kBackgroundColor, 1.0f);
    return context;
}

SkRef<CSkRendererNode_UI> MakeInterfaceRenderer(ISkSwapChain& swapChain, const CSkRendererNode& scene)
{
    auto node = SkNew<CSkRendererNode_UI>();
    node->SetObjectName("UI Renderer");
    node->SetPersistent(true);
    node->SetPriority(-1);
    node->SetRenderTarget(&swapChain);
    node->AddDependency(scene, false);
    return node;
}

template <class Plugin>
void AddPlugin(EngineParts& parts)
{
    const auto plugin = SkNew<Plugin>();
    plugin->RegisterHandlers(*parts.renderContext);
    parts.plugins.push_back(plugin);
}

} // namespace

void SkEngine_RegisterObjectModules()
{
    if (!Parts().scheduler)
        Parts().scheduler = SkNew<CSkUtility_FunctionScheduler>();
    CSkObjectFactory::GetInstance().RegisterLinkedModules();
}

void SkEngine_StartupSubsystems()
{
    SkEngine_RegisterObjectModules();
    if (!CSkThread_Worker::GetInstance())
        Parts().worker = std::make_unique<CSkThread_Worker>();
    if (!SkEngine_GetSettings())
        SkEngine_SetSettings(SkNew<CSkEngine_Settings>());
    if (!CSkProfiler::GetInstance())
        Parts().profiler = std::make_unique<CSkProfiler>();
    SkEntity_RegisterProbes();
    SetDefaultSettings(*SkEngine_GetSettings());
}

SkRef<ISkSwapChain> SkEngine_StartupCore(platform::Window* focusWindow, platform::Window* deviceWindow)
{
    const auto engine = SkNew<CSkEngineD3D>();
    // Without a driver the next step fails, with a message of its own.
    engine->Initialize(focusWindow);
    if (!engine->Enumerate() || !engine->ChooseInitialSettings())
        return nullptr;
    SkRef<ISkSwapChain> swapChain = engine->CreateSwapChain(kInitialWidth, kInitialHeight, deviceWindow);
    if (!swapChain)
        return nullptr;

    EngineParts& parts = Parts();
    parts.engine = engine;
    parts.instanceManager = SkNew<CSkEngine_InstanceManager>();
    parts.instanceManager->BindEngine(*engine);
    parts.resourceManager = SkNew<CSkEngine_ResourceManager>();
    ISkEngine_ResourceManager::Initialize(engine.Get());
    parts.shaderManager = SkNew<CSkEngine_ShaderManager>(engine.Get());
    SkShader_RegisterBuiltInShaders(*engine);
    SkEngine_RegisterMeshInstantiators(*parts.instanceManager);
    return swapChain;
}

void SkEngine_StartupRenderer(ISkSwapChain& swapChain)
{
    EngineParts& parts = Parts();
    parts.renderer = SkNew<CSkRenderer>();
    parts.renderContext = MakeDefaultRenderContext(swapChain);
    parts.renderer->AttachNode(*parts.renderContext);
    parts.interfaceRenderer = MakeInterfaceRenderer(swapChain, *parts.renderContext);
    parts.renderer->AttachNode(*parts.interfaceRenderer);

    // The water comes before the glow, which then takes it in.
    AddPlugin<CSkRendererPlugin_AlphaZ>(parts);
    AddPlugin<CSkRendererPlugin_AquaFX>(parts);
    AddPlugin<CSkRendererPlugin_BlendFX>(parts);
    AddPlugin<CSkRendererPlugin_GlowFX>(parts);
    AddPlugin<CSkRendererPlugin_RTLightMap>(parts);
    AddPlugin<CSkRendererPlugin_VizCon>(parts);
}

bool SkEngine_ChangeDisplay(ISkSwapChain* swapChain, std::uint32_t width, std::uint32_t height, bool fullScreen)
{
    ISkEngine* engine = Parts().engine.Get();
    if (!engine || !swapChain || !engine->ResizeSwapChain(swapChain, width, height, fullScreen))
        return false;
    engine->ResetStateCache();
    return true;
}

void SkEngine_Shutdown()
{
    EngineParts& parts = Parts();
    parts.scheduler.Reset();

    parts.plugins.clear();
    parts.interfaceRenderer.Reset();
    parts.renderContext.Reset();
    parts.renderer.Reset();

    parts.resourceManager.Reset();
    parts.shaderManager.Reset();
    parts.instanceManager.Reset();
    SkEngine_SetSettings(nullptr);
    CSkObjectFactory::GetInstance().UnregisterAllModules();

    // The worker's jobs feed the profiler to the last.
    parts.worker.reset();
    parts.profiler.reset();
    parts.engine.Reset();
}
