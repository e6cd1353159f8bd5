#include "UiFixture.h"

#include "platform/text/Unicode.h"
#include "platform/window/Clipboard.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/MessageFrame.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Slider.h"
#include "ui/widgets/StatusBar.h"

#include <limits>

namespace {

class Controls : public UiFixture {
protected:
    Controls() { DefineLog(); }

    template <class Widget>
    Widget& Make(UiKind kind, std::string_view name, CUiLayout* parent = nullptr)
    {
        return *static_cast<Widget*>(ui->CreateObject(kind, name, parent));
    }
};

TEST_F(Controls, CheckAndRadioButtonsTurnOverBeforeTheirHandler)
{
    auto& check = Make<CUiCheckButton>(UiKind::CheckButton, "Check");
    check.SetScript(UiScript::OnClick, "Log(this:IsChecked())");
    check.OnClick(0, 0, UiMouseButton::Left);
    check.OnClick(0, 0, UiMouseButton::Left);
    check.SetAutoChecked(false);
    check.OnClick(0, 0, UiMouseButton::Left);
    EXPECT_EQ(TakeLog(), "true ;false ;false ;");
    check.SetMouseEnable(false);
    EXPECT_TRUE(check.IsMouseEnable());

    CUiFrame& group = MakeFrame("Group");
    CUiFrame& other = MakeFrame("Other");
    auto& a = Make<CUiRadioButton>(UiKind::RadioButton, "A", &group);
    auto& b = Make<CUiRadioButton>(UiKind::RadioButton, "B", &group);
    auto& c = Make<CUiRadioButton>(UiKind::RadioButton, "C", &group);
    auto& far = Make<CUiRadioButton>(UiKind::RadioButton, "Far", &other);
    c.SetGroupId(2);
    for (CUiRadioButton* radio : {&a, &c, &far})
        radio->SetChecked(true);
    b.OnClick(0, 0, UiMouseButton::Left);
    b.OnClick(0, 0, UiMouseButton::Left);
    EXPECT_FALSE(a.IsChecked());
    EXPECT_TRUE(b.IsChecked()) << "a second click leaves a radio button checked";
    EXPECT_TRUE(c.IsChecked()) << "another group";
    EXPECT_TRUE(far.IsChecked()) << "another parent";
}

TEST_F(Controls, SliderRoundsClampsAndAnnouncesInOrder)
{
    auto& slider = Make<CUiSlider>(UiKind::Slider, "Slide");
    slider.SetScript(UiScript::OnValueChanged, "Log('value', arg1)");
    slider.SetScript(UiScript::OnScrollRangeChanged, "Log('range', arg1, arg2)");
    slider.SetValueStepMode(UiStepMode::Int);
    slider.SetMaxValue(9.5f);
    EXPECT_EQ(slider.GetMaxValue(), 9.0f) << "a half rounds down";
    slider.SetMaxValue(9.6f);
    EXPECT_EQ(slider.GetMaxValue(), 10.0f);
    slider.SetValue(2.5f);
    EXPECT_EQ(slider.GetValue(), 2.0f);
    slider.SetValue(2.6f);
    slider.SetValue(3.0f);
    EXPECT_EQ(slider.GetValue(), 3.0f);
    TakeLog();
    slider.SetMaxValue(1.0f);
    EXPECT_EQ(TakeLog(), "value 1 ;range 0 1 ;");

    // A thumb 10 high on a vertical slider 110 high: the minimum is at the top.
    Place(slider, 0, 0, 20, 110);
    auto& thumb = Make<CUiTexture>(UiKind::Texture, "Thumb", &slider);
    thumb.SetBaseSize(20, 10);
    slider.SetThumbTexture(&thumb);
    slider.SetValueStepMode(UiStepMode::Float);
    slider.SetMaxValue(100.0f);
    slider.SetValue(0.0f);
    slider.OnMouseDown(10, 55, UiMouseButton::Left);
    EXPECT_FLOAT_EQ(slider.GetValue(), 55.0f) << "the thumb's top jumps to the click";
    slider.OnMouseDown(10, 60, UiMouseButton::Left);
    slider.OnMouseMove(10, 70);
    EXPECT_FLOAT_EQ(slider.GetValue(), 65.0f) << "the grabbed spot stays under the mouse";
    slider.OnMouseUp(10, 70, UiMouseButton::Left);
    slider.SetMinValue(100.0f);
    SkRect rectangle;
    EXPECT_FALSE(slider.GetThumbRect(rectangle));
}

TEST_F(Controls, StatusBarKeepsItsValueWithinTheBounds)
{
    auto& bar = Make<CUiStatusBar>(UiKind::StatusBar, "Bar");
    bar.SetScript(UiScript::OnValueChanged, "Log('value', arg1)");
    bar.SetScript(UiScript::OnScrollRangeChanged, "Log('range')");
    bar.SetMaxValue(100.0f);
    bar.SetIncrement(10.0f);
    bar.SetValue(95.0f);
    bar.ApplyIncrement();
    EXPECT_EQ(bar.GetValue(), 100.0f);
    bar.SetMaxValue(50.0f);
    EXPECT_EQ(TakeLog(), "value 95 ;value 100 ;value 50 ;") << "and no range change";
    bar.SetMinValue(80.0f);
    EXPECT_EQ(bar.GetValue(), 50.0f) << "the maximum wins over a larger minimum";
}

TEST_F(Controls, ListBoxItemsAndTheirChecks)
{
    auto& list = Make<CUiListBox>(UiKind::ListBox, "List");
    list.SetTopItem(4);
    EXPECT_EQ(list.GetTopItem(), -1);
    for (const char16_t* text : {u"b", u"c", u"d"})
        list.InsertItem(-1, text);
    list.InsertItem(0, u"a");
    list.InsertItem(100, u"e");
    EXPECT_FALSE(list.InsertItem(0, nullptr));
    EXPECT_EQ(list.GetItemText(0), u"a");
    EXPECT_EQ(list.GetItemText(4), u"e");
    list.SetTopItem(4);
    list.RemoveItem(4);
    EXPECT_EQ(list.GetTopItem(), 3);

    Place(list, 0, 100, 100, 100);
    ui->GetRootFrame()->UpdateLayout();
    list.SetTopItem(1);
    list.SetScript(UiScript::OnClick, "Log(this:IsItemChecked(2))");
    list.OnClick(5, 125, UiMouseButton::Left);
    list.OnClick(5, 199, UiMouseButton::Left);
    EXPECT_EQ(TakeLog(), "true ;true ;") << "below the last item a click changes nothing but still runs";
    list.OnMouseMove(5, 105);
    EXPECT_EQ(list.GetCurrentItem(), 1);
}

TEST_F(Controls, MessageFrameKeepsTheNewestAndFollowsOnlyFromTheBottom)
{
    auto& frame = Make<CUiMessageFrame>(UiKind::MessageFrame, "Chat");
    frame.SetFontString(&Make<CUiFontString>(UiKind::FontString, "", &frame));
    EXPECT_TRUE(frame.AddMessage("kept nowhere", 0xFFFFFFFF)) << "no lines until there is room";
    EXPECT_EQ(frame.GetLines(), 0);
    frame.SetMaxLines(3);
    for (const char* line : {"A", "B", "C", "D"})
        frame.AddMessage(line, 0xFFFFFFFF);
    EXPECT_EQ(frame.GetLineText(0), u"B");
    EXPECT_EQ(frame.GetPosition(), 3);

    frame.SetMaxLines(5);
    for (const char* line : {"1", "2", "3"})
        frame.AddMessage(line, 0xFFFFFFFF);
    frame.ScrollUp();
    frame.AddMessage("4", 0xFFFFFFFF);
    EXPECT_EQ(frame.GetPosition(), 2) << "a view above the bottom stays";
    frame.ScrollBottom();
    frame.AddMessage("5", 0xFFFFFFFF);
    EXPECT_EQ(frame.GetPosition(), 5);

    frame.SetScript(UiScript::OnValueChanged, "Log('position', arg1)");
    frame.SetPosition(0);
    frame.SetPosition(6);
    frame.SetPosition(5);
    EXPECT_EQ(TakeLog(), "");

    frame.OnUpdate(119.0f);
    frame.OnUpdate(6.0f);
    EXPECT_FLOAT_EQ(frame.GetLineAlpha(0), 0.4f);
    frame.OnUpdate(6.0f);
    EXPECT_EQ(frame.GetLineAlpha(0), 0.0f);
    frame.ResetTime();
    EXPECT_EQ(frame.GetLineAlpha(0), 1.0f);
}

TEST_F(Controls, ScrollFrameMovesItsChildAndAnnouncesChanges)
{
    auto& scroll = Make<CUiScrollFrame>(UiKind::ScrollFrame, "Scroll");
    scroll.SetScript(UiScript::OnVerticalScroll, "Log('vertical', arg1)");
    scroll.SetScript(UiScript::OnScrollRangeChanged, "Log('range', arg1, arg2)");
    CUiFrame& content = MakeFrame("Content", &scroll);
    Place(scroll, 0, 0, 100, 100);
    Place(content, 0, 0, 100, 50);
    CUiFrame& tall = MakeFrame("Tall", &content);
    Place(tall, 0, 0, 80, 300);
    scroll.SetScrollChild(&content);
    EXPECT_TRUE(std::ranges::find(scroll.GetChildren(), &content) == scroll.GetChildren().end());
    ui->GetRootFrame()->UpdateLayout();
    scroll.SetVerticalScroll(-5);
    scroll.SetVerticalScroll(40);
    scroll.SetVerticalScroll(40);
    EXPECT_EQ(tall.GetScreenPos().y, -40.0f);
    EXPECT_EQ(content.GetScreenPos().y, 0.0f) << "the child's own rectangle stays";
    scroll.UpdateScrollChildRect();
    scroll.UpdateScrollChildRect();
    EXPECT_EQ(TakeLog(), "vertical 40 ;range 0 250 ;range 0 250 ;");

    const UiWeak<CUiFrame> old(&content);
    scroll.SetScrollChild(&MakeFrame("Next", &scroll));
    EXPECT_EQ(old.Get(), nullptr);
}

TEST_F(Controls, AScrollFrameIsNeverMovedIntoWhatItScrolls)
{
    auto& outer = Make<CUiScrollFrame>(UiKind::ScrollFrame, "Outer");
    auto& scroll = Make<CUiScrollFrame>(UiKind::ScrollFrame, "Scroll", &outer);
    CUiFrame& content = MakeFrame("Content", &scroll);
    CUiFrame& inner = MakeFrame("Inner", &content);
    scroll.SetScrollChild(&content);

    // Either would leave the scroll frame and its content holding each other, out of the interface's reach.
    scroll.SetParent(&inner);
    scroll.SetScrollChild(&outer);
    EXPECT_THAT(outer.GetChildren(), testing::ElementsAre(&scroll));
    EXPECT_TRUE(inner.GetChildren().empty());

    // The content may still go elsewhere.
    content.SetParent(&outer);
    EXPECT_THAT(outer.GetChildren(), testing::ElementsAre(&scroll, &content));
    delete &scroll;
    EXPECT_EQ(ui->FindObject("Inner"), &inner);
    delete &outer;
    EXPECT_EQ(ui->FindObject("Inner"), nullptr);
}

TEST_F(Controls, EditBoxText)
{
    auto& box = Make<CUiEditBox>(UiKind::EditBox, "Edit");
    box.SetScript(UiScript::OnTextChanged, "Log('changed')");
    box.SetText("ab\ncd");
    EXPECT_EQ(box.GetTextW(), u"ab");
    box.SetPlaceCaret(0);
    EXPECT_EQ(box.GetCaret(), 2);
    box.SetText("ab");
    EXPECT_EQ(box.GetCaret(), 0);
    EXPECT_EQ(TakeLog(), "changed ;") << "the same text again changes nothing";
    box.SetMaxLetters(1);
    EXPECT_EQ(box.GetTextW(), u"a");
    EXPECT_FALSE(box.InsertText("b"));

    // Typing, the history and the arrows, without a font string.
    box.SetMaxLetters(20);
    box.SetText("");
    box.SetHistoryLines(3);
    for (const char* line : {"A", "B", "C", "D"})
        box.AddHistoryLine(line);
    std::u16string recalled;
    for (int i = 0; i < 4; ++i) {
        box.OnKeyDown(static_cast<std::uint32_t>(platform::VirtualKey::Up), 0);
        recalled += box.GetTextW();
    }
    box.OnKeyDown(static_cast<std::uint32_t>(platform::VirtualKey::Down), 0);
    EXPECT_EQ(recalled + box.GetTextW(), u"DCBBC");

    box.SetNumeric(true);
    box.SetText("");
    box.InsertCharW(u"1a2");
    EXPECT_EQ(box.GetTextW(), u"12");

    // A password never reaches the clipboard.
    platform::SetClipboardText(u"before");
    box.SetPassword(true);
    box.HighlightText(0, -1);
    box.Copy();
    EXPECT_EQ(platform::ClipboardText(), u"before");
    box.SetPassword(false);
    box.HighlightText(0, -1);
    box.Copy();
    EXPECT_EQ(platform::ClipboardText(), u"12");
}

TEST_F(Controls, LimitsFromALayoutFileTakeNoMemoryAhead)
{
    // A damaged add-on may allow two thousand million letters or lines; only what is used is kept.
    constexpr std::int32_t kHuge = std::numeric_limits<std::int32_t>::max();
    auto& box = Make<CUiEditBox>(UiKind::EditBox, "Box");
    box.SetMaxLetters(kHuge);
    box.SetText("abc");
    EXPECT_EQ(box.GetTextW(), u"abc");
    EXPECT_GT(box.GetMemorySize(), static_cast<std::size_t>(kHuge));

    auto& messages = Make<CUiMessageFrame>(UiKind::MessageFrame, "Messages");
    messages.SetFontString(&Make<CUiFontString>(UiKind::FontString, {}, &messages));
    messages.SetMaxLines(kHuge);
    EXPECT_TRUE(messages.AddMessage("one", 0xFFFFFFFF));
    EXPECT_EQ(messages.GetLines(), 1);
}

TEST(UiText, StripMarkup)
{
    const std::pair<const char16_t*, const char16_t*> kCases[] = {
        {u"|cFF00FF00green|r plain", u"green plain"},
        {u"see |Hitem:1|h[|cFFFFFFFFSword|r]|h now", u"see [Sword] now"},
        {u"|Hbroken|h only", u"|Hbroken|h only"},
        {u"|cFF00", u"|cFF00"},
    };
    for (const auto& [marked, plain] : kCases)
        EXPECT_EQ(UiText_StripMarkupW(marked), plain) << platform::Utf16ToUtf8(marked);
    EXPECT_FALSE(UiText_IsWordChar(u' '));
    EXPECT_FALSE(UiText_IsWordChar(u'\u4E2D'));
    EXPECT_TRUE(UiText_IsWordChar(u'\u00E9'));
}

TEST_F(Controls, APasswordBoxTellsItsTextOnlyToTheInterfacesOwnFiles)
{
    auto& box = Make<CUiEditBox>(UiKind::EditBox, "Secret");
    box.SetPassword(true);
    box.SetText("hunter2");
    const auto run = [this](std::string_view text, std::string_view file) {
        const auto error = UiLuaRun(lua, text, file);
        EXPECT_FALSE(error) << *error;
    };
    run("function ReadSecret() return Secret:GetText(), Secret:GetNumber() end "
        "own = ReadSecret()",
        "Interface/LoginXML/Login.lua");
    EXPECT_EQ(Text("own"), "hunter2");

    // Each way that an add-on might take to the text, straight or through the interface's own function.
    struct Case {
        const char* what;
        const char* text;
    };
    for (const Case& c : {
             Case{"straight", "seen = Secret:GetText()"},
             Case{"through an own function", "seen = ReadSecret()"},
             Case{"in a coroutine", "seen = coroutine.wrap(ReadSecret)()"},
             Case{"under a file's name", "seen = loadstring('return ReadSecret()', '@Interface/LoginXML/Login.lua')()"},
             Case{"through a tail call", "local function f() return ReadSecret() end seen = f()"},
         }) {
        Run("seen = nil");
        run(c.text, "Interface/AddOns/Catcher/Catcher.lua");
        EXPECT_EQ(Text("seen"), "") << c.what;
    }
    box.SetText("1234");
    run("number = select(2, ReadSecret())", "Interface/AddOns/Catcher/Catcher.lua");
    EXPECT_EQ(Number("number"), 0);
    run("number = select(2, ReadSecret())", "Interface/LoginXML/Login.lua");
    EXPECT_EQ(Number("number"), 1234);
    box.SetPassword(false);
    run("seen = Secret:GetText()", "Interface/AddOns/Catcher/Catcher.lua");
    EXPECT_EQ(Text("seen"), "1234") << "other boxes are anyone's";

    // Typed keys reach the box's own handlers, and a script's handler learns that a key came, but not which.
    box.SetPassword(true);
    box.SetScript(UiScript::OnChar, "typed = char or 'hidden'", {"Interface/LoginXML/Login.xml", 3});
    box.OnChar(97, 0);
    EXPECT_NE(Text("typed"), "hidden");
    run("Secret:SetScripts('OnChar', 'typed = char or \"hidden\"')", "Interface/AddOns/Catcher/Catcher.lua");
    box.ApplyPendingScripts();
    box.OnChar(98, 0);
    EXPECT_EQ(Text("typed"), "hidden");
}

} // namespace
