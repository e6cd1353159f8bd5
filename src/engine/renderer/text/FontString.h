#pragma once

#include "engine/math/Rect.h"
#include "platform/text/Characters.h"

#include <cstdint>
#include <string>

namespace platform {
struct TextExtent;
}

class CSkFontString;
class CSkFontType;
class ISkTexture;

/// The neighbouring cells of the text atlas that hold one piece. Good until the next flush of the glyph cache.
struct CSkFontTexture2 {
    ISkTexture* texture = nullptr;
    SkRect source; ///< In texels.
    int row = 0;
    int firstColumn = 0;
    int cellCount = 0;
    CSkFontString* piece = nullptr; ///< Null for the white cell.
};

struct SkFontShadow {
    std::uint32_t color = 0; ///< With an alpha of 8 or less there is no shadow.
    std::int16_t x = 0;
    std::int16_t y = 0;
};

/// What CSkFontString::Draw adds to the plain glyphs.
struct SkFontStyle {
    float scale = 1.0f;
    const SkFontShadow* shadow = nullptr; ///< An outline takes its place.
    std::uint32_t background = 0;         ///< 0 is none.
    bool inset = false;                   ///< An outline whatever the face, inside the piece's box.
    bool mirror = false;                  ///< Flips a bracket, for right-to-left text.
};

/// A piece of text in a font, which CSkFontType::GetFontString makes. Main thread only.
class CSkFontString {
public:
    CSkFontString(const CSkFontString&) = delete;
    CSkFontString& operator=(const CSkFontString&) = delete;

    CSkFontType& GetFontType() const { return m_font; }
    const std::u16string& GetText() const { return m_text; }
    /// The advance and the line height, in pixels.
    float GetWidth() const { return m_width; }
    float GetHeight() const;

    /// At the face's raster height.
    platform::TextExtent MeasureText() const;
    /// Compares the piece with as many characters at the start of `text`: below 0 when the piece sorts first.
    int CompareText(std::u16string_view text) const { return m_text.compare(text.substr(0, m_text.size())); }
    /// Of the first character.
    platform::DirectionClass GetDirectionClass() const { return platform::DirectionClassOf(m_text.front()); }

    /// Rasterises the piece when it has no cells, which may flush others. Null when it has no width, or finds no room.
    const CSkFontTexture2* GetFontTexture();
    /// Has the piece deleted when it next loses its cells, so nobody may keep a pointer to it.
    void SetDeleteWithCells(bool deleteWithCells) { m_deleteWithCells = deleteWithCells; }

    /// After SkFont_SelectTextEffect. (x, y) is the top-left corner, in the interface renderer's virtual coordinates.
    void Draw(float x, float y, std::uint32_t color, const SkFontStyle& style = {});

private:
    friend class CSkFontType;
    friend class SkGlyphCache;

    CSkFontString(CSkFontType& font, std::u16string_view text);

    void LoseCells();

    CSkFontType& m_font;
    std::u16string m_text;
    float m_width = 0.0f;
    const CSkFontTexture2* m_cells = nullptr;
    bool m_deleteWithCells = false;
};
