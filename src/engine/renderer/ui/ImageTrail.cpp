#include "engine/renderer/ui/ImageTrail.h"

#include "engine/core/Numeric.h"
#include "engine/device/Texture.h"
#include "engine/renderer/ui/RendererNodeUI.h"

namespace {

constexpr int kCopies = 6;
/// Along the path, from one copy to the next.
constexpr float kSpacing = 2.0f;
constexpr std::uint32_t kTint = 0xFFFFA0;

// Of the first copy, and what each passes on to the next.
constexpr float kSize = 5.0f;
constexpr float kSizeFalloff = 0.8f;
constexpr float kAlpha = 0.8f;
constexpr float kAlphaFalloff = 0.75f;

} // namespace

CSkFX2D_ImageTrail::CSkFX2D_ImageTrail() = default;
CSkFX2D_ImageTrail::~CSkFX2D_ImageTrail() = default;

void CSkFX2D_ImageTrail::SetTexture(ISkTexture* texture)
{
    m_texture = texture;
    if (texture)
        m_source = {0.0f, 0.0f, float(texture->GetLevelWidth(0)), float(texture->GetLevelHeight(0))};
}

void CSkFX2D_ImageTrail::SetPath(std::span<const CSkVector3> points)
{
    if (points.size() < 2)
        return;
    m_path.assign(points.begin(), points.end());
    m_distances.assign(1, 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        m_distances.push_back(m_distances.back() + (points[i] - points[i - 1]).Magnitude());
}

void CSkFX2D_ImageTrail::Render(CSkRendererNode_UI& renderer, float seconds)
{
    if (m_path.empty())
        return;

    Update(seconds);
    const float length = m_distances.back();
    const bool wraps = m_looping && length > 0.0f;
    if (wraps)
        m_head = std::fmod(m_head, length);

    for (int copy = kCopies - 1; copy >= 0; --copy) {
        float distance = m_head - float(copy) * kSpacing;
        if (wraps)
            distance = std::fmod(distance + length, length);
        if (distance > length)
            continue;

        const CSkVector3 centre = PointAt(distance) + m_offset;
        const float half = 0.5f * kSize * SkMath_PowInt(kSizeFalloff, copy);
        const auto alpha = FloatToInt<std::uint32_t>(kAlpha * SkMath_PowInt(kAlphaFalloff, copy) * 255.0f);
        renderer.SetEffectType(sk2DFXTYPE_BLIT);
        renderer.SetTexture(m_texture.Get(), true);
        renderer.Blit(m_source, SkRect{-half, -half, half, half}.Moved(centre.x, centre.y), alpha << 24 | kTint);
    }
}

CSkVector3 CSkFX2D_ImageTrail::PointAt(float distance) const
{
    for (std::size_t i = 1; i < m_path.size(); ++i) {
        if (distance > m_distances[i])
            continue;
        const float span = m_distances[i] - m_distances[i - 1];
        return span > 0.0f ? SkMath_Lerp(m_path[i - 1], m_path[i], (distance - m_distances[i - 1]) / span) : m_path[i];
    }
    return {};
}
