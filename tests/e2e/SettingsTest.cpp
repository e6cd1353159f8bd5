#include "PlayThrough.h"
#include "ScreenText.h"

#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the game menu and the settings windows, in the window: each in the
// middle. The menu's buttons stand 38 apart from 46 below its top; a window's sliders are 240 wide with a thumb of 12,
// from 40 to the right of its left edge.
constexpr int kMenuTop = 384 - 328 / 2;
constexpr int kMenuDisplayY = kMenuTop + 46 + 15;
constexpr int kMenuSoundY = kMenuTop + 84 + 15;
constexpr int kWindowLeft = 512 - 320 / 2;
constexpr int kWindowTop = 384 - 300 / 2;
constexpr int kSliderLeft = kWindowLeft + 40;
constexpr int kSliderTrack = 240 - 12;
constexpr int kFirstSliderY = kWindowTop + 70 + 8;
constexpr int kApplyX = kWindowLeft + 40 + 55;
constexpr int kButtonsY = kWindowTop + 300 - 20 - 14;
constexpr int kCloseX = kWindowLeft + 320 - 40 - 55;
// The login screen's Display button at the bottom right, left of Quit, and its window in the middle.
constexpr int kLoginDisplayX = 1024 - 180 - 70;
constexpr int kLoginDisplayY = 768 - 24 - 15;
constexpr int kLoginSliderY = 384 - 240 / 2 + 70 + 8;
constexpr int kLoginCloseX = kWindowLeft + 320 - 40 - 55;
constexpr int kLoginCloseY = 384 + 20 + 280 / 2 - 20 - 14;
constexpr std::uint32_t kThumbColor = sample::interface::ui_colors::kEdge & 0xFFFFFF;
// The login Display window's rows: its quality, its screen size and the full screen box, with the buttons beside them.
constexpr int kLoginWindowTop = 384 + 20 - 280 / 2;
constexpr int kLoginQualityY = kLoginWindowTop + 140;
constexpr int kLoginNextQualityX = kWindowLeft + 190 + 55;
constexpr int kLoginNextQualityY = kLoginWindowTop + 134 + 14;
constexpr int kLoginSizeY = kLoginWindowTop + 172;
constexpr int kLoginNextSizeY = kLoginWindowTop + 196 + 14;
constexpr int kLoginFullScreenX = kWindowLeft + 40 + 8;
constexpr int kLoginFullScreenY = kLoginWindowTop + 202 + 8;
constexpr int kLoginApplyX = kWindowLeft + 40 + 55;
// The world Display window's screen size, its Next size button beside it, and the full screen box under them.
constexpr int kSizeY = kWindowTop + 200;
constexpr int kNextSizeX = kWindowLeft + 180 + 55;
constexpr int kNextSizeY = kWindowTop + 194 + 14;
constexpr int kFullScreenX = kWindowLeft + 40 + 8;
constexpr int kFullScreenY = kWindowTop + 228 + 8;
/// The interface is 768 high on a screen of any size, and as wide as the screen's shape makes it: over the whole
/// virtual screen it is drawn larger, and a point of it lies that much farther from the screen's corner.
constexpr int kInterfaceHeight = 768;
constexpr int kWholeInterfaceWidth = kInterfaceHeight * VirtualDisplay::kWidth / VirtualDisplay::kHeight;
constexpr int OnWholeScreen(int at)
{
    return at * VirtualDisplay::kHeight / kInterfaceHeight;
}
/// Where a point of a window in the middle of the interface lies over the whole screen, from where it lies in the
/// window: the narrower interface has its middle farther left.
constexpr int CentredOnWholeScreen(int x)
{
    return OnWholeScreen(x - (sample::install::kWindowWidth - kWholeInterfaceWidth) / 2);
}
// The sound window's voice chat box under its sliders, and the line under it that says where the voice client stands,
// in the world interface's font.
constexpr int kVoiceBoxX = kWindowLeft + 40 + 8;
constexpr int kVoiceBoxY = kWindowTop + 198 + 8;
constexpr int kVoiceLineTop = kWindowTop + 224;
constexpr int kWorldFontHeight = 13;
// The Accept button of the voice chat agreement that stands over the realm list.
constexpr int kAgreementAcceptX = 512 - 240 + 50 + 70;
constexpr int kAgreementAcceptY = 384 - 150 + 300 - 16 - 15;
/// The view-distance slider runs from 0 to 2000, a volume slider from 0 to 100.
constexpr float kViewDistanceRange = 2000.0f;
constexpr float kVolumeRange = 100.0f;

/// The place along the slider that a click sets to the value; the thumb's left edge stands there.
constexpr int ClickX(float value, float range)
{
    return kSliderLeft + static_cast<int>(value * kSliderTrack / range);
}

/// The middle of the slider's thumb for a value, in the window.
constexpr int ThumbX(float value, float range)
{
    return ClickX(value, range) + 6;
}

/// Whether the thumb of the slider at that height shows for the value: its gold lies there, and not elsewhere along
/// the slider.
bool ThumbAt(const ScreenDump& screen, int y, float value, float range)
{
    const int x = ThumbX(value, range);
    const int there = CountIn(screen, x - 8, y - 6, x + 8, y + 6, kThumbColor, 30);
    const int along = CountIn(screen, kSliderLeft, y - 6, kSliderLeft + 240, y + 6, kThumbColor, 30);
    return there > 100 && along - there < 10;
}

/// How many pixels of a box of the screen differ clearly between two screens.
int ChangedIn(const ScreenDump& screen, const ScreenDump& before, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const auto at = static_cast<std::uint32_t>(x);
            const auto row = static_cast<std::uint32_t>(y);
            if (!Near(screen.At(at, row), before.At(at, row), 40))
                ++changed;
        }
    }
    return changed;
}

/// The same for a row of the window.
int ChangedInRow(const ScreenDump& screen, const ScreenDump& before, int left, int top, int right, int bottom)
{
    return ChangedIn(screen, before, kLeft + left, kTop + top, kLeft + right, kTop + bottom);
}

int QualityChanged(const ScreenDump& screen, const ScreenDump& before)
{
    return ChangedInRow(screen, before, kWindowLeft + 40, kLoginQualityY - 2, kWindowLeft + 180, kLoginQualityY + 16);
}

int SizeChanged(const ScreenDump& screen, const ScreenDump& before)
{
    return ChangedInRow(screen, before, kWindowLeft + 30, kLoginSizeY - 2, kWindowLeft + 310, kLoginSizeY + 16);
}

/// The gold of a ticked box round its middle, a point of the screen, in a box as large as the window draws it.
int TickedAt(const ScreenDump& screen, int x, int y, int half = 8)
{
    return screen.Count(x - half, y - half, x + half, y + half, kThumbColor, 12);
}

int WorldSizeChanged(const ScreenDump& screen, const ScreenDump& before)
{
    return ChangedInRow(screen, before, kWindowLeft + 40, kSizeY - 2, kWindowLeft + 175, kSizeY + 16);
}

int FullScreenTicked(const ScreenDump& screen)
{
    return TickedAt(screen, kLeft + kLoginFullScreenX, kTop + kLoginFullScreenY);
}

int WorldFullScreenTicked(const ScreenDump& screen)
{
    return TickedAt(screen, kLeft + kFullScreenX, kTop + kFullScreenY);
}

/// The same over the whole screen, where the interface is drawn larger.
int WholeScreenFullScreenTicked(const ScreenDump& screen)
{
    return TickedAt(screen, CentredOnWholeScreen(kFullScreenX), OnWholeScreen(kFullScreenY), OnWholeScreen(8));
}

/// The world Display window's screen size row over the whole screen.
int WholeScreenSizeChanged(const ScreenDump& screen, const ScreenDump& before)
{
    return ChangedIn(screen, before, CentredOnWholeScreen(kWindowLeft + 40), OnWholeScreen(kSizeY - 2),
                     CentredOnWholeScreen(kWindowLeft + 175), OnWholeScreen(kSizeY + 16));
}

/// The gold of the player's name in the unit frame at the top left, over the whole screen.
int WholeScreenName(const ScreenDump& screen)
{
    return screen.Count(OnWholeScreen(16), OnWholeScreen(16), OnWholeScreen(252), OnWholeScreen(40), 0xFFD94D, 40);
}

class SettingsTest : public PlayThrough {
protected:
    /// Escape opens the game menu, and a press on its button the window.
    void OpenFromTheMenu(int buttonY, const char* name)
    {
        const std::uint32_t begun = platform::TickMs();
        WaitedScreen menu;
        do {
            ASSERT_TRUE(display.Key("Escape"));
            menu = WaitForScreen("game menu", [](const ScreenDump& screen) {
                return ColorAround(screen, 512, kMenuDisplayY, 0x3A5680) > 200;
            });
        } while ((!menu.has_value() || ColorAround(*menu, 512, kMenuDisplayY, 0x3A5680) <= 200) &&
                 platform::TickMs() - begun < kStepMs);
        ClickAt(512, buttonY);
        const auto shown = WaitForScreen(name, [](const ScreenDump& screen) {
            return CountIn(screen, kSliderLeft, kFirstSliderY - 6, kSliderLeft + 240, kFirstSliderY + 6, kThumbColor,
                           30) > 60;
        });
        KeepPicture(name);
        ASSERT_TRUE(shown.has_value() && CountIn(*shown, kSliderLeft, kFirstSliderY - 6, kSliderLeft + 240,
                                                 kFirstSliderY + 6, kThumbColor, 30) > 60)
            << name << Log();
    }

    /// From the login screen of a program that has just started into the world again, looking at its Display window
    /// on the way.
    void EnterAgain()
    {
        Start();
        const auto shown = WaitForScreen("shown again", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        });
        ASSERT_TRUE(shown.Shown());
        display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);

        // The login screen's Display window shows the distance that the last run kept.
        ClickAt(kLoginDisplayX, kLoginDisplayY);
        const auto login = WaitForScreen("login display window", [](const ScreenDump& screen) {
            return ThumbAt(screen, kLoginSliderY, 1000.0f, kViewDistanceRange);
        });
        KeepPicture("login display window");
        EXPECT_TRUE(login.has_value() && ThumbAt(*login, kLoginSliderY, 1000.0f, kViewDistanceRange)) << Log();
        ClickAt(kLoginCloseX, kLoginCloseY);
        ClickAt(kAccountX, kAccountY);

        const std::size_t logins = CountOf(223);
        const std::size_t entries = CountOf(215);
        ASSERT_TRUE(display.Type("sample"));
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(display.Type("pw"));
        ASSERT_TRUE(display.Key("Return"));
        ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, logins)) << Log();
        ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, entries)) << Log();
        const auto arrived = WaitForScreen("arrived again", [](const ScreenDump& screen) {
            return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15;
        });
        ASSERT_TRUE(arrived.Shown());
        display.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(500);
    }

    std::string Config() const { return folder.ReadText("client.config.ini"); }

    /// Until the client's settings file has the line.
    [[nodiscard]] bool WaitForConfig(const std::string& line)
    {
        const std::uint32_t begun = platform::TickMs();
        while (Config().find(line) == std::string::npos && platform::TickMs() - begun < kStepMs)
            platform::SleepMs(200);
        return Config().find(line) != std::string::npos;
    }

    [[nodiscard]] std::size_t TimesInLog(const std::string& line) const
    {
        const std::string log = Log();
        std::size_t times = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++times;
        return times;
    }

    /// The client's window as the display has it: where it stands and how large it is.
    [[nodiscard]] std::optional<ScreenDump> ClientWindow()
    {
        const std::string window = display.WindowOf(*process, folder.Path("windows.txt"));
        return window.empty() ? std::nullopt : display.Dump(folder.Path("client-window.xwd"), window);
    }

    /// Clicks a point of the interface drawn over the whole screen until the screen shows what the click does.
    [[nodiscard]] std::optional<ScreenDump> ClickOnWholeScreenUntil(int x, int y, const char* name,
                                                                    const std::function<bool(const ScreenDump&)>& shows)
    {
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*process)) {
            // The client reads the buttons once a frame: the pointer waits on the place before and after the click.
            display.MoveMouse(CentredOnWholeScreen(x), OnWholeScreen(y));
            platform::SleepMs(250);
            display.Click(CentredOnWholeScreen(x), OnWholeScreen(y));
            platform::SleepMs(250);
            display.MoveMouse(CentredOnWholeScreen(512), OnWholeScreen(200));
            if (const WaitedScreen screen = WaitForScreen(name, shows, 5000); screen.Shown())
                return *screen;
        }
        return std::nullopt;
    }
};

TEST_F(SettingsTest, TheViewDistanceSetInTheDisplayWindowSurvivesARestartAndASoundSliderMoves)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // The installation keeps a view distance of 750 beyond the first 500, which the slider shows.
    OpenFromTheMenu(kMenuDisplayY, "display window");
    const auto first = WaitForScreen("view distance 750", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 750.0f, kViewDistanceRange);
    });
    KeepPicture("view distance 750");
    ASSERT_TRUE(first.has_value() && ThumbAt(*first, kFirstSliderY, 750.0f, kViewDistanceRange))
        << "the slider shows the setting";

    // A click on the slider's well halfway along its track sets 1000; Apply writes the file.
    ClickAt(ClickX(1000.0f, kViewDistanceRange), kFirstSliderY);
    const auto moved = WaitForScreen("view distance 1000", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 1000.0f, kViewDistanceRange);
    });
    KeepPicture("view distance 1000");
    ASSERT_TRUE(moved.has_value() && ThumbAt(*moved, kFirstSliderY, 1000.0f, kViewDistanceRange));
    ClickAt(kApplyX, kButtonsY);
    const std::uint32_t begun = platform::TickMs();
    while (Config().find("view distance=1000.000000") == std::string::npos && platform::TickMs() - begun < kStepMs)
        platform::SleepMs(200);
    EXPECT_NE(Config().find("view distance=1000.000000"), std::string::npos) << Config();

    // The sound window's master volume starts full; a click at a quarter of its track turns it down.
    OpenFromTheMenu(kMenuSoundY, "sound window");
    const auto full = WaitForScreen("master volume 100", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 100.0f, kVolumeRange);
    });
    ASSERT_TRUE(full.has_value() && ThumbAt(*full, kFirstSliderY, 100.0f, kVolumeRange))
        << "the master volume starts full";
    ClickAt(ClickX(25.0f, kVolumeRange), kFirstSliderY);
    const auto quarter = WaitForScreen("master volume 25", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 25.0f, kVolumeRange);
    });
    KeepPicture("master volume 25");
    ASSERT_TRUE(quarter.has_value() && ThumbAt(*quarter, kFirstSliderY, 25.0f, kVolumeRange));
    ClickAt(kCloseX, kButtonsY);

    // The program keeps its settings when it ends, and shows them when it runs again.
    QuitFromTheWorld();
    EXPECT_NE(Config().find("master volume=0.250000"), std::string::npos) << Config();
    EXPECT_NE(Config().find("view distance=1000.000000"), std::string::npos) << Config();
    ASSERT_NO_FATAL_FAILURE(EnterAgain());
    OpenFromTheMenu(kMenuDisplayY, "display window again");
    const auto again = WaitForScreen("view distance 1000 again", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 1000.0f, kViewDistanceRange);
    });
    EXPECT_TRUE(again.has_value() && ThumbAt(*again, kFirstSliderY, 1000.0f, kViewDistanceRange))
        << "the distance survived";
    ClickAt(kCloseX, kButtonsY);
    OpenFromTheMenu(kMenuSoundY, "sound window again");
    const auto volume = WaitForScreen("master volume 25 again", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 25.0f, kVolumeRange);
    });
    EXPECT_TRUE(volume.has_value() && ThumbAt(*volume, kFirstSliderY, 25.0f, kVolumeRange));
}

TEST_F(SettingsTest, VoiceChatTurnedOnInTheSoundWindowTakesItsVoiceAccountFromTheMaster)
{
    // The region asks for the voice chat agreement; accepted, it leaves voice chat to the player to turn on.
    bootSettings = sample::install::kVoiceAgreementSetting;
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(Launch(std::move(options)));
    TypeLogin("pw");
    const ByteBuffer accepted{0x08, 0x00, 0x00, 0x00};
    const auto agreed = [&] {
        const std::lock_guard lock(serverLock);
        return std::ranges::count(server->Messages(sample::Service::ServerList), accepted);
    };
    const std::uint32_t begun = platform::TickMs();
    while (agreed() == 0 && platform::TickMs() - begun < kStepMs) {
        ClickAt(kAgreementAcceptX, kAgreementAcceptY);
        platform::SleepMs(1000);
    }
    ASSERT_EQ(agreed(), 1) << "the voice chat agreement accepted" << Log();
    ASSERT_TRUE(PressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << Log();
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << Log();
    ASSERT_TRUE(ComesToShow(
        "arrived", [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; }));
    display.MoveMouse(kLeft + 512, kTop + 200);
    OpenFromTheMenu(kMenuSoundY, "sound window, voice off");

    // The line under the voice box, read against the other steps that the voice client may be in.
    const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kWorldFontHeight, kLeft, kTop);
    ASSERT_TRUE(text.Ok());
    const auto readVoice = [&text](const ScreenDump& screen, const std::vector<std::string>& steps) {
        return text.Read(screen, kWindowLeft + 30, kVoiceLineTop - 3, kWindowLeft + 310, kVoiceLineTop + 17, kTextColor,
                         steps);
    };
    const std::string idleLine = "Voice: idle, not available";
    const std::string requestLine = "Voice: account request, not available";
    const std::string checkLine = "Voice: account check, not available";
    const std::vector<std::string> idle = {idleLine, checkLine, requestLine};
    // The short line of the idle client reads a little above the usual bound (0.36 on its own screen), and far
    // nearer than the others (0.65 and 0.66 there): it must fit best, within the looser bound, and by a clear margin.
    constexpr double kIdleLineBound = kReadableText + 0.05;
    constexpr double kIdleLineMargin = 0.1;
    const auto readsIdle = [](const TextReading& reading) {
        if (reading.best != 0 || reading.Best() >= kIdleLineBound)
            return false;
        const double runnerUp = *std::min_element(reading.differences.begin() + 1, reading.differences.end());
        return runnerUp - reading.Best() > kIdleLineMargin;
    };
    const auto off =
        WaitForScreen("voice idle", [&](const ScreenDump& screen) { return readsIdle(readVoice(screen, idle)); });
    ASSERT_TRUE(off.Shown()) << "the voice client is idle while voice chat is off";
    const TextReading offReading = readVoice(*off, idle);
    EXPECT_TRUE(readsIdle(offReading)) << offReading.Describe(idle);
    EXPECT_LT(TickedAt(*off, kLeft + kVoiceBoxX, kTop + kVoiceBoxY), 40) << "voice chat starts off";
    EXPECT_EQ(Count(258), 0) << "nothing asked while it is off";

    // Ticked, the box turns voice chat on: the client asks the master server for its voice account under the name
    // that the player logged in with. 258 = 0x0102, then "sample" zero-filled to 64 bytes.
    ASSERT_TRUE(ClickUntilShown(kVoiceBoxX, kVoiceBoxY, "voice ticked", [](const ScreenDump& screen) {
        return TickedAt(screen, kLeft + kVoiceBoxX, kTop + kVoiceBoxY) > 100;
    }));
    ASSERT_TRUE(Received(258)) << Log();
    ByteBuffer expected = {0x02, 0x01, 0x00, 0x00, 's', 'a', 'm', 'p', 'l', 'e'};
    expected.resize(68, 0);
    ASSERT_EQ(Sent(258).size(), 1u);
    EXPECT_EQ(Sent(258).front(), expected);

    // The master's answer hands the account over: the client holds it and goes on to check it, which without a
    // voice service goes no further. The password shows nowhere.
    const std::vector<std::string> checking = {checkLine, requestLine, idleLine};
    const auto answered = WaitForScreen(
        "voice account check", [&](const ScreenDump& screen) { return readVoice(screen, checking).ReadsFirst(); });
    KeepPicture("voice account check");
    ASSERT_TRUE(answered.Shown()) << Log();
    EXPECT_TRUE(readVoice(*answered, checking).ReadsFirst()) << readVoice(*answered, checking).Describe(checking);
    std::fprintf(stderr, "[play] the voice line:%s\n", readVoice(*answered, checking).Describe(checking).c_str());
    EXPECT_EQ(Log().find(sample::ZoneOptions{}.voicePassword), std::string::npos) << Log();

    // Closed and opened again, the window shows voice chat on, and nothing more is asked.
    ClickAt(kCloseX, kButtonsY);
    OpenFromTheMenu(kMenuSoundY, "sound window, voice on");
    const auto again = Screen("sound window, voice on");
    ASSERT_TRUE(again);
    EXPECT_GT(TickedAt(*again, kLeft + kVoiceBoxX, kTop + kVoiceBoxY), 100) << "voice chat stays on";
    EXPECT_EQ(Count(258), 1);
    ClickAt(kCloseX, kButtonsY);
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SettingsTest, TheLoginDisplayWindowChoosesTheQualityTheSizeAndTheFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ClickAt(kLoginDisplayX, kLoginDisplayY);
    const auto opened = WaitForScreen("login display", [](const ScreenDump& screen) {
        return CountIn(screen, kWindowLeft + 40, kLoginQualityY, kWindowLeft + 180, kLoginQualityY + 14, kTextColor,
                       40) > 20;
    });
    ASSERT_TRUE(opened.Shown()) << "the quality's row" << Log();
    KeepPicture("login display");
    EXPECT_LT(FullScreenTicked(*opened), 40) << "the program starts in a window";

    // Next quality turns 0 into 1. Next size goes round the screen's sizes; the virtual screen has only its own,
    // 1280x1024, which the row keeps showing.
    ClickAt(kLoginNextQualityX, kLoginNextQualityY);
    const auto quality = WaitForScreen(
        "next quality", [&opened](const ScreenDump& screen) { return QualityChanged(screen, *opened) > 10; });
    ASSERT_TRUE(quality.has_value() && QualityChanged(*quality, *opened) > 10) << "the quality's number changes";
    ClickAt(kLoginNextQualityX, kLoginNextSizeY);
    platform::SleepMs(1000);
    const auto size = Screen("next size");
    ASSERT_TRUE(size);
    EXPECT_LT(SizeChanged(*size, *quality), 10) << "the only size of the screen";
    KeepPicture("next size");

    // The full screen box, ticked, says so in the size's row; Apply keeps the quality and takes the whole screen.
    const auto ticked = ClickUntilShown(kLoginFullScreenX, kLoginFullScreenY, "full screen ticked",
                                        [](const ScreenDump& screen) { return FullScreenTicked(screen) > 100; });
    ASSERT_TRUE(ticked);
    EXPECT_GT(SizeChanged(*ticked, *size), 10) << "\"full screen\" in place of \"in a window\"";
    KeepPicture("full screen ticked");
    ClickAt(kLoginApplyX, kLoginCloseY);
    const std::uint32_t begun = platform::TickMs();
    while ((Config().find("quality=1") == std::string::npos ||
            Log().find("The device is now " + std::to_string(VirtualDisplay::kWidth)) == std::string::npos) &&
           platform::TickMs() - begun < kStepMs)
        platform::SleepMs(200);
    EXPECT_NE(Config().find("quality=1"), std::string::npos) << Config();
    EXPECT_NE(Log().find("The device is now " + std::to_string(VirtualDisplay::kWidth) + " x " +
                         std::to_string(VirtualDisplay::kHeight)),
              std::string::npos)
        << "the window takes the whole screen\n"
        << Log();
    platform::SleepMs(1000);
    const auto whole = Screen("whole screen");
    KeepPicture("whole screen");
    ASSERT_TRUE(whole);
    // Beyond where the window stood the screen was black.
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{VirtualDisplay::kWidth - 20, VirtualDisplay::kHeight - 20}})
        EXPECT_FALSE(Near(whole->At(x, y), 0x000000, 8)) << "the login screen reaches " << x << "," << y;
}

TEST_F(SettingsTest, AWindowAtTheScreensSizeChosenAtTheLoginStaysOnTheScreenAndOpensThereAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    // The dump of a window holds only what of it lies on the screen.
    const auto onTheScreen = [](const ScreenDump& window) {
        return window.left >= 0 && window.top >= 0 &&
               window.left + static_cast<std::int32_t>(window.width) <= VirtualDisplay::kWidth &&
               window.top + static_cast<std::int32_t>(window.height) <= VirtualDisplay::kHeight;
    };
    const auto whole = [this] {
        const auto window = ClientWindow();
        return window && window->width == std::uint32_t(VirtualDisplay::kWidth) &&
               window->height == std::uint32_t(VirtualDisplay::kHeight);
    };
    const auto untilWhole = [&whole] {
        const std::uint32_t begun = platform::TickMs();
        while (!whole() && platform::TickMs() - begun < kStepMs)
            platform::SleepMs(200);
    };

    // The window stands in the middle of the screen. Next size chooses the screen's only size, and Apply gives the
    // window that size without the full screen: it moves to the screen's corner, where all of it is in sight.
    ClickAt(kLoginDisplayX, kLoginDisplayY);
    ASSERT_TRUE(ComesToShow("login display", [](const ScreenDump& screen) {
        return CountIn(screen, kWindowLeft + 40, kLoginQualityY, kWindowLeft + 180, kLoginQualityY + 14, kTextColor,
                       40) > 20;
    })) << Log();
    ClickAt(kLoginNextQualityX, kLoginNextSizeY);
    platform::SleepMs(500);
    ClickAt(kLoginApplyX, kLoginCloseY);
    untilWhole();
    const auto applied = ClientWindow();
    ASSERT_TRUE(applied);
    EXPECT_EQ(std::pair(applied->width, applied->height),
              std::pair(std::uint32_t(VirtualDisplay::kWidth), std::uint32_t(VirtualDisplay::kHeight)))
        << "all of the window in sight, at " << applied->left << ", " << applied->top << "\n"
        << Log();
    EXPECT_TRUE(onTheScreen(*applied)) << "the window at " << applied->left << ", " << applied->top;
    EXPECT_TRUE(WaitForConfig("windowed mode=1")) << Config();
    EXPECT_TRUE(WaitForConfig("windowed width=" + std::to_string(VirtualDisplay::kWidth))) << Config();

    // The next start opens the window at that size, on the screen again.
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    ASSERT_EQ(platform::WaitForProcess(*process, kStepMs), 0);
    Start(commandLine);
    untilWhole();
    const auto again = ClientWindow();
    ASSERT_TRUE(again) << Log();
    EXPECT_EQ(std::pair(again->width, again->height),
              std::pair(std::uint32_t(VirtualDisplay::kWidth), std::uint32_t(VirtualDisplay::kHeight)))
        << "all of the window in sight, at " << again->left << ", " << again->top;
    EXPECT_TRUE(onTheScreen(*again)) << "the window at " << again->left << ", " << again->top;
}

TEST_F(SettingsTest, TheWorldDisplayWindowGoesRoundTheSizesTakesTheWholeScreenAndGivesItBack)
{
    // The screen offers the window's size beside its own.
    constexpr int kWindowWidth = sample::install::kWindowWidth;
    constexpr int kWindowHeight = sample::install::kWindowHeight;
    ASSERT_TRUE(display.AddMode(kWindowWidth, kWindowHeight));
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // A full screen ticked and then closed without Apply is dropped: reopened, the window applies only the distance
    // moved, and the program stays in its window.
    OpenFromTheMenu(kMenuDisplayY, "world display window untouched");
    ASSERT_TRUE(ClickUntilShown(kFullScreenX, kFullScreenY, "world full screen ticked, not applied",
                                [](const ScreenDump& screen) { return WorldFullScreenTicked(screen) > 100; }));
    ClickAt(kCloseX, kButtonsY);
    const std::size_t resizes = TimesInLog("The device is now");
    OpenFromTheMenu(kMenuDisplayY, "world display window reopened");
    const auto reopened = Screen("world display window reopened");
    ASSERT_TRUE(reopened);
    EXPECT_LT(WorldFullScreenTicked(*reopened), 40) << "the box shows the window the program plays in";
    ClickAt(ClickX(1000.0f, kViewDistanceRange), kFirstSliderY);
    ASSERT_TRUE(ComesToShow("world view distance 1000", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 1000.0f, kViewDistanceRange);
    }));
    ClickAt(kApplyX, kButtonsY);
    ASSERT_TRUE(WaitForConfig("view distance=1000.000000")) << Config();
    platform::SleepMs(1000);
    EXPECT_EQ(TimesInLog("The device is now"), resizes) << "a full screen never applied\n" << Log();
    EXPECT_NE(Config().find("windowed mode=1"), std::string::npos) << Config();

    OpenFromTheMenu(kMenuDisplayY, "world display window");
    const auto opened = Screen("world display window");
    ASSERT_TRUE(opened);
    EXPECT_LT(WorldFullScreenTicked(*opened), 40) << "the program plays in a window";

    // The window's own size is chosen first; Next size goes to the screen's and round to the window's again.
    const auto larger = ClickUntilShown(kNextSizeX, kNextSizeY, "world next size", [&opened](const ScreenDump& screen) {
        return WorldSizeChanged(screen, *opened) > 10;
    });
    KeepPicture("world next size");
    ASSERT_TRUE(larger) << "the screen's own size in the row";
    const auto round = ClickUntilShown(kNextSizeX, kNextSizeY, "world size round", [&](const ScreenDump& screen) {
        return WorldSizeChanged(screen, *larger) > 10 && WorldSizeChanged(screen, *opened) < 10;
    });
    ASSERT_TRUE(round) << "round to the window's size";
    ASSERT_TRUE(ClickUntilShown(kNextSizeX, kNextSizeY, "world next size again",
                                [&](const ScreenDump& screen) { return WorldSizeChanged(screen, *larger) < 10; }));

    // The box ticked and applied, the program takes the whole screen at its size: the device puts the window at the
    // screen's corner at that size, the settings file says so, and the interface fills it, drawn larger.
    ASSERT_TRUE(ClickUntilShown(kFullScreenX, kFullScreenY, "world full screen ticked",
                                [](const ScreenDump& screen) { return WorldFullScreenTicked(screen) > 100; }));
    KeepPicture("world full screen ticked");
    ClickAt(kApplyX, kButtonsY);
    const std::string whole = std::to_string(VirtualDisplay::kWidth) + " x " + std::to_string(VirtualDisplay::kHeight);
    ASSERT_TRUE(WaitForLog("The device is now " + whole)) << Log();
    EXPECT_TRUE(WaitForConfig("windowed mode=0")) << Config();
    EXPECT_NE(Config().find("fullscreen width=" + std::to_string(VirtualDisplay::kWidth)), std::string::npos);
    EXPECT_NE(Config().find("ui scale=1.000000"), std::string::npos) << "the interface scale that nobody moved\n"
                                                                     << Config();
    const auto placed = ClientWindow();
    ASSERT_TRUE(placed);
    EXPECT_EQ(std::pair(placed->left, placed->top), std::pair(0, 0)) << "at the screen's corner";
    EXPECT_EQ(std::pair(placed->width, placed->height),
              std::pair(std::uint32_t(VirtualDisplay::kWidth), std::uint32_t(VirtualDisplay::kHeight)));
    // Beyond where the window stood the screen was black.
    const auto drawnOverAll = [](const ScreenDump& screen) {
        return !Near(screen.At(20, 20), 0x000000, 8) &&
               !Near(screen.At(VirtualDisplay::kWidth - 20, VirtualDisplay::kHeight - 20), 0x000000, 8);
    };
    const auto filled = WaitForScreen("world whole screen", [&drawnOverAll](const ScreenDump& screen) {
        return drawnOverAll(screen) && WholeScreenName(screen) > 25 && WholeScreenFullScreenTicked(screen) < 40;
    });
    KeepPicture("world whole screen");
    ASSERT_TRUE(filled.Shown());
    EXPECT_TRUE(drawnOverAll(*filled)) << "the world reaches the screen's corners";
    EXPECT_GT(WholeScreenName(*filled), 25) << "the player's name, larger, at the top left";
    EXPECT_LT(WholeScreenFullScreenTicked(*filled), 40) << "Apply closed the window";

    // The interface is narrower than 1024 here: the menu bar takes a second row beside the action bar, so its last
    // button, Menu, is clear of the bar and a click on it opens the game menu; the encounter panel leaves the strip
    // beside the minimap, whose fold button stays in sight.
    constexpr int kMenuButtonX = 16 + 44 + 21;
    constexpr int kMenuButtonY = kInterfaceHeight - 12 - 32 + 16;
    constexpr int kFoldLeft = kWholeInterfaceWidth - 14 - 150;
    EXPECT_GT(filled->Count(OnWholeScreen(kFoldLeft + 2), OnWholeScreen(26), OnWholeScreen(kFoldLeft + 16),
                            OnWholeScreen(40), 0x3A5680, 40),
              100)
        << "the minimap's fold button";
    constexpr int kEncounterRight = kWholeInterfaceWidth - 14;
    constexpr int kEncounterTop = 236;
    EXPECT_GT(filled->Count(OnWholeScreen(kEncounterRight - 340 + 4), OnWholeScreen(kEncounterTop + 4),
                            OnWholeScreen(kEncounterRight - 4), OnWholeScreen(kEncounterTop + 74 - 4), kPanelColor, 12),
              OnWholeScreen(100) * OnWholeScreen(30))
        << "the encounter panel below the minimap's buttons";
    const auto menuShown = [](const ScreenDump& screen) {
        return screen.Count(CentredOnWholeScreen(512) - 20, OnWholeScreen(kMenuDisplayY) - 20,
                            CentredOnWholeScreen(512) + 20, OnWholeScreen(kMenuDisplayY) + 20, 0x3A5680, 40) > 400;
    };
    display.MoveMouse(OnWholeScreen(kMenuButtonX), OnWholeScreen(kMenuButtonY));
    platform::SleepMs(250);
    display.Click(OnWholeScreen(kMenuButtonX), OnWholeScreen(kMenuButtonY));
    platform::SleepMs(250);
    display.MoveMouse(CentredOnWholeScreen(512), OnWholeScreen(200));
    const auto fromTheBar = WaitForScreen("world whole screen menu from the bar", menuShown, 5000);
    KeepPicture("world whole screen menu from the bar");
    ASSERT_TRUE(fromTheBar.has_value() && menuShown(*fromTheBar))
        << "the menu bar's last button, clear of the action bar";
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(ComesToShow("world whole screen menu closed",
                            [&menuShown](const ScreenDump& screen) { return !menuShown(screen); }));

    // Escape opens the game menu over the whole screen and its Display button the window, where the box is ticked;
    // unticked, with the window's size chosen and applied, it puts the program back in its window.
    const std::uint32_t begun = platform::TickMs();
    WaitedScreen menu;
    do {
        ASSERT_TRUE(display.Key("Escape"));
        menu = WaitForScreen("world whole screen menu", menuShown, 5000);
    } while ((!menu.has_value() || !menuShown(*menu)) && platform::TickMs() - begun < kStepMs);
    ASSERT_TRUE(menu.has_value() && menuShown(*menu)) << "the game menu over the whole screen";
    const auto ticked =
        ClickOnWholeScreenUntil(512, kMenuDisplayY, "world whole screen display window",
                                [](const ScreenDump& screen) { return WholeScreenFullScreenTicked(screen) > 150; });
    KeepPicture("world whole screen display window");
    ASSERT_TRUE(ticked) << "the Display window knows that the program has the whole screen";
    const auto unticked =
        ClickOnWholeScreenUntil(kFullScreenX, kFullScreenY, "world full screen unticked",
                                [](const ScreenDump& screen) { return WholeScreenFullScreenTicked(screen) < 40; });
    ASSERT_TRUE(unticked);
    ASSERT_TRUE(ClickOnWholeScreenUntil(
        kNextSizeX, kNextSizeY, "world window size again",
        [&unticked](const ScreenDump& screen) { return WholeScreenSizeChanged(screen, *unticked) > 10; }));
    KeepPicture("world window size again");
    display.MoveMouse(CentredOnWholeScreen(kApplyX), OnWholeScreen(kButtonsY));
    platform::SleepMs(250);
    display.Click(CentredOnWholeScreen(kApplyX), OnWholeScreen(kButtonsY));
    platform::SleepMs(250);
    // The log counts a line that came within the last half minute rather than write it again, and the device had
    // this size at the start: the window itself tells when it is back at its size.
    const auto atItsSize = [this] {
        const auto window = ClientWindow();
        return window && window->width == std::uint32_t(kWindowWidth) && window->height == std::uint32_t(kWindowHeight);
    };
    const std::uint32_t applied = platform::TickMs();
    while (!atItsSize() && platform::TickMs() - applied < kStepMs)
        platform::SleepMs(200);
    EXPECT_TRUE(WaitForConfig("windowed mode=1")) << Config();
    const auto inWindow = ClientWindow();
    ASSERT_TRUE(inWindow);
    EXPECT_EQ(std::pair(inWindow->width, inWindow->height),
              std::pair(std::uint32_t(kWindowWidth), std::uint32_t(kWindowHeight)));
    // The world is drawn in the window again, with the player's name in its corner, and the screen beyond it is
    // black.
    const int left = inWindow->left;
    const int top = inWindow->top;
    const auto inItsWindow = [left, top](const ScreenDump& screen) {
        return screen.Count(left + 16, top + 16, left + 252, top + 40, 0xFFD94D, 40) > 15 &&
               Near(screen.At(VirtualDisplay::kWidth - 20, VirtualDisplay::kHeight - 20), 0x000000, 8);
    };
    const auto back = WaitForScreen("world back in a window", inItsWindow);
    KeepPicture("world back in a window");
    ASSERT_TRUE(back.has_value() && inItsWindow(*back)) << "the world in the window at " << left << "," << top;
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
