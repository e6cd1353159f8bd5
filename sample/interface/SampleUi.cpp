#include "sample/interface/SampleUi.h"

#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

#include <algorithm>
#include <cmath>

namespace sample::interface {

const std::vector<std::pair<std::string_view, std::string_view>>& SampleUiText();

namespace {

using platform::gfx::Color;
using platform::gfx::Image;

std::string InstalledName(std::string_view name)
{
    return "interface/" + std::string(name);
}

Image Solid(Color color, std::uint32_t side = 8)
{
    return Image(side, side, color);
}

/// Light at the top and darker below, as a bar or a button reads best.
Image Shaded(Color color, std::uint32_t width, std::uint32_t height)
{
    Image picture(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const float light = 1.25f - 0.5f * static_cast<float>(y) / static_cast<float>(height - 1);
        const auto channel = [&](int shift) {
            const float value = static_cast<float>(color >> shift & 0xFF) * light;
            return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)) << shift;
        };
        for (std::uint32_t x = 0; x < width; ++x)
            picture.At(x, y) = (color & 0xFF000000u) | channel(16) | channel(8) | channel(0);
    }
    return picture;
}

/// The picture behind the loading bar: a dusk over hills.
Image LoadingPicture()
{
    constexpr std::uint32_t kWidth = 256;
    constexpr std::uint32_t kHeight = 192;
    Image picture(kWidth, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const float u = static_cast<float>(x) / kWidth;
            const float v = static_cast<float>(y) / kHeight;
            const float hill = 0.62f + 0.08f * std::sin(u * 9.0f) + 0.05f * std::sin(u * 23.0f + 1.0f);
            std::uint32_t r, g, b;
            if (v > hill) {
                r = 30 + static_cast<std::uint32_t>(20 * (1 - v));
                g = 58 + static_cast<std::uint32_t>(30 * (1 - v));
                b = 36;
            } else {
                r = static_cast<std::uint32_t>(60 + 150 * v);
                g = static_cast<std::uint32_t>(50 + 80 * v);
                b = static_cast<std::uint32_t>(110 - 40 * v);
            }
            picture.At(x, y) = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return picture;
}

/// An arrow that points to the top left, filled with the colour and edged in black.
Image Arrow(Color fill)
{
    constexpr std::uint32_t kSide = 32;
    Image picture(kSide, kSide, 0x00000000);
    const auto inside = [](int x, int y) {
        return x >= 0 && y >= 0 && x <= y && y < 22 && x < 16 - (y > 15 ? y - 15 : 0);
    };
    for (int y = 0; y < int(kSide); ++y)
        for (int x = 0; x < int(kSide); ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            picture.At(std::uint32_t(x), std::uint32_t(y)) = edge ? 0xFF000000u : fill;
        }
    return picture;
}

} // namespace

std::vector<TextFile> SampleUiFiles()
{
    std::vector<TextFile> files;
    for (const auto& [name, text] : SampleUiText())
        files.push_back({InstalledName(name), std::string(text)});
    return files;
}

void AddSampleUiArt(PackageWriter& package)
{
    namespace c = ui_colors;
    const auto add = [&](std::string_view name, const Image& picture) {
        package.AddImage("interface\\sample\\" + std::string(name) + ".dds", MakeMipChain(picture));
    };
    add("panel", Solid(c::kPanel));
    add("edge", Solid(c::kEdge));
    add("button", Shaded(c::kButton, 8, 16));
    add("buttonlit", Shaded(c::kButtonLit, 8, 16));
    add("buttonpushed", Shaded(c::kButtonPushed, 8, 16));
    add("field", Solid(c::kField));
    add("row", Solid(c::kRow));
    add("rowlit", Solid(c::kRowLit));
    add("rowselected", Solid(c::kRowSelected));
    add("barwell", Solid(c::kBarWell));
    add("barhealth", Shaded(c::kHealth, 8, 16));
    add("barmana", Shaded(c::kMana, 8, 16));

    // The mouse pointer as the world's cursors change it.
    for (const auto& [name, color] :
         {std::pair{"point", 0xFFF4F0E8u}, std::pair{"attack", 0xFFE04030u}, std::pair{"interact", 0xFFF0D060u},
          std::pair{"pickup", 0xFF70D070u}, std::pair{"hyperlink", 0xFF80C0FFu}})
        package.AddImage("interface\\cursor\\" + std::string(name) + ".dds", MakeMipChain(Arrow(color)));

    // The loading screen's pieces, where it looks for them.
    package.AddImage("interface\\common\\block-fill.dds", MakeMipChain(Solid(0xFFFFFFFF)));
    package.AddImage("interface\\login\\loadingbar\\loading-barfill.dds", MakeMipChain(Shaded(c::kLoadingBar, 8, 16)));
    package.AddImage("interface\\login\\loadingbar\\loading-barborder.dds", MakeMipChain(Solid(0x00000000)));
    package.AddImage("interface\\login\\loginscreens\\enus\\loading_meadow.dds", MakeMipChain(LoadingPicture()));
}

} // namespace sample::interface
