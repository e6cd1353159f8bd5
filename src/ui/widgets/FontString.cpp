#include "ui/widgets/FontString.h"

#include "engine/core/Numeric.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/resources/TextPieces.h"
#include "platform/text/Characters.h"
#include "platform/text/Unicode.h"
#include "ui/widgets/Ui.h"

#include <algorithm>

namespace {

using platform::DirectionClass;

constexpr char16_t kBlank = u' ';
constexpr char16_t kNewline = u'\n';
constexpr std::u16string_view kLinkEnd = u"|h";
/// "|c", "|o" or "|O" and eight hexadecimal digits.
constexpr std::size_t kColorCodeLength = 10;
/// Line breaking treats no width as no limit.
constexpr float kUnlimitedWidth = 100000.0f;

bool IsWordCharacter(char16_t c)
{
    return c < 0x800 && c != kNewline && c != kBlank;
}

bool IsColorLetter(char16_t c)
{
    return c == u'c' || c == u'O' || c == u'o';
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return 0;
}

} // namespace

std::size_t UiText_ClusterLength(std::u16string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const char16_t first = text[at];
    if (first >= 0xD800 && first <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
        return 2;
    return std::max<std::size_t>(SkText_NextToken(text.substr(at)).size(), 1);
}

CUiFontString::CUiFontString(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiLayout(name, parent, ui, UiKind::FontString)
{}

std::uint32_t CUiFontString::ParseColor(std::u16string_view text)
{
    const std::size_t count = std::min<std::size_t>(text.size(), 8);
    std::uint32_t color = 0;
    for (std::size_t i = 0; i < count; ++i)
        color = color << 4 | static_cast<std::uint32_t>(HexValue(text[i]));
    return color;
}

// The text

void CUiFontString::SetMaxLetters(int count)
{
    m_maxLetters = std::max(count, 0);
    if (m_text && m_text->size() > static_cast<std::size_t>(m_maxLetters))
        m_text->resize(static_cast<std::size_t>(m_maxLetters));
}

void CUiFontString::SetTextW(std::u16string_view text, bool markup)
{
    text = text.substr(0, text.find(u'\0'));
    text = text.substr(0, static_cast<std::size_t>(m_maxLetters));
    if (m_text && *m_text == text)
        return;
    m_text = std::u16string(text);
    Rebuild(markup);
}

void CUiFontString::SetText(std::string_view text, bool markup)
{
    SetTextW(platform::Utf8ToUtf16(text), markup);
}

void CUiFontString::Rebuild(bool markup)
{
    ClearGlyphs();
    if (m_text && m_font) {
        m_parsedText = *m_text;
        std::uint32_t color = PackColor(GetColor());
        ParseText(markup, m_parsedText, UiGlyph::kNoLink, color);
    }
    if (m_baseSize.x == 0.0f || m_baseSize.y == 0.0f)
        AutoSize();
    BuildLines();
}

void CUiFontString::ClearGlyphs()
{
    m_glyphs.clear();
    m_links.clear();
    m_charIndex.clear();
    m_lines.clear();
}

void CUiFontString::ParseText(bool markup, std::u16string_view text, int link, std::uint32_t& color)
{
    const std::size_t offset = static_cast<std::size_t>(text.data() - m_parsedText.data());
    bool outline = false;
    std::size_t i = 0;
    while (i < text.size() && text[i] != u'\0') {
        if (markup && text[i] == u'|' && i + 1 < text.size()) {
            const char16_t code = text[i + 1];
            if (code == u'H') {
                const std::size_t labelStart = text.find(kLinkEnd, i + 2);
                const std::size_t labelEnd =
                    labelStart == text.npos ? text.npos : text.find(kLinkEnd, labelStart + kLinkEnd.size());
                if (labelEnd != text.npos) {
                    const int index = static_cast<int>(m_links.size());
                    const std::size_t end = labelEnd + kLinkEnd.size();
                    // The record goes in first so that the label's glyphs can point at it.
                    m_links.push_back(text.substr(i, end - i));
                    const std::size_t labelFrom = labelStart + kLinkEnd.size();
                    ParseText(true, text.substr(labelFrom, labelEnd - labelFrom), index, color);
                    i = end;
                    continue;
                }
            } else if (IsColorLetter(code) && i + kColorCodeLength <= text.size()) {
                color = ParseColor(text.substr(i + 2, 8));
                outline = code != u'c';
                i += kColorCodeLength;
                continue;
            } else if (code == u'r') {
                color = PackColor(GetColor());
                outline = false;
                i += 2;
                continue;
            }
        }
        const std::size_t length = UiText_ClusterLength(text, i);
        CSkFontString* piece = m_font->GetFontString(text.substr(i, length));
        if (piece) {
            m_charIndex.push_back(static_cast<int>(offset + i));
            m_glyphs.push_back(UiGlyph{piece, color, link, outline});
        }
        i += length;
    }
}

void CUiFontString::RepaintGlyphs()
{
    const std::uint32_t color = PackColor(GetColor());
    for (UiGlyph& glyph : m_glyphs)
        glyph.color = color;
}

// Lines

CUiFontString::Word CUiFontString::MeasureWord(int first, float maxWidth) const
{
    const float limit = maxWidth < 0.0001f ? kUnlimitedWidth : maxWidth;
    Word word{Advance(first), first + 1};
    const char16_t c = CharacterOf(first);
    if (c == kBlank || !IsWordCharacter(c))
        return word;
    while (word.end < GlyphCount() && IsWordCharacter(CharacterOf(word.end)) && word.width < limit) {
        word.width += m_spacing + Advance(word.end);
        ++word.end;
    }
    if (word.width > limit && word.end - first > 1) {
        --word.end;
        word.width -= Advance(word.end) + m_spacing;
    }
    return word;
}

std::vector<UiTextLine> CUiFontString::BreakLines(float width, Breaking purpose) const
{
    // Measuring for the height counts a little more eagerly than breaking for the picture does.
    const bool measuring = purpose == Breaking::ToMeasure;
    std::vector<UiTextLine> lines;
    const int count = GlyphCount();
    const auto skipBlanks = [this, count](int at) {
        while (at < count && CharacterOf(at) == kBlank)
            ++at;
        return at;
    };
    UiTextLine open;
    int d = 0;
    while (d < count) {
        if (CharacterOf(d) == kNewline) {
            lines.push_back(open);
            d = skipBlanks(d + 1);
            open = {d, d, 0.0f};
            continue;
        }
        const Word word = MeasureWord(d, width);
        if (word.width + open.width - width <= 0.1f) {
            open.end = word.end;
            open.width += word.width + m_spacing;
            d = word.end;
            continue;
        }
        if (open.width > 0.0f || measuring) {
            if (open.width > 0.0f || open.end > open.first || measuring)
                lines.push_back(open);
            const int next = skipBlanks(d);
            open = {next, next, 0.0f};
            if (next != d) {
                d = next;
                continue;
            }
        }
        int g = d;
        while (g < word.end) {
            const float advance = Advance(g);
            const bool fits = measuring ? advance + open.width < width : advance + open.width <= width;
            if (fits) {
                open.end = g + 1;
                open.width += advance + m_spacing;
                ++g;
                continue;
            }
            if (open.end > open.first || measuring)
                lines.push_back(open);
            if (CharacterOf(g) == kBlank) {
                g = skipBlanks(g);
                open = {g, g, 0.0f};
                break;
            }
            open = {g, g + 1, advance};
            ++g;
        }
        d = std::max(g, d + 1);
    }
    if (open.end > open.first)
        lines.push_back(open);
    return lines;
}

void CUiFontString::BuildLines()
{
    m_lines.clear();
    if (m_glyphs.empty())
        return;
    m_lines = BreakLines(m_size.x, Breaking::ToDraw);
}

float CUiFontString::LongestParagraphWidth() const
{
    float longest = 0.0f;
    float run = 0.0f;
    for (int g = 0; g < GlyphCount(); ++g) {
        if (CharacterOf(g) == kNewline) {
            run = 0.0f;
            continue;
        }
        run += Advance(g) + m_spacing;
        longest = std::max(longest, run);
    }
    return longest;
}

void CUiFontString::AutoSize()
{
    if (!m_font || (m_baseSize.x != 0.0f && m_baseSize.y != 0.0f))
        return;
    CSkVector2 size = m_baseSize;
    if (GetAnchorCount() >= 2) {
        if (m_baseSize.x != 0.0f)
            size.x = m_size.x;
        if (m_baseSize.y != 0.0f)
            size.y = m_size.y;
    }
    if (m_baseSize.x == 0.0f)
        size.x = LongestParagraphWidth();
    if (m_baseSize.y == 0.0f && !m_glyphs.empty()) {
        const auto lines = static_cast<float>(BreakLines(size.x, Breaking::ToMeasure).size());
        size.y = (static_cast<float>(m_font->GetHeight()) + m_spacing) * lines;
    }
    SetSize(size.x, size.y, true);
}

void CUiFontString::SetSize(float width, float height, bool)
{
    if (UiSameValue(width, m_size.x) && UiSameValue(height, m_size.y))
        return;
    CUiLayout::SetSize(width, height, true);
    BuildLines();
}

void CUiFontString::SetBaseSize(float width, float height)
{
    if (UiSameValue(width, m_baseSize.x) && UiSameValue(height, m_baseSize.y))
        return;
    m_baseSize = {width, height};
    if (width == 0.0f || height == 0.0f)
        AutoSize();
    else
        SetSize(width, height, true);
}

void CUiFontString::SetColor(float red, float green, float blue)
{
    const UiColor before = GetColor();
    CUiLayout::SetColor(red, green, blue);
    if (GetColor() != before)
        RepaintGlyphs();
}

void CUiFontString::SetAlpha(float alpha)
{
    const float before = GetAlpha();
    CUiLayout::SetAlpha(alpha);
    if (GetAlpha() != before)
        RepaintGlyphs();
}

void CUiFontString::SetFontObject(CSkFontType* font)
{
    m_font = font;
    m_dotString = nullptr;
    if (m_text)
        Rebuild(true);
    if (m_font)
        m_dotString = m_font->GetFontString(u".");
}

bool CUiFontString::SetFont(std::string_view file, std::int32_t height, SkFontWeight weight, SkFontOutline outline)
{
    CUi* const ui = GetUi();
    if (!ui)
        return false;
    const std::string face = ui->RegisterFontFile(file);
    if (face.empty())
        return false;
    CSkFontType* font = CSkFontType::Create(face, height, weight, outline);
    if (!font)
        return false;
    SetFontObject(font);
    return true;
}

void CUiFontString::SetShadow(const UiTextShadow* shadow)
{
    if (shadow)
        m_shadow = *shadow;
    else
        m_shadow.reset();
}

std::size_t CUiFontString::GetMemorySize() const
{
    std::size_t size = CUiLayout::GetMemorySize() + 16 * m_glyphs.size() + 12 * m_lines.size() + 8 * m_links.size() +
                       4 * m_charIndex.size() + 104;
    if (m_text)
        size += 2 * (m_text->size() + 1);
    if (m_font)
        size += 20;
    if (m_dotString)
        size += 240;
    if (m_shadow)
        size += 8;
    return size;
}

// Measures

float CUiFontString::GetDisplayWidth(WidthMode mode) const
{
    float width = 0.0f;
    for (const UiTextLine& line : m_lines) {
        if (mode == WidthMode::AllLines)
            width += line.width + m_spacing;
        else
            width = std::max(width, line.width);
    }
    return width;
}

float CUiFontString::GetTextWidth(int fromGlyph, int toCharacter) const
{
    if (m_glyphs.empty())
        return 0.0f;
    const int from = std::clamp(fromGlyph, 0, GlyphCount());
    const int to = std::clamp(GlyphIndexOfChar(toCharacter), 0, GlyphCount());
    const float scale = GetRealScale();
    float width = 0.0f;
    for (int g = from; g < to; ++g)
        width += scale * (Advance(g) + m_spacing);
    return width;
}

int CUiFontString::GlyphAtX(int first, float x, bool& afterMiddle) const
{
    const float scale = GetRealScale();
    for (int g = std::max(first, 0); g < GlyphCount(); ++g) {
        const float advance = Advance(g) * scale;
        if (advance > x) {
            afterMiddle = x > advance * 0.5f;
            return g;
        }
        x -= advance + m_spacing * scale;
    }
    return GlyphCount();
}

int CUiFontString::GlyphIndexOfChar(int character) const
{
    const auto found = std::lower_bound(m_charIndex.begin(), m_charIndex.end(), character);
    return static_cast<int>(found - m_charIndex.begin());
}

int CUiFontString::CharIndexOfGlyph(int glyph) const
{
    if (glyph < 0 || m_charIndex.empty())
        return 0;
    if (glyph < GlyphCount())
        return m_charIndex[static_cast<std::size_t>(glyph)];
    return m_charIndex.back() + (glyph - GlyphCount()) + 1;
}

int CUiFontString::GetMarkupUnit(int character, int& start) const
{
    const std::u16string_view text =
        m_text ? std::u16string_view(*m_text).substr(0, static_cast<std::size_t>(m_maxLetters)) : std::u16string_view();
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 1;
        if (text[at] == u'|' && at + 1 < text.size()) {
            const char16_t code = text[at + 1];
            if (code == u'H') {
                const std::size_t labelStart = text.find(kLinkEnd, at + 2);
                const std::size_t labelEnd =
                    labelStart == text.npos ? text.npos : text.find(kLinkEnd, labelStart + kLinkEnd.size());
                if (labelEnd != text.npos)
                    length = labelEnd + kLinkEnd.size() - at;
            } else if (IsColorLetter(code) && at + kColorCodeLength <= text.size()) {
                length = kColorCodeLength;
            } else if (code == u'r') {
                length = 2;
            }
        }
        if (static_cast<std::size_t>(std::max(character, 0)) < at + length) {
            start = static_cast<int>(at);
            return static_cast<int>(length);
        }
        at += length;
    }
    start = static_cast<int>(at);
    return 1;
}

float CUiFontString::JustifiedOffset(float boxWidth, float lineWidth) const
{
    switch (m_justifyH) {
    case UiJustifyH::Center: return boxWidth == lineWidth ? 0.0f : (boxWidth - lineWidth) / 2.0f;
    case UiJustifyH::Right: return boxWidth - lineWidth;
    default: return 0.0f;
    }
}

const UiTextLink* CUiFontString::GetLinkAt(float x, float y) const
{
    const float scale = GetRealScale();
    const float boxWidth = m_size.x * scale;
    if (!m_text || !m_font || x < 0.0f || y < 0.0f || x >= boxWidth || m_lines.empty())
        return nullptr;
    // The same placement as the picture's, so that a click lands on what it points at.
    const float lineHeight = static_cast<float>(m_font->GetHeight()) * scale;
    const float step = lineHeight + m_spacing * scale;
    const float boxHeight = m_size.y * scale;
    const int shown = std::clamp(FloatToInt(boxHeight / lineHeight + 0.1f), 1, GetPaintLines());
    if (m_justifyV == UiJustifyV::Middle && boxHeight != lineHeight * static_cast<float>(shown))
        y -= (boxHeight - (lineHeight + m_spacing) * static_cast<float>(shown)) / 2.0f;
    else if (m_justifyV == UiJustifyV::Bottom)
        y -= boxHeight - (lineHeight + m_spacing) * static_cast<float>(shown);
    if (y < 0.0f)
        return nullptr;
    const auto lineIndex = FloatToInt<std::size_t>(y / step);
    if (lineIndex >= m_lines.size())
        return nullptr;
    const UiTextLine& line = m_lines[lineIndex];
    x -= JustifiedOffset(boxWidth, line.width * scale);
    if (x < 0.0f)
        return nullptr;
    for (int g = line.first; g < line.end; ++g) {
        const float advance = Advance(g) * scale;
        if (x < advance) {
            const int link = m_glyphs[static_cast<std::size_t>(g)].link;
            return link == UiGlyph::kNoLink ? nullptr : &m_links[static_cast<std::size_t>(link)];
        }
        x -= advance + m_spacing * scale;
    }
    return nullptr;
}

int CUiFontString::GetLineAtY(float y) const
{
    if (!m_text || !m_font || y < 0.001f)
        return 0;
    const float step = (static_cast<float>(m_font->GetHeight()) + m_spacing) * GetRealScale();
    if (step <= 0.0f)
        return 0;
    const int line = FloatToInt(y / step) + 1;
    return std::min(line, GetPaintLines());
}

// Drawing

void CUiFontString::Render(float parentAlpha)
{
    const CSkVector2 corner = GetScreenPos();
    Draw(parentAlpha, corner.x, corner.y);
}

void CUiFontString::DrawRange(float alpha, float x, float y, int from, int to)
{
    if (m_glyphs.empty())
        return;
    from = std::clamp(from, 0, GlyphCount());
    to = std::clamp(to, 0, GlyphCount());
    if (from > to)
        std::swap(from, to);
    SkFont_SelectTextEffect();
    DrawGlyphs(x, y, from, to, alpha, GetRealScale());
}

UiTextLine CUiFontString::Shorten(UiTextLine line, const UiTextLine& next, float scale, float reserve) const
{
    const float boxWidth = m_size.x * scale;
    line.width *= scale;
    // The glyphs that follow are pulled up while they fit, but the text's last one never shows beside the dots.
    int g = line.end;
    const int stop = std::max(next.end, g);
    while (g < stop && CharacterOf(g) != kNewline && boxWidth >= line.width + Advance(g) * scale) {
        line.width += (m_spacing + Advance(g)) * scale;
        ++g;
    }
    line.end = std::min(g, GlyphCount() - 1);
    if (line.end < g) {
        for (int dropped = line.end; dropped < g; ++dropped)
            line.width -= (Advance(dropped) + m_spacing) * scale;
    }
    if (reserve > 0.0f) {
        line.width += reserve;
        while (boxWidth < line.width && line.end > line.first) {
            --line.end;
            line.width -= (Advance(line.end) + m_spacing) * scale;
        }
    }
    return line;
}

void CUiFontString::Draw(float alpha, float x, float y)
{
    if (m_lines.empty() || !CUiLayout::IsVisible() || !m_font)
        return;
    const float scale = GetRealScale();
    const float boxWidth = m_size.x * scale;
    const float boxHeight = m_size.y * scale;
    const float lineHeight = static_cast<float>(m_font->GetHeight()) * scale;
    const int shown = lineHeight > 0.0f ? std::clamp(FloatToInt(boxHeight / lineHeight + 0.1f), 1, GetPaintLines()) : 1;
    const float textHeight = (lineHeight + m_spacing) * static_cast<float>(shown);
    if (m_justifyV == UiJustifyV::Middle && boxHeight != lineHeight * static_cast<float>(shown))
        y += (boxHeight - textHeight) / 2.0f;
    else if (m_justifyV == UiJustifyV::Bottom)
        y += boxHeight - textHeight;

    m_dotsDrawn = false;
    SkFont_SelectTextEffect();
    const float dotWidth = m_dotString ? m_dotString->GetWidth() * scale : 0.0f;
    for (int index = 0; index < shown; ++index) {
        UiTextLine line = m_lines[static_cast<std::size_t>(index)];
        const bool truncated = index == shown - 1 && shown < GetPaintLines();
        const bool dots = truncated && !m_hideLastDot && m_dotString;
        if (truncated) {
            line = Shorten(line, m_lines[static_cast<std::size_t>(index + 1)], scale, dots ? 3.0f * dotWidth : 0.0f);
        } else {
            line.width *= scale;
        }
        const float lineX = x + JustifiedOffset(boxWidth, line.width);
        DrawGlyphs(lineX, y, line.first, line.end, alpha, scale);
        if (dots) {
            m_dotsDrawn = true;
            const std::uint32_t color = FadeColor(PackColor(GetColor()), alpha);
            const SkFontStyle style{.scale = scale, .shadow = GetShadow()};
            for (int dot = 0; dot < 3; ++dot)
                m_dotString->Draw(lineX + line.width - (3.0f - static_cast<float>(dot)) * dotWidth, y, color, style);
        }
        y += lineHeight + m_spacing;
    }
}

void CUiFontString::DrawGlyphs(float x, float y, int first, int end, float alpha, float scale)
{
    if (first >= end)
        return;
    const auto count = static_cast<std::size_t>(end - first);
    std::vector<DirectionClass> classes(count);
    bool anyRightToLeft = false;
    for (std::size_t i = 0; i < count; ++i) {
        classes[i] = platform::DirectionClassOf(CharacterOf(first + static_cast<int>(i)));
        anyRightToLeft = anyRightToLeft || classes[i] == DirectionClass::RightToLeft;
    }
    const bool baseRightToLeft =
        m_rightToLeft || platform::DirectionClassOf(CharacterOf(0)) == DirectionClass::RightToLeft;

    std::vector<int> order;
    std::vector<bool> mirrored(count, false);
    order.reserve(count);
    if (!anyRightToLeft && !baseRightToLeft) {
        for (std::size_t i = 0; i < count; ++i)
            order.push_back(static_cast<int>(i));
    } else {
        struct Segment {
            std::size_t start;
            std::size_t end;
        };
        using C = DirectionClass;
        const auto nextStrong = [&classes, count](std::size_t from) {
            for (std::size_t i = from; i < count; ++i) {
                const C c = classes[i];
                if (c == C::LeftToRight || c == C::RightToLeft || c == C::EuropeanNumber || c == C::ArabicNumber)
                    return c;
            }
            return C::NotApplicable;
        };
        std::vector<Segment> segments;
        std::size_t segmentStart = 0;
        bool rightToLeft = baseRightToLeft;
        const auto split = [&](std::size_t at, bool toRightToLeft) {
            if (at > segmentStart)
                segments.push_back({segmentStart, at});
            segmentStart = at;
            rightToLeft = toRightToLeft;
        };
        int brackets = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const C c = classes[i];
            const char16_t character = CharacterOf(first + static_cast<int>(i));
            const bool bracket = character == u'[' || character == u']';
            const bool evenBefore = brackets % 2 == 0;
            if (bracket)
                ++brackets;
            const bool neutral = c == C::EuropeanSeparator || c == C::OtherNeutral;
            if (rightToLeft) {
                if (c == C::LeftToRight) {
                    split(i, false);
                } else if (neutral && baseRightToLeft) {
                    mirrored[i] = true;
                } else if (neutral) {
                    const C next = nextStrong(i + 1);
                    if (next == C::RightToLeft || next == C::EuropeanNumber || next == C::ArabicNumber)
                        mirrored[i] = true;
                    else
                        split(i, false);
                }
            } else {
                if (c == C::RightToLeft) {
                    split(i, true);
                } else if (neutral && baseRightToLeft) {
                    const C next = nextStrong(i + 1);
                    if (next == C::LeftToRight || next == C::EuropeanNumber || next == C::ArabicNumber) {
                        if (m_rightToLeft && bracket && evenBefore) {
                            mirrored[i] = true;
                            split(i, true);
                        }
                    } else {
                        mirrored[i] = true;
                        split(i, true);
                    }
                }
            }
        }
        split(count, rightToLeft);

        const auto inLeftRun = [](C c) {
            return c == C::LeftToRight || c == C::EuropeanNumber || c == C::EuropeanSeparator ||
                   c == C::EuropeanTerminator || c == C::CommonSeparator || c == C::BlockSeparator ||
                   c == C::WhiteSpace || c == C::OtherNeutral;
        };
        std::vector<std::vector<int>> emitted;
        for (const Segment& segment : segments) {
            std::vector<int> glyphs;
            const C head = classes[segment.start];
            if (head == C::RightToLeft || (baseRightToLeft && head != C::LeftToRight)) {
                std::size_t j = segment.end;
                while (j > segment.start) {
                    const std::size_t last = j - 1;
                    std::size_t runStart = last;
                    if (classes[last] == C::LeftToRight) {
                        while (runStart > segment.start && inLeftRun(classes[runStart - 1]))
                            --runStart;
                    } else if (classes[last] == C::EuropeanNumber) {
                        while (runStart > segment.start) {
                            const C before = classes[runStart - 1];
                            const bool numeric = before == C::EuropeanNumber || before == C::EuropeanSeparator ||
                                                 before == C::EuropeanTerminator;
                            const bool separatorAfterNumber = before == C::CommonSeparator &&
                                                              runStart - 1 > segment.start &&
                                                              (classes[runStart - 2] == C::EuropeanNumber ||
                                                               classes[runStart - 2] == C::EuropeanSeparator);
                            if (!numeric && !separatorAfterNumber)
                                break;
                            --runStart;
                        }
                    }
                    for (std::size_t k = runStart; k <= last; ++k)
                        glyphs.push_back(static_cast<int>(k));
                    j = runStart;
                }
            } else {
                for (std::size_t k = segment.start; k < segment.end; ++k)
                    glyphs.push_back(static_cast<int>(k));
            }
            emitted.push_back(std::move(glyphs));
        }
        if (baseRightToLeft)
            std::reverse(emitted.begin(), emitted.end());
        for (const auto& glyphs : emitted)
            order.insert(order.end(), glyphs.begin(), glyphs.end());
    }

    for (const int i : order) {
        const UiGlyph& glyph = m_glyphs[static_cast<std::size_t>(first + i)];
        // The font flips the brackets among the marked glyphs, and draws the others as they are.
        const bool mirror = mirrored[static_cast<std::size_t>(i)];
        const SkFontStyle style{.scale = scale, .shadow = GetShadow(), .inset = glyph.outline, .mirror = mirror};
        glyph.fontString->Draw(x, y, FadeColor(glyph.color, alpha), style);
        x += (glyph.fontString->GetWidth() + m_spacing) * scale;
    }
}
