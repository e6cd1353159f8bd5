#include "engine/renderer/plugins/RTLightMap.h"

#include "engine/device/Engine.h"
#include "engine/device/Texture.h"
#include "engine/particles/SpriteVisualizer.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/Material.h"
#include "engine/scene/Renderable.h"
#include "engine/shaders/Shader.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/terrain/TerrainChunk.h"

namespace {

constexpr std::size_t kEntryBuckets = 256;
constexpr std::int32_t kSamplersToSearch = 8;
constexpr std::int32_t kTopUpBelow = 30;
constexpr std::uint32_t kIntervalSpread = 600;
constexpr std::uint32_t kShortestInterval = 300;
constexpr std::uint32_t kClearAll = 7;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr float kNear = 1.0f;
constexpr float kFar = 10000.0f;
constexpr float kHeightAbove = 5000.0f;
// Fog that begins beyond the camera's reach, and no colour while the chunk itself is drawn.
constexpr float kNoFogStart = 10000.0f;
constexpr float kNoFogEnd = 10001.0f;
constexpr SkParameter kAcross{skPARAMTYPE_FX_PARAM8, 0};
constexpr SkParameter kDown{skPARAMTYPE_FX_PARAM8, 1};

bool SamplesLightMap(ISkMaterial& material)
{
    ISkShader* shader = material.GetShader();
    if (!shader)
        return false;
    const std::int32_t samplers = std::min(shader->GetNumSamplers(0), kSamplersToSearch);
    for (std::int32_t sampler = 0; sampler < samplers; ++sampler) {
        if (shader->GetSamplerChannel(0, sampler) == SkTextureChannel::kTerrainLightMap)
            return true;
    }
    return false;
}

} // namespace

struct CSkRendererPlugin_RTLightMap::Entry {
    SkRef<CSkCamera> camera;
    SkRef<ISkTexture> target;
    CSkEntity* chunk = nullptr;
    std::int32_t countdown = 0; ///< Frames until it is drawn again; due at 0 and below.
    std::int32_t timeToLive = kTimeToLive;
    SkSubscription onDispose;
};

CSkRendererPlugin_RTLightMap::CSkRendererPlugin_RTLightMap() : m_entries(kEntryBuckets)
{
    m_subscriptions.FollowSetting("RTLightMap:enable", m_enabled);
    m_subscriptions.FollowSetting("RTLightMap:texture size", m_textureSize);
    m_targetSize = m_textureSize;
    m_sceneOverride.SetParameter(skPARAMTYPE_FOG_START, kNoFogStart);
    m_sceneOverride.SetParameter(skPARAMTYPE_FOG_END, kNoFogEnd);
    m_chunkOverride.SetParameter(skPARAMTYPE_COLOR_WRITE, 0);
}

CSkRendererPlugin_RTLightMap::~CSkRendererPlugin_RTLightMap() = default;

void CSkRendererPlugin_RTLightMap::RegisterHandlers(CSkRendererNode_RenderContext& context)
{
    m_subscriptions.Add(
        context.GetPreSubmitEvent().Subscribe([this](SkCameraEventArgs& event) { OnEntityPreSubmit(event); }));
    m_subscriptions.Add(context.GetBeginEvent().Subscribe([this, &context] { OnContextBegin(context); }));
    m_subscriptions.Add(context.GetPrepareEvent().Subscribe([this, &context] { OnContextPrepare(context); }));
    if (ISkEngine* engine = ISkEngine::GetInstance())
        m_subscriptions.Add(engine->GetDeviceLostEvent().Subscribe([this] { OnDeviceObjectsReleased(); }));
}

ISkTexture* CSkRendererPlugin_RTLightMap::FindLightMap(const CSkEntity& chunk) const
{
    const std::unique_ptr<Entry>* entry = m_entries.Find(chunk.GetGUID());
    return entry ? (*entry)->target.Get() : nullptr;
}

void CSkRendererPlugin_RTLightMap::OnEntityPreSubmit(SkCameraEventArgs& event)
{
    if (!event.entity)
        return;
    CSkEntity& entity = *event.entity;
    if (m_enabled && SkIsKindOf<CSkWorld_ObjectManager>(&entity))
        CollectCasters(entity);
    if (entity.GetClassType() == CSkOptimalTerrain_Chunk::kType)
        BindLightMap(entity, m_enabled != 0);
}

void CSkRendererPlugin_RTLightMap::CollectCasters(CSkEntity& manager)
{
    std::vector<CSkEntity*> walk{&manager};
    while (!walk.empty()) {
        CSkEntity* entity = walk.back();
        walk.pop_back();
        if (SkIsKindOf<ISkEntity_Renderable>(entity))
            m_casters.push_back(entity);
        // What particles do is no shadow.
        if (SkIsKindOf<CSkEntity_Particle_Visualizer_Sprite>(entity))
            continue;
        for (CSkEntity& child : entity->Children())
            walk.push_back(&child);
    }
}

void CSkRendererPlugin_RTLightMap::BindLightMap(CSkEntity& chunk, bool enabled)
{
    auto& renderable = static_cast<ISkEntity_Renderable&>(chunk);
    for (std::size_t index = 0; index < renderable.GetNumMeshes(); ++index) {
        const SkMeshPair pair = renderable.GetMesh(index);
        if (!pair || !SamplesLightMap(*pair.material))
            continue;
        if (!enabled) {
            pair.material->SetTexture(SkTextureChannel::kTerrainLightMap, nullptr);
            continue;
        }
        Entry& entry = EntryFor(chunk);
        pair.material->SetTexture(SkTextureChannel::kTerrainLightMap, entry.target.Get());
    }
}

CSkRendererPlugin_RTLightMap::Entry& CSkRendererPlugin_RTLightMap::EntryFor(CSkEntity& chunk)
{
    const CSkGUID key = chunk.GetGUID();
    if (std::unique_ptr<Entry>* found = m_entries.Find(key)) {
        Entry& entry = **found;
        if (!entry.target) {
            entry.target = TakeTarget();
            entry.countdown = 0;
        }
        if (entry.timeToLive < kTopUpBelow)
            entry.timeToLive = kTimeToLive;
        return entry;
    }

    auto entry = std::make_unique<Entry>();
    entry->camera = TakeCamera();
    entry->target = TakeTarget();
    entry->chunk = &chunk;
    const CSkAABB& box = static_cast<CSkOptimalTerrain_Chunk&>(chunk).GetBoundingBox();
    const CSkVector3 size = box.Size();
    const CSkVector3 center = box.Center();
    entry->camera->SetOrthographic(kNear, kFar, size.x, size.z);
    entry->camera->SetPosition(center + CSkVector3(0.0f, kHeightAbove, 0.0f));
    entry->camera->SetUp(CSkVector3::UnitZ());
    entry->camera->SetTarget(center);
    entry->onDispose = chunk.GetDisposeEvent().Subscribe([this, key] { OnChunkDisposed(key); });
    Entry& added = *entry;
    m_entries.Add(key, std::move(entry));
    return added;
}

void CSkRendererPlugin_RTLightMap::OnChunkDisposed(const CSkGUID& key)
{
    std::unique_ptr<Entry>* found = m_entries.Find(key);
    if (!found)
        return;
    std::unique_ptr<Entry> entry = m_entries.Remove(key);
    m_freeCameras.push_back(std::move(entry->camera));
    if (entry->target)
        m_freeTargets.push_back(std::move(entry->target));
    // Its own handler is running: the subscription goes at the next frame.
    m_retired.push_back(std::move(entry->onDispose));
}

void CSkRendererPlugin_RTLightMap::OnContextBegin(CSkRendererNode_RenderContext&)
{
    m_refreshes = 0;
    m_casters.clear();
    m_retired.clear();
    if (m_textureSize != m_targetSize) {
        m_targetSize = m_textureSize;
        OnDeviceObjectsReleased();
    }
    for (SkRef<CSkRendererNode_RenderContext>& context : m_contextsInUse)
        m_freeContexts.push_back(std::move(context));
    m_contextsInUse.clear();

    m_entries.ForAllElements([this](const CSkGUID& key, std::unique_ptr<Entry>& entry) {
        --entry->countdown;
        if (--entry->timeToLive <= 0)
            m_expired.push_back(key);
        return true;
    });
    for (const CSkGUID& key : m_expired) {
        std::unique_ptr<Entry> entry = m_entries.Remove(key);
        m_freeCameras.push_back(std::move(entry->camera));
        if (entry->target)
            m_freeTargets.push_back(std::move(entry->target));
    }
    m_expired.clear();
}

void CSkRendererPlugin_RTLightMap::OnContextPrepare(CSkRendererNode_RenderContext& context)
{
    if (!m_enabled)
        return;
    if (!m_scratch)
        m_scratch = TakeTarget();
    if (!m_scratch)
        return;
    m_entries.ForAllElements([&](const CSkGUID&, std::unique_ptr<Entry>& entry) {
        Refresh(context, *entry);
        return true;
    });
}

void CSkRendererPlugin_RTLightMap::Refresh(CSkRendererNode_RenderContext& scene, Entry& entry)
{
    CSkRendererNode_UI* interface = CSkRendererNode_UI::GetInstance();
    if (entry.countdown > 0 || m_refreshes >= kMaxRefreshesPerFrame || !interface || !entry.chunk)
        return;
    if (!entry.target)
        entry.target = TakeTarget();
    if (!entry.target)
        return;
    ++m_refreshes;

    const SkRef<CSkRendererNode_RenderContext> main = TakeContext();
    main->SetObjectName("RTLightMap-Main Render");
    main->SetRenderer(scene.GetRenderer());
    main->SetRenderTarget(entry.target.Get());
    main->SetClear(kClearAll, kWhite, 1.0f);
    main->PushCamera(*entry.camera);
    main->Begin();
    main->PushEventlessMode();
    main->PushParameterBlock(m_sceneOverride);
    main->PushParameterBlock(m_chunkOverride);
    main->SubmitEntity(*entry.chunk, true);
    main->PopParameterBlock();
    for (CSkEntity* caster : m_casters)
        main->SubmitEntity(*caster, true);
    main->PopParameterBlock();
    main->PopMode();

    // Eight times across and down, through the scratch target.
    const SkRef<CSkRendererNode> blur = interface->NewSegmentParent();
    interface->PushVirtualSize(0.0f, 0.0f);
    interface->SetTexelOffsetMode(SkTexelOffsetMode::None);
    const auto size = static_cast<float>(m_targetSize);
    const SkRect whole{0.0f, 0.0f, size, size};
    for (std::int32_t pass = 0; pass < kBlurPasses; ++pass) {
        for (const auto& [target, source, direction] : {std::tuple{m_scratch.Get(), entry.target.Get(), kAcross},
                                                        std::tuple{entry.target.Get(), m_scratch.Get(), kDown}}) {
            interface->PushRenderTarget(target);
            interface->SetEffectType(sk2DFXTYPE_GAUSSIAN);
            interface->SetTexture(source, false);
            interface->SetBatchParameter(direction.type, direction.value);
            interface->Blit(whole, whole, kWhite);
            interface->PopRenderTarget();
        }
    }
    interface->SetTexture(nullptr, false);
    interface->SetTexelOffsetMode(SkTexelOffsetMode::Interface);
    interface->PopVirtualSize();
    interface->RestoreSegmentParent();

    // The picture is taken and blurred before the scene is drawn.
    blur->AddDependency(*main, true);
    const auto root = SkNew<CSkRendererNode>();
    root->SetObjectName("RTLightMap-Root");
    root->AddChild(*main);
    root->AddChild(*blur);
    scene.AddChild(*root);
    entry.countdown = static_cast<std::int32_t>(m_random.GenerateUInt32() % kIntervalSpread + kShortestInterval);
}

void CSkRendererPlugin_RTLightMap::OnDeviceObjectsReleased()
{
    m_scratch.Reset();
    m_freeTargets.clear();
    m_entries.ForAllElements([](const CSkGUID&, std::unique_ptr<Entry>& entry) {
        entry->target.Reset();
        entry->countdown = 0;
        return true;
    });
}

SkRef<CSkCamera> CSkRendererPlugin_RTLightMap::TakeCamera()
{
    if (m_freeCameras.empty())
        return SkNew<CSkCamera>();
    SkRef<CSkCamera> camera = std::move(m_freeCameras.back());
    m_freeCameras.pop_back();
    return camera;
}

SkRef<ISkTexture> CSkRendererPlugin_RTLightMap::TakeTarget()
{
    if (!m_freeTargets.empty()) {
        SkRef<ISkTexture> target = std::move(m_freeTargets.back());
        m_freeTargets.pop_back();
        return target;
    }
    ISkEngine* engine = ISkEngine::GetInstance();
    if (!engine || m_targetSize < 1)
        return nullptr;
    const auto side = static_cast<std::uint32_t>(m_targetSize);
    return engine->CreateRenderTarget(side, side, 1, SkSurfaceFormat::A8R8G8B8);
}

SkRef<CSkRendererNode_RenderContext> CSkRendererPlugin_RTLightMap::TakeContext()
{
    SkRef<CSkRendererNode_RenderContext> context;
    if (m_freeContexts.empty()) {
        context = SkNew<CSkRendererNode_RenderContext>();
    } else {
        context = std::move(m_freeContexts.back());
        m_freeContexts.pop_back();
    }
    m_contextsInUse.push_back(context);
    return context;
}
