#include "engine/renderer/ui/TextureBackdrop.h"

#include "engine/renderer/ui/RendererNodeUI.h"

#include <algorithm>

namespace {

enum class Strip { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Count };

/// The renderer, ready to draw the image; null when there is nothing to draw.
CSkRendererNode_UI* Select(CTextureImage& image)
{
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    if (!renderer || (!image.GetTexture() && !image.Load()))
        return nullptr;
    renderer->SetTexture(image.GetTexture(), true);
    renderer->SetEffectType(sk2DFXTYPE_BLIT_FILTER);
    return renderer;
}

/// Calls `visit` with the ends of each piece, of which the last may be shorter.
template <class Visitor>
void ForEachPiece(float from, float to, float length, Visitor visit)
{
    // More than any screen has pixels across: a layout with an absurd size must not stall the frame.
    constexpr int kMaxPieces = 8192;
    for (int count = 0; from < to && count < kMaxPieces; ++count, from += length)
        visit(from, std::min(from + length, to));
}

} // namespace

void CTextureBackdrop::CopyFrom(const CTextureBackdrop& other)
{
    CTextureImage::CopyFrom(other);
    m_edge.CopyFrom(other.m_edge);
    m_insets = other.m_insets;
    m_tileSize = other.m_tileSize;
    m_edgeSize = other.m_edgeSize;
}

void CTextureBackdrop::Draw(const SkRect& destination, std::uint32_t backgroundColor, std::uint32_t edgeColor)
{
    if (CSkRendererNode_UI* renderer = m_tileSize > 0.0f ? Select(*this) : nullptr) {
        const SkRect inside{destination.left + m_insets.left, destination.top + m_insets.top,
                            destination.right - m_insets.right, destination.bottom - m_insets.bottom};
        renderer->Blit({0.0f, 0.0f, float(GetWidth()), float(GetHeight())}, inside, backgroundColor);
    }
    if (m_edgeSize > 0.0f)
        DrawBorder(destination, edgeColor);
}

void CTextureBackdrop::DrawBorder(const SkRect& frame, std::uint32_t color)
{
    CSkRendererNode_UI* renderer = Select(m_edge);
    if (!renderer)
        return;

    const float stripWidth = float(m_edge.GetWidth()) / float(Strip::Count);
    const SkRect firstStrip{0.0f, 0.0f, stripWidth, float(m_edge.GetHeight())};
    const auto draw = [&](Strip strip, const SkRect& destination) {
        renderer->Blit(firstStrip.Moved(float(strip) * stripWidth, 0.0f), destination, color);
    };

    const SkRect inner{frame.left + m_edgeSize, frame.top + m_edgeSize, frame.right - m_edgeSize,
                       frame.bottom - m_edgeSize};
    ForEachPiece(inner.top, inner.bottom, m_edgeSize, [&](float top, float bottom) {
        draw(Strip::Left, {frame.left, top, inner.left, bottom});
        draw(Strip::Right, {inner.right, top, frame.right, bottom});
    });
    ForEachPiece(inner.left, inner.right, m_edgeSize, [&](float left, float right) {
        draw(Strip::Top, {left, frame.top, right, inner.top});
        draw(Strip::Bottom, {left, inner.bottom, right, frame.bottom});
    });
    draw(Strip::TopLeft, {frame.left, frame.top, inner.left, inner.top});
    draw(Strip::TopRight, {inner.right, frame.top, frame.right, inner.top});
    draw(Strip::BottomLeft, {frame.left, inner.bottom, inner.left, frame.bottom});
    draw(Strip::BottomRight, {inner.right, inner.bottom, frame.right, frame.bottom});
}
