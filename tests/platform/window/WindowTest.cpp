#include "platform/window/Window.h"

#include "platform/window/Clipboard.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageBox.h"
#include "support/LogCapture.h"
#include "support/window/FakeUser.h"

#include <gmock/gmock.h>

#include <thread>

namespace platform {
namespace {

using enum MessageId;
using Brief = std::pair<MessageId, std::uintptr_t>;
using Briefs = std::vector<Brief>;
using Button = FakeUser::Button;

class WindowTest : public testing::Test {
protected:
    WindowTest() { FakeUser::Deliver(); }

    static Briefs Delivered()
    {
        Briefs briefs;
        for (const Message& message : FakeUser::Deliver())
            briefs.emplace_back(message.id, message.first);
        return briefs;
    }

    static std::u16string Typed()
    {
        std::u16string text;
        for (const auto& [id, first] : Delivered()) {
            if (id == Char)
                text += static_cast<char16_t>(first);
        }
        return text;
    }

    std::unique_ptr<Window> window = Window::Create({"test", {640, 480}});
    FakeUser user{*window};
};

TEST_F(WindowTest, KeysCarryTheirScanCodeAndTransitionAndTypeRightBehindThemselves)
{
    user.Press("A", "a").Press("A", "a").Release("A").Tap("Up");

    ASSERT_EQ(TakeMessage()->second, 0x001E0001);
    EXPECT_EQ(PeekMessage()->id, Char);
    std::vector<std::tuple<MessageId, std::uintptr_t, std::intptr_t>> rest;
    for (const Message& message : FakeUser::Deliver())
        rest.emplace_back(message.id, message.first, message.second);
    EXPECT_EQ(rest, (decltype(rest){{Char, 'a', 0x001E0001},
                                    {KeyDown, 'A', 0x401E0001},
                                    {Char, 'a', 0x401E0001},
                                    {KeyUp, 'A', 0xC01E0001},
                                    {KeyDown, 0x26, 0x01480001},
                                    {KeyUp, 0x26, 0xC1480001}}));
    EXPECT_EQ(KeyDetails::Unpack(0xC1480001).scanCode, 0xC8);
    EXPECT_EQ(ScanCodeOf(VirtualKey::Up), 0xC8);
    EXPECT_EQ(ScanCodeOf(VirtualKey::Shift), 0x2A);
}

TEST_F(WindowTest, VirtualKeysFollowTheLayout)
{
    const struct {
        const char* place;
        char32_t symbol;
        std::uintptr_t key;
    } cases[] = {{"Q", U'a', 'A'},      {"M", U',', 0xBC},    {"6", U'-', '6'},
                 {"A", U'ф', 'A'},      {"F12", 0, 0x7B},     {"Right Shift", 0, 0x10},
                 {"Keypad 4", 0, 0x25}, {"Numlock", 0, 0x90}, {"Keypad 4", 0, 0x64}};
    for (const auto& [place, symbol, key] : cases) {
        user.Tap(place, {}, symbol);
        EXPECT_EQ(Delivered(), (Briefs{{KeyDown, key}, {KeyUp, key}})) << place;
    }
}

TEST_F(WindowTest, EveryKindOfKeyTypesItsCharacterOnce)
{
    user.Tap("Tab").Tap("Return").Tap("Escape").Tap("Backspace").Tap("Space", " ").Tap("E", "é").Tap("X", "😀");
    EXPECT_EQ(Typed(), u"\t\r\x1B\b é😀");

    user.Press("Left Ctrl").Tap("V").Tap("1", "1").Tap("Tab").Release("Left Ctrl");
    EXPECT_EQ(Typed(), u"\x16");

    user.Press("Right Alt").Tap("Q", "@").Release("Right Alt");
    EXPECT_EQ(Typed(), u"@");

    window->SetCompositionMode(CompositionMode::Off);
    user.Tap("Space", " ").Tap("W", "w").Press("Left Shift").Tap("W", "W").Release("Left Shift");
    EXPECT_EQ(Typed(), u" wW");
}

TEST_F(WindowTest, AltAndF10MakeSystemMessages)
{
    user.Press("Left Alt").Tap("X", "x").Release("Left Alt").Tap("F10");
    EXPECT_EQ(Delivered(), (Briefs{{SystemKeyDown, 0x12},
                                   {SystemKeyDown, 'X'},
                                   {SystemChar, 'x'},
                                   {SystemKeyUp, 'X'},
                                   {SystemKeyUp, 0x12},
                                   {SystemKeyDown, 0x79},
                                   {SystemKeyUp, 0x79}}));
}

TEST_F(WindowTest, KeyStateKeepsInStepWithTheMessagesTaken)
{
    std::vector<bool> controlDown;
    window->SetProcedure([&](const Message& message) {
        if (message.id == KeyDown && message.first == 'C')
            controlDown.push_back(IsKeyDown(VirtualKey::Control));
        return 0;
    });
    user.Tap("C").Press("Right Ctrl").Tap("C").Release("Right Ctrl").Tap("C");
    FakeUser::Deliver();
    EXPECT_THAT(controlDown, testing::ElementsAre(false, true, false));
}

TEST_F(WindowTest, AClickReadInASlowFrameKeepsTheKeysThatWereHeldAsItWasMade)
{
    // Each frame takes the messages that have come, then reads the mouse and handles what the reading reports. Shift,
    // a click and Shift's release all come within one frame: the press, reported in that frame, and the release,
    // reported in the next, are both made with Shift.
    const auto frame = [this] {
        FakeUser::Deliver();
        const std::optional<MouseState> mouse = window->ReadMouse();
        return std::tuple{mouse && mouse->buttons[0], IsKeyDown(VirtualKey::Shift), IsKeyDown(VirtualKey::Control)};
    };
    user.Press("Left Shift").Press(Button::Left).Release(Button::Left).Release("Left Shift");
    EXPECT_EQ(frame(), std::tuple(true, true, false)) << "the press";
    EXPECT_EQ(frame(), std::tuple(false, true, false)) << "the release";
    EXPECT_EQ(frame(), std::tuple(false, false, false)) << "nothing more to handle: Shift is up";

    // Control held over a press that lasts frames, let go before the release: the press has it and the release not.
    // A message taken after a reading answers as it came about.
    user.Press("Right Ctrl").Press(Button::Right);
    std::vector<bool> controlAtKey;
    window->SetProcedure([&](const Message& message) {
        if (message.id == KeyDown && message.first == 'C')
            controlAtKey.push_back(IsKeyDown(VirtualKey::Control));
        return 0;
    });
    FakeUser::Deliver();
    ASSERT_TRUE(window->ReadMouse()->buttons[1]);
    EXPECT_TRUE(IsKeyDown(VirtualKey::Control));
    user.Release("Right Ctrl").Release(Button::Right).Tap("C");
    FakeUser::Deliver();
    EXPECT_THAT(controlAtKey, testing::ElementsAre(false));
    EXPECT_FALSE(window->ReadMouse()->buttons[1]);
    EXPECT_FALSE(IsKeyDown(VirtualKey::Control)) << "the release";
}

TEST_F(WindowTest, CompositionAnnouncesEachTextAfterAKeyOfItsOwn)
{
    std::vector<std::pair<std::intptr_t, std::u16string>> texts;
    window->SetProcedure([&](const Message& message) {
        if (message.id == Composition)
            texts.emplace_back(message.second, window->CompositionText());
        return 0;
    });
    user.Compose("하").Commit("한").Compose("ㄱ").Compose("");

    const Brief down{KeyDown, 0xE5}, up{KeyUp, 0xE5}, start{StartComposition, 0}, end{EndComposition, 0};
    const Brief text{Composition, 0};
    EXPECT_EQ(Delivered(), (Briefs{down, up, start, text, down, up, text, end, down, up, start, text, end}));
    EXPECT_EQ(texts, (decltype(texts){{0x8, u"하"}, {0x800, u"한"}, {0x8, u"ㄱ"}}));
}

TEST_F(WindowTest, AHeldCursorStillReportsTheUsersMotion)
{
    user.MoveMouse({100, 100});
    FakeUser::Deliver();
    window->ReadMouse();
    window->SetProcedure([&](const Message& message) {
        if (message.id == MouseMove)
            window->MoveCursor({100, 100});
        return 0;
    });

    for (int frame = 0; frame < 2; ++frame) {
        user.MoveMouse({104, 99}).MoveMouse({107, 95});
        FakeUser::Deliver();
        EXPECT_EQ(window->ReadMouse()->motion, (Point{7, -5}));
        EXPECT_EQ(window->CursorPosition(), (Point{100, 100}));
    }
}

TEST_F(WindowTest, MouseMessagesPackSignedPositionsAndMovesCollapse)
{
    user.MoveMouse({5, 5}).MoveMouse({-3, 20}).Press(Button::Right).TurnWheel(-1);
    const std::vector<Message> messages = FakeUser::Deliver();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].second, 0x0014FFFD);
    EXPECT_EQ(messages[1].id, RightButtonDown);
    EXPECT_EQ(UnpackPoint(messages[1].second), (Point{-3, 20}));
    EXPECT_EQ(messages[2].first, 0xFF880000);
    EXPECT_TRUE(IsKeyDown(VirtualKey::RightButton));
}

TEST_F(WindowTest, TheProcedureMayCorrectADraggedSizeUntilTheWindowManagerInsists)
{
    window->SetProcedure([](const Message& message) {
        if (message.id == Sizing) {
            auto& wanted = *reinterpret_cast<Rect*>(message.second);
            wanted.right = wanted.left + 2 * wanted.Height();
        }
        return 0;
    });
    user.Resize({500, 400});
    EXPECT_EQ(Delivered(), (Briefs{{MessageId::Size, 0}, {ExitSizeMove, 0}}));
    EXPECT_EQ(window->ClientSize(), (platform::Size{800, 400}));

    user.Resize({500, 400});
    EXPECT_EQ(UnpackPoint(FakeUser::Deliver().at(0).second), (Point{500, 400}));
    EXPECT_EQ(window->ClientSize(), (platform::Size{500, 400}));

    window->SetClientSize({320, 200});
    EXPECT_EQ(Delivered(), Briefs{});
}

TEST_F(WindowTest, ActivationIsReportedOnceForEachChange)
{
    user.Activate(true).Activate(false).Activate(false);
    EXPECT_EQ(Delivered(), (Briefs{{ActivateApplication, 0}, {Activate, 0}, {KillFocus, 0}}));
    EXPECT_FALSE(window->IsActive());
}

TEST_F(WindowTest, AProcedureMayDestroyItsWindowAndWithItThePostedMessages)
{
    window->SetProcedure([this](const Message& message) {
        if (message.id == Close) {
            window.reset();
            PostQuit(3);
        }
        return 0;
    });
    std::thread([&] { window->Post(User, 7); }).join();
    window->Post(Close);
    window->Post(User, 8);
    EXPECT_EQ(Delivered(), (Briefs{{User, 7}, {Close, 0}, {Quit, 3}}));
}

TEST_F(WindowTest, FullScreenTakesADisplayModeAndGivesTheSizeBack)
{
    const DisplayMode desktop = DesktopMode().value();
    EXPECT_THAT(DisplayModes(), testing::Contains(desktop));

    ASSERT_TRUE(window->EnterFullScreen(desktop));
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->ClientSize(), (platform::Size{desktop.width, desktop.height}));
    FakeUser::Deliver();

    window->LeaveFullScreen();
    FakeUser::Deliver();
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->ClientSize(), (platform::Size{640, 480}));
}

TEST(WindowPlace, ARectangleMovesIntoTheAreaAsLittleAsItMust)
{
    constexpr Rect kArea{0, 0, 1280, 1024};
    const std::pair<Rect, Point> cases[] = {
        {{128, 128, 1152, 896}, {128, 128}}, // fits: stays
        {{128, 128, 1408, 1152}, {0, 0}},    // the area's size, from where a smaller one stood
        {{900, 100, 1300, 400}, {880, 100}}, // past the right edge only
        {{-50, -20, 350, 280}, {0, 0}},      // past the top left
        {{300, 200, 2220, 1280}, {0, 0}},    // larger than the area: its top left in sight
        {{100, 900, 500, 1200}, {100, 724}}, // past the bottom
    };
    for (const auto& [rect, placed] : cases)
        EXPECT_EQ(PlaceWithin(rect, kArea), placed)
            << rect.left << "," << rect.top << " " << rect.Width() << "x" << rect.Height();
    EXPECT_EQ(PlaceWithin({10, 10, 110, 110}, {-1920, 0, 0, 1080}), (Point{-100, 10})) << "a display left of the first";
}

TEST_F(WindowTest, AWindowGivenTheDisplaysSizeMovesOntoItAndOneThatFitsStaysWhereItIs)
{
    const DisplayMode desktop = DesktopMode().value();
    window->MoveTo({desktop.width / 4, desktop.height / 4});
    window->SetClientSize({desktop.width / 2, desktop.height / 2});
    EXPECT_EQ(window->Bounds(),
              (Rect{desktop.width / 4, desktop.height / 4, desktop.width * 3 / 4, desktop.height * 3 / 4}))
        << "still on the display";

    window->SetClientSize({desktop.width, desktop.height});
    EXPECT_EQ(window->Bounds(), (Rect{0, 0, desktop.width, desktop.height})) << "the whole display, all of it in sight";
    FakeUser::Deliver();
}

TEST_F(WindowTest, ClipboardCursorAndMessageBoxNeedNoDisplay)
{
    ASSERT_TRUE(SetClipboardText(u"größe 😀"));
    EXPECT_EQ(ClipboardText(), u"größe 😀");
    ASSERT_TRUE(SetClipboardText({}));
    EXPECT_EQ(ClipboardText(), u"");

    const std::vector<std::uint32_t> pixels(4, 0xFFFF0000);
    EXPECT_TRUE(SetCursorImage(pixels, {2, 2}, {1, 1}));
    EXPECT_FALSE(SetCursorImage(pixels, {2, 2}, {2, 0}));
    EXPECT_FALSE(SetCursorImage(pixels, {2, 3}, {0, 0}));
    ResetCursorImage();

    const LogCapture log;
    ShowMessageBox("No file.", "Error");
    EXPECT_THAT(log.Lines(), testing::ElementsAre("Error: No file."));
}

} // namespace
} // namespace platform
