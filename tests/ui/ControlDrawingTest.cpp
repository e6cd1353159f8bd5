#include "RenderedUiFixture.h"

#include "support/MathMatchers.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/StatusBar.h"

namespace {

class ControlDrawing : public RenderedUi {
protected:
    ControlDrawing()
    {
        AddTexture("Art/Red.dds", kRed);
        AddTexture("Art/Green.dds", kGreen);
        AddTexture("Art/Blue.dds", kBlue);
        AddTexture("Art/White.dds", kWhite);
    }

    CUiTexture& Image(CUiFrame& owner, const char* file)
    {
        auto& texture = *static_cast<CUiTexture*>(ui->CreateObject(UiKind::Texture, {}, &owner));
        texture.SetFile(file);
        return texture;
    }

    template <class Widget>
    Widget& Make(UiKind kind, std::string_view name)
    {
        return *static_cast<Widget*>(ui->CreateObject(kind, name));
    }
};

TEST_F(ControlDrawing, AStatusBarFillsItsShareFromEitherSide)
{
    auto& bar = Make<CUiStatusBar>(UiKind::StatusBar, "Health");
    Place(bar, 0, 0, 100, 10);
    bar.SetBarTexture(&Image(bar, "Art/Green"));
    bar.SetMaxValue(100);
    bar.SetValue(25);
    ui->GetRootFrame()->UpdateLayout();
    Picture picture = Draw();
    picture.Save("status-bar");
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{0, 0, 25, 10}));

    bar.SetReverse(true);
    picture = Draw();
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{75, 0, 100, 10}));

    bar.SetBarColor({1, 1, 1, 0.05f});
    EXPECT_EQ(Draw().Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{})) << "all but transparent is not drawn";
    bar.SetBarColor({1, 1, 1, 0.06f});
    bar.SetMinValue(100);
    EXPECT_EQ(Draw().Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{})) << "an empty range shows nothing";
}

TEST_F(ControlDrawing, AButtonShowsItsState)
{
    auto& button = Make<CUiButton>(UiKind::Button, "Go");
    Place(button, 10, 10, 20, 20);
    for (auto [set, file] :
         {std::pair{&CUiButton::SetNormalTexture, "Art/Red"}, std::pair{&CUiButton::SetPushedTexture, "Art/Green"},
          std::pair{&CUiButton::SetDisabledTexture, "Art/Blue"}}) {
        CUiTexture& face = Image(button, file);
        face.SetBaseSize(0, 0);
        face.SetAnchor({&button, 0, 0, UiPoint::TopLeft, UiPoint::TopLeft});
        (button.*set)(&face);
    }
    ui->GetRootFrame()->UpdateLayout();
    EXPECT_THAT(Draw().At(20, 20), IsNearRgb(kRed, 4));
    button.LockPushed();
    EXPECT_THAT(Draw().At(20, 20), IsNearRgb(kGreen, 4));
    button.SetEnable(false);
    EXPECT_THAT(Draw().At(20, 20), IsNearRgb(kBlue, 4)) << "disabled whatever the locks";
}

TEST_F(ControlDrawing, AScrollFrameClipsItsChild)
{
    auto& scroll = Make<CUiScrollFrame>(UiKind::ScrollFrame, "Pane");
    Place(scroll, 0, 0, 100, 50);
    CUiFrame& content = MakeFrame("PaneContent", &scroll);
    Place(content, 0, 0, 100, 50);
    CUiTexture& mark = Image(content, "Art/Green");
    Place(mark, 0, 60, 20, 40);
    content.SetLayers(UiLayer::Artwork, &mark);
    scroll.SetScrollChild(&content);
    ui->GetRootFrame()->UpdateLayout();
    EXPECT_EQ(Draw().Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{})) << "below the window";
    scroll.SetVerticalScroll(30);
    const Picture picture = Draw();
    picture.Save("scroll-frame");
    EXPECT_EQ(picture.Bounds(IsNearRgb(kGreen, 4)), (Picture::Box{0, 30, 20, 50})) << "cut at the window's edge";
}

TEST_F(ControlDrawing, AnEditBoxDrawsItsSelectionAndCaret)
{
    auto& box = Make<CUiEditBox>(UiKind::EditBox, "Entry");
    Place(box, 0, 0, 200, 20);
    auto& text = *static_cast<CUiFontString*>(ui->CreateObject(UiKind::FontString, {}, &box));
    text.SetFontObject(CSkFontType::Create(kFace, 16));
    text.SetJustifyH(UiJustifyH::Left);
    box.SetFontString(&text);
    box.SetHighlightColor(0xFF0000FF);
    box.SetCaretColor(0xFFFF0000);
    box.SetText("abcdef");
    ui->GetRootFrame()->UpdateLayout();
    box.HighlightText(1, 3);
    box.SetFocus();
    box.OnUpdate(0.6f);
    const float advance = CSkFontType::Create(kFace, 16)->GetFontString(u"a")->GetWidth();
    const Picture picture = Draw();
    picture.Save("edit-box");
    const Picture::Box selection = picture.Bounds(IsNearRgb(kBlue, 40));
    EXPECT_NEAR(selection.left, advance, 1.5);
    EXPECT_NEAR(selection.right, 3 * advance, 1.5);
    const Picture::Box caret = picture.Bounds(IsNearRgb(kRed, 40));
    EXPECT_NEAR(caret.left, 3 * advance, 1.5);
    EXPECT_EQ(caret.right - caret.left, 2);
}

TEST_F(ControlDrawing, AMultiLineBoxDrawsItsLettersAndOfAPasswordOnlyStars)
{
    auto& box = Make<CUiEditBox>(UiKind::EditBox, "Notes");
    Place(box, 0, 0, 200, 60);
    auto& text = *static_cast<CUiFontString*>(ui->CreateObject(UiKind::FontString, {}, &box));
    text.SetFontObject(CSkFontType::Create(kFace, 16));
    box.SetFontString(&text);
    box.SetMultiLine(true);
    ui->GetRootFrame()->UpdateLayout();
    const auto ink = [&](const char* written) {
        box.SetText(written);
        const Picture picture = Draw();
        picture.Save(box.IsPassword() ? "password" : "notes");
        return picture.Count(IsNearRgb(kWhite, 120));
    };
    EXPECT_GT(ink("WWW\nMM"), ink("iii\nll") + 20) << "letters, not the boxes of their glyphs";

    // What is drawn of two passwords of different letters is the same, in either direction.
    box.SetPassword(true);
    for (const bool rightToLeft : {false, true}) {
        box.SetRTL(rightToLeft);
        const std::size_t wide = ink("WWW\nMM");
        EXPECT_GT(wide, 0u);
        EXPECT_EQ(ink("iii\nll"), wide) << (rightToLeft ? "right to left" : "left to right");
        EXPECT_EQ(std::u16string(text.GetText()), u"***\n**");
    }
}

} // namespace
