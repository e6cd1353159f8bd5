#include "RenderedUiFixture.h"

#include "platform/text/Unicode.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Window.h"
#include "support/window/FakeUser.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/MessageFrame.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Slider.h"

#include <lua.hpp>

namespace {

using Button = FakeUser::Button;

/// The widgets under the user's hands: keys as window messages, the mouse through the window's state, over an
/// interface that is drawn, so that what is hit is what was drawn.
class ControlInput : public RenderedUi {
protected:
    ControlInput()
    {
        RouteMessages(*window);
        DefineLog();
    }

    /// Delivers what the user did, runs one frame of the interface and draws it.
    void Frame(float seconds = 0.1f)
    {
        FakeUser::Deliver();
        ui->Update(seconds, MouseSnapshot(*window));
        Draw();
    }

    void ClickAt(platform::Point point)
    {
        user.MoveMouse(point);
        Frame();
        user.Press(Button::Left);
        Frame();
        user.Release(Button::Left);
        Frame();
    }

    template <class Widget>
    Widget& Make(UiKind kind, std::string_view name, CUiLayout* parent = nullptr)
    {
        return *static_cast<Widget*>(ui->CreateObject(kind, name, parent));
    }

    CUiFontString& Text(CUiFrame& frame)
    {
        auto& text = Make<CUiFontString>(UiKind::FontString, {}, &frame);
        text.SetFontObject(font);
        return text;
    }

    CSkFontType* font = CSkFontType::Create(kFace, 16);
    std::unique_ptr<platform::Window> window = platform::Window::Create();
    FakeUser user{*window};
};

TEST_F(ControlInput, ClickAButtonAndDragASlider)
{
    auto& button = Make<CUiButton>(UiKind::Button, "Ok");
    Place(button, 10, 10, 40, 20);
    button.SetScript(UiScript::OnClick, "Log('click', key, this:IsButtonPushed('LeftButton'))");
    user.MoveMouse({20, 20});
    Frame();
    user.Press(Button::Left);
    Frame();
    EXPECT_TRUE(button.IsPushed());
    EXPECT_TRUE(button.IsHighlighted());
    user.Release(Button::Left);
    Frame();
    EXPECT_FALSE(button.IsPushed());
    EXPECT_EQ(TakeLog(), "click LBUTTON true ;");

    auto& slider = Make<CUiSlider>(UiKind::Slider, "Volume");
    Place(slider, 100, 0, 120, 20);
    slider.SetOrientation(UiOrientation::Horizontal);
    auto& thumb = Make<CUiTexture>(UiKind::Texture, {}, &slider);
    thumb.SetBaseSize(20, 20);
    slider.SetThumbTexture(&thumb);
    slider.SetMaxValue(100);
    slider.SetScript(UiScript::OnValueChanged, "Log('value', arg1)");
    Frame();
    user.MoveMouse({105, 10});
    Frame();
    user.Press(Button::Left);
    Frame();
    user.MoveMouse({155, 10});
    Frame();
    user.Release(Button::Left);
    Frame();
    user.MoveMouse({200, 10});
    Frame();
    EXPECT_EQ(TakeLog(), "value 50 ;") << "the thumb was grabbed at its left edge and let go halfway";
}

TEST_F(ControlInput, TheWheelScrollsAScrollFrame)
{
    auto& scroll = Make<CUiScrollFrame>(UiKind::ScrollFrame, "List");
    Place(scroll, 0, 0, 100, 100);
    scroll.SetMouseEnable(true);
    CUiFrame& content = MakeFrame("ListContent", &scroll);
    Place(content, 0, 0, 100, 400);
    scroll.SetScrollChild(&content);
    scroll.SetScript(UiScript::OnMouseWheel, "this:SetVerticalScroll(math.max(0, 20 - delta / 12))");
    scroll.SetScript(UiScript::OnVerticalScroll, "Log('scrolled', arg1)");
    user.MoveMouse({50, 150});
    Frame();
    user.MoveMouse({50, 50}).TurnWheel(-1);
    Frame();
    EXPECT_EQ(TakeLog(), "scrolled 30 ;");
}

TEST_F(ControlInput, TypeSelectCopyPasteAndTab)
{
    auto& box = Make<CUiEditBox>(UiKind::EditBox, "Name");
    Place(box, 10, 10, 200, 24);
    box.SetFontString(&Text(box));
    box.SetScript(UiScript::OnTabPressed, "Log('tab', this:GetText())");
    box.SetScript(UiScript::OnEnterPressed, "Log('enter')");
    ClickAt({50, 20});
    ASSERT_EQ(ui->GetKeyboardFocus(), &box);

    user.Tap("H", "h").Tap("E", "é").Tap("Q", "€").Tap("Tab");
    FakeUser::Deliver();
    EXPECT_EQ(box.GetTextW(), u"hé€");
    EXPECT_EQ(TakeLog(), "tab hé€ ;");

    user.Press("Left Shift").Tap("Left").Tap("Left").Release("Left Shift");
    user.Press("Left Ctrl").Tap("C").Release("Left Ctrl");
    FakeUser::Deliver();
    EXPECT_EQ(box.GetSelectionAnchor(), 3);
    EXPECT_EQ(box.GetCaret(), 1);
    EXPECT_EQ(platform::ClipboardText(), u"é€");

    user.Tap("End").Press("Left Ctrl").Tap("V").Release("Left Ctrl").Tap("Return");
    FakeUser::Deliver();
    EXPECT_EQ(box.GetTextW(), u"hé€é€");
    EXPECT_EQ(box.GetCaret(), 5);
    EXPECT_EQ(TakeLog(), "enter ;");

    // A click on the text puts the caret before the character that was hit.
    const float start = box.GetPos().x;
    const float advance = font->GetFontString(u"h")->GetWidth();
    ClickAt({static_cast<int>(start + advance + 1), 20});
    EXPECT_EQ(box.GetCaret(), 1);
}

TEST_F(ControlInput, FollowAHyperlink)
{
    auto& chat = Make<CUiMessageFrame>(UiKind::MessageFrame, "Chat");
    Place(chat, 0, 0, 240, 100);
    CUiFontString& lines = Text(chat);
    lines.SetJustifyH(UiJustifyH::Left);
    chat.SetFontString(&lines);
    chat.SetMaxLines(10);
    chat.EnableHyperlink(true);
    chat.AddMessage("older line", 0xFFFFFFFF);
    chat.AddMessage("see |Hitem:7|h[Sword]|h now", 0xFFFFFFFF);
    chat.SetScript(UiScript::OnHyperlinkEnter, "Log('enter', link)");
    chat.SetScript(UiScript::OnHyperlinkClick, "Log('click', link, key)");
    chat.SetScript(UiScript::OnHyperlinkLeave, "Log('leave', link)");
    Frame();

    // The newest line is at the bottom; the link starts after "see ".
    const float advance = font->GetFontString(u"s")->GetWidth();
    const int y = 100 - 8;
    user.MoveMouse({static_cast<int>(advance * 6), y});
    Frame();
    user.Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    user.MoveMouse({230, 5});
    Frame();
    EXPECT_EQ(TakeLog(), "enter |Hitem:7|h[Sword]|h ;click |Hitem:7|h[Sword]|h LBUTTON ;leave |Hitem:7|h[Sword]|h ;");
}

TEST_F(ControlInput, AShiftClickOnALinkWithinOneSlowFrameIsStillAShiftClick)
{
    lua_register(lua, "IsShiftKeyDown", [](lua_State* state) {
        lua_pushboolean(state, platform::IsKeyDown(platform::VirtualKey::Shift));
        return 1;
    });
    auto& chat = Make<CUiMessageFrame>(UiKind::MessageFrame, "Chat");
    Place(chat, 0, 0, 240, 100);
    CUiFontString& lines = Text(chat);
    lines.SetJustifyH(UiJustifyH::Left);
    chat.SetFontString(&lines);
    chat.SetMaxLines(10);
    chat.EnableHyperlink(true);
    chat.AddMessage("|Hitem:7|h[Sword]|h", 0xFFFFFFFF);
    chat.SetScript(UiScript::OnHyperlinkClick, "Log('click', link, IsShiftKeyDown())");
    user.MoveMouse({10, 100 - 8});
    Frame();

    // Shift, the click and Shift's release all come before the next frame.
    user.Press("Left Shift").Press(Button::Left).Release(Button::Left).Release("Left Shift");
    Frame();
    Frame();
    EXPECT_EQ(TakeLog(), "click |Hitem:7|h[Sword]|h true ;");
    user.Press(Button::Left).Release(Button::Left);
    Frame();
    Frame();
    EXPECT_EQ(TakeLog(), "click |Hitem:7|h[Sword]|h false ;");
}

} // namespace
