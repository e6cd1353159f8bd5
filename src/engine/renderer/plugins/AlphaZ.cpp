#include "engine/renderer/plugins/AlphaZ.h"

#include "engine/renderer/RenderContext.h"
#include "engine/resources/Material.h"
#include "engine/scene/EntityEnumeration.h"

namespace {

void MakeDepthOnly(ISkMaterial&, ISkMaterial& copy)
{
    CSkParameterBlock& parameters = copy.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_COLOR_WRITE, 0);
    parameters.SetParameter(skPARAMTYPE_ALPHA, 1.0f);
    parameters.SetParameter(skPARAMTYPE_FORCE_OPAQUE, 1);
}

bool IsFading(const CSkEntity& entity)
{
    float alpha = 1.0f;
    for (const CSkEntity* link = &entity; link; link = link->GetParent())
        alpha *= link->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA).value_or(1.0f).AsFloat();
    return alpha + kMathEpsilon < 1.0f;
}

} // namespace

CSkRendererPlugin_AlphaZ::CSkRendererPlugin_AlphaZ() : m_depthOnly(MakeDepthOnly) {}

CSkRendererPlugin_AlphaZ::~CSkRendererPlugin_AlphaZ()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void CSkRendererPlugin_AlphaZ::RegisterHandlers(CSkRendererNode_RenderContext& context)
{
    s_instance = this;
    m_subscriptions.Add(context.GetBeginEvent().Subscribe([this] { m_depthOnly.AdvanceFrame(); }));
    m_subscriptions.Add(
        context.GetSubmitEvent().Subscribe([this](SkCameraEventArgs& event) { OnEntitySubmit(event); }));
}

void CSkRendererPlugin_AlphaZ::RegisterEntity(CSkEntity& entity)
{
    if (!m_entities.contains(&entity))
        m_entities[&entity] = entity.GetDisposeEvent().Subscribe([this, key = &entity] { m_entities.erase(key); });
}

void CSkRendererPlugin_AlphaZ::OnEntitySubmit(const SkCameraEventArgs& event)
{
    auto* renderable = m_entities.contains(event.entity) ? SkCast<ISkEntity_Renderable>(event.entity) : nullptr;
    if (!renderable || !IsFading(*renderable))
        return;

    for (std::size_t index = 0; index < renderable->GetNumMeshes(); ++index) {
        if (const SkMeshPair pair = renderable->GetMesh(index))
            m_depthOnly.Submit(*event.context, *renderable, pair);
    }
}

void SkEntity_RegisterAlphaZ(CSkEntity& root)
{
    if (CSkRendererPlugin_AlphaZ* plugin = CSkRendererPlugin_AlphaZ::GetInstance())
        SkEntity_ForEach<ISkEntity_Renderable>(root, [plugin](CSkEntity& entity) { plugin->RegisterEntity(entity); });
}
