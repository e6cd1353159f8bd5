#pragma once

#include "engine/controllers/Controller.h"
#include "engine/core/Color4.h"

#include <unordered_map>

class CSkModel;
class ISkMaterial;

enum class SkHighlightStyle : std::int32_t {
    Glow = 0,    ///< The colour is added over the surface.
    Outline = 1, ///< An untextured shell shows round the edges.
};

/// Whenever its target is drawn, draws every model of that subtree a second time in a pulsing colour. It never expires.
class CSkController_Highlighter : public ISkEntity_Controller {
public:
    SK_CLASS(CSkController_Highlighter, ISkEntity_Controller);
    SK_CLASS_GUID("7ED1695A-43FB-4B02-4AA0-35A4B32ED366");

    CSkController_Highlighter();

    bool IsStreamed() const override { return false; }
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override { return m_target; }
    /// Anything but an entity, null included, leaves it without a target.
    bool SetTarget(ISkObject* target) override;

    /// The colour at the start of each period.
    void SetBaseColor(const CSkColor4& color) { m_baseColor = color; }
    /// The colour half way through it.
    void SetPulseColor(const CSkColor4& color) { m_pulseColor = color; }
    void SetPulsePeriod(float seconds) { m_pulsePeriod = seconds; }
    /// Set it before the target: materials that have been drawn keep their style.
    void SetStyle(SkHighlightStyle style) { m_style = style; }

protected:
    ~CSkController_Highlighter() override;

private:
    void Unbind();
    void OnTargetCamera(const SkCameraEventArgs& args);
    void SubmitModel(CSkModel& model, CSkRendererNode_RenderContext& context, std::uint32_t color);
    CSkColor4 GetCurrentColor() const;
    ISkMaterial& GetHighlightOf(ISkMaterial& material);

    std::unordered_map<std::uint32_t, SkRef<ISkMaterial>> m_highlights; ///< By the serial number of their source.
    CSkEntity* m_target = nullptr;
    SkSubscription m_onTargetDisposed;
    SkSubscription m_onTargetCamera;
    SkHighlightStyle m_style = SkHighlightStyle::Glow;
    float m_pulsePeriod = 1.0f;
    CSkColor4 m_baseColor = CSkColor4::White();
    CSkColor4 m_pulseColor = CSkColor4::White();
    std::vector<CSkEntity*> m_unvisited; ///< Kept for its capacity.
};
