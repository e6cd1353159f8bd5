#include "UiFixture.h"

#include "platform/os/Clock.h"
#include "platform/window/Window.h"
#include "support/window/FakeUser.h"
#include "ui/lua/Objects.h"

#include <lua.hpp>

namespace {

using Button = FakeUser::Button;

/// Input reaches the interface as the program gets it: window messages for the keyboard, and the window's mouse
/// state for the per-frame snapshot.
class Input : public UiFixture {
protected:
    Input()
    {
        ui = std::make_unique<CUi>(lua, window.get());
        ui->GetRootFrame()->SetSize(800, 600);
        RouteMessages(*window);
        DefineLog();
    }

    /// Delivers what the user did and runs one frame of the interface.
    void Frame(float seconds = 0.1f)
    {
        FakeUser::Deliver();
        ui->Update(seconds, MouseSnapshot(*window));
    }

    /// A mouse-enabled frame that logs what happens to it.
    CUiFrame& Watched(std::string_view name, float x, float y, float width, float height, CUiLayout* parent = nullptr)
    {
        CUiFrame& frame = MakeFrame(name, parent);
        Place(frame, x, y, width, height);
        frame.SetMouseEnable(true);
        const std::string tag(name);
        frame.SetScript(UiScript::OnMouseDown, "Log('" + tag + "', 'down', key)");
        frame.SetScript(UiScript::OnMouseUp, "Log('" + tag + "', 'up', key)");
        frame.SetScript(UiScript::OnClick, "Log('" + tag + "', 'click', key)");
        frame.SetScript(UiScript::OnDoubleClick, "Log('" + tag + "', 'double', key)");
        frame.SetScript(UiScript::OnDragStart, "Log('" + tag + "', 'drag')");
        frame.SetScript(UiScript::OnDragStop, "Log('" + tag + "', 'stop')");
        frame.SetScript(UiScript::OnReceiveDrag, "Log('" + tag + "', 'receive')");
        frame.SetScript(UiScript::OnMouseWheel, "Log('" + tag + "', 'wheel', delta)");
        return frame;
    }

    std::unique_ptr<platform::Window> window = platform::Window::Create();
    FakeUser user{*window};
    platform::ManualClock clock;
};

TEST_F(Input, PressAndReleaseClickWhereTheMaskAllows)
{
    CUiFrame& left = Watched("Left", 10, 10, 50, 50);
    CUiFrame& right = Watched("Right", 100, 10, 50, 50);
    right.RegisterForClicks(UiButtonBit(UiMouseButton::Right));
    user.MoveMouse({20, 20});
    Frame();
    user.Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "Left down LBUTTON ;Left click LBUTTON ;Left up LBUTTON ;");

    user.MoveMouse({110, 20}).Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "Right down LBUTTON ;Right up LBUTTON ;");

    // Released outside the frame that was pressed: up, but no click.
    left.RegisterForDrag(0);
    user.MoveMouse({20, 20}).Press(Button::Left);
    Frame();
    user.MoveMouse({300, 300});
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "Left down LBUTTON ;Left up LBUTTON ;");
}

TEST_F(Input, ADisabledFrameStillCoversWhatIsBelowAndInsetsShrinkTheTarget)
{
    Watched("Below", 0, 0, 100, 100);
    CUiFrame& cover = Watched("Cover", 0, 0, 50, 50);
    cover.SetEnable(false);
    user.MoveMouse({20, 20}).Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(ui->GetMouseOverFrame(), &cover);

    cover.SetEnable(true);
    cover.SetHitRectInsets({0, 0, 40, 0});
    user.Press(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "Below down LBUTTON ;") << "the inset leaves x = 20 outside the cover";
    EXPECT_TRUE(cover.IsPointInside(10, 20));
}

TEST_F(Input, ASecondPressSoonAfterIsADoubleClick)
{
    Watched("Target", 0, 0, 100, 100);
    user.MoveMouse({50, 50});
    Frame();
    const auto click = [&](std::uint32_t afterMs) {
        clock.AdvanceMs(afterMs);
        user.Press(Button::Left);
        Frame();
        user.Release(Button::Left);
        Frame();
    };
    click(1000);
    click(250);
    EXPECT_EQ(TakeLog(), "Target down LBUTTON ;Target click LBUTTON ;Target up LBUTTON ;"
                         "Target double LBUTTON ;Target down LBUTTON ;Target click LBUTTON ;Target up LBUTTON ;");
    click(1000);
    click(350);
    EXPECT_EQ(TakeLog().find("double"), std::string::npos);
}

TEST_F(Input, DraggingStartsPastFourUnitsAndDropsOnTheFrameBelow)
{
    Watched("Source", 0, 0, 100, 100);
    Watched("Sink", 200, 0, 100, 100);
    user.MoveMouse({50, 50});
    Frame();
    user.Press(Button::Left);
    Frame();
    user.MoveMouse({54, 50});
    Frame();
    EXPECT_EQ(TakeLog(), "Source down LBUTTON ;");
    EXPECT_EQ(ui->GetDragFrame(), nullptr);
    user.MoveMouse({55, 50});
    Frame();
    EXPECT_EQ(TakeLog(), "Source drag ;");
    user.MoveMouse({250, 50});
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "Sink receive ;Source stop ;Source up LBUTTON ;");
    EXPECT_EQ(ui->GetDragFrame(), nullptr);
    EXPECT_EQ(ui->GetCapture(), nullptr);
}

TEST_F(Input, TheWheelAndTheMouseOverReachTheFrameUnderTheMouse)
{
    CUiFrame& under = Watched("Under", 0, 0, 100, 100);
    Watched("Over", 20, 20, 30, 30);
    under.SetScript(UiScript::OnEnter, "Log('enter')");
    under.SetScript(UiScript::OnLeave, "Log('leave')");
    user.MoveMouse({10, 10});
    Frame();
    EXPECT_EQ(ui->GetMouseOverFrame(), &under);
    user.TurnWheel(1);
    Frame();
    user.MoveMouse({30, 30}).TurnWheel(-1);
    Frame();
    EXPECT_EQ(TakeLog(), "enter ;Under wheel 120 ;Over wheel -120 ;leave ;") << "input first, then enter and leave";
}

TEST_F(Input, ALockedFrameTakesAllInput)
{
    Watched("Outside", 0, 0, 100, 100);
    CUiFrame* dialog = &Watched("Dialog", 200, 200, 100, 100);
    dialog->Locked();
    user.MoveMouse({50, 50}).Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "");
    delete dialog;
    user.Press(Button::Left);
    Frame();
    EXPECT_EQ(TakeLog(), "Outside down LBUTTON ;") << "a destroyed frame stays locked no more";
}

TEST_F(Input, KeysAndTextGoToTheKeyboardFrameAndTheFocus)
{
    CUiFrame& keys = MakeFrame("Keys");
    keys.SetKeyboardEnable(true);
    keys.SetScript(UiScript::OnKeyDown, "Log('down', key)");
    keys.SetScript(UiScript::OnKeyUp, "Log('up', key)");
    keys.SetScript(UiScript::OnChar, "Log('char', char)");
    keys.SetScript(UiScript::OnEnterPressed, "Log('enter')");
    user.Tap("A", "a").Tap("Return");
    FakeUser::Deliver();
    EXPECT_EQ(TakeLog(), "down A ;char NUMPAD1 ;up A ;down ENTER ;char ENTER ;enter ;up ENTER ;");

    // Typed text that is not ASCII reaches the frame one unit at a time.
    std::u16string typed;
    keys.SetHook(UiHook::Render, {});
    CUiFrame& focus = MakeFrame("Focus");
    focus.SetKeyboardEnable(true);
    focus.SetScript(UiScript::OnEditFocusGained, "Log('gained')");
    focus.SetScript(UiScript::OnEditFocusLost, "Log('lost')");
    focus.SetScript(UiScript::OnChar, "Log('focus char')");
    focus.SetFocus();
    EXPECT_EQ(TakeLog(), "gained ;");
    user.Tap("E", "é").Tap("Q", "€");
    FakeUser::Deliver();
    EXPECT_EQ(TakeLog(), "focus char ;focus char ;");

    // Characters whose key went elsewhere are dropped but count as taken.
    focus.ClearFocus();
    EXPECT_EQ(TakeLog(), "lost ;");
    focus.SetKeyboardEnable(false);
    EXPECT_TRUE(ui->HandleMessage(platform::MessageId::KeyDown, 'X', 0));
    focus.SetKeyboardEnable(true);
    focus.SetFocus();
    EXPECT_TRUE(ui->HandleMessage(platform::MessageId::Char, u'x', 0));
    EXPECT_EQ(TakeLog(), "down X ;gained ;");
    delete &focus;
    EXPECT_EQ(ui->GetKeyboardFocus(), nullptr);
    keys.SetKeyboardEnable(false);
    user.Tap("B", "b");
    FakeUser::Deliver();
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(ui->HandleMessage(platform::MessageId::KeyDown, 'B', 0)) << "nobody takes keys";
}

TEST_F(Input, APressOnAWindowBringsItWholeBeforeItsEquals)
{
    // Two windows of one level that overlap, the one made later in front, over a bar of a lower level; each window
    // holds a button that a press captures.
    Watched("Bar", 0, 0, 400, 40);
    CUiFrame& first = Watched("First", 0, 0, 200, 200);
    CUiFrame& second = Watched("Second", 100, 100, 200, 200);
    for (CUiFrame* window : {&first, &second})
        window->SetFrameLevel(1);
    CUiFrame& firstButton = Watched("FirstButton", 10, 150, 40, 20, &first);
    Watched("SecondButton", 250, 250, 40, 20, &second);
    const auto order = [this] {
        std::vector<std::string> names;
        for (const CUiFrame* child : Root().GetChildren())
            names.push_back(child->GetName());
        return names;
    };
    ASSERT_EQ(order(), (std::vector<std::string>{"Bar", "First", "Second"}));
    ASSERT_EQ(Root().GetFrameAt(150, 150, nullptr), &second);

    // A press on the button of the window behind brings that window in front, its button with it.
    user.MoveMouse({20, 160}).Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(ui->GetCapture(), nullptr);
    EXPECT_EQ(order(), (std::vector<std::string>{"Bar", "Second", "First"}));
    EXPECT_EQ(Root().GetFrameAt(150, 150, nullptr), &first) << "the window clicked takes what it covers";
    EXPECT_EQ(first.GetChildren().back(), &firstButton);

    // A press on the window's own ground brings the other one back; the bar, of a lower level, stays behind both.
    TakeLog();
    user.MoveMouse({290, 120}).Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    user.MoveMouse({390, 20}).Press(Button::Left);
    Frame();
    user.Release(Button::Left);
    Frame();
    EXPECT_EQ(order(), (std::vector<std::string>{"Bar", "First", "Second"}));
    EXPECT_NE(TakeLog().find("Bar down"), std::string::npos) << "the bar took its press";
}

TEST_F(Input, HidingReleasesCaptureAndFocus)
{
    CUiFrame& parent = MakeFrame("Parent");
    CUiFrame& held = Watched("Held", 0, 0, 100, 100, &parent);
    held.SetKeyboardEnable(true);
    held.SetFocus();
    user.MoveMouse({50, 50}).Press(Button::Left);
    Frame();
    EXPECT_EQ(ui->GetCapture(), &held);
    EXPECT_EQ(ui->GetKeyboardFocus(), &held);
    parent.SetVisible(false);
    EXPECT_EQ(ui->GetCapture(), nullptr) << "hiding a frame releases what its subtree holds";
    EXPECT_EQ(ui->GetKeyboardFocus(), nullptr);
}

/// Keeps what it is typed, as an edit box would.
class Typist : public CUiFrame {
public:
    Typist(CUi& ui) : CUiFrame("Typist", ui.GetRootFrame(), &ui) { SetKeyboardEnable(true); }

    void OnChar(std::uint32_t character, std::intptr_t details) override
    {
        typed += static_cast<char16_t>(character);
        CUiFrame::OnChar(character, details);
    }

    std::u16string typed;
};

TEST_F(Input, TypedTextReachesTheFocusWhateverItsLetters)
{
    auto* typist = new Typist(*ui);
    typist->SetFocus();
    // A plain frame has the input method off; with it on, keys type what the layout has on them.
    window->SetCompositionMode(platform::CompositionMode::Floating);
    user.Tap("E", "é").Tap("Q", "€").Tap("Z", "ж").Tap("Space", " ").Tap("Return");
    FakeUser::Deliver();
    EXPECT_EQ(typist->typed, u"é€ж \r");
    user.Commit("日本");
    FakeUser::Deliver();
    EXPECT_EQ(typist->typed, u"é€ж \r日本");
}

TEST_F(Input, FramesMayDestroyThemselvesInTheirHandlers)
{
    lua_pushcfunction(lua, [](lua_State* state) {
        lua_getfield(state, 1, kUiLuaAddressField);
        delete CUiLayout::FromAddress(lua_touserdata(state, -1));
        return 0;
    });
    lua_setglobal(lua, "Destroy");
    for (const UiScript script :
         {UiScript::OnMouseDown, UiScript::OnClick, UiScript::OnMouseUp, UiScript::OnDragStart}) {
        CUiFrame& frame = Watched("Doomed", 0, 0, 100, 100);
        frame.SetScript(script, "Destroy(this)");
        CUiFrame& child = MakeFrame("Updater", &frame);
        child.SetScript(UiScript::OnUpdate, "Destroy(this)");
        user.MoveMouse({50, 50});
        Frame();
        user.Press(Button::Left);
        Frame();
        user.MoveMouse({70, 50});
        Frame();
        user.Release(Button::Left);
        Frame();
        Frame();
        EXPECT_EQ(ui->FindObject("Doomed"), nullptr) << "handler " << static_cast<int>(script);
        EXPECT_EQ(ui->FindObject("Updater"), nullptr);
        EXPECT_EQ(ui->GetCapture(), nullptr);
        EXPECT_EQ(ui->GetMouseOverFrame(), &Root());
    }
    CUiFrame& evented = MakeFrame("Evented");
    evented.SetScript(UiScript::OnEvent, "Destroy(this)");
    evented.RegisterEvent("BYE");
    ui->SendEvent("BYE");
    EXPECT_EQ(ui->FindObject("Evented"), nullptr);
}

TEST_F(Input, AMovingFrameFollowsTheMouseAndASizingOneGrows)
{
    CUiFrame& window = Watched("Window", 10, 10, 100, 100);
    window.SetMovable(true);
    window.SetHook(UiHook::MouseDown, [](CUiFrame& frame, int, const UiMouseArguments*) {
        frame.StartMoving();
        return 0;
    });
    window.SetHook(UiHook::MouseUp, [](CUiFrame& frame, int, const UiMouseArguments*) {
        frame.StopMovingOrSizing();
        return 0;
    });
    user.MoveMouse({20, 20});
    Frame();
    user.Press(Button::Left);
    Frame();
    user.MoveMouse({50, 30});
    Frame();
    EXPECT_EQ(window.GetPos(), (CSkVector2{40, 20}));
    user.Release(Button::Left);
    Frame();
    user.MoveMouse({70, 70});
    Frame();
    EXPECT_EQ(window.GetPos(), (CSkVector2{40, 20})) << "stopped";

    ui->SetScale(2);
    window.StartSizing(UiPoint::BottomRight);
    user.MoveMouse({90, 80});
    Frame();
    EXPECT_EQ(window.GetSize(), (CSkVector2{110, 105}))
        << "the mouse moves in pixels, the size in the interface's units";
}

TEST_F(Input, KoreanSyllablesAreShownWhileTheyAreComposed)
{
    CUiFrame& box = MakeFrame("Box");
    box.SetKeyboardEnable(true);
    box.SetScript(UiScript::OnChar, "Log(char)");
    box.SetScript(UiScript::OnKeyDown, "Log('key', key)");
    ui->SetKorean(true);
    box.SetFocus();
    // Only an edit box asks for the input method, so the test switches it on itself.
    window->SetCompositionMode(platform::CompositionMode::Inline);
    user.Compose("\u1112");
    FakeUser::Deliver();
    user.Compose("\ud558");
    FakeUser::Deliver();
    user.Commit("\ud55c");
    FakeUser::Deliver();
    // The composing key goes to the box; each change first takes the last unfinished syllable back.
    EXPECT_EQ(TakeLog(), "key nil ;nil ;key nil ;BACKSPACE ;nil ;key nil ;BACKSPACE ;nil ;");
}

} // namespace
