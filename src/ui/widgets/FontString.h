#pragma once

#include "engine/renderer/text/FontString.h"
#include "engine/renderer/text/FontType.h"
#include "ui/widgets/Layout.h"

#include <optional>

struct UiGlyph {
    static constexpr int kNoLink = -1;

    CSkFontString* fontString = nullptr; ///< Its width is the advance, unscaled.
    std::uint32_t color = 0;
    int link = kNoLink;
    bool outline = false;
};

struct UiTextLine {
    int first = 0;      ///< A glyph.
    int end = 0;        ///< Just past the last.
    float width = 0.0f; ///< Unscaled.
};

/// How many characters from `at` on are drawn as one piece: a run of Arabic letters, a character with the Thai marks
/// that follow it, or a surrogate pair. 0 only past the end.
std::size_t UiText_ClusterLength(std::u16string_view text, std::size_t at);

/// From its "|H" to the end of its second "|h", within the text of the font string.
using UiTextLink = std::u16string_view;
using UiTextShadow = SkFontShadow;

/// Text in one font, broken into lines. Main thread only.
///
/// Its markup is "|cAARRGGBB" for a colour ("|o" or "|O" with an outline too), "|r" to end that, and
/// "|Htarget|hlabel|h" for a hyperlink. A glyph is what is drawn as one piece, so its index is not a character's.
class CUiFontString : public CUiLayout {
public:
    enum class WidthMode { WidestLine = 0, AllLines = 1 };

    static constexpr int kDefaultMaxLetters = 255;

    CUiFontString(std::string_view name, CUiLayout* parent, CUi* ui);

    void Render(float parentAlpha) override;
    /// Always updates the layout.
    void SetSize(float width, float height, bool updateLayout = true) override;
    /// A side of 0 follows the text.
    void SetBaseSize(float width, float height) override;
    /// A change of colour or alpha paints over the colours of the markup.
    void SetColor(float red, float green, float blue) override;
    void SetAlpha(float alpha) override;
    std::size_t GetMemorySize() const override;

    /// Justified in the widget's size, with its top-left corner there.
    void Draw(float alpha, float x, float y);
    /// Some glyphs in one row.
    void DrawRange(float alpha, float x, float y, int from, int to);

    void SetFontObject(CSkFontType* font);
    /// False, and the old font stays, when the file gives no font.
    bool SetFont(std::string_view file, std::int32_t height, SkFontWeight weight, SkFontOutline outline);
    CSkFontType* GetFont() const { return m_font; }

    /// Cuts the text, but what is shown changes only with the next text.
    void SetMaxLetters(int count);
    int GetMaxLetters() const { return m_maxLetters; }
    /// Up to its first zero. The text that it has already changes nothing.
    void SetTextW(std::u16string_view text, bool markup = true);
    void SetText(std::string_view text, bool markup = true);
    /// With its markup. Null until there has been one.
    const char16_t* GetText() const { return m_text ? m_text->c_str() : nullptr; }

    /// Null clears it.
    void SetShadow(const UiTextShadow* shadow);
    void ClearShadow() { m_shadow.reset(); }
    const UiTextShadow* GetShadow() const { return m_shadow ? &*m_shadow : nullptr; }
    /// After each glyph and between lines. The lines are not broken anew.
    void SetSpacing(float spacing) { m_spacing = spacing; }
    float GetSpacing() const { return m_spacing; }
    void SetJustifyV(UiJustifyV justify) { m_justifyV = justify; }
    UiJustifyV GetJustifyV() const { return m_justifyV; }
    void SetJustifyH(UiJustifyH justify) { m_justifyH = justify; }
    UiJustifyH GetJustifyH() const { return m_justifyH; }
    /// Text that does not fit then ends without an ellipsis.
    void HideLastDot(bool hide) { m_hideLastDot = hide; }
    /// Whether the last draw had an ellipsis.
    bool IsDrawDot() const { return m_dotsDrawn; }
    void SetRTL(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    bool GetRTL() const { return m_rightToLeft; }

    const std::vector<UiGlyph>& GetGlyphs() const { return m_glyphs; }
    const std::vector<UiTextLine>& GetLines() const { return m_lines; }
    int GetPaintLines() const { return static_cast<int>(m_lines.size()); }
    /// Unscaled.
    float GetDisplayWidth(WidthMode mode) const;
    /// Scaled, from a glyph to a character.
    float GetTextWidth(int fromGlyph, int toCharacter) const;
    /// The glyph `x` screen units after the start of `first`, and whether that is in its second half. Past the last
    /// it answers their number and leaves `afterMiddle` alone.
    int GlyphAtX(int first, float x, bool& afterMiddle) const;
    /// The first glyph that starts at or after the character.
    int GlyphIndexOfChar(int character) const;
    int CharIndexOfGlyph(int glyph) const;
    /// The length and the start of the whole link, colour code or single character that `character` is in.
    int GetMarkupUnit(int character, int& start) const;
    /// In screen units from the top-left corner. Good until the text or the font changes.
    const UiTextLink* GetLinkAt(float x, float y) const;
    /// From 1; 0 above the text.
    int GetLineAtY(float y) const;

    /// Eight hexadecimal digits, of which any other character counts as 0.
    static std::uint32_t ParseColor(std::u16string_view text);

protected:
    void UpdateBaseSize() override {}

private:
    struct Word {
        float width = 0.0f;
        int end = 0;
    };

    enum class Breaking { ToDraw, ToMeasure };

    int GlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    float Advance(int glyph) const { return m_glyphs[glyph].fontString->GetWidth(); }
    char16_t CharacterOf(int glyph) const { return m_glyphs[glyph].fontString->GetText().front(); }

    void Rebuild(bool markup);
    void ClearGlyphs();
    /// `color` carries on from a link's label into the text after it.
    void ParseText(bool markup, std::u16string_view text, int link, std::uint32_t& color);
    void RepaintGlyphs();
    Word MeasureWord(int first, float maxWidth) const;
    std::vector<UiTextLine> BreakLines(float width, Breaking purpose) const;
    void BuildLines();
    void AutoSize();
    float LongestParagraphWidth() const;

    float JustifiedOffset(float boxWidth, float lineWidth) const;
    /// The last line that is shown, filled up from the next and with `reserve` added to its scaled width.
    UiTextLine Shorten(UiTextLine line, const UiTextLine& next, float scale, float reserve) const;
    void DrawGlyphs(float x, float y, int first, int end, float alpha, float scale);

    std::optional<std::u16string> m_text;
    std::u16string m_parsedText; ///< What the glyphs were made of, and the links point into.
    int m_maxLetters = kDefaultMaxLetters;
    std::vector<UiGlyph> m_glyphs;
    std::vector<int> m_charIndex; ///< Of each glyph's first character.
    std::vector<UiTextLine> m_lines;
    std::vector<UiTextLink> m_links;

    CSkFontType* m_font = nullptr;
    CSkFontString* m_dotString = nullptr;
    std::optional<UiTextShadow> m_shadow;
    float m_spacing = 0.0f;
    UiJustifyV m_justifyV = UiJustifyV::Middle;
    UiJustifyH m_justifyH = UiJustifyH::Center;
    bool m_hideLastDot = false;
    bool m_dotsDrawn = false;
    bool m_rightToLeft = false;
};
