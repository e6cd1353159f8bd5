#include "platform/fonts/Font.h"

#include "platform/files/FileSystem.h"
#include "platform/fonts/FontCatalog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::Font;

namespace {

int Ink(Font& font, std::u16string_view text)
{
    int sum = 0;
    for (const platform::gfx::Color pixel : font.Render(text).pixels)
        sum += int(pixel & 0xFF);
    return sum / 255;
}

bool IsMonospaced(Font& font)
{
    return font.Measure(u"iii") == font.Measure(u"WWW");
}

TEST(Font, MeasuresWhatItRenders)
{
    const auto font = Font::Open("DejaVu Sans", 64);
    ASSERT_TRUE(font);

    // The line is 2384 units high, and an H advances by 1540.
    EXPECT_EQ(font->Measure(u"HH"), (platform::TextExtent{82, 64}));
    const platform::gfx::Image image = font->Render(u"H");
    EXPECT_EQ(image.width, 41u);
    EXPECT_EQ(image.At(8, 30), 0xFFFFFFFFu) << "in the stem";
    EXPECT_EQ(image.At(8, 53), 0xFF000000u) << "below the baseline";

    EXPECT_EQ(font->Measure(u"\n\u200B").width, 0);
    EXPECT_GT(Ink(*font, u"\xD800"), 0) << "half a surrogate pair";
    EXPECT_GT(Ink(*Font::Open("DejaVu Sans", 64, 900), u"H"), Ink(*font, u"H") * 3 / 2);
    EXPECT_EQ(Ink(*Font::Open("DejaVu Sans", 64, 200), u"H"), Ink(*font, u"H"));
}

TEST(Font, JoinsArabicAndRunsItFromTheRight)
{
    const auto font = Font::Open("DejaVu Sans", 64);
    // Beh and alef, against the final alef and the initial beh side by side.
    const platform::gfx::Image word = font->Render(u"\u0628\u0627");
    const platform::gfx::Image alef = font->Render(u"\uFE8E");
    ASSERT_EQ(int(word.width), int(alef.width) + font->Measure(u"\uFE91").width);
    for (std::uint32_t y = 0; y < alef.height; ++y)
        EXPECT_EQ(word.At(alef.width / 2, y), alef.At(alef.width / 2, y));
}

TEST(Font, FallsBackForMissingFacesAndCharacters)
{
    ASSERT_TRUE(Font::Open("No Such Face", 64));

    const auto serif = Font::Open("DejaVu Serif", 64);
    EXPECT_NE(serif->Render(u"\u05D0").pixels, serif->Render(u"\u05D1").pixels) << "Hebrew shows as two empty boxes";

    // The game's texts hold Chinese, which DejaVu lacks: each such character comes from a face that has it, a full em
    // wide (55 pixels), and takes its place among the face's own letters.
    const auto sans = Font::Open("DejaVu Sans", 64);
    EXPECT_NE(sans->Render(u"\u7121").pixels, sans->Render(u"\u6709").pixels) << "Chinese shows as two empty boxes";
    EXPECT_EQ(sans->Measure(u"\u7121").width, 55);
    EXPECT_EQ(sans->Measure(u"H\u7121H").width, 55 + 2 * sans->Measure(u"H").width);
}

TEST(Font, FindsPrivateFilesByNameAndThickensThem)
{
    // A system font under another name.
    auto bytes = *platform::ReadWholeFile(platform::FontCatalog::Get().Candidates("DejaVu Sans Mono", 400)[0].Path());
    using namespace std::string_view_literals;
    for (const auto& [from, to] : {std::pair{"DejaVu"sv, "Secret"sv}, {"D\0e\0j\0a\0V\0u"sv, "S\0e\0c\0r\0e\0t"sv}}) {
        while (const auto found = std::ranges::search(bytes, from))
            std::ranges::copy(to, found.begin());
    }
    const TempFolder folder;
    folder.Write("fonts/game.ttf", bytes);

    EXPECT_FALSE(platform::AddPrivateFontFile(folder.Path("missing.ttf")));
    EXPECT_FALSE(platform::AddPrivateFontFile(folder.Write("text.ttf", "not a font")));
    ASSERT_TRUE(platform::AddPrivateFontFile(folder.Path() + "\\Fonts\\GAME.TTF"));

    const auto font = Font::Open("secret sans mono", 64);
    EXPECT_TRUE(IsMonospaced(*font));
    EXPECT_FALSE(IsMonospaced(*Font::Open("DejaVu Sans", 64)));
    EXPECT_GT(Ink(*Font::Open("Secret Sans Mono", 64, Font::kBold), u"H"), Ink(*font, u"H") * 11 / 10);
}

} // namespace
