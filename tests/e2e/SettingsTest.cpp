#include "PlayThrough.h"

#include "sample/interface/SampleUi.h"

#include <string>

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

class SettingsTest : public PlayThrough {
protected:
    /// Escape opens the game menu, and a press on its button the window.
    void OpenFromTheMenu(int buttonY, const char* name)
    {
        const std::uint32_t begun = platform::TickMs();
        std::optional<ScreenDump> menu;
        do {
            ASSERT_TRUE(display.Key("Escape"));
            menu = WaitForScreen("game menu", [](const ScreenDump& screen) {
                return ColorAround(screen, 512, kMenuDisplayY, 0x3A5680) > 200;
            });
        } while ((!menu || ColorAround(*menu, 512, kMenuDisplayY, 0x3A5680) <= 200) &&
                 platform::TickMs() - begun < kStepMs);
        ClickAt(512, buttonY);
        const auto shown = WaitForScreen(name, [](const ScreenDump& screen) {
            return CountIn(screen, kSliderLeft, kFirstSliderY - 6, kSliderLeft + 240, kFirstSliderY + 6, kThumbColor,
                           30) > 60;
        });
        KeepPicture(name);
        ASSERT_TRUE(shown && CountIn(*shown, kSliderLeft, kFirstSliderY - 6, kSliderLeft + 240, kFirstSliderY + 6,
                                     kThumbColor, 30) > 60)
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
        ASSERT_TRUE(shown);
        display.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);

        // The login screen's Display window shows the distance that the last run kept.
        ClickAt(kLoginDisplayX, kLoginDisplayY);
        const auto login = WaitForScreen("login display window", [](const ScreenDump& screen) {
            return ThumbAt(screen, kLoginSliderY, 1000.0f, kViewDistanceRange);
        });
        KeepPicture("login display window");
        EXPECT_TRUE(login && ThumbAt(*login, kLoginSliderY, 1000.0f, kViewDistanceRange)) << Log();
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
        ASSERT_TRUE(arrived);
        display.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(500);
    }

    std::string Config() const { return folder.ReadText("client.config.ini"); }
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
    ASSERT_TRUE(first && ThumbAt(*first, kFirstSliderY, 750.0f, kViewDistanceRange)) << "the slider shows the setting";

    // A click on the slider's well halfway along its track sets 1000; Apply writes the file.
    ClickAt(ClickX(1000.0f, kViewDistanceRange), kFirstSliderY);
    const auto moved = WaitForScreen("view distance 1000", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 1000.0f, kViewDistanceRange);
    });
    KeepPicture("view distance 1000");
    ASSERT_TRUE(moved && ThumbAt(*moved, kFirstSliderY, 1000.0f, kViewDistanceRange));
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
    ASSERT_TRUE(full && ThumbAt(*full, kFirstSliderY, 100.0f, kVolumeRange)) << "the master volume starts full";
    ClickAt(ClickX(25.0f, kVolumeRange), kFirstSliderY);
    const auto quarter = WaitForScreen("master volume 25", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 25.0f, kVolumeRange);
    });
    KeepPicture("master volume 25");
    ASSERT_TRUE(quarter && ThumbAt(*quarter, kFirstSliderY, 25.0f, kVolumeRange));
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
    EXPECT_TRUE(again && ThumbAt(*again, kFirstSliderY, 1000.0f, kViewDistanceRange)) << "the distance survived";
    ClickAt(kCloseX, kButtonsY);
    OpenFromTheMenu(kMenuSoundY, "sound window again");
    const auto volume = WaitForScreen("master volume 25 again", [](const ScreenDump& screen) {
        return ThumbAt(screen, kFirstSliderY, 25.0f, kVolumeRange);
    });
    EXPECT_TRUE(volume && ThumbAt(*volume, kFirstSliderY, 25.0f, kVolumeRange));
}

} // namespace
