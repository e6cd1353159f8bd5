#include "engine/renderer/plugins/AquaFX.h"

#include "engine/device/Engine.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/ClipPlaneSet.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/UtilityNodes.h"
#include "engine/renderer/plugins/ScreenEffect.h"
#include "engine/resources/Material.h"
#include "engine/scene/Renderable.h"
#include "platform/gfx/Device.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSamplersSearched = 8;

// Planes that differ by less than this share a reflection.
constexpr float kMinNormalAgreement = 0.9f;
constexpr float kMaxHeightDifference = 1.0f;

/// Stands in for a render context with nothing to draw, which would leave an old picture in its target.
class BlankTargetNode final : public CSkRendererNode {
public:
    void Execute(SkExecutedNodes&) override
    {
        ISkEngine& engine = *ISkEngine::GetInstance();
        if (!target->SelectLevelAsRenderTarget(0, 0))
            return;
        engine.SetScissorRect(nullptr);
        engine.Clear(gfx::kClearTarget, 0, 1.0f, 0);
    }

    ISkTexture* target = nullptr;
};

SkRef<CSkRendererNode> MakeStage(const char* name)
{
    auto node = SkNew<CSkRendererNode>();
    node->SetObjectName(name);
    return node;
}

CSkPlane4 WaterPlaneOf(const CSkEntity& water)
{
    const auto plane = water.GetParameterBlock().GetParameter(skPARAMTYPE_WATER_PLANE);
    const float* values = plane ? plane->AsPointer<const float>() : nullptr;
    return values ? CSkPlane4(values[0], values[1], values[2], values[3]) : CSkPlane4(CSkVector3::UnitY(), 0.0f);
}

bool ShareReflection(const CSkPlane4& first, const CSkPlane4& second)
{
    return first.normal.Dot(second.normal) >= kMinNormalAgreement &&
           std::abs(first.d - second.d) < kMaxHeightDifference;
}

void SubmitThrough(CSkRendererNode_RenderContext& context, CSkCamera& camera, CSkEntity& entity)
{
    context.PushCamera(camera);
    context.SubmitEntity(entity);
    context.PopCamera();
}

/// Has the context draw over what the target holds.
void DrawOver(CSkRendererNode_RenderContext& context, ISkEngineResource& target)
{
    context.SetRenderTarget(&target);
    context.SetClear(0, 0, 1.0f);
}

} // namespace

struct CSkRendererPlugin_AquaFX::Reflection {
    ISkTexture* target = nullptr;
    CSkPlane4 plane;
    CSkSphere bounds; ///< Of all the water in that plane.
    SkRef<CSkCamera> camera = SkNew<CSkCamera>();
    SkRef<CSkRendererNode_RenderContext> context = SkNew<CSkRendererNode_RenderContext>();
    SkRef<BlankTargetNode> blank = SkNew<BlankTargetNode>();
    SkRef<CSkClipPlaneSet> clipPlanes = SkNew<CSkClipPlaneSet>();
    CSkParameterBlock parameters;
};

CSkRendererPlugin_AquaFX::CSkRendererPlugin_AquaFX()
    : m_reflectionStage(MakeStage("AquaFX-0")), m_refractionStage(MakeStage("AquaFX-1")),
      m_surfaceStage(MakeStage("AquaFX-2")), m_copyNode(SkNew<CSkRendererNode_TextureCopy>()),
      m_waterContext(SkNew<CSkRendererNode_RenderContext>()),
      m_afterWaterContext(SkNew<CSkRendererNode_RenderContext>())
{
    m_subscriptions.FollowSetting("aquaFX:texture size", m_textureSize);
}

CSkRendererPlugin_AquaFX::~CSkRendererPlugin_AquaFX() = default;

void CSkRendererPlugin_AquaFX::RegisterHandlers(CSkRendererNode_RenderContext& context)
{
    m_subscriptions.Add(
        context.GetSubmitEvent().Subscribe([this](SkCameraEventArgs& event) { OnEntitySubmit(event); }));
    m_subscriptions.Add(context.GetBeginEvent().Subscribe([this, &context] { OnContextBegin(context); }));
    m_subscriptions.Add(context.GetPrepareEvent().Subscribe([this, &context] { OnContextPrepare(context); }));
}

void CSkRendererPlugin_AquaFX::OnContextBegin(CSkRendererNode_RenderContext& scene)
{
    m_waterSeen = false;
    m_refraction = nullptr;
    m_reflectionsUsed = 0;

    CSkRenderer* renderer = scene.GetRenderer();
    if (!renderer)
        return;
    for (CSkRendererNode* stage : {m_reflectionStage.Get(), m_refractionStage.Get(), m_surfaceStage.Get()})
        renderer->AttachNode(*stage);
    scene.AddDependency(*m_reflectionStage, true);
    m_refractionStage->AddDependency(scene, true);
    m_surfaceStage->AddDependency(*m_refractionStage, true);

    for (CSkRendererNode* context : {m_waterContext.Get(), m_afterWaterContext.Get()}) {
        context->SetRenderer(renderer);
        m_surfaceStage->AddChild(*context);
    }
    m_surfaceStage->Begin();
}

void CSkRendererPlugin_AquaFX::OnEntitySubmit(SkCameraEventArgs& event)
{
    auto* entity = SkCast<ISkEntity_Renderable>(event.entity);
    if (!entity)
        return;

    bool isWater = false;
    std::int32_t layer = 0;
    for (std::size_t index = 0; index < entity->GetNumMeshes(); ++index) {
        const SkMeshPair pair = entity->GetMesh(index);
        const ISkShader* shader = pair ? pair.material->GetShader() : nullptr;
        if (!shader)
            continue;
        layer = std::max(layer, shader->GetShaderLayer());
        for (std::int32_t sampler = 0; sampler < kSamplersSearched; ++sampler) {
            const std::int32_t channel = shader->GetSamplerChannel(0, sampler);
            const bool reflects = channel == SkTextureChannel::kReflection;
            if (reflects || channel == SkTextureChannel::kRefraction) {
                isWater = true;
                pair.material->SetTexture(channel, reflects ? ReflectionFor(*entity, *event.camera) : Refraction());
            }
        }
    }

    if (isWater) {
        event.render = false;
        m_waterSeen = true;
        SubmitThrough(*m_waterContext, *event.camera, *entity);
        return;
    }
    if (entity->HasOption(SkEntityOption::Reflection) && entity->GetLocalBounds().radius > kMinReflectedRadius)
        m_candidates.emplace_back(entity);
    if (layer > SkShaderLayer::kWater)
        m_overlays.push_back({entity, event.camera});
}

ISkTexture* CSkRendererPlugin_AquaFX::ReflectionFor(CSkEntity& water, const CSkCamera& camera)
{
    const CSkPlane4 plane = WaterPlaneOf(water);
    for (const auto& reflection : std::span(m_reflections).first(m_reflectionsUsed)) {
        if (ShareReflection(reflection->plane, plane)) {
            reflection->bounds.Merge(water.GetWorldBounds());
            return reflection->target;
        }
    }

    ISkTexture* target = SkPlugin_TakeTarget(m_textureSize, m_textureSize);
    if (!target)
        return nullptr;
    if (m_reflectionsUsed == m_reflections.size())
        m_reflections.push_back(std::make_unique<Reflection>());

    Reflection& reflection = *m_reflections[m_reflectionsUsed++];
    reflection.target = target;
    reflection.plane = plane;
    reflection.bounds = water.GetWorldBounds();
    reflection.camera->CopyFrom(camera).SetReflection(true, plane);
    return target;
}

ISkTexture* CSkRendererPlugin_AquaFX::Refraction()
{
    if (!m_refraction)
        m_refraction = SkPlugin_TakeTarget(m_textureSize, m_textureSize);
    return m_refraction;
}

void CSkRendererPlugin_AquaFX::OnContextPrepare(CSkRendererNode_RenderContext& scene)
{
    if (ISkEngineResource* screen = scene.GetRenderTarget(); screen && m_waterSeen) {
        DrawOver(*m_waterContext, *screen);
        DrawOver(*m_afterWaterContext, *screen);
        for (const auto& [entity, camera] : m_overlays)
            SubmitThrough(*m_afterWaterContext, *camera, *entity);
        for (const auto& reflection : std::span(m_reflections).first(m_reflectionsUsed))
            SubmitReflection(*reflection, scene);

        m_copyNode->SetSource(screen);
        m_copyNode->SetDestination(m_refraction);
        m_refractionStage->AddChild(*m_copyNode);
    }
    m_candidates.clear();
    m_overlays.clear();
}

void CSkRendererPlugin_AquaFX::SubmitReflection(Reflection& reflection, CSkRendererNode_RenderContext& scene)
{
    CSkRendererNode_RenderContext& context = *reflection.context;
    context.SetRenderer(scene.GetRenderer());
    context.SetRenderTarget(reflection.target);
    context.Begin();

    // A mirror turns the winding round.
    reflection.parameters.SetParameter(skPARAMTYPE_CULL_CLOCKWISE, 1);
    reflection.clipPlanes->planes[0] = SkMath_TransformPlane(reflection.camera->GetViewProjection(), reflection.plane);
    context.PushCamera(*reflection.camera);
    context.PushParameterBlock(reflection.parameters);

    const CSkMatrix4x4& view = reflection.camera->GetView();
    const float waterNear = view.TransformPoint(reflection.bounds.center).z - reflection.bounds.radius;
    for (const SkRef<CSkEntity>& candidate : m_candidates) {
        const CSkSphere& bounds = candidate->GetWorldBounds();
        if (view.TransformPoint(bounds.center).z + bounds.radius < waterNear)
            continue;
        const bool clipped = !candidate->HasOption(SkEntityOption::UnclippedReflection);
        if (clipped)
            context.PushClipPlaneSet(*reflection.clipPlanes);
        context.SubmitEntity(*candidate, true);
        if (clipped)
            context.PopClipPlaneSet();
    }

    context.PopParameterBlock();
    context.PopCamera();
    reflection.blank->target = reflection.target;
    if (context.GetBatchCount() == 0)
        m_reflectionStage->AddChild(*reflection.blank);
    m_reflectionStage->AddChild(context);
}
