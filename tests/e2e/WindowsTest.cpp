#include "PlayThrough.h"

namespace {

using namespace e2e;
namespace colors = sample::interface::ui_colors;

// The menu bar at the bottom left, under the chat log: ten buttons 44 apart, the character's first, the map's fifth.
constexpr int kMenuY = 768 - 12 - 16;
constexpr int MenuButtonX(int button)
{
    return 16 + (button - 1) * 44 + 21;
}
constexpr int kCharacterButton = 1;
constexpr int kSkillsButton = 3;
constexpr int kMapButton = 5;
constexpr int kPetsButton = 9;
/// Where the world map's land and the skill book at the right overlap, below the book's rows.
constexpr int kOverlapLeft = 680;
constexpr int kOverlapTop = 300;
constexpr int kOverlapRight = 740;
constexpr int kOverlapBottom = 400;
/// The character window at the top left, with its close button at its top right corner, and a part of it below its
/// values that holds little text.
constexpr int kCharacterCloseX = 16 + 350 - 6 - 11;
constexpr int kCharacterCloseY = 88 + 6 + 11;
constexpr std::uint32_t kLandColor = colors::kMapLand & 0xFFFFFF;

int LandInOverlap(const ScreenDump& screen)
{
    return CountIn(screen, kOverlapLeft, kOverlapTop, kOverlapRight, kOverlapBottom, kLandColor, 30);
}

int PanelInOverlap(const ScreenDump& screen)
{
    return CountIn(screen, kOverlapLeft, kOverlapTop, kOverlapRight, kOverlapBottom, kPanelColor, 12);
}

int CharacterPanel(const ScreenDump& screen)
{
    return CountIn(screen, 60, 300, 300, 420, kPanelColor, 12);
}

/// The gold of the windows' titles.
constexpr std::uint32_t kTitleColor = 0xFFD94D;

/// The quest book's lower part where it opens beside the character window, right of its 350 wide panel.
int BesideCharacterPanel(const ScreenDump& screen)
{
    return CountIn(screen, 400, 300, 640, 420, kPanelColor, 12);
}

class WindowsPlay : public PlayThrough {};

TEST_F(WindowsPlay, TheMenuBarOpensTheWindowsTheLastOpenedInFrontAndEscapeClosesTheOneInFrontFirst)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    constexpr int kWhole = (kOverlapRight - kOverlapLeft) * (kOverlapBottom - kOverlapTop);

    // K opens the skill book; the map's button then opens the map, which comes in front of the book where they
    // overlap.
    ASSERT_TRUE(display.Key("k"));
    const auto opened =
        WaitForScreen("book", [](const ScreenDump& screen) { return PanelInOverlap(screen) > kWhole / 2; });
    ASSERT_TRUE(opened.Shown());
    // Nothing of the world behind it shows through the book: its ground is the panel's colour itself.
    EXPECT_GT(CountIn(*opened, kOverlapLeft, kOverlapTop, kOverlapRight, kOverlapBottom, kPanelColor, 2),
              kWhole * 9 / 10)
        << "an opaque window";
    const auto map = ClickUntilShown(MenuButtonX(kMapButton), kMenuY, "map-in-front",
                                     [](const ScreenDump& screen) { return LandInOverlap(screen) > kWhole / 2; });
    ASSERT_TRUE(map) << "the map over the skill book";
    KeepPicture("menu-bar-map");
    EXPECT_EQ(PanelInOverlap(*map), 0);

    // Escape closes the map, opened last, and leaves the book; the skills' button then closes the book.
    ASSERT_TRUE(display.Key("Escape"));
    const auto book = WaitForScreen("book-again", [](const ScreenDump& screen) {
        return LandInOverlap(screen) == 0 && PanelInOverlap(screen) > kWhole / 2;
    });
    ASSERT_TRUE(book.has_value() && LandInOverlap(*book) == 0 && PanelInOverlap(*book) > kWhole / 2)
        << "the map closed first";
    ASSERT_TRUE(ClickUntilShown(MenuButtonX(kSkillsButton), kMenuY, "book-closed", [](const ScreenDump& screen) {
        return PanelInOverlap(screen) < 100;
    })) << "the book closed by its button";

    // The character's button opens the character window, which its own button closes; opened by C, Escape closes it.
    ASSERT_TRUE(ClickUntilShown(MenuButtonX(kCharacterButton), kMenuY, "character", [](const ScreenDump& screen) {
        return CharacterPanel(screen) > 15000;
    })) << "the character window";
    ASSERT_TRUE(ClickUntilShown(kCharacterCloseX, kCharacterCloseY, "character-closed", [](const ScreenDump& screen) {
        return CharacterPanel(screen) < 100;
    })) << "closed by its button";
    ASSERT_TRUE(display.Key("c"));
    ASSERT_TRUE(
        ComesToShow("character-again", [](const ScreenDump& screen) { return CharacterPanel(screen) > 15000; }));

    // L opens the quest book, which opens at the same place when alone, beside the character window: both show.
    ASSERT_TRUE(display.Key("l"));
    const auto both = WaitForScreen("quest-book-beside", [](const ScreenDump& screen) {
        return BesideCharacterPanel(screen) > 15000 && CharacterPanel(screen) > 15000;
    });
    KeepPicture("quest-book-beside");
    ASSERT_TRUE(both.has_value() && BesideCharacterPanel(*both) > 15000)
        << "the quest book beside the character window";
    EXPECT_TRUE(CharacterShown(*both)) << "the character window not hidden";

    // Escape closes the book, opened last, and then the character window.
    ASSERT_TRUE(display.Key("Escape"));
    const auto bookGone = WaitForScreen("quest-book-escaped", [](const ScreenDump& screen) {
        return BesideCharacterPanel(screen) < 100 && CharacterPanel(screen) > 15000;
    });
    ASSERT_TRUE(bookGone.has_value() && BesideCharacterPanel(*bookGone) < 100 && CharacterPanel(*bookGone) > 15000)
        << "the book closed first";
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed =
        WaitForScreen("character-escaped", [](const ScreenDump& screen) { return CharacterPanel(screen) < 100; });
    ASSERT_TRUE(closed.has_value() && CharacterPanel(*closed) < 100) << "closed by Escape";

    // Alone, the quest book opens at the top left again.
    ASSERT_TRUE(display.Key("l"));
    const auto alone = WaitForScreen("quest-book-alone", [](const ScreenDump& screen) {
        return CharacterPanel(screen) > 15000 && BesideCharacterPanel(screen) < 100;
    });
    ASSERT_TRUE(alone.has_value() && CharacterPanel(*alone) > 15000 && BesideCharacterPanel(*alone) < 100)
        << "the quest book back at the top left";

    // The character window goes beside the book; the pets' window, which has no room left beside them, opens over
    // the row one title bar lower, so that both titles stay in sight and the character window's close button works.
    constexpr int kBesideBook = 16 + 300 + 8;
    const auto titles = [](const ScreenDump& screen) {
        return CountIn(screen, 16, 94, 316, 116, kTitleColor, 40) > 60 &&
               CountIn(screen, kBesideBook + 154, 94, kBesideBook + 196, 116, kTitleColor, 40) > 25;
    };
    ASSERT_TRUE(display.Key("c"));
    const auto row =
        WaitForScreen("row-full", [](const ScreenDump& screen) { return CharacterShown(screen, kBesideBook); });
    ASSERT_TRUE(row.has_value() && CharacterShown(*row, kBesideBook)) << "the character window beside the book";
    const auto petsTitle = [](const ScreenDump& screen) {
        return CountIn(screen, 16 + 150, 88 + 28 + 6, 16 + 270, 88 + 28 + 26, kTitleColor, 40);
    };
    const int titleBefore = petsTitle(*row);
    ASSERT_TRUE(ClickUntilShown(
        MenuButtonX(kPetsButton), kMenuY, "cascaded",
        [titleBefore, petsTitle](const ScreenDump& screen) { return petsTitle(screen) > titleBefore + 25; }))
        << "the pets' window over the row";
    KeepPicture("cascaded");
    const auto cascaded = Screen("cascaded");
    ASSERT_TRUE(cascaded);
    EXPECT_TRUE(titles(*cascaded)) << "the titles of the book and the character window in sight";
    constexpr int kBesideCloseX = kBesideBook + 350 - 6 - 11;
    ASSERT_TRUE(ClickUntilShown(kBesideCloseX, kCharacterCloseY, "beside-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kBesideBook + 154, 94, kBesideBook + 196, 116, kTitleColor, 40) < 5;
    })) << "the character window closed by its button";
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(display.Key("Escape"));
    EXPECT_TRUE(ComesToShow("all-closed", [](const ScreenDump& screen) { return CharacterPanel(screen) < 100; }))
        << "Escape closes the pets' window and the book";
}

} // namespace
