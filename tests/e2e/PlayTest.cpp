#include "PlayThrough.h"

#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace e2e;

// Where the sample's world interface lays out its parts, in the window.
constexpr int kPlayerFrameX = 16;
constexpr int kTargetFrameX = 268;
constexpr int kUnitFrameY = 16;
constexpr int kUnitFrameWidth = 236;
constexpr std::uint32_t kUnitNameColor = 0xFFD94D;
constexpr std::uint32_t kHealthColor = 0xC52929;
constexpr int kEchoPixels = 30;
/// A point on the grass before and to the right of the character as it arrives.
constexpr int kGroundX = 800;
constexpr int kGroundY = 660;
constexpr std::uint32_t kTunicColor = 0x9C2A26;
constexpr int kViewPixels = 1024 * 768;
/// Each of a camera drag's ten moves, in pixels.
constexpr int kDragStep = 40;

constexpr int kMoveReport = 24;
constexpr int kJumpReport = 34;

// The creation screen's name box and its two bodies.
constexpr int kCreateNameX = 24 + 20 + 125;
constexpr int kCreateNameY = 40 + 72 + 13;
constexpr int kMaleX = 24 + 20 + 60;
constexpr int kFemaleX = 24 + 150 + 60;
constexpr int kBodyY = 40 + 266 + 15;

/// A unit frame shows a name over a filled health bar.
bool UnitFrameShown(const ScreenDump& screen, int x)
{
    return CountIn(screen, x, kUnitFrameY, x + kUnitFrameWidth, kUnitFrameY + 24, kUnitNameColor, 40) > 15 &&
           CountIn(screen, x, kUnitFrameY + 28, x + kUnitFrameWidth, kUnitFrameY + 42, kHealthColor, 30) > 500;
}

/// The light letters of the chat log's lines.
int ChatTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, 0xF0F0F0, 40);
}

/// The character's red tunic in the middle of the view.
int CharacterPixels(const ScreenDump& screen)
{
    return CountIn(screen, 300, 300, 724, 768, kTunicColor, 40);
}

/// Where the creation screen's figure shows its head and body, and the tunics of its two bodies as they are lit
/// there.
constexpr int kFigureLeft = 400;
constexpr int kFigureTop = 130;
constexpr int kFigureRight = 630;
constexpr int kFigureBottom = 450;
constexpr std::uint32_t kCreatedMaleTunic = 0x7A2826;
constexpr std::uint32_t kCreatedFemaleTunic = 0x2F5830;
constexpr int kTunicPixels = 3000;

/// The pixels of a colour where the creation screen shows the figure.
int FigurePixels(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kFigureLeft, kFigureTop, kFigureRight, kFigureBottom, rgb, 14);
}

int ChangedPixels(const ScreenDump& before, const ScreenDump& after)
{
    int changed = 0;
    for (int y = 0; y < 768; y += 4)
        for (int x = 0; x < 1024; x += 4)
            if (!Near(before.At(kLeft + x, kTop + y), after.At(kLeft + x, kTop + y), 24))
                changed += 16;
    return changed;
}

/// The loading screen, known by the yellow of the hint over its bar, shows the world's picture, with the game's name
/// in gold at its top left: the picture fills the window's height at 4:3, as wide as the window. Without its picture
/// the screen is black round the hint.
bool LoadingPictureShown(const ScreenDump& screen)
{
    constexpr std::uint32_t kHintColor = 0xFFCC00;
    const std::uint32_t sky = screen.At(kLeft + 512, kTop + 100);
    return CountIn(screen, 280, 628, 744, 660, kHintColor, 40) > 30 &&
           CountIn(screen, 0, 0, 320, 160, sample::interface::ui_colors::kLogoGold & 0xFFFFFF, 40) > 300 &&
           (sky >> 16 & 0xFF) + (sky >> 8 & 0xFF) + (sky & 0xFF) > 120;
}

float Distance(const sample::ZoneUnit& a, const sample::ZoneUnit& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// In degrees, 0 to 180.
float AngleBetween(float a, float b)
{
    const float turn = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(turn, 360.0f - turn);
}

TEST_F(PlayThrough, FromTheLoginScreenIntoTheWorldAndOut)
{
    Launch();

    // The account and the password, typed into their boxes: the account shows, the password only as stars.
    ASSERT_TRUE(display.Type("sample"));
    ASSERT_TRUE(display.Key("Tab"));
    ASSERT_TRUE(display.Type("pw"));
    const auto typed = WaitForScreen("typed", [](const ScreenDump& screen) {
        return TextAround(screen, kAccountX, kAccountY, 100, 10) > 20 &&
               TextAround(screen, kAccountX, kPasswordY, 100, 10) > 4;
    });
    ASSERT_TRUE(typed.Shown()) << "the account and the password's stars in their boxes";
    EXPECT_GT(TextAround(*typed, kAccountX, kAccountY, 100, 10), 20) << "the account's letters";
    EXPECT_GT(TextAround(*typed, kAccountX, kPasswordY, 100, 10), 4) << "the password's stars";

    // Enter logs in: the login window says that it fetches the realms, the server list hears the account, and the
    // realm list opens.
    ASSERT_TRUE(display.Key("Return"));
    const bool listHeard = WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return !server.Messages(Service::ServerList).empty();
    });
    if (const std::string missing = Missing({"DefaultServerLogin"}); !missing.empty())
        FAIL() << "The client lacks the login window's Lua functions (" << missing << ").";
    // The dialog that says that the realms are fetched lasts only until the server answers, which the sample server
    // does at once: what counts is that the server list hears the account.
    ASSERT_TRUE(listHeard) << Log();

    // The realm is picked with the mouse, pressed again until the zone hears it, as the realm list may be drawn late;
    // the switch login brings the character screen and its empty list.
    const bool realmHeard = PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0);
    if (const std::string missing = Missing({"GetNumServerList", "GetServerListInfo", "ChangeServerList"});
        !missing.empty())
        FAIL() << "The client lacks the realm list's Lua functions (" << missing << ").";
    ASSERT_TRUE(realmHeard) << Log();
    // The character screen has taken the login panel's place once its backdrop is gone.
    const auto characters = WaitForScreen("characters", [](const ScreenDump& screen) {
        return !Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
    });
    ASSERT_TRUE(characters.Shown());
    if (const std::string missing = Missing({"GetNumCharacters", "OpenCharacterSelect", "GetSelectedItem"});
        !missing.empty())
        FAIL() << "The client lacks the character screen's Lua functions (" << missing << ").";

    // A new character: its name typed, Enter creates it, and it comes back in the list. The creation screen has
    // opened once the view has changed.
    Press(kNewCharacterX, kNewCharacterY);
    const auto creating = WaitForScreen("creating", [&characters](const ScreenDump& screen) {
        return ChangedPixels(*characters, screen) > kViewPixels / 10;
    });
    ASSERT_TRUE(creating.Shown());
    EXPECT_GT(ChangedPixels(*characters, *creating), kViewPixels / 10) << "the creation screen";

    // Female shows another figure than Male: her green tunic where his red one stood. Male brings his back. The name
    // box then takes the keys again.
    const auto dressedIn = [](std::uint32_t shown, std::uint32_t gone) {
        return [shown, gone](const ScreenDump& screen) {
            return FigurePixels(screen, shown) > kTunicPixels && FigurePixels(screen, gone) < kTunicPixels / 10;
        };
    };
    const auto male = WaitForScreen("male", dressedIn(kCreatedMaleTunic, kCreatedFemaleTunic));
    ASSERT_TRUE(male.has_value() && dressedIn(kCreatedMaleTunic, kCreatedFemaleTunic)(*male))
        << "the male figure in red";
    const auto female = ClickUntilShown(kFemaleX, kBodyY, "female", dressedIn(kCreatedFemaleTunic, kCreatedMaleTunic));
    KeepPicture("creating-female");
    ASSERT_TRUE(female) << "Female dresses the figure in green: "
                        << FigurePixels(*Screen("female"), kCreatedFemaleTunic) << " green and "
                        << FigurePixels(*Screen("female"), kCreatedMaleTunic) << " red pixels";
    ASSERT_TRUE(ClickUntilShown(kMaleX, kBodyY, "male-again", dressedIn(kCreatedMaleTunic, kCreatedFemaleTunic)))
        << "Male brings the red tunic back";
    ClickAt(kCreateNameX, kCreateNameY);
    ASSERT_TRUE(display.Type("Aria"));
    ASSERT_TRUE(display.Key("Return"));
    const bool created = Received(207);
    if (const std::string missing = Missing({"OpenCharacterCreateModel", "GetCharacterCreateClassInfo",
                                             "UpdateCharacterCreateModel", "CreateCharacter"});
        !missing.empty())
        FAIL() << "The client lacks the creation screen's Lua functions (" << missing << ").";
    ASSERT_TRUE(created) << Log();
    ASSERT_TRUE(WaitForServer(
        [](const sample::ScriptedServer&, const ZoneScript& zone) { return zone.Characters().size() == 1; }));

    // Entering the world, pressed until the zone hears it as the character screen comes back: the loading screen,
    // the zone's packets, and the client's word that it has arrived.
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << Log();
    const auto loading = WaitForScreen("loading", LoadingPictureShown);
    ASSERT_TRUE(loading.Shown());
    EXPECT_TRUE(LoadingPictureShown(*loading)) << "the world's picture and the game's name while it loads";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::count_if(server.GamePackets(),
                                     [](const sample::GamePacket& packet) { return packet.Id() == 933; }) == 14;
    })) << "the client asks for its fourteen kinds of stored data";
    ASSERT_TRUE(Received(45)) << "the client says that it has arrived in the zone";

    // In the world: the player frame shows the character's name over its health.
    // The loading screen stays until the character's model has loaded, which on a busy machine can take a while.
    WaitedScreen arrived;
    for (int wait = 0; wait < 3 && !(arrived.has_value() && UnitFrameShown(*arrived, kPlayerFrameX)); ++wait)
        arrived =
            WaitForScreen("arrived", [](const ScreenDump& screen) { return UnitFrameShown(screen, kPlayerFrameX); });
    ASSERT_TRUE(arrived.has_value() && UnitFrameShown(*arrived, kPlayerFrameX)) << "the player frame: name and health\n"
                                                                                << Log();

    // A line said in the chat: the zone hears it and says it back, and the chat log shows it.
    display.MoveMouse(kLeft + 512, kTop + 300);
    const int chatBefore = ChatTextPixels(*arrived);
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Type("hello meadow"));
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(Received(151)) << "the chat line";
    const auto echoed = WaitForScreen(
        "echoed", [chatBefore](const ScreenDump& screen) { return ChatTextPixels(screen) > chatBefore + kEchoPixels; });
    ASSERT_TRUE(echoed.Shown());
    EXPECT_GT(ChatTextPixels(*echoed), chatBefore + kEchoPixels) << "the echoed line in the chat log";
    EXPECT_EQ(Log().find("bad self"), std::string::npos) << Log();

    // The target frame: F1 targets the player, a right click on the frame lets go of the target.
    display.MoveMouse(kLeft + 512, kTop + 300);
    ASSERT_TRUE(display.Key("F1"));
    const auto targeted =
        WaitForScreen("targeted", [](const ScreenDump& screen) { return UnitFrameShown(screen, kTargetFrameX); });
    ASSERT_TRUE(targeted.Shown());
    EXPECT_TRUE(UnitFrameShown(*targeted, kTargetFrameX)) << "the target frame";
    display.Click(kLeft + kTargetFrameX + 100, kTop + kUnitFrameY + 30, 3);
    const auto untargeted =
        WaitForScreen("untargeted", [](const ScreenDump& screen) { return !UnitFrameShown(screen, kTargetFrameX); });
    ASSERT_TRUE(untargeted.Shown());
    EXPECT_FALSE(UnitFrameShown(*untargeted, kTargetFrameX)) << "the target frame hides with no target";

    // The wheel zooms the camera in: the character fills more of the view.
    display.MoveMouse(kLeft + 512, kTop + 200);
    const int characterBefore = CharacterPixels(*untargeted);
    for (int notch = 0; notch < 5; ++notch) {
        ASSERT_TRUE(display.Click(kLeft + 512, kTop + 200, 4));
        platform::SleepMs(100);
    }
    const auto zoomed = WaitForScreen("zoomed", [characterBefore](const ScreenDump& screen) {
        return CharacterPixels(screen) > characterBefore * 3 / 2;
    });
    ASSERT_TRUE(zoomed.Shown());
    EXPECT_GT(CharacterPixels(*zoomed), characterBefore * 3 / 2) << "zoomed in from " << characterBefore;

    // The space bar jumps, and the zone hears the jump.
    const auto jumpsBefore = Count(kJumpReport);
    ASSERT_TRUE(display.Key("space"));
    EXPECT_TRUE(WaitForServer([this, jumpsBefore](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(kJumpReport) > jumpsBefore;
    })) << "the jump report";

    // Holding W walks the player into the lake before it: the reported position changes as it goes, and the zone
    // hears that it swims. Holding S brings it back out. Each step starts once the player stands still again.
    EXPECT_TRUE(WaitForQuiet()) << "the player lands";
    const sample::ZoneUnit beforeWalk = PlayerAsReported();
    const auto movesBefore = Count(kMoveReport);
    const auto holdUntilWater = [this](const char* key, std::int32_t state, float beyond) {
        EXPECT_TRUE(display.KeyDown(key));
        bool reached = false;
        for (int wait = 0; wait < 3 && !reached; ++wait)
            reached = WaitForServer([this, state](const sample::ScriptedServer&, const ZoneScript&) {
                return LastWaterStateLocked() == state;
            });
        // Then on a little, so that the next step starts clear of the shore.
        const sample::ZoneUnit there = PlayerAsReported();
        if (reached && beyond > 0.0f)
            WaitForServer([&there, beyond](const sample::ScriptedServer&, const ZoneScript& zone) {
                return Distance(zone.Player(), there) > beyond;
            });
        EXPECT_TRUE(display.KeyUp(key));
        return reached;
    };
    EXPECT_TRUE(holdUntilWater("w", 1, 0.0f)) << "the swim state (481 with 1) once the player is in the water";
    EXPECT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zone) {
        return CountLocked(kMoveReport) >= movesBefore + 3 && Distance(zone.Player(), beforeWalk) > 30.0f;
    })) << "move reports with changing positions while W was held";
    EXPECT_TRUE(WaitForQuiet()) << "the player stops in the water";
    EXPECT_TRUE(holdUntilWater("s", 0, 40.0f)) << "out of the water again (481 with 0)";

    // A click on the ground walks the player there, with no key held.
    EXPECT_TRUE(WaitForQuiet()) << "the player stops on the shore";
    const sample::ZoneUnit beforeClick = PlayerAsReported();
    display.Click(kLeft + kGroundX, kTop + kGroundY);
    EXPECT_TRUE(WaitForServer([&beforeClick](const sample::ScriptedServer&, const ZoneScript& zone) {
        return Distance(zone.Player(), beforeClick) > 10.0f;
    })) << "click-to-move: the reported position changes";

    // Dragging with the right button held turns the camera and the player with it.
    EXPECT_TRUE(WaitForQuiet()) << "the player stops where it was sent";
    const sample::ZoneUnit beforeTurn = PlayerAsReported();
    const auto turnView = Screen("before-turn");
    ASSERT_NO_FATAL_FAILURE(Drag(3, kDragStep));
    EXPECT_TRUE(WaitForServer([&beforeTurn](const sample::ScriptedServer&, const ZoneScript& zone) {
        return AngleBetween(zone.Player().direction, beforeTurn.direction) > 10.0f;
    })) << "the player turned with the camera";
    const auto turned = WaitForScreen("turned", [&turnView](const ScreenDump& screen) {
        return turnView && ChangedPixels(*turnView, screen) > kViewPixels / 4;
    });
    ASSERT_TRUE(turnView && turned.Shown());
    EXPECT_GT(ChangedPixels(*turnView, *turned), kViewPixels / 4) << "the view turned";

    // Dragging with the left button held turns the camera alone; the drag is no click, so the player stays.
    EXPECT_TRUE(WaitForQuiet()) << "the player stops turning";
    const auto lookView = Screen("before-look");
    const sample::ZoneUnit beforeLook = PlayerAsReported();
    ASSERT_NO_FATAL_FAILURE(Drag(1, -kDragStep));
    const auto looked = WaitForScreen("looked", [&lookView](const ScreenDump& screen) {
        return lookView && ChangedPixels(*lookView, screen) > kViewPixels / 4;
    });
    ASSERT_TRUE(lookView && looked.Shown());
    EXPECT_GT(ChangedPixels(*lookView, *looked), kViewPixels / 4) << "the view turned";
    // A walk, had the drag started one, would be reported within the quiet second.
    EXPECT_TRUE(WaitForQuiet());
    EXPECT_LT(Distance(PlayerAsReported(), beforeLook), 5.0f) << "a drag does not walk the player";

    // Logging out to the character screen and back into the world, which brings the player to the shore again.
    ASSERT_NO_FATAL_FAILURE(CampToTheCharacterScreen());

    // The fight with the wolf by the shore, walked up to, to its death, and the quit.
    ASSERT_TRUE(WalkUpTo(ZoneScript::kFighterGItemId)) << "up to the wolf";
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
    ASSERT_NO_FATAL_FAILURE(WatchTheFight());
    ASSERT_NO_FATAL_FAILURE(SeeTheWolfDie());
    ASSERT_NO_FATAL_FAILURE(QuitFromTheWorld());
}

} // namespace
