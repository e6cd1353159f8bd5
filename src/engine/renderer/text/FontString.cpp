#include "engine/renderer/text/FontString.h"

#include "engine/renderer/text/FontType.h"
#include "engine/renderer/text/GlyphCache.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/TextPieces.h"
#include "platform/fonts/Font.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kAlphaMask = 0xFF000000;
constexpr int kAlphaShift = 24;
constexpr std::uint32_t kFaintestShadow = 8;

/// How far the copies that make the outline stand from the glyphs.
CSkVector2 OutlineOffset(const SkRect& box, SkFontOutline outline, bool inset)
{
    constexpr float kThin = 0.083f;
    constexpr float kMaxOffset = 1.0f;

    const float part = inset || outline == SkFontOutline::Thin ? kThin
                       : outline == SkFontOutline::Thick       ? 2 * kThin
                                                               : 0;
    return {std::min(box.Width() * part, kMaxOffset), std::min(box.Height() * part, kMaxOffset)};
}

bool IsBracket(std::u16string_view text)
{
    char16_t mirrored = text.front();
    SkText_MirrorBracket(mirrored);
    return text.size() == 1 && mirrored != text.front();
}

/// A shadow fades with its text.
std::uint32_t ShadowColor(std::uint32_t shadow, std::uint32_t text)
{
    const std::uint32_t alpha = (shadow >> kAlphaShift) * (text >> kAlphaShift) / 255;
    return alpha << kAlphaShift | (shadow & ~kAlphaMask);
}

} // namespace

CSkFontString::CSkFontString(CSkFontType& font, std::u16string_view text) : m_font(font), m_text(text)
{
    const platform::TextExtent extent = MeasureText();
    m_width = float(extent.width) * GetHeight() / float(extent.height);
}

float CSkFontString::GetHeight() const
{
    return float(m_font.GetHeight());
}

platform::TextExtent CSkFontString::MeasureText() const
{
    return m_font.GetFace().font->Measure(m_text);
}

const CSkFontTexture2* CSkFontString::GetFontTexture()
{
    if (!m_cells && m_width > 0.0f && SkGlyphCache::GetInstance())
        SkGlyphCache::GetInstance()->Place(*this);
    return m_cells;
}

void CSkFontString::LoseCells()
{
    m_cells = nullptr;
    if (m_deleteWithCells)
        m_font.Delete(*this);
}

void CSkFontString::Draw(float x, float y, std::uint32_t color, const SkFontStyle& style)
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    if (!renderer || !GetFontTexture())
        return;

    SkRect source = m_cells->source;
    if (style.mirror && IsBracket(m_text))
        std::swap(source.left, source.right);

    const SkRect box{x, y, x + style.scale * m_width, y + style.scale * GetHeight()};
    const CSkVector2 outline = OutlineOffset(box, m_font.GetFace().outline, style.inset);
    const CSkVector2 inset = style.inset ? outline : CSkVector2();
    const SkRect glyphs{box.left + inset.x, box.top + inset.y, box.right - inset.x, box.bottom - inset.y};

    if (const CSkFontTexture2* white = SkGlyphCache::GetInstance()->GetWhiteCell(); white && style.background != 0)
        renderer->Blit(white->source, box, style.background);

    constexpr float kThinnestOutline = 0.01f;
    if (outline.x > kThinnestOutline && outline.y > kThinnestOutline) {
        for (const CSkVector2& move : {CSkVector2(-outline.x, 0), {outline.x, 0}, {0, -outline.y}, {0, outline.y}})
            renderer->Blit(source, glyphs.Moved(move.x, move.y), color & kAlphaMask);
    } else if (const SkFontShadow* shadow = style.shadow; shadow && shadow->color >> kAlphaShift > kFaintestShadow) {
        renderer->Blit(source, glyphs.Moved(shadow->x, shadow->y), ShadowColor(shadow->color, color));
    }
    renderer->Blit(source, glyphs, color);
}
