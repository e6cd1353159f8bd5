#pragma once

#include "VirtualDisplay.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Font;
}

namespace e2e {

/// A line read from the screen differs no more than this from a render of its text; renders of other texts of the
/// same length differ more. Measured: 0.20 to 0.25 for a line of the login screens' own font.
constexpr double kReadableText = 0.35;

/// How a box of the screen compares with the texts that it may show.
struct TextReading {
    /// The index of the text that fits best; none when no text was given.
    std::size_t best = SIZE_MAX;
    /// From 0 to 1 for each text, in their order: where the text fits the box best, how far the two differ in their
    /// ink, against all the ink of both.
    std::vector<double> differences;

    double Best() const { return best < differences.size() ? differences[best] : 1.0; }
    /// Whether the first text fits best, and readably.
    bool ReadsFirst() const { return best == 0 && Best() < kReadableText; }
    /// Each text with its difference, for a failure's message.
    std::string Describe(const std::vector<std::string>& texts) const;
};

/// Reads a line of the interface on the screen by comparing it with renders of the texts that it may be, in the
/// installation's font drawn as the interface draws it: rasterised large, thickened as the layouts' weight asks, and
/// shrunk to the line's height. Boxes are in the window's pixels. Main thread only.
class ScreenText {
public:
    /// `fontFile` is the installation's font file, `height` that of the layout's font string, and the window's top
    /// left stands at `originX`, `originY` of the screen.
    ScreenText(const std::string& fontFile, int height, int originX, int originY);
    ~ScreenText();
    ScreenText(const ScreenText&) = delete;
    ScreenText& operator=(const ScreenText&) = delete;

    /// False when the font could not be opened.
    bool Ok() const { return m_font != nullptr; }

    /// Each text is searched for anywhere in the box, so a part of a line may be given. `rgb` is the text's colour,
    /// and the box's commonest colour is taken for its background.
    TextReading Read(const ScreenDump& screen, int left, int top, int right, int bottom, std::uint32_t rgb,
                     const std::vector<std::string>& texts) const;

private:
    /// How much of the text's colour each pixel has, from 0 to 1, row by row.
    struct Mask {
        int width = 0;
        int height = 0;
        std::vector<float> ink;

        float At(int x, int y) const
        {
            return x >= 0 && y >= 0 && x < width && y < height ? ink[std::size_t(y * width + x)] : 0.0f;
        }
    };

    Mask Render(const std::string& text) const;
    Mask InkOf(const ScreenDump& screen, int left, int top, int right, int bottom, std::uint32_t rgb) const;
    static double Difference(const Mask& box, const Mask& text);

    std::unique_ptr<platform::Font> m_font;
    int m_height;
    int m_originX;
    int m_originY;
};

} // namespace e2e
