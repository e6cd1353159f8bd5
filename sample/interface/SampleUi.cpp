#include "sample/interface/SampleUi.h"

#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

#include "platform/fonts/Font.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

/// The picture behind the loading bar: a dusk over hills. Square, as a packaged picture's sides are powers of two; the
/// screen shows it at 4:3.
Image LoadingPicture()
{
    constexpr std::uint32_t kWidth = 256;
    constexpr std::uint32_t kHeight = 256;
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

/// A word in the colour with a dark edge on a clear ground of the size, centred across and with its middle at the
/// fraction of the height: a logo, whose sides are powers of two as a packaged picture's are. The ground stays clear
/// on a machine without fonts.
Image Wordmark(std::u16string_view word, int lineHeight, Color color, std::uint32_t width, std::uint32_t height,
               float middle = 0.5f)
{
    Image picture(width, height, 0x00000000);
    const auto font = platform::Font::Open("Sans", lineHeight, platform::Font::kBold);
    if (!font)
        return picture;
    const Image ink = font->Render(word);
    const int left = (int(width) - int(ink.width)) / 2;
    const int top = int(static_cast<float>(height) * middle) - int(ink.height) / 2;
    const auto coverage = [&](int x, int y) {
        const int inkX = x - left, inkY = y - top;
        if (inkX < 0 || inkY < 0 || inkX >= int(ink.width) || inkY >= int(ink.height))
            return 0.0f;
        return static_cast<float>(ink.At(std::uint32_t(inkX), std::uint32_t(inkY)) >> 16 & 0xFF) / 255.0f;
    };
    constexpr int kEdge = 2;
    for (int y = 0; y < int(height); ++y)
        for (int x = 0; x < int(width); ++x) {
            float edge = 0.0f;
            for (int dy = -kEdge; dy <= kEdge; ++dy)
                for (int dx = -kEdge; dx <= kEdge; ++dx)
                    edge = std::max(edge, coverage(x + dx, y + dy));
            if (edge <= 0.0f)
                continue;
            // The word over its edge, which is nearly black.
            const float letter = coverage(x, y) / edge;
            const auto channel = [&](int shift) {
                const float value = static_cast<float>(color >> shift & 0xFF) * letter + 12.0f * (1.0f - letter);
                return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)) << shift;
            };
            const auto alpha = static_cast<std::uint32_t>(std::clamp(edge * 255.0f, 0.0f, 255.0f));
            picture.At(std::uint32_t(x), std::uint32_t(y)) = alpha << 24 | channel(16) | channel(8) | channel(0);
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

enum class IconShape {
    Flask,
    Blade,
    Rod,
    Disc,
    Ring,
    Stone,
    Diamond,
    Fur,
    Coat,
    // The outlines of what each worn place takes, for the character window's empty slots.
    Helm,
    Glove,
    Boot,
    Trousers,
    Cloak,
    Belt,
    Pauldrons,
    Necklace,
    Earring,
};

/// An item's icon: its shape in its colour over a dark well, lit from the top left and edged in black.
Image ItemIcon(IconShape shape, Color color)
{
    constexpr int kSide = 32;
    const auto inside = [shape](int x, int y) {
        const float cx = static_cast<float>(x) - 15.5f;
        const float cy = static_cast<float>(y) - 15.5f;
        const float radius = std::sqrt(cx * cx + cy * cy);
        switch (shape) {
        case IconShape::Flask:
            return (radius < 10.0f && cy > -4.0f) || (std::fabs(cx) < 3.5f && cy > -13.0f && cy <= -4.0f);
        // A blade from the bottom left to the top right, with its guard across it.
        case IconShape::Blade:
            return (std::fabs(cx + cy) < 3.0f && cx > -11.0f && cx < 12.0f) ||
                   (std::fabs(cx - cy + 12.0f) < 2.5f && std::fabs(cx + 8.0f) < 5.0f);
        // A rod with a knob at its top.
        case IconShape::Rod:
            return (std::fabs(cx + cy) < 2.5f && std::fabs(cx) < 13.0f) ||
                   (cx - 9.0f) * (cx - 9.0f) + (cy + 9.0f) * (cy + 9.0f) < 16.0f;
        case IconShape::Disc: return radius < 13.0f;
        case IconShape::Ring: return radius < 11.0f && radius > 6.5f;
        case IconShape::Stone: return (cx * cx) / 144.0f + (cy * cy) / 81.0f < 1.0f;
        case IconShape::Diamond: return std::fabs(cx) + std::fabs(cy) < 13.0f;
        case IconShape::Fur:
            return (cx * cx) / 169.0f + (cy * cy) / 100.0f < 1.0f && !(std::fabs(cx) > 8.0f && cy < -5.0f);
        case IconShape::Coat:
            return (std::fabs(cx) < 9.0f && std::fabs(cy) < 13.0f) ||
                   (std::fabs(cx) < 14.0f && cy > -13.0f && cy < -5.0f);
        // A dome with cheek guards on either side of the face.
        case IconShape::Helm:
            return (radius < 12.0f && cy < 2.0f) || (std::fabs(cx) > 5.0f && std::fabs(cx) < 12.0f && cy < 11.0f);
        // A palm, four fingers over it and the thumb to the right.
        case IconShape::Glove:
            return (std::fabs(cx) < 7.0f && cy > -3.0f && cy < 12.0f) ||
                   (std::fabs(cx) < 7.0f && cy > -13.0f && cy <= -3.0f && std::fmod(cx + 7.0f, 3.5f) < 2.4f) ||
                   (cx >= 7.0f && cx < 12.0f && cy > -1.0f && cy < 5.0f);
        // A shaft with the foot to the right.
        case IconShape::Boot:
            return (cx > -8.0f && cx < 1.0f && cy > -13.0f && cy < 11.0f) ||
                   (cx > -8.0f && cx < 12.0f && cy > 3.0f && cy < 11.0f);
        // A waistband and two legs apart.
        case IconShape::Trousers:
            return (std::fabs(cx) < 10.0f && cy > -13.0f && cy < -7.0f) ||
                   (std::fabs(cx) < 10.0f && std::fabs(cx) > 1.5f && cy >= -7.0f && cy < 13.0f);
        // Widening from the collar to the hem.
        case IconShape::Cloak: return std::fabs(cx) < 4.0f + (cy + 13.0f) * 0.38f && cy > -13.0f && cy < 13.0f;
        // A band across with its buckle open in the middle.
        case IconShape::Belt:
            return (std::fabs(cx) < 14.0f && std::fabs(cy) < 3.5f && std::fabs(cx) > 4.0f) ||
                   (std::fabs(cx) < 5.0f && std::fabs(cy) < 6.0f && !(std::fabs(cx) < 2.5f && std::fabs(cy) < 3.5f));
        // Two rounded plates, one for each shoulder.
        case IconShape::Pauldrons:
            return ((cx - 7.0f) * (cx - 7.0f) + cy * cy < 40.0f || (cx + 7.0f) * (cx + 7.0f) + cy * cy < 40.0f) &&
                   cy < 3.0f;
        // A chain hanging round, with a stone at its foot.
        case IconShape::Necklace:
            return (radius < 12.0f && radius > 9.5f && cy < 3.0f) || std::fabs(cx) + std::fabs(cy - 8.0f) < 5.5f;
        // A small hoop with a drop under it.
        case IconShape::Earring: {
            const float hoop = std::sqrt(cx * cx + (cy + 6.0f) * (cy + 6.0f));
            return (hoop < 6.0f && hoop > 3.5f) || cx * cx + (cy - 6.0f) * (cy - 6.0f) < 25.0f;
        }
        }
        return false;
    };
    Image picture(kSide, kSide, 0xFF10141C);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            const float light = 1.3f - 0.6f * static_cast<float>(x + y) / (2.0f * kSide);
            const auto channel = [&](int bitShift) {
                const float value = static_cast<float>(color >> bitShift & 0xFF) * light;
                return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)) << bitShift;
            };
            picture.At(std::uint32_t(x), std::uint32_t(y)) =
                edge ? 0xFF000000u : 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    return picture;
}

/// Whether a point of a square of the side lies inside the circle that fills it, its edge `inset` in from the sides.
bool InDisc(std::uint32_t x, std::uint32_t y, std::uint32_t side, float inset = 0.0f)
{
    const float half = static_cast<float>(side) / 2.0f;
    const float dx = static_cast<float>(x) + 0.5f - half;
    const float dy = static_cast<float>(y) + 0.5f - half;
    return dx * dx + dy * dy <= (half - inset) * (half - inset);
}

/// A disc in the colour on a clear ground, ringed in black.
Image Disc(Color fill, std::uint32_t side, bool ringOnly = false)
{
    Image picture(side, side, 0x00000000);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            if (!InDisc(x, y, side))
                continue;
            const bool edge = !InDisc(x, y, side, 1.5f);
            if (edge)
                picture.At(x, y) = 0xFF000000u;
            else if (!ringOnly || !InDisc(x, y, side, static_cast<float>(side) / 6.0f))
                picture.At(x, y) = fill;
        }
    return picture;
}

/// The arrow of the player on the maps, pointing up, the way the player faces when it looks north.
Image MapArrow()
{
    constexpr std::uint32_t kSide = 32;
    Image picture(kSide, kSide, 0x00000000);
    const auto inside = [](int x, int y) {
        const int half = (y - 3) / 2;
        return y >= 3 && y < 28 && std::abs(x - 16) <= half && !(y > 20 && std::abs(x - 16) < y - 20);
    };
    for (int y = 0; y < int(kSide); ++y)
        for (int x = 0; x < int(kSide); ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            picture.At(std::uint32_t(x), std::uint32_t(y)) = edge ? 0xFF000000u : ui_colors::kMapArrow;
        }
    return picture;
}

/// The strip of the maps' icons: 16-pixel cells 17 apart, the cells of the quest marks and of the party's members in
/// their colours and every other cell a disc of a colour of its own.
Image MapIconStrip()
{
    constexpr std::uint32_t kWidth = 2048;
    constexpr std::uint32_t kCell = 16;
    constexpr std::uint32_t kPitch = 17;
    // The cells that the icons of the party's members take, one for each class.
    constexpr std::uint32_t kMemberCells[] = {18, 19, 20, 21, 22, 23, 54, 55, 59, 60, 61};
    Image picture(kWidth, kCell, 0x00000000);
    // The cells of the marks of a person and of a place, and the cells of an offered quest, of one being done and of
    // one to hand in; then the cell of tracked NPCs and of beasts, in an orange that no health bar's red is taken for.
    const auto colour = [&kMemberCells](std::uint32_t cell) -> Color {
        if (std::ranges::find(kMemberCells, cell) != std::end(kMemberCells))
            return ui_colors::kMapMember;
        switch (cell) {
        case 1: return ui_colors::kMapPerson;
        case 2: return ui_colors::kMapPlace;
        case 26: return ui_colors::kQuestOffer;
        case 27: return 0xFF40E0FF;
        case 28: return 0xFFA0A0A0;
        case 24: return ui_colors::kMapMark;
        case 40: return 0xFFFF9A30;
        default: {
            const std::uint32_t hue = cell * 47 % 255;
            return 0xFF000000u | (80 + hue / 2) << 16 | (200 - hue / 2) << 8 | (100 + hue % 120);
        }
        }
    };
    const Image disc = Disc(0xFFFFFFFF, kCell);
    for (std::uint32_t cell = 1; (cell - 1) * kPitch + kCell <= kWidth; ++cell) {
        const Color fill = colour(cell);
        for (std::uint32_t y = 0; y < kCell; ++y)
            for (std::uint32_t x = 0; x < kCell; ++x) {
                const Color at = disc.At(x, y);
                if ((at >> 24) != 0)
                    picture.At((cell - 1) * kPitch + x, y) = at == 0xFFFFFFFFu ? fill : at;
            }
    }
    return picture;
}

/// The map of the meadow: its green land, its lake where the world has it, and the hills round its edge; the
/// lowlands' map is the same ground in a wider band of hills.
Image MeadowMap(float hills = 0.06f)
{
    constexpr std::uint32_t kSide = 256;
    // The lake's middle and radius as parts of the map's side, from its top left.
    constexpr float kLakeX = 0.5846f;
    constexpr float kLakeY = 0.5586f;
    constexpr float kLakeRadius = 0.0911f;
    Image picture(kSide, kSide);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSide;
            const float v = (static_cast<float>(y) + 0.5f) / kSide;
            const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
            const float lake = std::hypot(u - kLakeX, v - kLakeY);
            Color color = ui_colors::kMapLand;
            if (lake < kLakeRadius)
                color = ui_colors::kMapLake;
            else if (edge < 0.06f)
                color = 0xFF6E6450;
            else if (edge < hills)
                color = ui_colors::kMapHills;
            picture.At(x, y) = color;
        }
    return picture;
}

/// The map of the ways below the meadow: a stone floor crossed by two lighter passages.
/// The maps below the ground, each with passages of its own on the stone: the underways' crossing tunnels, the
/// cellar's room with its stair, and the den's winding cave.
enum class StoneLayout { Tunnels, Room, Cave };

Image StoneMap(StoneLayout layout)
{
    constexpr std::uint32_t kSide = 128;
    constexpr std::uint32_t kPassage = 0xFF8C7C68;
    Image picture(kSide, kSide, ui_colors::kMapStone);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            bool open = false;
            switch (layout) {
            case StoneLayout::Tunnels: open = (x > 56 && x < 72) || (y > 80 && y < 92); break;
            case StoneLayout::Room:
                open = (x > 24 && x < 104 && y > 32 && y < 96) || (x > 58 && x < 70 && y >= 96);
                break;
            case StoneLayout::Cave: {
                const float middle = 64.0f + 36.0f * std::sin(static_cast<float>(y) * 0.07f);
                open = std::fabs(static_cast<float>(x) - middle) < 9.0f;
                break;
            }
            }
            if (open)
                picture.At(x, y) = kPassage;
        }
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
    add("buttondisabled", Shaded(c::kButtonDisabled, 8, 16));
    add("field", Solid(c::kField));
    add("row", Solid(c::kRow));
    add("rowlit", Solid(c::kRowLit));
    add("rowselected", Solid(c::kRowSelected));
    // White, for a script to tint with the colour that it shows.
    add("swatch", Solid(0xFFFFFFFF));
    add("barwell", Solid(c::kBarWell));
    add("barhealth", Shaded(c::kHealth, 8, 16));
    add("barmana", Shaded(c::kMana, 8, 16));
    add("barcast", Shaded(c::kCast, 8, 16));
    // The maps: the minimap's round ground and mask, the arrow, the duel's ring and the meadow's world map.
    add("minimapback", Disc(0xE0203020, 128));
    add("minimapmask", Disc(0xFFFFFFFF, 128));
    add("maparrow", MapArrow());
    add("duelcircle", Disc(0xFFE0A030, 64, true));
    add("meadowmap", MeadowMap());
    // The world map's pictures by the English names of its maps, and the ring of a ping.
    add("map_greenvale", MeadowMap());
    add("map_lowlands", MeadowMap(0.2f));
    add("map_underways", StoneMap(StoneLayout::Tunnels));
    add("map_cellar", StoneMap(StoneLayout::Room));
    add("map_wolfden", StoneMap(StoneLayout::Cave));
    add("mapping", Disc(ui_colors::kMapPing, 32, true));
    package.AddImage("interface\\minimap\\minimapicon.dds", MakeMipChain(MapIconStrip()));

    // The mouse pointer as the world's cursors change it.
    for (const auto& [name, color] :
         {std::pair{"point", 0xFFF4F0E8u}, std::pair{"attack", 0xFFE04030u}, std::pair{"interact", 0xFFF0D060u},
          std::pair{"pickup", 0xFF70D070u}, std::pair{"hyperlink", 0xFF80C0FFu}, std::pair{"speak", 0xFFF0E0A0u},
          std::pair{"unablespeak", 0xFF908070u}})
        package.AddImage("interface\\cursor\\" + std::string(name) + ".dds", MakeMipChain(Arrow(color)));

    // The items' icons, where their images name them.
    constexpr std::tuple<const char*, IconShape, Color> kIcons[] = {
        {"potion", IconShape::Flask, 0xFFD03030},
        {"pelt", IconShape::Fur, 0xFF8A6038},
        {"fang", IconShape::Blade, 0xFFE8D890},
        {"charm", IconShape::Ring, 0xFF60A0F0},
        {"sword", IconShape::Blade, 0xFFC8D0DC},
        {"staff", IconShape::Rod, 0xFFA07040},
        {"vest", IconShape::Coat, 0xFF906040},
        {"robe", IconShape::Coat, 0xFF4060B0},
        {"shield", IconShape::Disc, 0xFF5070A0},
        {"ring", IconShape::Ring, 0xFFE0B040},
        {"oathring", IconShape::Ring, 0xFFD0D8E8},
        {"talisman", IconShape::Diamond, 0xFF40B070},
        {"stone", IconShape::Stone, 0xFF9098A8},
        {"rune", IconShape::Diamond, 0xFFA050D0},
        {"recallrune", IconShape::Diamond, 0xFF50A0E0},
        {"recallstone", IconShape::Stone, 0xFF60D0C0},
        {"coins", IconShape::Disc, 0xFFE8C040},
        {"ore", IconShape::Stone, 0xFFB07040},
        {"ingot", IconShape::Stone, 0xFFE08850},
        {"ticket", IconShape::Stone, 0xFFF0E070},
        {"herb", IconShape::Diamond, 0xFF48B848},
        {"book", IconShape::Stone, 0xFF8A5A30},
        // The bag's junk, its goods, and the gamble's blade, stones and abilities.
        {"mapscrap", IconShape::Stone, 0xFFC8B070},
        {"tonic", IconShape::Flask, 0xFF30A0E0},
        {"plantfood", IconShape::Disc, 0xFF9A7038},
        {"magicwater", IconShape::Flask, 0xFFC050F0},
        {"runedblade", IconShape::Blade, 0xFF60E0D0},
        {"lockstone", IconShape::Stone, 0xFF7060E0},
        {"embershard", IconShape::Stone, 0xFFF06030},
        {"embercrystal", IconShape::Diamond, 0xFFFF5020},
        {"abilitystone", IconShape::Disc, 0xFFC0F080},
        {"mergestone", IconShape::Stone, 0xFFE070C0},
        {"ability_gear", IconShape::Diamond, 0xFFC0C0C0},
        {"ability_agility", IconShape::Diamond, 0xFF40D0F0},
        {"ability_vigour", IconShape::Diamond, 0xFFF04060},
        {"ability_fox", IconShape::Diamond, 0xFFF08020},
        {"ability_bear", IconShape::Diamond, 0xFF906030},
        {"ability_owl", IconShape::Diamond, 0xFFB0A0F0},
        {"ability_hawk", IconShape::Diamond, 0xFFF0F060},
        // The character's wardrobe pieces, titles and partners.
        {"cap", IconShape::Stone, 0xFFE0A030},
        {"tunic_blue", IconShape::Coat, 0xFF2850E0},
        {"tunic_sea", IconShape::Coat, 0xFF20B0B0},
        {"trousers", IconShape::Coat, 0xFF806030},
        {"cloak", IconShape::Coat, 0xFF9030B0},
        {"title_badge", IconShape::Diamond, 0xFFF0D040},
        {"title_scroll", IconShape::Stone, 0xFFF0C0E0},
        {"partner_fox", IconShape::Diamond, 0xFFF07020},
        {"partner_owl", IconShape::Ring, 0xFFC0A080},
        {"petegg", IconShape::Stone, 0xFFF0E8D0},
        {"petfood", IconShape::Disc, 0xFFE07828},
        {"petpick", IconShape::Rod, 0xFF7888A0},
        {"helmet", IconShape::Stone, 0xFFF0F0F0},
        {"horse", IconShape::Fur, 0xFF8B5A2B},
        // The skills' and the buffs' icons.
        {"slash", IconShape::Blade, 0xFFF0E0C0},
        {"fireball", IconShape::Disc, 0xFFF07020},
        {"mend", IconShape::Diamond, 0xFF50D070},
        {"quake", IconShape::Stone, 0xFFB08040},
        {"mending", IconShape::Ring, 0xFF60E080},
        {"bleed", IconShape::Flask, 0xFF901018},
        {"pounce", IconShape::Blade, 0xFFC08040},
        {"lakebolt", IconShape::Disc, 0xFF30A0F0},
        {"lakeblessing", IconShape::Ring, 0xFF40C0E0},
        {"hood", IconShape::Coat, 0xFF507040},
        {"gloves", IconShape::Stone, 0xFF608050},
        {"breeches", IconShape::Coat, 0xFF6A4A28},
        {"wardenmark", IconShape::Diamond, 0xFFE0A020},
        {"wardenmend", IconShape::Ring, 0xFF90E050},
        // The ballista's shots, and the button that leaves an implement.
        {"ballistabolt", IconShape::Blade, 0xFFE0E040},
        {"firepot", IconShape::Flask, 0xFFFF6010},
        {"ballista", IconShape::Stone, 0xFFB03C8C},
        {"dismount", IconShape::Diamond, 0xFF40E0A0},
        // The pet's bar's commands.
        {"pet_skill_stop", IconShape::Stone, 0xFFB04040},
        {"pet_skill_follow", IconShape::Diamond, 0xFF60B060},
        {"pet_skill_attack", IconShape::Blade, 0xFFE05030},
        {"pet_skill_stop_attack", IconShape::Blade, 0xFF808080},
        {"pet_skill_protect", IconShape::Ring, 0xFF5080D0},
        {"emo_point", IconShape::Diamond, 0xFFD0D060},
        {"emote_wave", IconShape::Disc, 0xFFE0C070},
        {"emote_bow", IconShape::Stone, 0xFFC09060},
        {"emote_cheer", IconShape::Diamond, 0xFFF0D040},
        // What a macro may show: the default and the skill pictures that the macro window lists.
        {"icon-default", IconShape::Stone, 0xFF8090C0},
        {"skill_war1-1", IconShape::Blade, 0xFFD04030},
        {"skill_war1-2", IconShape::Disc, 0xFFB0B8C8},
        {"skill_mag1-1", IconShape::Disc, 0xFFF07020},
        {"skill_mag1-2", IconShape::Diamond, 0xFF4090F0},
        {"skill_mag1-3", IconShape::Ring, 0xFFB060F0},
    };
    for (const auto& [name, shape, color] : kIcons)
        package.AddImage("interface\\icons\\" + std::string(name) + ".dds", MakeMipChain(ItemIcon(shape, color)));
    // The skill plate's first five places while they are empty.
    for (int place = 1; place <= 5; ++place)
        package.AddImage("interface\\SuitSkill\\Suit_icons_0" + std::to_string(place) + ".dds",
                         MakeMipChain(ItemIcon(IconShape::Stone, 0xFF404858)));
    // The dim pictures of the character window's empty slots, each of what goes there.
    constexpr std::pair<const char*, IconShape> kEmptySlots[] = {
        {"HeadSlot", IconShape::Helm},          {"HandsSlot", IconShape::Glove},
        {"FeetSlot", IconShape::Boot},          {"ChestSlot", IconShape::Coat},
        {"LegsSlot", IconShape::Trousers},      {"BackSlot", IconShape::Cloak},
        {"WaistSlot", IconShape::Belt},         {"ShoulderSlot", IconShape::Pauldrons},
        {"NecklaceSlot", IconShape::Necklace},  {"AmmoSlot", IconShape::Stone},
        {"RangedSlot", IconShape::Rod},         {"RingsSlot", IconShape::Ring},
        {"EarringsSlot", IconShape::Earring},   {"MainHandSlot", IconShape::Blade},
        {"SecondaryHandSlot", IconShape::Disc}, {"UtensilSlot", IconShape::Rod},
        {"TalismanSlot", IconShape::Diamond},   {"AdornmentSlot", IconShape::Diamond},
        {"EmptySlot", IconShape::Stone},
    };
    for (const auto& [name, shape] : kEmptySlots)
        package.AddImage("interface\\CharacterFrame\\Equipment-" + std::string(name) + ".dds",
                         MakeMipChain(ItemIcon(shape, c::kEmptySlot)));
    // The plain attack's picture where the skill book falls back on it.
    package.AddImage("interface\\icons\\skill_att.dds", MakeMipChain(ItemIcon(IconShape::Blade, 0xFFE0D0B0)));
    // Beside a player's name over the head: the class's mark, the good or evil renown's, and clear room between.
    package.AddImage("interface\\widgeticons\\space.dds", MakeMipChain(Solid(0x00000000)));
    constexpr std::string_view kClassTokens[] = {"GM",     "WARRIOR", "RANGER", "THIEF",   "MAGE",   "AUGUR",
                                                 "KNIGHT", "WARDEN",  "DRUID",  "HEXBANE", "REAVER", "DUELIST"};
    const Image classMark = ItemIcon(IconShape::Diamond, 0xFF6A88B8);
    for (const std::string_view main : kClassTokens) {
        const std::string mark = "interface\\widgeticons\\classicon_" + std::string(main);
        package.AddImage(mark + ".dds", MakeMipChain(classMark));
        for (const std::string_view sub : kClassTokens)
            package.AddImage(mark + "_" + std::string(sub) + ".dds", MakeMipChain(classMark));
    }
    constexpr std::pair<const char*, Color> kRenownMarks[] = {
        {"demon", 0xFF801020},  {"evil03", 0xFFA02030},   {"evil02", 0xFFC04040},
        {"evil01", 0xFFD07060}, {"ordinary", 0xFF98A0A8}, {"good01", 0xFF90C0E0},
        {"good02", 0xFF70A8F0}, {"good03", 0xFF5090F8},   {"hero", 0xFFF0C040}};
    for (const auto& [name, color] : kRenownMarks)
        package.AddImage("interface\\widgeticons\\goodevil_" + std::string(name) + ".dds",
                         MakeMipChain(ItemIcon(IconShape::Ring, color)));
    // The wardrobe's ten suit pages, each a picture of its own until a tunic shows on it.
    for (int page = 1; page <= 10; ++page)
        package.AddImage("interface\\Icons\\CoolSuit\\CoolSuit_" + std::string(page < 10 ? "0" : "") +
                             std::to_string(page) + ".dds",
                         MakeMipChain(ItemIcon(IconShape::Coat, 0xFF707888)));

    // The loading screen's pieces, where it looks for them.
    package.AddImage("interface\\common\\block-fill.dds", MakeMipChain(Solid(0xFFFFFFFF)));
    package.AddImage("interface\\login\\loadingbar\\loading-barfill.dds", MakeMipChain(Shaded(c::kLoadingBar, 8, 16)));
    package.AddImage("interface\\login\\loadingbar\\loading-barborder.dds", MakeMipChain(Solid(0x00000000)));
    package.AddImage("interface\\login\\loginscreens\\enus\\loading_meadow.dds", MakeMipChain(LoadingPicture()));
    // The game's name at the picture's top left, and its maker's and publishers' at its bottom left.
    const auto logo = [&](std::string_view name, const Image& picture) {
        package.AddImage("interface\\login\\logo\\enus\\" + std::string(name) + ".dds", MakeMipChain(picture));
    };
    // The screen shows them at 320 x 160, 176 x 88 and 256 x 64; the lower three reach below the picture's bottom
    // edge, and their words stand in the part above it.
    logo("corth_logo", Wordmark(u"Corthwyne", 80, c::kLogoGold, 512, 256));
    logo("quorvane_logo", Wordmark(u"Quorvane", 44, c::kLogoSilver, 256, 128, 0.35f));
    logo("pellwyn_logo", Wordmark(u"Pellwyn", 36, c::kLogoSilver, 256, 64, 0.4f));
    logo("pellwyn_logo2", Wordmark(u"Online", 36, c::kLogoSilver, 256, 64, 0.4f));
}

} // namespace sample::interface
