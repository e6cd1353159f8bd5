#include "ui/widgets/Tooltip.h"

#include "platform/text/Unicode.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"

#include <algorithm>

namespace {

// Widths and offsets in interface units.
constexpr float kWrapWidth = 226.0f;
constexpr float kNarrowerBy = 10.0f;
constexpr float kLineInset = 10.0f;
constexpr float kLineGap = 2.0f;
constexpr float kColumnGap = 40.0f;
constexpr float kBorder = 20.0f;
constexpr float kSeparatorHeight = 4.0f;
constexpr float kTierInset = 8.0f;
constexpr float kTierWidth = 120.0f;
constexpr float kTierTextureWidth = 128.0f;
constexpr float kTierFillHeight = 16.0f;
constexpr float kTierShare = 0.625f;
constexpr float kTierCount = 15.0f;

} // namespace

CUiTooltip::CUiTooltip(std::string_view name, CUiLayout* parent, CUi* ui) : CUiFrame(name, parent, ui, UiKind::Tooltip)
{}

CUiTooltip::~CUiTooltip()
{
    BeginDestruction();
}

std::size_t CUiTooltip::GetMemorySize() const
{
    constexpr std::size_t kOwnFields = 128;
    std::size_t size = CUiFrame::GetMemorySize() + kOwnFields;
    for (int line = 1; line <= m_lineCount; ++line) {
        for (const bool right : {false, true}) {
            if (const CUiLayout* object = GetLineObject(line, right))
                size += object->GetMemorySize();
        }
    }
    return size;
}

void CUiTooltip::OnHide()
{
    SetOwner(nullptr, 1, 0.0f, 0.0f);
    CUiFrame::OnHide();
}

CUiFontString* CUiTooltip::FindText(const char* side, int line) const
{
    // The lookup by name is most of what a line costs, so what it found is kept while it lives.
    const bool right = std::string_view(side) == "TextRight";
    UiWeak<CUiFontString>* kept =
        line >= 1 && line <= kMaxLines ? &m_lineTexts[static_cast<std::size_t>(line - 1)][right ? 1 : 0] : nullptr;
    if (kept) {
        if (CUiFontString* text = kept->Get())
            return text;
    }
    CUiLayout* found = FindObject(GetName() + side + std::to_string(line));
    CUiFontString* text =
        found && found->GetKind() == UiKind::FontString ? static_cast<CUiFontString*>(found) : nullptr;
    if (kept && text)
        *kept = text;
    return text;
}

CUiTexture* CUiTooltip::FindTexture(const std::string& suffix) const
{
    CUiLayout* found = FindObject(GetName() + suffix);
    return found && found->GetKind() == UiKind::Texture ? static_cast<CUiTexture*>(found) : nullptr;
}

UiPoint CUiTooltip::Mirrored(UiPoint point) const
{
    if (!m_rightToLeft)
        return point;
    switch (point) {
    case UiPoint::TopLeft: return UiPoint::TopRight;
    case UiPoint::TopRight: return UiPoint::TopLeft;
    case UiPoint::Left: return UiPoint::Right;
    case UiPoint::Right: return UiPoint::Left;
    case UiPoint::BottomLeft: return UiPoint::BottomRight;
    case UiPoint::BottomRight: return UiPoint::BottomLeft;
    default: return point;
    }
}

CUiLayout* CUiTooltip::GetLineObject(int line, bool right) const
{
    if (const auto separator = m_separators.find(line - 1); separator != m_separators.end())
        return FindTexture("Separator" + std::to_string(separator->second));
    return FindText(right ? "TextRight" : "TextLeft", line);
}

void CUiTooltip::AnchorLine(CUiLayout& object, int position)
{
    object.ClearAllAnchors();
    const float direction = m_rightToLeft ? -1.0f : 1.0f;
    if (position == 0) {
        object.SetAnchor(
            {this, kLineInset * direction, kLineInset, Mirrored(UiPoint::TopLeft), Mirrored(UiPoint::TopLeft)});
        return;
    }
    object.SetAnchor(
        {GetLineObject(position, false), 0.0f, kLineGap, Mirrored(UiPoint::TopLeft), Mirrored(UiPoint::BottomLeft)});
}

void CUiTooltip::AddLine(std::string_view text, const UiColor& color, bool wrap, int tier)
{
    AddLineW(platform::Utf8ToUtf16(text), color, wrap, tier);
}

void CUiTooltip::AddLineW(std::u16string_view text, const UiColor& color, bool wrap, int tier)
{
    if (m_lineCount >= kMaxLines)
        return;
    CUiFontString* line = FindText("TextLeft", m_lineCount + 1);
    if (!line)
        return;
    m_wrap[static_cast<std::size_t>(m_lineCount)] = wrap;
    line->SetBaseSize(wrap ? m_width : 0.0f, 0.0f);
    AnchorLine(*line, m_lineCount);
    ++m_lineCount;
    line->SetColor(color.red, color.green, color.blue);
    line->SetTextW(text);
    line->SetVisible(true);

    float width = line->GetWidth();
    if (width > kWrapWidth) {
        const float wrapWidth = m_width > kWrapWidth ? m_width : kWrapWidth;
        line->SetBaseSize(wrapWidth, 0.0f);
        width = wrapWidth;
        if (m_width == 0.0f) {
            const float widest = line->GetDisplayWidth(CUiFontString::WidthMode::WidestLine);
            if (width - widest > kNarrowerBy) {
                line->SetBaseSize(widest, 0.0f);
                width = widest;
            }
        }
    }

    if (m_lineCount == 1 && tier > 0) {
        if (CUiTexture* background = FindTexture("TierBackground")) {
            background->SetVisible(true);
            background->ClearAllAnchors();
            const UiPoint corner = m_rightToLeft ? UiPoint::TopLeft : UiPoint::TopRight;
            background->SetAnchor({this, m_rightToLeft ? kTierInset : -kTierInset, kTierInset, corner, corner});
        }
        if (CUiTexture* fill = FindTexture("TierBarFill")) {
            const float share = static_cast<float>(tier) / kTierCount * kTierShare;
            fill->SetBaseSize(share * kTierTextureWidth, kTierFillHeight);
            const UiTexCoords coords{0.0f, 0.0f, share, 1.0f};
            fill->SetTexCoords({&coords, 1});
            fill->SetVisible(true);
        }
        width += kTierWidth;
    }
    UpdateSize(width);
}

void CUiTooltip::AddDoubleLine(std::string_view left, std::string_view right, const UiColor& leftColor,
                               const UiColor& rightColor)
{
    AddDoubleLineW(platform::Utf8ToUtf16(left), platform::Utf8ToUtf16(right), leftColor, rightColor);
}

void CUiTooltip::AnchorRightText(CUiFontString& left, CUiFontString& right, UiPoint point, UiPoint relativePoint)
{
    const float offset = m_width - (left.GetWidth() + right.GetWidth());
    right.ClearAllAnchors();
    right.SetAnchor({&left, m_rightToLeft ? -offset : offset, 0.0f, Mirrored(point), Mirrored(relativePoint)});
}

void CUiTooltip::AddDoubleLineW(std::u16string_view left, std::u16string_view right, const UiColor& leftColor,
                                const UiColor& rightColor)
{
    if (right.empty()) {
        AddLineW(left, leftColor, false, 0);
        return;
    }
    if (m_lineCount >= kMaxLines)
        return;
    CUiFontString* leftText = FindText("TextLeft", m_lineCount + 1);
    CUiFontString* rightText = FindText("TextRight", m_lineCount + 1);
    if (!leftText || !rightText)
        return;
    leftText->SetBaseSize(0.0f, 0.0f);
    rightText->SetBaseSize(0.0f, 0.0f);
    AnchorLine(*leftText, m_lineCount);
    m_wrap[static_cast<std::size_t>(m_lineCount)] = false;
    ++m_lineCount;
    leftText->SetColor(leftColor.red, leftColor.green, leftColor.blue);
    // The left text holds the line's height, which the next line and the right text stand by: an empty one would let
    // the right text overlap the lines around it.
    leftText->SetTextW(left.empty() ? std::u16string_view(u" ") : left);
    leftText->SetVisible(true);
    rightText->SetColor(rightColor.red, rightColor.green, rightColor.blue);
    rightText->SetTextW(right);
    rightText->SetVisible(true);

    const float needed = leftText->GetWidth() + rightText->GetWidth() + kColumnGap;
    if (m_width >= needed) {
        AnchorRightText(*leftText, *rightText, UiPoint::TopLeft, UiPoint::TopRight);
    } else {
        rightText->ClearAllAnchors();
        rightText->SetAnchor(
            {leftText, m_rightToLeft ? kColumnGap : -kColumnGap, 0.0f, UiPoint::None, Mirrored(UiPoint::TopRight)});
    }
    UpdateSize(needed);
}

void CUiTooltip::AddSeparator()
{
    if (m_lineCount >= kMaxLines)
        return;
    const int number = static_cast<int>(m_separators.size()) + 1;
    CUiTexture* separator = FindTexture("Separator" + std::to_string(number));
    if (!separator)
        return;
    AnchorLine(*separator, m_lineCount);
    separator->SetVisible(true);
    separator->SetBaseSize(m_width, kSeparatorHeight);
    m_separators[m_lineCount] = number;
    ++m_lineCount;
}

void CUiTooltip::UpdateSize(float width)
{
    if (m_lineCount == 0)
        return;
    if (width > m_width) {
        m_width = width;
        for (int position = 1; position <= m_lineCount; ++position) {
            if (m_separators.contains(position - 1)) {
                if (CUiLayout* separator = GetLineObject(position, false))
                    separator->SetBaseSize(m_width, kSeparatorHeight);
                continue;
            }
            CUiFontString* left = FindText("TextLeft", position);
            CUiFontString* right = FindText("TextRight", position);
            if (left && right && right->IsVisible())
                AnchorRightText(*left, *right, UiPoint::Left, UiPoint::Right);
            else if (left && m_wrap[static_cast<std::size_t>(position - 1)])
                left->SetBaseSize(m_width, 0.0f);
        }
    }
    const CUiLayout* first = GetLineObject(1, false);
    const CUiLayout* last = GetLineObject(m_lineCount, false);
    if (!first || !last)
        return;
    const float scale = GetRealScale();
    const float top = first->GetPos().y;
    const float bottom = last->GetPos().y + last->GetHeight() * scale;
    const CSkVector2 size{m_width + kBorder, (bottom - top) / scale + kBorder};
    if (m_sizingHolds > 0) {
        // The lines stand below one another whatever the tooltip's size, so their heights can be read meanwhile.
        m_heldSize = size;
        return;
    }
    SetSize(size.x, size.y, true);
}

void CUiTooltip::EndSizing()
{
    if (m_sizingHolds == 0 || --m_sizingHolds > 0 || !m_heldSize)
        return;
    const CSkVector2 size = *m_heldSize;
    m_heldSize.reset();
    SetSize(size.x, size.y, true);
}

void CUiTooltip::ClearLines()
{
    // A hidden line lets go of the line above it, so that the lines added next do not move it about.
    for (int line = 1; line <= m_lineCount; ++line) {
        for (const char* side : {"TextLeft", "TextRight"}) {
            if (CUiFontString* text = FindText(side, line)) {
                text->SetVisible(false);
                text->ClearAllAnchors();
            }
        }
    }
    for (int number = 1; number <= kClearedSeparators; ++number) {
        if (CUiTexture* separator = FindTexture("Separator" + std::to_string(number)))
            separator->SetVisible(false);
    }
    for (const char* part : {"TierBackground", "TierBarFill"}) {
        if (CUiTexture* texture = FindTexture(part))
            texture->SetVisible(false);
    }
    m_width = 0.0f;
    m_lineCount = 0;
    m_separators.clear();
    m_wrap.fill(false);
}

void CUiTooltip::SetText(std::string_view text, const UiColor& color, bool wrap)
{
    SetTextW(platform::Utf8ToUtf16(text), color, wrap);
}

void CUiTooltip::SetTextW(std::u16string_view text, const UiColor& color, bool wrap)
{
    ClearLines();
    AddLineW(text, color, wrap, 0);
}

void CUiTooltip::SetOwner(CUiLayout* owner, int point, float x, float y)
{
    m_owner = owner;
    if (!owner)
        return;
    ClearAllAnchors();
    if (point < 1 || point > 9)
        point = 1;
    SetAnchor({owner, x, y, static_cast<UiPoint>(10 - point), static_cast<UiPoint>(point)});
}
