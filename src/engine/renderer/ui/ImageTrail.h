#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/renderer/ui/UIFX.h"

#include <span>
#include <vector>

class ISkTexture;

/// A few copies of an image that follow one another along a line, each smaller and fainter than the one before it.
class CSkFX2D_ImageTrail final : public CSkFX2D_UIFX_Base {
public:
    SK_CLASS(CSkFX2D_ImageTrail, CSkFX2D_UIFX_Base);
    SK_CLASS_GUID("A6F225A6-4235-4B1B-A456-B09A1BC919F3");

    CSkFX2D_ImageTrail();

    void SetTexture(ISkTexture* texture);
    /// Ignored with fewer than two points.
    void SetPath(std::span<const CSkVector3> points);
    void SetLooping(bool looping) { m_looping = looping; }
    /// Units a second.
    void SetSpeed(float speed) { m_speed = speed; }
    /// Added to every point of the path.
    void SetOffset(const CSkVector3& offset) { m_offset = offset; }
    /// How far along the path the first copy is.
    void SetHead(float distance) { m_head = distance; }
    float GetHead() const { return m_head; }

    void Update(float seconds) override { m_head += m_speed * seconds; }
    void Render(CSkRendererNode_UI& renderer, float seconds) override;

private:
    ~CSkFX2D_ImageTrail() override;

    CSkVector3 PointAt(float distance) const;

    SkRef<ISkTexture> m_texture;
    SkRect m_source{0.0f, 0.0f, 32.0f, 32.0f};
    std::vector<CSkVector3> m_path;
    std::vector<float> m_distances; ///< Of each point from the first, along the path.
    bool m_looping = true;
    float m_speed = 64.0f;
    CSkVector3 m_offset;
    float m_head = 0.0f;
};
