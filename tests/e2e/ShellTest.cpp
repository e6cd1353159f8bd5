#include "PlayThrough.h"

#include "game/packets/world/OtherPackets.h"

#include <string>

namespace {

using namespace e2e;

// The question that closing the window asks, in the middle above the centre, with Quit at its left and Cancel at its
// right.
constexpr int kAskTop = 384 - 60 - 110 / 2;
constexpr int kAskButtonsY = kAskTop + 110 - 14 - 14;
constexpr int kQuitX = 512 - 66;
constexpr int kCancelX = 512 + 66;
constexpr std::uint32_t kButtonColor = 0x3A5680;
// The menu bar's first button where a second row of buttons puts it, over the chat log's bottom when there is one
// row, at a width of 5 to 4.
constexpr int kNarrowWidth = 960;
constexpr int kSecondRowTopY = 768 - 12 - 66 + 16;

// The target's frame beside the player's, and the focus's frame above the action bars.
constexpr int kTargetFrameX = 268 + 118;
constexpr int kTargetFrameY = 16 + 20;
constexpr Box kFocusFrame{516, 768 - 70 - 66, 516 + 236, 768 - 70};

bool Asks(const ScreenDump& screen)
{
    return ColorAround(screen, kQuitX, kAskButtonsY, kButtonColor) > 200 &&
           ColorAround(screen, kCancelX, kAskButtonsY, kButtonColor) > 200;
}

class ShellPlay : public PlayThrough {
protected:
    /// How many pixels of health red the focus's frame shows: none while it is hidden.
    static int FocusHealth(const ScreenDump& screen)
    {
        int count = 0;
        for (int y = kFocusFrame.top; y < kFocusFrame.bottom; ++y)
            for (int x = kFocusFrame.left; x < kFocusFrame.right; ++x)
                count += IsHealthRed(screen.At(kLeft + x, kTop + y)) ? 1 : 0;
        return count;
    }

    /// Into the world, from an installation whose boot settings warn once the program uses more than a megabyte.
    void EnterWorldWarningOfMemory()
    {
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_TRUE(display.Ok()) << "the test needs Xvfb";
        setenv("LSAN_OPTIONS", "suppressions=" SYSTEM_LEAKS_FILE, 1);
        Install();
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        Serve(std::move(options));
        sample::install::WriteRegionArchive(folder.Path(), server->Port(Service::ServerList), "CheckMemory=1\n");
        Start();
        ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
        ASSERT_TRUE(ComesToShow("shown", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        }));
        display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
        ASSERT_TRUE(display.Type("sample"));
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(display.Type("pw"));
        ASSERT_TRUE(display.Key("Return"));
        ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
        ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << Log();
        ASSERT_TRUE(Received(45)) << "arrived";
    }
};

TEST_F(ShellPlay, TheWorldWarnsOfMemoryKeepsAFocusReLaysItsBarOnANarrowScreenAndAsksBeforeTheWindowCloses)
{
    // The memory warning comes once, in red, soon after the arrival.
    ASSERT_NO_FATAL_FAILURE(EnterWorldWarningOfMemory());
    const auto warned =
        WaitForScreen("memory-warning", [](const ScreenDump& screen) { return WarningPixels(screen) > 100; });
    KeepPicture("memory-warning");
    ASSERT_TRUE(warned.has_value() && WarningPixels(*warned) > 100) << "the memory warning" << Log();
    const auto arrived = [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; };
    ASSERT_TRUE(ComesToShow("arrived", arrived));
    display.MoveMouse(kLeft + 512, kTop + 200);

    // A Shift click on the target's frame keeps the wolf as the focus, whose frame shows its health below; a right
    // click on that frame lets it go.
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    ASSERT_EQ(FocusHealth(*Screen("no-focus")), 0);
    // A busy machine may take the click before the Shift: then it is a plain click, which the play tries again.
    WaitedScreen focused;
    for (int attempt = 0; attempt < 3 && !(focused.has_value() && FocusHealth(*focused) > 300); ++attempt) {
        ASSERT_TRUE(display.KeyDown("shift"));
        platform::SleepMs(250);
        ClickAt(kTargetFrameX, kTargetFrameY);
        platform::SleepMs(250);
        ASSERT_TRUE(display.KeyUp("shift"));
        focused = WaitForScreen(
            "focused", [](const ScreenDump& screen) { return FocusHealth(screen) > 300; }, 6000);
    }
    KeepPicture("focused");
    ASSERT_TRUE(focused.has_value() && FocusHealth(*focused) > 300) << "the focus's frame" << Log();
    const ByteBuffer wolfTargeted = Sent(PG_Other_CtoL_TargetChanged::kPGId).back();
    const std::int32_t wolf = WordOf(wolfTargeted, 4);
    ASSERT_NE(wolf, 0) << "the wolf was targeted";

    // The character window and the quest book, open together, leave the focus's frame in sight.
    display.Key("c");
    display.Key("l");
    const auto windowsOpen = WaitForScreen("focus-with-windows", [](const ScreenDump& screen) {
        return CountIn(screen, 16, 88, 366, 488, kPanelColor, 12) > 60000;
    });
    KeepPicture("focus-with-windows");
    ASSERT_TRUE(windowsOpen.has_value() && CountIn(*windowsOpen, 16, 88, 366, 488, kPanelColor, 12) > 60000) << Log();
    EXPECT_GT(FocusHealth(*windowsOpen), 300) << "nothing covers the focus's frame";
    display.Key("c");
    display.Key("l");
    const auto windowsClosed = WaitForScreen("focus-windows-closed", [](const ScreenDump& screen) {
        return CountIn(screen, 16, 88, 366, 488, kPanelColor, 12) < 20000;
    });
    ASSERT_TRUE(windowsClosed.has_value() && CountIn(*windowsClosed, 16, 88, 366, 488, kPanelColor, 12) < 20000)
        << Log();

    // A right click on the target's frame lets the wolf go; a left click on the focus's frame targets it again.
    const std::size_t targetChanges = Sent(PG_Other_CtoL_TargetChanged::kPGId).size();
    display.MoveMouse(kLeft + kTargetFrameX, kTop + kTargetFrameY);
    platform::SleepMs(250);
    ASSERT_TRUE(display.Click(kLeft + kTargetFrameX, kTop + kTargetFrameY, 3));
    const auto untargeted =
        WaitForScreen("untargeted", [](const ScreenDump& screen) { return TargetHealth(screen) == 0; });
    ASSERT_TRUE(untargeted.has_value() && TargetHealth(*untargeted) == 0) << "the target let go" << Log();
    EXPECT_GT(FocusHealth(*untargeted), 300) << "the focus stays";
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Other_CtoL_TargetChanged::kPGId)) > targetChanges;
    })) << Log();
    EXPECT_EQ(WordOf(Sent(PG_Other_CtoL_TargetChanged::kPGId).back(), 4), 0) << "no target";
    ClickAt(kFocusFrame.CentreX(), kFocusFrame.top + 20);
    const auto retargeted =
        WaitForScreen("focus-targeted", [](const ScreenDump& screen) { return TargetHealth(screen) > 150; });
    KeepPicture("focus-targeted");
    ASSERT_TRUE(retargeted.has_value() && TargetHealth(*retargeted) > 150) << "the focus is the target again" << Log();
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Other_CtoL_TargetChanged::kPGId)) > targetChanges + 1;
    })) << Log();
    const ByteBuffer focusTargeted = Sent(PG_Other_CtoL_TargetChanged::kPGId).back();
    ASSERT_EQ(focusTargeted.size(), 8u);
    EXPECT_EQ(WordOf(focusTargeted, 4), wolf) << "the zone hears the wolf targeted";
    display.MoveMouse(kLeft + kFocusFrame.CentreX(), kTop + kFocusFrame.top + 20);
    platform::SleepMs(250);
    ASSERT_TRUE(display.Click(kLeft + kFocusFrame.CentreX(), kTop + kFocusFrame.top + 20, 3));
    const auto unfocused =
        WaitForScreen("unfocused", [](const ScreenDump& screen) { return FocusHealth(screen) == 0; });
    ASSERT_TRUE(unfocused.has_value() && FocusHealth(*unfocused) == 0) << "a right click lets the focus go" << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);

    // A window of 5 to 4 leaves too little room beside the action bar for the whole menu bar: its buttons take two
    // rows, the chat log standing above them, and one row again when the window is wide once more.
    const std::string window = display.WindowOf(*process, folder.Path("windows.txt"));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(display.ResizeWindow(window, kNarrowWidth, 768));
    ASSERT_TRUE(WaitForLog("The device is now 960 x 768.")) << Log();
    const auto twoRows = [](const ScreenDump& screen) {
        return ColorAround(screen, 16 + 21, kSecondRowTopY, kButtonColor) > 200;
    };
    const auto narrow = WaitForScreen("narrow", twoRows);
    KeepPicture("narrow");
    ASSERT_TRUE(narrow.has_value() && twoRows(*narrow)) << "two rows of buttons" << Log();
    ASSERT_TRUE(display.ResizeWindow(window, 1024, 768));
    ASSERT_TRUE(WaitForLog("The device is now 1024 x 768.")) << Log();
    const auto wide = WaitForScreen("wide", [&](const ScreenDump& screen) { return !twoRows(screen); });
    ASSERT_TRUE(wide.has_value() && !twoRows(*wide)) << "one row again" << Log();

    // Closing the window (Alt+F4) asks first; Cancel stays in the world, Quit ends the program well.
    ASSERT_TRUE(display.Key("alt+F4"));
    const auto asked = WaitForScreen("quit-asked", Asks);
    KeepPicture("quit-asked");
    ASSERT_TRUE(asked.has_value() && Asks(*asked)) << "the question" << Log();
    ClickAt(kCancelX, kAskButtonsY);
    const auto stayed = WaitForScreen("quit-cancelled", [](const ScreenDump& screen) { return !Asks(screen); });
    ASSERT_TRUE(stayed.has_value() && !Asks(*stayed)) << "Cancel closes the question";
    EXPECT_TRUE(platform::IsProcessRunning(*process)) << "and the game goes on";
    ASSERT_TRUE(display.Key("alt+F4"));
    ASSERT_TRUE(ComesToShow("quit-again", Asks)) << Log();
    ClickAt(kQuitX, kAskButtonsY);
    const std::optional<int> code = platform::WaitForProcess(*process, kStepMs);
    ASSERT_TRUE(code) << "Quit ends the program";
    EXPECT_EQ(*code, 0);
}

/// The second grey wolf roams up the meadow, away from the place of arrival. Standing behind the ground it roams, with
/// all of it ahead, Tab takes it: the player's target changes to it and the target frame shows its health. Greymaw may
/// stand nearer ahead, and is taken first; the next press steps on to the wolf.
TEST_F(ShellPlay, TabTakesTheRoamingWolfAhead)
{
    constexpr std::int32_t kRoamer = ZoneScript::kFighterGItemId + 1;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    // It walks to points 50 units round its home: from 110 units behind that home, along the way the player faces,
    // each of them lies within 45 degrees of the view and well within Tab's reach.
    const sample::ZoneUnit home = UnitOf(kRoamer);
    ASSERT_TRUE(StandAt(home.homeX + 110.0f, home.homeZ)) << "behind the roaming wolf" << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto targetedId = [this] {
        const std::vector<ByteBuffer> sent = Sent(PG_Other_CtoL_TargetChanged::kPGId);
        return sent.empty() ? 0 : WordOf(sent.back(), 4);
    };
    WaitedScreen shown;
    for (int press = 0; press < 3 && !(targetedId() == kRoamer && shown.Shown()); ++press) {
        ASSERT_TRUE(display.Key("Tab"));
        shown = WaitForScreen(
            "roamer-targeted", [](const ScreenDump& screen) { return TargetHealth(screen) > 150; }, 4000);
    }
    // The frame of a target taken before may still show for a frame or two.
    platform::SleepMs(1000);
    const auto targeted = Screen("roamer-targeted");
    KeepPicture("roamer-targeted");
    const sample::ZoneUnit player = PlayerAsReported();
    const sample::ZoneUnit roamer = UnitOf(kRoamer);
    EXPECT_EQ(targetedId(), kRoamer) << "the player at " << player.x << ", " << player.z << " facing "
                                     << player.direction << ", the wolf at " << roamer.x << ", " << roamer.z << Log();
    EXPECT_TRUE(targeted && TargetHealth(*targeted) > 150) << "the target frame shows the wolf whole";
}

} // namespace
