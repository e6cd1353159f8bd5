#include "engine/controllers/HighlighterController.h"

#include "engine/renderer/RenderContext.h"
#include "engine/resources/Material.h"
#include "engine/scene/Model.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderModes.h"

namespace {

/// How far the shell stands off the surface, in world units.
constexpr float kOutlineWidth = 0.25f;

void ApplyStyle(ISkMaterial& material, SkHighlightStyle style)
{
    const bool outline = style == SkHighlightStyle::Outline;
    CSkParameterBlock& parameters = material.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_BLEND_MODE, outline ? skBLENDMODE_DEFAULT : skBLENDMODE_ADD);
    parameters.SetParameter(skPARAMTYPE_TRANSLUCENT, !outline);
    parameters.SetParameter(skPARAMTYPE_DEPTH_WRITE_MODE, outline ? skDEPTHWRITE_ON : skDEPTHWRITE_OFF);
    if (outline) {
        parameters.SetParameter(skPARAMTYPE_CULL_CLOCKWISE, true);
        parameters.SetParameter(skPARAMTYPE_EXTRUDE_SCALE, kOutlineWidth);
        material.SetTexture(SkTextureChannel::kDiffuse, nullptr);
    }
}

} // namespace

CSkController_Highlighter::CSkController_Highlighter()
{
    m_loopTime = 0.0f;
}

CSkController_Highlighter::~CSkController_Highlighter() = default;

bool CSkController_Highlighter::Update(float seconds)
{
    m_startTime = m_duration = m_loopTime = 0.0f;
    return Super::Update(seconds);
}

bool CSkController_Highlighter::SetTarget(ISkObject* target)
{
    if (target == m_target)
        return true;
    Unbind();
    m_target = SkCast<CSkEntity>(target);
    if (!m_target)
        return false;

    m_onTargetDisposed = m_target->GetDisposeEvent().Subscribe([this] { Unbind(); });
    m_onTargetCamera = m_target->GetCameraEvent().Subscribe([this](SkCameraEventArgs& args) { OnTargetCamera(args); });
    return true;
}

void CSkController_Highlighter::Unbind()
{
    m_target = nullptr;
    m_onTargetDisposed.Reset();
    m_onTargetCamera.Reset();
    m_highlights.clear();
}

void CSkController_Highlighter::OnTargetCamera(const SkCameraEventArgs& args)
{
    const std::uint32_t color = GetCurrentColor().GetARGB();
    m_unvisited.push_back(args.entity);
    while (!m_unvisited.empty()) {
        CSkEntity* entity = m_unvisited.back();
        m_unvisited.pop_back();
        for (CSkEntity& child : entity->Children())
            m_unvisited.push_back(&child);
        if (auto* model = SkCast<CSkModel>(entity))
            SubmitModel(*model, *args.context, color);
    }
}

void CSkController_Highlighter::SubmitModel(CSkModel& model, CSkRendererNode_RenderContext& context,
                                            std::uint32_t color)
{
    context.PushEventlessMode();
    for (std::size_t index = 0; index < model.GetNumMeshes(); ++index) {
        const SkMeshPair pair = model.GetMesh(index);
        if (!pair)
            continue;
        ISkMaterial& highlight = GetHighlightOf(*pair.material);
        highlight.GetParameterBlock().SetParameter(skPARAMTYPE_SELF_ILLUMINATION_COLOR, color);
        highlight.GetParameterBlock().SetParameter(skPARAMTYPE_SELF_ILLUMINATION, 1.0f);
        context.SubmitMesh(&model, *pair.mesh, highlight);
    }
    context.PopMode();
}

CSkColor4 CSkController_Highlighter::GetCurrentColor() const
{
    if (m_pulsePeriod <= kMathEpsilon)
        return m_baseColor;
    const float phase = std::fmod(m_age, m_pulsePeriod) / m_pulsePeriod;
    const float weight = phase <= 0.5f ? 2.0f * phase : 1.0f - 2.0f * (phase - 0.5f);
    return m_baseColor * (1.0f - weight) + m_pulseColor * weight;
}

ISkMaterial& CSkController_Highlighter::GetHighlightOf(ISkMaterial& material)
{
    SkRef<ISkMaterial>& highlight = m_highlights[material.GetSerialNumber()];
    if (!highlight) {
        highlight = SkClone(material);
        ApplyStyle(*highlight, m_style);
    }
    return *highlight;
}
