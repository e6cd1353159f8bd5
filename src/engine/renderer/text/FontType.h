#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {
class Font;
}

class CSkFontString;

/// Layout files and scripts give these numbers. Any other is drawn as Bold.
enum class SkFontWeight : std::int32_t { Thin = 0, Bold = 1, Heavy = 2 };
/// Layout files and scripts give these numbers. Any other is drawn as None.
enum class SkFontOutline : std::int32_t { None = 0, Thin = 1, Thick = 2 };

/// What the fonts of all sizes of one typeface share.
struct SkFontFace {
    /// Every face is rasterised this high. A font's own height only scales the quads.
    static constexpr int kRasterHeight = 64;

    std::string name;
    SkFontWeight weight = SkFontWeight::Thin;
    SkFontOutline outline = SkFontOutline::None;
    std::shared_ptr<platform::Font> font;
};

/// A face at one height. Fonts and their pieces are shared, and live until SkFont_Shutdown. Main thread only.
class CSkFontType {
public:
    static constexpr std::int32_t kMinHeight = 6;

    /// The one font of these values; the name's letter case does not count. Null for a height below kMinHeight, and
    /// when the machine has no fonts.
    static CSkFontType* Create(std::string_view faceName, std::int32_t height, SkFontWeight weight = SkFontWeight::Thin,
                               SkFontOutline outline = SkFontOutline::None);

    ~CSkFontType();

    const SkFontFace& GetFace() const { return m_face; }
    std::int32_t GetId() const { return m_id; }
    /// Of a line, in pixels.
    std::int32_t GetHeight() const { return m_height; }

    /// The one piece of this text in this font. Null for an empty text.
    CSkFontString* GetFontString(std::u16string_view text);

private:
    friend class CSkFontString;

    CSkFontType(const SkFontFace& face, std::int32_t id, std::int32_t height);

    void Delete(CSkFontString& piece);

    const SkFontFace& m_face;
    std::int32_t m_id;
    std::int32_t m_height;
    std::unordered_map<std::u16string_view, std::unique_ptr<CSkFontString>> m_pieces; ///< By their own texts.
};
