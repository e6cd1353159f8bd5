#include "engine/renderer/plugins/BlendFX.h"

#include "engine/renderer/RenderContext.h"
#include "engine/resources/Material.h"
#include "engine/scene/Renderable.h"
#include "engine/shaders/ShaderModes.h"

namespace {

/// Above this alpha a texel is drawn solid.
constexpr std::int32_t kSolidAlpha = 250;

void SplitAtSolidAlpha(ISkMaterial& solid, ISkMaterial& blended)
{
    CSkParameterBlock& parameters = blended.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_BLEND_MODE, skBLENDMODE_ALPHA);
    parameters.SetParameter(skPARAMTYPE_TRANSLUCENT, 1);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, skALPHATEST_LESS_EQUAL);
    parameters.SetParameter(skPARAMTYPE_DEPTH_WRITE_MODE, skDEPTHWRITE_OFF);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, kSolidAlpha);
    solid.GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, kSolidAlpha);
}

} // namespace

CSkRendererPlugin_BlendFX::CSkRendererPlugin_BlendFX() : m_blended(SplitAtSolidAlpha) {}

void CSkRendererPlugin_BlendFX::RegisterHandlers(CSkRendererNode_RenderContext& context)
{
    m_subscriptions.Add(context.GetBeginEvent().Subscribe([this] { m_blended.AdvanceFrame(); }));
    m_subscriptions.Add(
        context.GetSubmitEvent().Subscribe([this](SkCameraEventArgs& event) { OnEntitySubmit(event); }));
}

void CSkRendererPlugin_BlendFX::OnEntitySubmit(const SkCameraEventArgs& event)
{
    auto* renderable = SkCast<ISkEntity_Renderable>(event.entity);
    for (std::size_t index = 0; renderable && index < renderable->GetNumMeshes(); ++index) {
        const SkMeshPair pair = renderable->GetMesh(index);
        if (pair && pair.material->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA_Z).value_or(0).AsBool())
            m_blended.Submit(*event.context, *renderable, pair);
    }
}
