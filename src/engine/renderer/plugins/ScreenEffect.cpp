#include "engine/renderer/plugins/ScreenEffect.h"

#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/UtilityNodes.h"
#include "engine/resources/ResourceManager.h"

SkScreenEffect::SkScreenEffect() : m_node(SkNew<CSkRendererNode>()), m_copyNode(SkNew<CSkRendererNode_TextureCopy>()) {}

SkScreenEffect::~SkScreenEffect() = default;

void SkScreenEffect::Attach(CSkRendererNode_RenderContext& scene)
{
    if (CSkRenderer* renderer = scene.GetRenderer())
        renderer->AttachNode(*m_node);
    m_node->AddDependency(scene, true);
}

SkScreenEffect::Recording::Recording(SkScreenEffect& effect, CSkRendererNode_UI& renderer, ISkEngineResource& scene,
                                     ISkTexture& copy)
    : m_renderer(renderer)
{
    // A node that has not been in the graph still has the children of an earlier frame.
    effect.m_node->RemoveAllChildren();
    effect.m_copyNode->SetSource(&scene);
    effect.m_copyNode->SetDestination(&copy);
    effect.m_node->AddChild(*effect.m_copyNode);
    effect.m_node->AddChild(*renderer.NewSegmentParent());

    renderer.PushVirtualSize(0.0f, 0.0f);
    renderer.SetTexelOffsetMode(SkTexelOffsetMode::None);
}

SkScreenEffect::Recording::~Recording()
{
    m_renderer.RestoreSegmentParent();
    m_renderer.SetTexture(nullptr, false);
    m_renderer.SetTexelOffsetMode(SkTexelOffsetMode::Interface);
    m_renderer.PopVirtualSize();
}

void SkScreenEffect::Recording::Pass(ISkEngineResource& target, Sk2DEffectType type, ISkTexture& source,
                                     std::uint32_t color, std::optional<SkParameter> parameter)
{
    m_renderer.PushRenderTarget(&target);
    m_renderer.SetEffectType(type);
    m_renderer.SetTexture(&source, false);
    if (parameter)
        m_renderer.SetBatchParameter(parameter->type, parameter->value);
    m_renderer.Blit({0.0f, 0.0f, float(source.GetLevelWidth(0)), float(source.GetLevelHeight(0))},
                    {0.0f, 0.0f, float(m_renderer.GetTargetWidth()), float(m_renderer.GetTargetHeight())}, color);
    m_renderer.PopRenderTarget();
}

ISkTexture* SkPlugin_TakeTarget(std::int64_t width, std::int64_t height)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!resources || width < 1 || height < 1)
        return nullptr;
    return resources->GetTemporaryRenderTarget(std::uint32_t(width), std::uint32_t(height), SkSurfaceFormat::A8R8G8B8);
}
