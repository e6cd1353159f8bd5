#include "RenderedUiFixture.h"

#include "platform/text/Unicode.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Texture.h"

#include <limits>

namespace {

class Texts : public RenderedUi {
protected:
    CUiFontString& MakeText(float width, float height, std::u16string_view text = {})
    {
        auto& widget = *static_cast<CUiFontString*>(ui->CreateObject(UiKind::FontString, {}, &Root()));
        widget.SetFontObject(font);
        Root().SetLayers(UiLayer::Artwork, &widget);
        Place(widget, 0, 0, width, height);
        if (!text.empty())
            widget.SetTextW(text);
        return widget;
    }

    std::vector<std::pair<int, int>> Lines(const CUiFontString& text) const
    {
        std::vector<std::pair<int, int>> lines;
        for (const UiTextLine& line : text.GetLines())
            lines.emplace_back(line.first, line.end);
        return lines;
    }

    CSkFontType* font = CSkFontType::Create(kFace, 16);
    float advance = font->GetFontString(u"a")->GetWidth();
    float lineHeight = static_cast<float>(font->GetHeight());
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(Texts, MarkupColoursGlyphsAndStaysInTheText)
{
    CUiFontString& text = MakeText(500, 20);
    text.SetColor(1, 0, 0);
    text.SetTextW(u"|cFF00FF00green|rred");
    EXPECT_EQ(std::u16string(text.GetText()), u"|cFF00FF00green|rred");
    ASSERT_EQ(text.GetGlyphs().size(), 8u);
    EXPECT_EQ(text.GetGlyphs()[0].color, 0xFF00FF00u);
    EXPECT_EQ(text.GetGlyphs()[7].color, 0xFFFF0000u);
    EXPECT_EQ(text.GetPaintLines(), 1);
    EXPECT_EQ(text.CharIndexOfGlyph(5), 17);
    EXPECT_EQ(text.GlyphIndexOfChar(12), 2);
    EXPECT_EQ(text.GlyphIndexOfChar(15), 5) << "the reset is no glyph";
    int start = 0;
    EXPECT_EQ(text.GetMarkupUnit(3, start), 10);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(text.GetMarkupUnit(16, start), 2);
    EXPECT_EQ(start, 15);

    // A colour change paints over the markup's colours.
    text.SetColor(0, 0, 1);
    EXPECT_EQ(text.GetGlyphs()[0].color, 0xFF0000FFu);

    // Cut-short markup is text.
    text.SetTextW(u"|cFF00");
    EXPECT_EQ(text.GetGlyphs().size(), 6u);
    text.SetTextW(u"|Hlink|hlabel");
    EXPECT_EQ(text.GetGlyphs().size(), 13u);
    EXPECT_EQ(CUiFontString::ParseColor(u"FFFF0000"), 0xFFFF0000u);
    EXPECT_EQ(CUiFontString::ParseColor(u"FFzz0000"), 0xFF000000u);
}

TEST_F(Texts, KeepsAtMostItsLettersAndIgnoresTheSameText)
{
    CUiFontString& text = MakeText(500, 20);
    text.SetMaxLetters(5);
    text.SetTextW(u"abcdefgh");
    EXPECT_EQ(std::u16string(text.GetText()), u"abcde");
    const CSkFontString* first = text.GetGlyphs()[0].fontString;
    text.SetTextW(u"abcde");
    EXPECT_EQ(text.GetGlyphs()[0].fontString, first);
    const std::u16string huge(100000, u'x');
    text.SetMaxLetters(100000);
    text.SetTextW(huge);
    EXPECT_EQ(text.GetGlyphs().size(), huge.size()) << "no fixed buffer to overflow";
}

TEST_F(Texts, DrawsArabicWordsThaiLettersWithTheirMarksAndSurrogatePairsAsOnePiece)
{
    CUiFontString& text = MakeText(500, 20);
    const struct {
        std::u16string_view text;
        std::size_t glyphs;
    } cases[] = {
        {u"\u0645\u0631\u062D\u0628\u0627 1", 3}, // one word, a blank and a digit
        {u"\u0E01\u0E33\u0E01\u0E34\u0E48", 2},   // each letter with the marks on it
        {u"\u0E34a", 2},                          // a mark without its letter stands alone
        {u"a\U0001F600b", 3},
        {u"\xD83Dz", 2}, // half a pair is a character of its own
    };
    for (const auto& [shown, glyphs] : cases) {
        text.SetTextW(shown);
        EXPECT_EQ(text.GetGlyphs().size(), glyphs) << platform::Utf16ToUtf8(shown);
    }
    EXPECT_EQ(text.CharIndexOfGlyph(1), 1);
}

TEST_F(Texts, BreaksLinesAtWordsAndLongWordsAtGlyphs)
{
    CUiFontString& text = MakeText(10 * advance, 100, u"aaaa bbbb cccc");
    EXPECT_EQ(Lines(text), (Pairs{{0, 10}, {10, 14}})) << "the blank after the second word fits on the first line";

    text.SetTextW(u"aaaaaaaaaaaaa");
    EXPECT_EQ(Lines(text), (Pairs{{0, 10}, {10, 13}}));

    text.SetTextW(u"aa\n   bb");
    EXPECT_EQ(Lines(text), (Pairs{{0, 2}, {6, 8}})) << "blanks after a newline are dropped";
}

TEST_F(Texts, SizesItselfToItsText)
{
    CUiFontString& text = MakeText(0, 0);
    text.SetSpacing(2);
    text.SetTextW(u"abc\nabcdef\nab");
    EXPECT_FLOAT_EQ(text.GetWidth(), 6 * (advance + 2));
    EXPECT_FLOAT_EQ(text.GetHeight(), 3 * (lineHeight + 2));
}

TEST_F(Texts, DrawsOneLineWithDotsWhenTheBoxIsTooLow)
{
    CUiFontString& text = MakeText(10 * advance, lineHeight, u"aaaa bbbb cccc dddd eeee");
    text.SetColor(0, 1, 0);
    ASSERT_EQ(text.GetPaintLines(), 3);
    const Picture withDots = Draw();
    withDots.Save("dots");
    EXPECT_TRUE(text.IsDrawDot());
    EXPECT_GT(withDots.Count(IsNearRgb(kGreen, 80)), 10u);
    text.HideLastDot(true);
    Draw();
    EXPECT_FALSE(text.IsDrawDot());
}

TEST_F(Texts, FindsLinksWhereTheyAreDrawn)
{
    CUiFontString& text = MakeText(500, lineHeight);
    text.SetJustifyH(UiJustifyH::Left);
    text.SetTextW(u"see |Hitem:7|h[Sword]|h now");
    const UiTextLink* link = text.GetLinkAt(4.5f * advance, lineHeight / 2);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(*link, u"|Hitem:7|h[Sword]|h");
    EXPECT_EQ(text.GetLinkAt(1.5f * advance, lineHeight / 2), nullptr);
    EXPECT_EQ(text.GetLinkAt(-1, 0), nullptr);
    EXPECT_EQ(text.GetLineAtY(lineHeight / 2), 1);
    EXPECT_EQ(text.GetLineAtY(0), 0);

    text.SetJustifyH(UiJustifyH::Right);
    const float shift = 500 - text.GetLines()[0].width;
    EXPECT_EQ(text.GetLinkAt(shift + 4.5f * advance, lineHeight / 2), text.GetLinkAt(4.5f * advance + shift, 1));
    EXPECT_NE(text.GetLinkAt(shift + 4.5f * advance, lineHeight / 2), nullptr);
}

TEST_F(Texts, RightToLeftTextIsDrawnFromTheRight)
{
    // Alef in green, bet in blue, then a blank and digits in the widget's red: the letters read from the right,
    // the digits from the left, and the digits stand left of the letters.
    CUiFontString& hebrew = MakeText(200, lineHeight);
    hebrew.SetJustifyH(UiJustifyH::Left);
    hebrew.SetColor(1, 0, 0);
    hebrew.SetTextW(u"|cFF00FF00\u05D0|r|cFF0000FF\u05D1|r 12");
    const Picture rtl = Draw();
    rtl.Save("right-to-left");
    const Picture::Box alef = rtl.Bounds(IsNearRgb(kGreen, 100));
    const Picture::Box bet = rtl.Bounds(IsNearRgb(kBlue, 100));
    const Picture::Box digits = rtl.Bounds(IsNearRgb(kRed, 100));
    ASSERT_GT(alef.right, alef.left);
    ASSERT_GT(bet.right, bet.left);
    ASSERT_GT(digits.right, digits.left);
    EXPECT_LT(bet.right, alef.left + 2);
    EXPECT_LT(digits.right, bet.left);
    EXPECT_GT(digits.right - digits.left, advance) << "both digits, side by side";
}

TEST_F(Texts, BracketsThatReadFromTheRightAreMirrored)
{
    // Where the ink of the green bracket's middle row lies: left of its box's middle for "(", right for ")".
    CSkFontType* large = CSkFontType::Create(kFace, 64);
    ASSERT_NE(large, nullptr);
    const auto inkSide = [this, large](std::u16string_view text) {
        CUiFontString& widget = MakeText(200, 100);
        widget.SetFontObject(large);
        widget.SetJustifyH(UiJustifyH::Left);
        widget.SetTextW(text);
        const Picture picture = Draw();
        delete &widget;
        const Picture::Box box = picture.Bounds(IsNearRgb(kGreen, 100));
        float sum = 0;
        int count = 0;
        for (int x = box.left; x < box.right; ++x) {
            if (IsNearRgb(kGreen, 100).Matches(picture.At(x, (box.top + box.bottom) / 2))) {
                sum += float(x) - float(box.left + box.right) / 2;
                ++count;
            }
        }
        EXPECT_GT(count, 0) << "ink in the middle row";
        return count > 0 ? sum / float(count) : 0.0f;
    };
    for (const char16_t* bracket : {u"(", u"<", u"{", u"["}) {
        const std::u16string green = u"|cFF00FF00" + std::u16string(bracket) + u"|r";
        EXPECT_LT(inkSide(u"a" + green), 0) << "as written: " << platform::Utf16ToUtf8(bracket);
        EXPECT_GT(inkSide(u"\u05D0" + green), 0)
            << "turned round after a Hebrew letter: " << platform::Utf16ToUtf8(bracket);
    }
}

TEST_F(Texts, SurviveNumbersThatMeanNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    CUiFontString& text = MakeText(100, 20, u"some text |Hx|hlink|h");
    for (const float value : {nan, huge, -huge, 0.0f}) {
        text.SetSpacing(value);
        text.SetScale(value);
        text.SetSize(value, huge);
        text.SetBaseSize(0, value);
        text.GetLinkAt(value, value);
        text.GetLineAtY(value);
        bool afterMiddle = false;
        text.GlyphAtX(0, value, afterMiddle);
        Draw();
    }
}

class Textures : public RenderedUi {
protected:
    Textures()
    {
        gfx::Image quads(2, 2);
        quads.At(0, 0) = kRed;
        quads.At(1, 0) = kGreen;
        quads.At(0, 1) = kBlue;
        quads.At(1, 1) = kWhite;
        scene.Engine().AddTexture("Icons/Quads.dds", quads);
        texture.SetFile("Icons/Quads");
        Place(texture, 0, 0, 64, 64);
    }

    gfx::Color Centre()
    {
        const Picture picture = Draw();
        return picture.At(32, 32).argb;
    }

    CUiTexture& texture = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "Tex", &Root()));
};

TEST_F(Textures, LoopsOverFramesAtTwiceTheirSpeed)
{
    const UiTexCoords frames[] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};
    Root().SetLayers(UiLayer::Artwork, &texture);
    texture.SetTexCoords(frames);
    texture.SetAnimationSpeed(2);
    std::vector<gfx::Color> seen;
    for (int step = 0; step < 5; ++step) {
        seen.push_back(Centre() | 0xFF000000);
        ui->Update(0.25f, {});
    }
    const std::vector<gfx::Color> expected{kRed, kGreen, kBlue, kWhite, kRed};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_THAT(Pixel(seen[i]), IsNearRgb(expected[i], 8)) << "after " << 0.25 * static_cast<double>(i) << " s";

    texture.SetAnimationSpeed(10);
    texture.PlayAnimation();
    ui->Update(0.1f, {});
    EXPECT_FLOAT_EQ(texture.GetAnimationProgress(), 1.0f);
    ui->Update(0.5f, {});
    EXPECT_THAT(Pixel(Centre()), IsNearRgb(kWhite, 8)) << "a play stops on the last frame";
}

TEST_F(Textures, DrawsAFractionFromEitherSide)
{
    AddTexture("Icons/Red.dds", kRed);
    texture.SetFile("Icons/Red");
    const auto redSpan = [this](bool reverse) {
        texture.SetReverse(reverse);
        const Picture picture = scene.Render([this] { texture.DrawFraction(1, 0.25f, 1); });
        return picture.Bounds(kRed);
    };
    EXPECT_EQ(redSpan(false), (Picture::Box{0, 0, 16, 64}));
    EXPECT_EQ(redSpan(true), (Picture::Box{48, 0, 64, 64}));
    EXPECT_EQ(texture.GetTexCoord(5), UiTexCoords{});
}

TEST_F(Textures, SurviveNumbersThatMeanNothing)
{
    const UiTexCoords frames[] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}};
    texture.SetTexCoords(frames);
    Root().SetLayers(UiLayer::Artwork, &texture);
    for (const float value : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) {
        texture.SetAnimationSpeed(value);
        texture.PlayAnimation();
        texture.SetRotate(value);
        ui->Update(value, {});
        texture.GetAnimationProgress();
        Draw();
    }
}

TEST_F(Textures, CopiesItsLookButNotItsClocks)
{
    texture.SetColor(0.5f, 0.5f, 0.5f);
    texture.SetAlphaMode(UiAlphaMode::Add);
    texture.SetRotate(1);
    auto& copy = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, "Copy", &Root()));
    copy.CopyFrom(&texture);
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetImage().GetFileName(), "Icons/Quads");
    EXPECT_EQ(copy.GetAlphaMode(), UiAlphaMode::Add);
    EXPECT_EQ(copy.GetColor(), texture.GetColor());
    EXPECT_EQ(copy.GetRotate(), 0);
    texture.SetCooldown(30, 40);
    EXPECT_GT(texture.GetMemorySize(), copy.GetMemorySize() + 150);
}

} // namespace
