#include "PlayThrough.h"

#include "sample/interface/SampleUi.h"

#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the GM's configuration, in the window.
constexpr int kConfigLeft = 20;
constexpr int kConfigTop = 220;
constexpr int kShowHiddenX = kConfigLeft + 24 + 8;
constexpr int kShowHiddenY = kConfigTop + 46 + 8;
constexpr int kConfigApplyX = kConfigLeft + 16 + 55;
constexpr int kConfigButtonsY = kConfigTop + 130 - 14 - 14;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
constexpr std::uint32_t kCheckedColor = sample::interface::ui_colors::kEdge & 0xFFFFFF;

int ConfigTitle(const ScreenDump& screen)
{
    return CountIn(screen, kConfigLeft + 40, kConfigTop + 6, kConfigLeft + 220, kConfigTop + 30, kTitleColor, 40);
}

int ShowHiddenChecked(const ScreenDump& screen)
{
    return CountIn(screen, kShowHiddenX - 8, kShowHiddenY - 8, kShowHiddenX + 8, kShowHiddenY + 8, kCheckedColor, 12);
}

// Where the watcher who stands unseen ahead of the place of arrival shows, in the window, for a GM who shows hidden
// objects.
constexpr int kWatcherLeft = 325;
constexpr int kWatcherTop = 435;
constexpr int kWatcherRight = 390;
constexpr int kWatcherBottom = 530;

/// How many pixels of the watcher's place differ clearly from the same place in another screen.
int ChangedAtTheWatcher(const ScreenDump& screen, const ScreenDump& before)
{
    int changed = 0;
    for (int y = kWatcherTop; y < kWatcherBottom; ++y) {
        for (int x = kWatcherLeft; x < kWatcherRight; ++x) {
            const auto at = static_cast<std::uint32_t>(kLeft + x);
            const auto row = static_cast<std::uint32_t>(kTop + y);
            if (!Near(screen.At(at, row), before.At(at, row), 40))
                ++changed;
        }
    }
    return changed;
}

class GmConfigPlay : public PlayThrough {};

TEST_F(GmConfigPlay, TheGmConfigurationKeepsItsChoice)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // The watcher ahead of the place of arrival is hidden from players.
    platform::SleepMs(1500);
    const auto unseen = Screen("watcher-unseen");
    ASSERT_TRUE(unseen);
    KeepPicture("watcher-unseen");

    // "/gm_config" opens the GM's configuration; the hidden objects' box, ticked and applied, shows the watcher and
    // is ticked when the window opens again; unticked and applied, the watcher goes again.
    Say("/gm_config");
    const auto config = WaitForScreen("gm-config", [](const ScreenDump& screen) { return ConfigTitle(screen) > 40; });
    ASSERT_TRUE(config.has_value() && ConfigTitle(*config) > 40) << "the GM configuration" << Log();
    EXPECT_LT(ShowHiddenChecked(*config), 40) << "hidden objects are not shown at first";
    const auto ticked = ClickUntilShown(kShowHiddenX, kShowHiddenY, "gm-config-ticked",
                                        [](const ScreenDump& screen) { return ShowHiddenChecked(screen) > 100; });
    ASSERT_TRUE(ticked);
    ClickAt(kConfigApplyX, kConfigButtonsY);
    const auto applied =
        WaitForScreen("gm-config-applied", [](const ScreenDump& screen) { return ConfigTitle(screen) == 0; });
    ASSERT_TRUE(applied.has_value() && ConfigTitle(*applied) == 0) << "Apply closes it";
    const auto seen = WaitForScreen(
        "watcher-seen", [&unseen](const ScreenDump& screen) { return ChangedAtTheWatcher(screen, *unseen) > 800; });
    KeepPicture("watcher-seen");
    ASSERT_TRUE(seen.has_value() && ChangedAtTheWatcher(*seen, *unseen) > 800) << "the hidden watcher shows" << Log();
    Say("/gm_config");
    const auto again = WaitForScreen("gm-config-again", [](const ScreenDump& screen) {
        return ConfigTitle(screen) > 40 && ShowHiddenChecked(screen) > 100;
    });
    ASSERT_TRUE(again.has_value() && ShowHiddenChecked(*again) > 100) << "the choice was kept" << Log();
    KeepPicture("gm-config-again");
    const auto unticked = ClickUntilShown(kShowHiddenX, kShowHiddenY, "gm-config-unticked",
                                          [](const ScreenDump& screen) { return ShowHiddenChecked(screen) < 40; });
    ASSERT_TRUE(unticked);
    ClickAt(kConfigApplyX, kConfigButtonsY);
    const auto hidden = WaitForScreen("watcher-hidden", [&unseen](const ScreenDump& screen) {
        return ConfigTitle(screen) == 0 && ChangedAtTheWatcher(screen, *unseen) < 100;
    });
    ASSERT_TRUE(hidden.has_value() && ChangedAtTheWatcher(*hidden, *unseen) < 100)
        << "the watcher is hidden again" << Log();
    Say("/gm_config");
    ASSERT_TRUE(ComesToShow("gm-config-last", [](const ScreenDump& screen) { return ConfigTitle(screen) > 40; }));
    display.Key("Escape");
    const auto gone =
        WaitForScreen("gm-config-gone", [](const ScreenDump& screen) { return ConfigTitle(screen) == 0; });
    EXPECT_TRUE(gone.has_value() && ConfigTitle(*gone) == 0) << "Escape closes it";
}

} // namespace
