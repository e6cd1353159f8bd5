#include "PlayThrough.h"
#include "ScreenText.h"

#include "game/packets/world/OtherPackets.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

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

// The windows that open at the top left, the speak frame and the merchant's, and the green of an NPC's name over its
// head.
constexpr Box kTopLeftWindow{16, 88, 16 + 300, 88 + 300};
constexpr std::uint32_t kNpcNameColor = 0x00CB00;
/// The merchant's window, where it opens, 344 by 390, and its Close at the bottom right.
constexpr int kShopCloseX = 16 + 344 - 14 - 40;
constexpr int kShopCloseY = 88 + 390 - 10 - 12;
/// How far a drag of the mouse with the right button turns the player: the engine turns the view by 0.005 radians to
/// the interface's pixel.
constexpr float kDegreesPerDragPixel = 0.005f * 180.0f / std::numbers::pi_v<float>;

/// The blue of a villager's tunic, which the merchant wears too, in the light and in the shade.
bool IsTunicBlue(std::uint32_t rgb)
{
    const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return b >= 80 && b > 2 * r && 2 * b > 3 * g;
}

int TopLeftPanel(const ScreenDump& screen)
{
    return CountIn(screen, kTopLeftWindow.left, kTopLeftWindow.top, kTopLeftWindow.right, kTopLeftWindow.bottom,
                   kPanelColor, 12);
}

/// The lines of NPCs' names that the view shows, each as the box round its letters, away from the frames at the top,
/// the chat log and the action bar.
std::vector<Box> NpcNames(const ScreenDump& screen)
{
    std::vector<Box> names;
    for (int y = 100; y < kChatTop; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (!Near(screen.At(kLeft + x, kTop + y), kNpcNameColor, 30))
                continue;
            const auto near = std::ranges::find_if(names, [&](const Box& box) {
                return x >= box.left - 12 && x <= box.right + 12 && y >= box.top - 6 && y <= box.bottom + 6;
            });
            if (near == names.end()) {
                names.push_back({x, y, x, y});
            } else {
                near->left = std::min(near->left, x);
                near->right = std::max(near->right, x);
                near->bottom = std::max(near->bottom, y);
            }
        }
    std::erase_if(names, [](const Box& box) { return box.right - box.left < 30; });
    return names;
}

/// The way that the player's reports give when it faces a place from another, in degrees from positive x, growing
/// towards negative z.
float FacingTowards(const sample::ZoneUnit& from, float x, float z)
{
    const float degrees = std::atan2(-(z - from.z), x - from.x) * 180.0f / std::numbers::pi_v<float>;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

/// From one facing to another, the shorter way round: below 0 where the facing's degrees fall.
float TurnBetween(float from, float to)
{
    return std::remainder(to - from, 360.0f);
}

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

    /// Turns the player where it stands by dragging the mouse with the right button held, as a player looks round,
    /// until its reports give that facing within a few degrees; whether they do.
    bool TurnTo(float facing)
    {
        constexpr float kClose = 3.0f;
        for (int drag = 0; drag < 4; ++drag) {
            const float turn = TurnBetween(PlayerAsReported().direction, facing);
            if (std::abs(turn) <= kClose)
                return true;
            // The drag goes in ten steps; the facing's degrees fall as the view turns to the left, which a drag to
            // the left does.
            const int step = static_cast<int>(std::lround(turn / kDegreesPerDragPixel / 10.0f));
            if (step == 0)
                return true;
            Drag(3, step);
            WaitForQuiet();
        }
        return std::abs(TurnBetween(PlayerAsReported().direction, facing)) <= kClose;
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

/// The grey wolf by the shore stands beyond a blow's reach of the place of arrival: its weapon's 20 past the wolf's
/// body of 10. Attacked from there, each swing only brings the warning, which the lines below the top of the view show
/// in red, and no blow falls either way; once the player has walked up to it, its blows land.
TEST_F(ShellPlay, AFoeBeyondReachIsOnlyWarnedOfUntilThePlayerWalksUpAndStrikesIt)
{
    constexpr float kReach = 20.0f + 10.0f;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    {
        const sample::ZoneUnit player = PlayerAsReported();
        const sample::ZoneUnit wolf = UnitOf(ZoneScript::kFighterGItemId);
        ASSERT_GT(std::hypot(wolf.x - player.x, wolf.y - player.y, wolf.z - player.z), kReach + 5.0f)
            << "the wolf stands beyond reach of the place of arrival";
    }
    EXPECT_EQ(WarningPixels(*Screen("no-warning")), 0) << "no warning before the attack";
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    ASSERT_NO_FATAL_FAILURE(AttackTheWolf());

    const auto warned = WaitForScreen("too-far", [](const ScreenDump& screen) { return WarningPixels(screen) > 100; });
    KeepPicture("too-far");
    ASSERT_TRUE(warned.Shown()) << "the warning's red line" << Log();
    {
        const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), 15, kLeft, kTop);
        ASSERT_TRUE(text.Ok());
        const std::vector<std::string> lines = {"Your target is too far away.", "You cannot attack that target.",
                                                "That is too far away."};
        // The lines are 380 wide in the middle of the window.
        const TextReading reading =
            text.Read(*warned, 512 - 190, kWarningTop, 512 + 190, kWarningBottom, kWarningColor, lines);
        // The warning's letters have a dark edge, which the renders lack: it reads less closely than a plain line,
        // and still clearly as none of the others.
        constexpr double kReadableWarning = 0.5;
        EXPECT_TRUE(reading.best == 0 && reading.Best() < kReadableWarning) << reading.Describe(lines);
    }
    // Swings go on every second and a half: over three of them, none lands.
    platform::SleepMs(4500);
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit* wolf = zone->FindUnit(ZoneScript::kFighterGItemId);
        ASSERT_NE(wolf, nullptr);
        EXPECT_EQ(wolf->hp, wolf->maxHp) << "no blow lands from beyond reach";
        EXPECT_EQ(zone->Player().hp, zone->Player().maxHp) << "and none comes back";
        EXPECT_EQ(zone->State().attackTarget, ZoneScript::kFighterGItemId) << "the attack goes on";
    }
    EXPECT_GE(TargetHealth(*Screen("not-struck")), targetFull - 2) << "the target frame shows the wolf whole";

    // Walked up to within reach, the attack that went on lands its blows, and the wolf's health falls on the screen.
    ASSERT_TRUE(WalkUpTo(ZoneScript::kFighterGItemId)) << "up to the wolf" << Log();
    EXPECT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit* wolf = Fighter(zoneScript);
        return wolf && wolf->hp < wolf->maxHp;
    })) << "a blow lands";
    const int full = targetFull;
    EXPECT_TRUE(ComesToShow("struck", [full](const ScreenDump& screen) {
        const int health = TargetHealth(screen);
        return health > 0 && health < full - 15;
    })) << "the target frame's health falls";
}

/// The merchant stands behind the player's back and to its left where it arrives, within the reach of talk. Turned
/// towards him with the mouse, without a step, the player right-clicks him: his speak frame opens, and its first
/// option his shop. A left click on the ground just beside his figure then walks the player there and opens nothing:
/// only a click on the figure itself is one on him. That click lands as far from his middle as his tunic is tall,
/// where a pick by a sphere about his middle missed him as well: the pick by his bones' boxes is shown by
/// HierarchyGR2Test, not here.
TEST_F(ShellPlay, TobinIsTalkedToFromThePlaceOfArrivalAndTheGroundBesideHimIsWalkedTo)
{
    constexpr int kSpeakToScriptNpc = 565;
    constexpr int kChoiceOption = 567;
    // Turned short of him, so that the player's own figure does not stand before his.
    constexpr float kShortOfHim = 20.0f;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const sample::ZoneUnit arrival = PlayerAsReported();
    const sample::ZoneUnit tobin = UnitOf(ZoneScript::kTraderGItemId);
    const float towards = FacingTowards(arrival, tobin.x, tobin.z);
    const float turn = TurnBetween(arrival.direction, towards);
    ASSERT_GT(std::abs(turn), 90.0f) << "he stands behind the view of the place of arrival";
    ASSERT_TRUE(TurnTo(towards - std::copysign(kShortOfHim, turn))) << Log();
    const sample::ZoneUnit turned = PlayerAsReported();
    EXPECT_LT(std::hypot(turned.x - arrival.x, turned.z - arrival.z), 1.0f) << "the player turned without a step";
    display.MoveMouse(kLeft + 700, kTop + 150);
    platform::SleepMs(500);
    KeepPicture("tobin-in-view");

    // He stands on the side that the player turned short of; the name nearest the player's figure on that side is
    // his. Another NPC's frame, should another name stand nearer, closes again.
    const bool onTheLeft = turn < 0.0f;
    const auto shown = Screen("tobin-in-view");
    ASSERT_TRUE(shown);
    std::vector<Box> names = NpcNames(*shown);
    std::erase_if(names, [&](const Box& name) { return (name.CentreX() < 512) != onTheLeft; });
    std::ranges::sort(names, {}, [](const Box& name) { return std::abs(name.CentreX() - 512); });
    ASSERT_FALSE(names.empty()) << "a name beside the player's figure";
    const auto talkedTo = [this] {
        const std::vector<ByteBuffer> talks = Sent(kSpeakToScriptNpc);
        return talks.empty() ? 0 : WordOf(talks.back(), 4);
    };
    std::optional<Box> tobinsName;
    for (const Box& name : names) {
        const std::size_t before = CountOf(kSpeakToScriptNpc);
        const int x = name.CentreX();
        // The client finds what lies under the pointer once a frame: the pointer rests a while before each click.
        for (const int below : {40, 60, 25, 80}) {
            display.MoveMouse(kLeft + x, kTop + name.bottom + below);
            platform::SleepMs(500);
            display.Click(kLeft + x, kTop + name.bottom + below, 3);
            const std::uint32_t clicked = platform::TickMs();
            while (CountOf(kSpeakToScriptNpc) == before && platform::TickMs() - clicked < 3000)
                platform::SleepMs(50);
            if (CountOf(kSpeakToScriptNpc) > before)
                break;
        }
        if (talkedTo() == ZoneScript::kTraderGItemId) {
            tobinsName = name;
            break;
        }
        display.Key("Escape");
    }
    ASSERT_TRUE(tobinsName) << "a right click on the merchant" << Log();
    EXPECT_LT(std::hypot(PlayerAsReported().x - arrival.x, PlayerAsReported().z - arrival.z), 1.0f)
        << "talked to from the place of arrival";
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, CountOf(kChoiceOption)))
        << "his first option" << Log();
    const auto shop =
        WaitForScreen("tobins-shop", [](const ScreenDump& screen) { return TopLeftPanel(screen) > 40000; });
    KeepPicture("tobins-shop");
    ASSERT_TRUE(shop.Shown()) << "his shop" << Log();
    display.MoveMouse(kLeft + 700, kTop + 150);
    const auto closed = ClickUntilShown(kShopCloseX, kShopCloseY, "shop-closed",
                                        [](const ScreenDump& screen) { return TopLeftPanel(screen) < 5000; });
    ASSERT_TRUE(closed) << "the shop closes" << Log();

    // Beside his figure, level with his tunic's middle, to the side away from the player's figure, and as far from
    // that middle as the tunic is tall: some 5 units, where his figure is 18 tall and 4 wide, and clear of his arm,
    // whichever way he has turned to face the player. His tunic's height tells the scale.
    std::optional<Box> tunic;
    for (int y = tobinsName->bottom; y < std::min(tobinsName->bottom + 160, kChatTop); ++y)
        for (int x = tobinsName->left - 20; x <= tobinsName->right + 20; ++x)
            if (IsTunicBlue(closed->At(kLeft + x, kTop + y)))
                Enclose(tunic, x, y);
    ASSERT_TRUE(tunic) << "his tunic below his name";
    const int aside = tunic->bottom - tunic->top + 1;
    const int besideX = tunic->CentreX() + (onTheLeft ? -aside : aside);
    const int besideY = (tunic->top + tunic->bottom) / 2;
    const std::size_t talks = CountOf(kSpeakToScriptNpc);
    const std::size_t targetChanges = CountOf(PG_Other_CtoL_TargetChanged::kPGId);
    const sample::ZoneUnit before = PlayerAsReported();
    display.MoveMouse(kLeft + besideX, kTop + besideY);
    platform::SleepMs(500);
    KeepPicture("beside-tobin");
    ASSERT_TRUE(display.Click(kLeft + besideX, kTop + besideY));
    EXPECT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::hypot(zoneScript.Player().x - before.x, zoneScript.Player().z - before.z) > 10.0f;
    })) << "the player walks to where the ground was clicked"
        << Log();
    EXPECT_TRUE(WaitForQuiet());
    const auto after = Screen("walked-beside-tobin");
    KeepPicture("walked-beside-tobin");
    EXPECT_EQ(CountOf(kSpeakToScriptNpc), talks)
        << "no talk with him, clicked at " << besideX << ", " << besideY << " beside his tunic from " << tunic->left
        << ", " << tunic->top << " to " << tunic->right << ", " << tunic->bottom;
    EXPECT_LT(TopLeftPanel(*after), 5000) << "no speak frame";
    const std::vector<ByteBuffer> changes = Sent(PG_Other_CtoL_TargetChanged::kPGId);
    for (std::size_t change = targetChanges; change < changes.size(); ++change)
        EXPECT_NE(WordOf(changes[change], 4), ZoneScript::kTraderGItemId) << "he is not targeted";
}

} // namespace
