#include "engine/renderer/text/Fonts.h"

#include "InterfaceTest.h"
#include "engine/renderer/text/GlyphCache.h"

namespace {

using Box = Picture::Box;

class Fonts : public InterfaceTest {
protected:
    Fonts() : InterfaceTest(512, 256)
    {
        SkFont_Initialize([this] { ++flushes; });
    }

    ~Fonts() override { SkFont_Shutdown(); }

    Picture Draw(CSkFontString& piece, const SkFontStyle& style)
    {
        return scene.Render([&] {
            SkFont_SelectTextEffect();
            piece.Draw(16, 16, kWhite, style);
        });
    }

    /// Takes up a whole row, but for a cell or two.
    CSkFontString& WidePiece(int number)
    {
        return *CSkFontType::Create("DejaVu Sans Mono", 100 + number)->GetFontString(std::u16string(126, u'M'));
    }

    int flushes = 0;
    CSkFontType* font = CSkFontType::Create("DejaVu Sans", 32);
};

TEST_F(Fonts, AreSharedByTheirFourValues)
{
    EXPECT_EQ(font->GetId(), 64);
    EXPECT_EQ(CSkFontType::Create("dejavu SANS", 32), font);
    EXPECT_EQ(CSkFontType::Create("DejaVu Sans", 5), nullptr);

    CSkFontType* half = CSkFontType::Create("DejaVu Sans", 16);
    EXPECT_EQ(SkFont_GetFaceCount(), 1u);
    EXPECT_NE(CSkFontType::Create("DejaVu Sans", 16, SkFontWeight::Thin, SkFontOutline::Thin), half);
    EXPECT_EQ(SkFont_GetFaceCount(), 2u);

    EXPECT_EQ(font->GetFontString(u""), nullptr);
    EXPECT_EQ(font->GetFontString(u"H"), font->GetFontString(u"H"));
    EXPECT_EQ(font->GetFontString(u"H")->GetWidth(), 20.5f);
    EXPECT_EQ(half->GetFontString(u"H")->GetWidth(), 10.25f);
    EXPECT_EQ(font->GetFontString(u"H")->GetFontTexture()->source, (SkRect{16, 0, 35, 31}));
}

TEST_F(Fonts, DrawBackgroundOutlineShadowAndMirror)
{
    CSkFontString& piece = *font->GetFontString(u"H");
    const auto ink = IsNearRgb(kWhite, 60);
    const Box plain = Draw(piece, {}).Bounds(ink);
    EXPECT_EQ(plain, (Box{20, 22, 34, 42}));

    EXPECT_EQ(Draw(piece, {.background = kBlue}).Bounds(IsNearRgb(kBlue)), (Box{16, 16, 37, 48}));

    SkFontShadow shadow{kRed, 40, 3};
    EXPECT_EQ(Draw(piece, {.shadow = &shadow}).Bounds(IsNearRgb(kRed, 60)),
              (Box{plain.left + 40, plain.top + 3, plain.right + 40, plain.bottom + 3}));
    EXPECT_EQ(Draw(piece, {.shadow = &shadow, .inset = true}).Count(IsNearRgb(kRed, 60)), 0u);
    shadow.color = 0x08FF0000;
    EXPECT_THAT(Draw(piece, {.shadow = &shadow}).At(plain.left + 41, 35), IsNearRgb(kBackground, 0));

    CSkFontType* outlined = CSkFontType::Create("DejaVu Sans", 32, SkFontWeight::Thin, SkFontOutline::Thin);
    EXPECT_EQ(Draw(piece, {}).Count(IsNearRgb(kBlack, 40)), 0u);
    EXPECT_GT(Draw(*outlined->GetFontString(u"H"), {}).Count(IsNearRgb(kBlack, 40)), 20u);

    // The stem of a bracket changes sides; a letter stays.
    const auto stem = [&](const char16_t* text, bool mirror) {
        const Picture picture = Draw(*font->GetFontString(text), {.mirror = mirror});
        int x = 16;
        while (x < 40 && picture.At(x, 32).Red() < 160)
            ++x;
        return x;
    };
    EXPECT_NEAR(stem(u"[", true), stem(u"]", false), 1);
    EXPECT_GT(stem(u"[", true), stem(u"[", false) + 2);
    EXPECT_EQ(stem(u"L", true), stem(u"L", false));
}

TEST_F(Fonts, RightToLeftLinesStayInTheirOrder)
{
    const auto draw = [&](std::u16string_view text) {
        return scene.Render([&] { EXPECT_TRUE(SkFont_DrawText(font, 0, 0, kWhite, text)); });
    };
    // Alef and bet on the first line, with alef on the right; gimel on the second.
    const Picture text = draw(u"\u05D0\u05D1\n\u05D2");
    const Picture pieces = scene.Render([&] {
        SkFont_SelectTextEffect();
        font->GetFontString(u"\u05D1")->Draw(0, 0, kWhite);
        font->GetFontString(u"\u05D0")->Draw(font->GetFontString(u"\u05D1")->GetWidth(), 0, kWhite);
        font->GetFontString(u"\u05D2")->Draw(0, 32, kWhite);
    });
    EXPECT_GT(text.Count(IsNearRgb(kWhite, 60)), 100u);
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(text.At(i % 64, i / 64), pieces.At(i % 64, i / 64));
    EXPECT_FALSE(SkFont_DrawText(nullptr, 0, 0, kWhite, u"x"));
}

TEST_F(Fonts, AFullCacheEmptiesAThirdInRotation)
{
    std::vector<int> rows;
    for (int number = 0; number < 72; ++number)
        rows.push_back(WidePiece(number).GetFontTexture()->row);
    EXPECT_EQ(flushes, 4);
    EXPECT_EQ(rows[31], 31);
    EXPECT_THAT((std::array{rows[32], rows[42], rows[52], rows[62], rows[69], rows[70], rows[71]}),
                testing::ElementsAre(0, 10, 20, 0, 7, 30, 31));

    EXPECT_EQ(font->GetFontString(std::u16string(300, u'M'))->GetFontTexture(), nullptr);
    EXPECT_EQ(font->GetFontString(u"\u200B")->GetFontTexture(), nullptr);
    EXPECT_EQ(flushes, 4) << "for pieces that can never fit";
}

TEST_F(Fonts, TextLooksTheSameAfterAnOverflowAndAFlush)
{
    const auto drawPage = [&] {
        return scene.Render([&] {
            Fill({0, 0, 512, 256}, 0xFF50709A);
            float y = 2;
            for (const int height : {12, 14, 16, 20, 28}) {
                SkFont_DrawText(CSkFontType::Create("DejaVu Sans", height), 4, y, kWhite,
                                u"The quick brown fox (jumps) 0123456789");
                y += float(height);
            }
            SkFont_DrawText(CSkFontType::Create("DejaVu Sans", 18, SkFontWeight::Bold, SkFontOutline::Thin), 4, 100,
                            0xFFFFE080, u"Outlined: Größe, Привет, Việt");
            // This face has neither script.
            SkFont_DrawText(CSkFontType::Create("DejaVu Serif", 26), 4, 124, kWhite,
                            u"Serif with שלום עולם in it\nمرحبا بالعالم (123) abc");
            float x = 4;
            for (const char16_t character : std::u16string_view(u"Selected")) {
                CSkFontString* piece = font->GetFontString({&character, 1});
                piece->Draw(x, 190, kWhite, {.background = kBlue});
                x += piece->GetWidth();
            }
        });
    };
    const auto expectSame = [](const Picture& first, const Picture& second) {
        // A glyph at the border of the atlas has its outermost pixels filtered differently.
        int changed = 0;
        for (int i = 0; i < 512 * 256; ++i)
            changed += std::abs(first.At(i % 512, i / 512).Red() - second.At(i % 512, i / 512).Red()) > 3;
        EXPECT_LT(changed, 10);
    };

    const Picture fresh = drawPage();
    fresh.Save();
    EXPECT_GT(fresh.Count(IsNearRgb(kWhite, 16)), 1500u) << "the strokes are solid";
    EXPECT_GT(fresh.Count(IsNearRgb(kBlue)), 2000u);

    for (int number = 0; flushes == 0; ++number)
        WidePiece(number).GetFontTexture();
    const Picture overflowed = drawPage();
    overflowed.Save("overflowed");
    expectSame(fresh, overflowed);

    font->GetFontString(u"S")->SetDeleteWithCells(true);
    SkFontCache_FlushAll();
    expectSame(fresh, drawPage());
}

TEST(ImageResampler, FollowsTheCubicKernelAtAnyRatio)
{
    const CSkImageFX_Filter_Cubic cubic;
    EXPECT_FLOAT_EQ(cubic.Evaluate(0), 4.0f / 6);
    EXPECT_FLOAT_EQ(cubic.Evaluate(-1), 1.0f / 6);
    EXPECT_EQ(cubic.Evaluate(2), 0);

    // The weights at 0, 1 and 2 pixels are 0.6667, 0.2616 and 0.0062, and all left of the line fall to its first pixel.
    CSkImageFX_Resampler_32 resampler;
    gfx::Image step(2, 1, 0xFFFFFF00);
    step.At(1, 0) = 255;
    EXPECT_EQ(resampler.Resample(step, 1, 1).At(0, 0), 0xFFFFFF00u + 56);

    EXPECT_THAT(resampler.Resample(gfx::Image(5000, 3, 200), 2, 7).pixels, testing::Each(0xFFFFFF00u + 200));
    EXPECT_TRUE(resampler.Resample(step, 0, 1).Empty());
}

} // namespace
