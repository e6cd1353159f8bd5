#pragma once

#include "platform/gfx/Image.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// Lets this program use a font file that is not installed, under its family name and its full name. Such fonts go
/// before the system's. False when the file is missing or holds no scalable font. Takes a game path.
bool AddPrivateFontFile(std::string_view path);

/// The family name that a font file gives itself, or an empty text when it is missing or holds no font. Takes a game
/// path.
std::string FontFamilyName(std::string_view path);

struct TextExtent {
    int width = 0;
    int height = 0;

    bool operator==(const TextExtent&) const = default;
};

/// One typeface at one size, which measures and rasterises single lines. Main thread only.
///
/// A name that no font has, and a character that the font lacks, fall back on the private fonts and then the system's.
/// Arabic letters are joined, and right-to-left text runs from the right.
class Font {
public:
    static constexpr int kRegular = 400;
    /// From this weight on, a typeface without a bold style is thickened.
    static constexpr int kBold = 600;

    /// `lineHeight` is the ascent plus the descent, in pixels. `weight` runs from 100 (thin) to 900 (black). Null when
    /// the machine has no font at all.
    static std::unique_ptr<Font> Open(std::string_view name, int lineHeight, int weight = kRegular);

    virtual ~Font() = default;

    /// The sum of the advances, and the line height.
    virtual TextExtent Measure(std::u16string_view text) = 0;
    /// White on black, of the size that Measure answers.
    virtual gfx::Image Render(std::u16string_view text) = 0;
};

} // namespace platform
