#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/renderer/ui/UIFX.h"

#include <array>

class CSkDynamicMesh;
class CSkFX2D_ImageTrail;
class CSkMaterial;

/// Darkens an icon clockwise from twelve o'clock, as far as its cooldown has still to run. At the end two sparks run
/// down its sides.
class CSkFX2D_IconCooldown final : public CSkFX2D_UIFX_Base {
public:
    SK_CLASS(CSkFX2D_IconCooldown, CSkFX2D_UIFX_Base);
    SK_CLASS_GUID("B0AF7F77-4E1A-9D00-5BCC-EDA689B4F6B4");

    CSkFX2D_IconCooldown();

    void SetSize(float width, float height);
    /// Of the icon's top-left corner.
    void SetPosition(const CSkVector3& position);
    /// In seconds. More than the duration darkens the whole icon.
    void SetCooldown(float duration, float remaining);
    float GetRemaining() const { return m_remaining; }

    void Update(float seconds) override;
    void Render(CSkRendererNode_UI& renderer, float seconds) override;

private:
    ~CSkFX2D_IconCooldown() override;

    /// Answers the part of the cooldown that is left, from 0 to 1.
    float Advance(float seconds);
    void DrawSweep(CSkRendererNode_UI& renderer, float fraction);

    float m_width = 0.0f;
    float m_height = 0.0f;
    CSkVector3 m_position{32.0f, 32.0f, 0.0f};
    float m_remaining = 1.0f;
    float m_duration = 1.0f;
    bool m_finished = false;
    SkRef<CSkDynamicMesh> m_sweepMesh;
    SkRef<CSkMaterial> m_sweepMaterial;
    std::array<SkRef<CSkFX2D_ImageTrail>, 2> m_trails;
};
