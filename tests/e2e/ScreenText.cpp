#include "ScreenText.h"

#include "platform/fonts/Font.h"
#include "platform/text/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace e2e {
namespace {

/// The interface rasterises every face this high and shrinks the glyphs to the font's height.
constexpr int kRasterHeight = 64;
/// The weight of a layout's font string that names none, which thickens a regular face.
constexpr int kLayoutWeight = 600;
/// How far a pixel may stray from the mix of the background and the text's colour, per channel.
constexpr int kMixTolerance = 48;

int Channel(std::uint32_t rgb, int shift)
{
    return static_cast<int>(rgb >> shift & 0xFF);
}

std::uint32_t CommonestColour(const ScreenDump& screen, int left, int top, int right, int bottom)
{
    std::map<std::uint32_t, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++counts[screen.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))];
    const auto commonest = std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; });
    return commonest == counts.end() ? 0 : commonest->first;
}

} // namespace

std::string TextReading::Describe(const std::vector<std::string>& texts) const
{
    std::string described;
    for (std::size_t index = 0; index < texts.size() && index < differences.size(); ++index) {
        char difference[16];
        std::snprintf(difference, sizeof difference, "%.3f", differences[index]);
        described += "\n  " + std::string(difference) + " \"" + texts[index] + "\"";
    }
    return described;
}

ScreenText::ScreenText(const std::string& fontFile, int height, int originX, int originY)
    : m_height(height), m_originX(originX), m_originY(originY)
{
    const std::string family = platform::FontFamilyName(fontFile);
    if (!family.empty() && platform::AddPrivateFontFile(fontFile))
        m_font = platform::Font::Open(family, kRasterHeight, kLayoutWeight);
}

ScreenText::~ScreenText() = default;

ScreenText::Mask ScreenText::Render(const std::string& text) const
{
    const platform::gfx::Image large = m_font->Render(platform::Utf8ToUtf16(text));
    if (large.Empty())
        return {};
    const auto width = static_cast<std::uint32_t>(std::lround(double(large.width) * m_height / large.height));
    const platform::gfx::Image line = platform::gfx::Resize(
        large, std::max(width, 1u), static_cast<std::uint32_t>(m_height), platform::gfx::ResizeFilter::Box);
    Mask mask{static_cast<int>(line.width), static_cast<int>(line.height), {}};
    mask.ink.reserve(line.pixels.size());
    for (const platform::gfx::Color pixel : line.pixels)
        mask.ink.push_back(float(pixel & 0xFF) / 255.0f);
    return mask;
}

ScreenText::Mask ScreenText::InkOf(const ScreenDump& screen, int left, int top, int right, int bottom,
                                   std::uint32_t rgb) const
{
    left += m_originX;
    right += m_originX;
    top += m_originY;
    bottom += m_originY;
    const std::uint32_t back = CommonestColour(screen, left, top, right, bottom);
    int reach = 0;
    for (const int shift : {16, 8, 0}) {
        const int span = Channel(rgb, shift) - Channel(back, shift);
        reach += span * span;
    }
    Mask mask{right - left, bottom - top, {}};
    mask.ink.reserve(static_cast<std::size_t>(mask.width * mask.height));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t pixel = screen.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            // How far the pixel lies from the background towards the text's colour, and whether it lies near
            // that line at all: a pixel of another colour is no ink of this text.
            double along = 0;
            for (const int shift : {16, 8, 0})
                along +=
                    double(Channel(pixel, shift) - Channel(back, shift)) * (Channel(rgb, shift) - Channel(back, shift));
            along = reach > 0 ? along / reach : 0.0;
            bool onTheLine = true;
            for (const int shift : {16, 8, 0}) {
                const double mixed = Channel(back, shift) + along * (Channel(rgb, shift) - Channel(back, shift));
                onTheLine = onTheLine && std::abs(Channel(pixel, shift) - mixed) <= kMixTolerance;
            }
            mask.ink.push_back(onTheLine ? static_cast<float>(std::clamp(along, 0.0, 1.0)) : 0.0f);
        }
    return mask;
}

double ScreenText::Difference(const Mask& box, const Mask& text)
{
    double textInk = 0;
    for (const float ink : text.ink)
        textInk += ink;
    double best = 1.0;
    // The box is searched with the text wholly inside it; one lower than the text is searched at its top.
    for (int top = 0; top + text.height <= std::max(box.height, text.height); ++top)
        for (int left = 0; left + text.width <= box.width; ++left) {
            double apart = 0;
            double boxInk = 0;
            for (int y = 0; y < text.height; ++y)
                for (int x = 0; x < text.width; ++x) {
                    const float under = box.At(left + x, top + y);
                    boxInk += under;
                    apart += std::abs(under - text.At(x, y));
                }
            if (textInk + boxInk > 0)
                best = std::min(best, apart / (textInk + boxInk));
        }
    return best;
}

TextReading ScreenText::Read(const ScreenDump& screen, int left, int top, int right, int bottom, std::uint32_t rgb,
                             const std::vector<std::string>& texts) const
{
    TextReading reading;
    if (!m_font)
        return reading;
    const Mask box = InkOf(screen, left, top, right, bottom, rgb);
    for (const std::string& text : texts) {
        const double difference = Difference(box, Render(text));
        if (reading.best >= reading.differences.size() || difference < reading.differences[reading.best])
            reading.best = reading.differences.size();
        reading.differences.push_back(difference);
    }
    return reading;
}

} // namespace e2e
