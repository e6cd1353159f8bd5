#include "PlayThrough.h"

#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/items/EQPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <filesystem>
#include <string>

namespace {

using namespace e2e;
namespace pet_id = sample::pet_id;
namespace id = sample::id;

// The character window at the top left, its row of tabs between the columns of gear, and the panel of a tab below
// the row, as the sample interface lays them out.
constexpr int kCharacterLeft = 16;
constexpr int kCharacterTop = 88;
constexpr int kCharacterWidth = 350;
constexpr int kCharacterHeight = 446;
constexpr int kTabY = kCharacterTop + 82 + 11;
constexpr int kTitlesTabX = kCharacterLeft + 56 + 40 + 22;
constexpr int kWardrobeTabX = kCharacterLeft + 56 + 84 + 28;
constexpr int kPartnersTabX = kCharacterLeft + 56 + 140 + 26;
constexpr int kRenownTabX = kCharacterLeft + 56 + 192 + 23;
constexpr int kPanelLeft = kCharacterLeft + 10;
constexpr int kPanelTop = kCharacterTop + 110;
constexpr std::uint32_t kButtonTextColor = 0xF8EBCB;
constexpr std::uint32_t kBlueTunicColor = 0x2850E0;
constexpr std::uint32_t kFoxColor = 0xF07020;

/// The middle of a row of the titles tab, counted from 1.
constexpr int TitleRowY(int row)
{
    return kPanelTop + 24 + (row - 1) * 28 + 13;
}
constexpr int kTitleRowX = kPanelLeft + 6 + 159;
/// The wardrobe's cells, five in a row from 1; the cells of the page's parts, from the head down; the page buttons.
constexpr int WardrobeCellX(int cell)
{
    return kPanelLeft + 128 + (cell - 1) % 5 * 40 + 18;
}
constexpr int WardrobeCellY(int cell)
{
    return kPanelTop + (cell - 1) / 5 * 40 + 18;
}
constexpr int PartX(int cell)
{
    return kPanelLeft + 2 + (cell - 1) * 36 + 17;
}
constexpr int kPartY = kPanelTop + 198 + 17;
/// The wardrobe's preview figure above its dyes, and the red dye's swatch.
constexpr int kPreviewBottom = kPanelTop + 148;
constexpr int kRedDyeX = kPanelLeft + 2 + 12;
constexpr int kDyeY = kPanelTop + 166 + 7;
constexpr int kTorsoCell = 4;
constexpr int PageX(int page)
{
    return kPanelLeft + 2 + (page - 1) * 33 + 15;
}
constexpr int kPageY = kPanelTop + 240 + 12;
constexpr int kSaveX = kPanelLeft + 6 + 50;
constexpr int kSaveY = kPanelTop + 274 + 13;
constexpr int kAddPartnerX = kPanelLeft + 6 + 75;
constexpr int kAddPartnerY = kPanelTop + 2 + 13;
constexpr int kPartnerRowX = kPanelLeft + 6 + 109;
constexpr int kPartnerRowY = kPanelTop + 36 + 13;
/// The action bar's seventh slot, and the fox partner's icon.
constexpr int kBarSlot7X = kActionBarLeft + 8 + 6 * 44 + 18;
constexpr int kBarSlotY = kActionBarTop + 8 + 18;
constexpr std::uint32_t kFoxPartnerColor = 0xF07020;
constexpr int kCheckTitlesX = kPanelLeft + 6 + 78;
constexpr int kCheckTitlesY = kPanelTop + 290 + 13;
/// The first title that the renown tab offers to put on.
constexpr int kRenownWearY = kPanelTop + 142 + 13;
/// The renown tab's scroll button and the box that asks before a chosen scroll is used.
constexpr int kScrollX = kPanelLeft + 168 + 78;
constexpr int kScrollY = kPanelTop + 262 + 13;
constexpr int kScrollUseX = kPanelLeft + 6 + 12 + 70;
constexpr int kScrollKeepX = kPanelLeft + 6 + 318 - 12 - 70;
constexpr int kScrollAnswerY = kPanelTop + 150 + 84 - 10 - 13;
/// The row of the box's two buttons, where no title to put on is listed in the sample.
constexpr Box kScrollAsk{kPanelLeft + 6, kScrollAnswerY - 11, kPanelLeft + 324, kScrollAnswerY + 11};
/// Where the state of the page's edit is written, gold while it is not saved.
/// The wardrobe's More room button, and the box that asks before a page is bought, with its Buy button.
constexpr int kMoreRoomX = kPanelLeft + 232 + 46;
constexpr int kMoreRoomY = kPanelTop + 160 + 11;
constexpr Box kBuyBox{kPanelLeft + 126, kPanelTop + 38, kPanelLeft + 326, kPanelTop + 156};
constexpr int kBuyYesX = kPanelLeft + 126 + 10 + 42;
// The password that a purchase asks for, in the middle above the centre: its box, and OK at the left.
constexpr int kPasswordTop = 384 - 60 - 140 / 2;
constexpr int kPasswordFieldY = kPasswordTop + 52 + 12;
constexpr int kPasswordOkayX = 512 - 66;
constexpr int kPasswordButtonsY = kPasswordTop + 140 - 14 - 14;
constexpr int kBuyYesY = kPanelTop + 38 + 118 - 10 - 12;
constexpr Box kEditState{kPanelLeft + 218, kPanelTop + 276, kPanelLeft + 328, kPanelTop + 298};
constexpr std::uint32_t kGoldTextColor = 0xFFD94D;
/// The blue of the tunic that the cloth outfit dresses a figure in, as it is lit; and where the player's figure
/// stands in the world, right of the character window.
constexpr std::uint32_t kClothTunicColor = 0x2C5A92;
constexpr Box kWorldFigure{440, 380, 600, 640};

/// The sky just over the player's name, where the title's label shows above it.
constexpr Box kOverHead{512 - 90, 296, 512 + 90, 328};

/// The dark edges of the letters over the player's name, where the evening sky is bright.
int LabelPixels(const ScreenDump& screen)
{
    return CountIn(screen, kOverHead.left, kOverHead.top, kOverHead.right, kOverHead.bottom, 0x000000, 60);
}

/// The yellow of the system's lines in the chat log.
int SystemTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, 24, 544, 448, 712, 0xFFFF00, 60);
}

int CharacterPanel(const ScreenDump& screen)
{
    return CountIn(screen, kCharacterLeft, kCharacterTop, kCharacterLeft + kCharacterWidth,
                   kCharacterTop + kCharacterHeight, kPanelColor, 12);
}

/// The character window on C, its titles, its wardrobe and its partners, played with real keys and clicks.
class CharacterPlay : public PlayThrough {
protected:
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.character = true;
        EnterWorld(std::move(options));
    }

    /// Opens a tab by its button until the screen shows what the tab shows.
    bool OpenTab(int x, const std::function<bool(const ScreenDump&)>& shown)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickAt(x, kTabY);
            display.MoveMouse(kLeft + 700, kTop + 600);
            if (const auto screen = WaitForScreen("tab", shown); screen.has_value() && shown(*screen))
                return true;
        }
        return false;
    }

    sample::ZoneLooks Looks()
    {
        const std::lock_guard lock(serverLock);
        return zone->State().looks;
    }

    /// Whether the screen shows what `shows` looks for within `limitMs`.
    bool Showing(const char* name, const std::function<bool(const ScreenDump&)>& shows, std::uint32_t limitMs = kStepMs)
    {
        const auto screen = WaitForScreen(name, shows, limitMs);
        return screen.has_value() && shows(*screen);
    }
};

TEST_F(CharacterPlay, TitlesWardrobeAndPartnersOfTheCharacterWindow)
{
    IntoTheWorld();
    ASSERT_TRUE(display.Key("c"));
    const auto opened =
        WaitForScreen("character", [](const ScreenDump& screen) { return CharacterPanel(screen) > 20000; });
    ASSERT_TRUE(opened.has_value() && CharacterPanel(*opened) > 20000) << "C opens the character window";
    KeepPicture("character-gear");

    // The titles: the owned ones in light letters, the one still to earn greyed, five rows.
    const auto rowShown = [](int row) {
        return [row](const ScreenDump& screen) {
            return CountIn(screen, kTitleRowX - 150, TitleRowY(row) - 9, kTitleRowX + 150, TitleRowY(row) + 9,
                           kButtonTextColor, 30) > 20;
        };
    };
    ASSERT_TRUE(OpenTab(kTitlesTabX, rowShown(5))) << "the titles tab lists five titles";
    const auto before = Screen("before-title");
    ASSERT_TRUE(before);
    KeepPicture("character-titles");

    // Two clicks on "the Wanderer" before the server answers send one request: the server holds its answers while
    // the player clicks.
    {
        const std::lock_guard hold(serverLock);
        for (int click = 0; click < 2; ++click) {
            display.MoveMouse(kLeft + kTitleRowX, kTop + TitleRowY(2));
            platform::SleepMs(300);
            ASSERT_TRUE(display.Click(kLeft + kTitleRowX, kTop + TitleRowY(2)));
            platform::SleepMs(700);
        }
    }
    display.MoveMouse(kLeft + 700, kTop + 600);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.title == id::kWandererTitle;
    })) << "the zone wears the chosen title";
    // The label over the head changes: the title shows by the name.
    const int unlabelled = LabelPixels(*before);
    const auto labelled =
        WaitForScreen("title-label", [&](const ScreenDump& screen) { return LabelPixels(screen) > unlabelled + 100; });
    KeepPicture("character-title-chosen");
    ASSERT_TRUE(labelled.has_value() && LabelPixels(*labelled) > unlabelled + 100)
        << "the title shows over the head: " << unlabelled << " label pixels before, "
        << (labelled.has_value() ? LabelPixels(*labelled) : 0) << " after";
    platform::SleepMs(1000);
    const auto requests = Sent(PG_RoleValue_CtoL_SetTitleRequest::kPGId);
    ASSERT_EQ(requests.size(), 1u) << "one title request for two clicks";
    EXPECT_EQ(requests[0].size(), 12u);
    EXPECT_EQ(WordOf(requests[0], 4), id::kWandererTitle);
    EXPECT_EQ(WordOf(requests[0], 8), 1);

    // The wardrobe: a click on the blue tunic puts it on the worn page at once, where the chest's cell shows it.
    const auto wardrobeShown = [](const ScreenDump& screen) {
        return ColorAround(screen, WardrobeCellX(2), WardrobeCellY(2), kBlueTunicColor) > 20;
    };
    ASSERT_TRUE(OpenTab(kWardrobeTabX, wardrobeShown)) << "the wardrobe tab shows its pieces";
    KeepPicture("character-wardrobe");
    // The preview shows the player's own figure, in its red tunic.
    const auto figure = WaitForScreen("preview", [](const ScreenDump& screen) {
        return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 120, kPreviewBottom, kFigureTunicColor, 40) > 100;
    });
    EXPECT_TRUE(figure.has_value() &&
                CountIn(*figure, kPanelLeft, kPanelTop, kPanelLeft + 120, kPreviewBottom, kFigureTunicColor, 40) > 100)
        << "the player's figure in the preview";
    EXPECT_LT(ColorAround(*Screen("no-tunic"), PartX(kTorsoCell), kPartY, kBlueTunicColor), 20)
        << "the page shows no tunic yet";
    bool previewed = false;
    for (int attempt = 0; attempt < 3 && !previewed; ++attempt) {
        ClickAt(WardrobeCellX(2), WardrobeCellY(2));
        display.MoveMouse(kLeft + 700, kTop + 600);
        previewed = Shows(PartX(kTorsoCell), kPartY, kBlueTunicColor, true);
    }
    ASSERT_TRUE(previewed) << "the chest of the worn page shows the blue tunic";
    const auto clothIn = [](const ScreenDump& screen, const Box& box) {
        return CountIn(screen, box.left, box.top, box.right, box.bottom, kClothTunicColor, 35);
    };
    const Box preview{kPanelLeft, kPanelTop, kPanelLeft + 120, kPreviewBottom};
    const auto dressed =
        WaitForScreen("preview dressed", [&](const ScreenDump& screen) { return clothIn(screen, preview) > 100; });
    ASSERT_TRUE(dressed.has_value() && clothIn(*dressed, preview) > 100) << "the preview figure wears the blue tunic";
    const int bareInWorld = clothIn(*dressed, kWorldFigure);
    const auto unsaved = Screen("unsaved");
    ASSERT_TRUE(unsaved);
    EXPECT_GT(
        CountIn(*unsaved, kEditState.left, kEditState.top, kEditState.right, kEditState.bottom, kGoldTextColor, 50), 20)
        << "the edit is not saved yet";
    KeepPicture("character-wardrobe-preview");
    EXPECT_EQ(Count(PG_Item_CtoL_SetCoolSuit::kPGId), 0) << "a preview sends nothing";

    // Save sends the page with the tunic at its chest, and the edit is saved.
    ASSERT_TRUE(PressUntilHeard(kSaveX, kSaveY, PG_Item_CtoL_SetCoolSuit::kPGId, 0));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.suits[0].Parts[3].ObjID == id::kBlueTunic;
    })) << "the zone keeps the saved page";
    const auto saved = Sent(PG_Item_CtoL_SetCoolSuit::kPGId);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].size(), 120u);
    EXPECT_EQ(WordOf(saved[0], 4), 0) << "the worn page";
    EXPECT_EQ(WordOf(saved[0], 8 + 3 * 12), id::kBlueTunic) << "the chest's piece";
    EXPECT_EQ(WordOf(saved[0], 8), 0) << "the head keeps its real helmet";
    EXPECT_EQ(saved[0][8 + 108] & 0xFF, 0xFF) << "every part shown";
    const auto savedScreen = WaitForScreen("saved", [](const ScreenDump& screen) {
        return CountIn(screen, kEditState.left, kEditState.top, kEditState.right, kEditState.bottom, kGoldTextColor,
                       50) < 5;
    });
    ASSERT_TRUE(savedScreen.Shown()) << "the edit no longer shows as unsaved";
    // The zone dresses the player's figure in the world in the saved page.
    const auto worldDressed = WaitForScreen(
        "world dressed", [&](const ScreenDump& screen) { return clothIn(screen, kWorldFigure) > bareInWorld + 300; });
    KeepPicture("character-wardrobe-saved");
    ASSERT_TRUE(worldDressed.has_value() && clothIn(*worldDressed, kWorldFigure) > bareInWorld + 300)
        << "the player's figure in the world wears the tunic: " << bareInWorld << " blue pixels before";

    // With nothing held, a click on the chest's cell chooses it for the dyes, and the red swatch dyes the tunic, as
    // the line over the swatches shows in its colour; Save sends the page with the red as the chest's main colour,
    // its trim left as it was.
    ClickAt(PartX(kTorsoCell), kPartY);
    ClickAt(kRedDyeX, kDyeY);
    display.MoveMouse(kLeft + 700, kTop + 600);
    const auto dyeLine = [](const ScreenDump& screen) {
        return CountIn(screen, kPanelLeft, kPanelTop + 150, kPanelLeft + 120, kPanelTop + 164, 0xFF0000, 60);
    };
    EXPECT_LT(dyeLine(*savedScreen), 5) << "the tunic had no dye";
    const auto dyed = WaitForScreen("dyed", [&](const ScreenDump& screen) { return dyeLine(screen) > 20; });
    KeepPicture("character-wardrobe-dyed");
    ASSERT_TRUE(dyed.has_value() && dyeLine(*dyed) > 20)
        << "the line over the swatches in the chest's new red" << Log();
    // The preview's tunic turns red at once, before anything is saved; the figure in the world stays blue.
    const auto redIn = [](const ScreenDump& screen, const Box& box) {
        return CountIn(screen, box.left, box.top, box.right, box.bottom, 0xFF0000, 60);
    };
    const int blueInPreview = clothIn(*dressed, preview);
    const auto redPreview = [&](const ScreenDump& screen) {
        return redIn(screen, preview) > 300 && clothIn(screen, preview) < blueInPreview / 4;
    };
    const auto previewDyed = WaitForScreen("preview dyed", redPreview);
    ASSERT_TRUE(previewDyed.has_value() && redPreview(*previewDyed))
        << "the preview's tunic in red: " << (previewDyed.has_value() ? redIn(*previewDyed, preview) : 0)
        << " red pixels, " << (previewDyed.has_value() ? clothIn(*previewDyed, preview) : 0) << " blue ones, "
        << blueInPreview << " blue before";
    EXPECT_EQ(redIn(*savedScreen, preview), 0) << "no red on the preview before the dye";
    const int blueInWorld = clothIn(*previewDyed, kWorldFigure);
    EXPECT_GT(blueInWorld, bareInWorld + 300) << "the world keeps the saved blue until the dye is saved";
    ASSERT_TRUE(PressUntilHeard(kSaveX, kSaveY, PG_Item_CtoL_SetCoolSuit::kPGId, 1));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.suits[0].Parts[3].Color[0] == 0xFFFF0000u;
    })) << "the zone keeps the dye";
    const ByteBuffer dyedPage = Sent(PG_Item_CtoL_SetCoolSuit::kPGId).back();
    ASSERT_EQ(dyedPage.size(), 120u);
    EXPECT_EQ(WordOf(dyedPage, 4), 0) << "the worn page";
    EXPECT_EQ(WordOf(dyedPage, 8 + 3 * 12), id::kBlueTunic) << "the chest's piece";
    EXPECT_EQ(static_cast<std::uint32_t>(WordOf(dyedPage, 8 + 3 * 12 + 4)), 0xFFFF0000u) << "its main colour";
    EXPECT_EQ(WordOf(dyedPage, 8 + 3 * 12 + 8), 0) << "its trim as the piece has it";
    // The zone dresses the figure in the world in the dyed tunic.
    const auto redWorld = [&](const ScreenDump& screen) {
        return redIn(screen, kWorldFigure) > 1000 && clothIn(screen, kWorldFigure) < blueInWorld / 2;
    };
    const auto worldDyed = WaitForScreen("world dyed", redWorld);
    KeepPicture("character-wardrobe-dye-saved");
    ASSERT_TRUE(worldDyed.has_value() && redWorld(*worldDyed))
        << "the figure in the world in the red tunic: " << (worldDyed.has_value() ? redIn(*worldDyed, kWorldFigure) : 0)
        << " red pixels; " << blueInWorld << " blue pixels before, "
        << (worldDyed.has_value() ? clothIn(*worldDyed, kWorldFigure) : 0) << " after";

    // Wearing page 2 goes out at once, as no page was asked for before, and the chest's cell then shows page 2,
    // which has no tunic. Going back to page 1 at once waits out the two seconds since the last page request.
    ASSERT_TRUE(PressUntilHeard(PageX(2), kPageY, PG_Item_CtoL_ChooseCoolSuit::kPGId, 0));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.wornPage == 1;
    })) << "the zone wears page 2";
    EXPECT_TRUE(Shows(PartX(kTorsoCell), kPartY, kBlueTunicColor, false)) << "page 2 shows no tunic";
    KeepPicture("character-wardrobe-page2");
    ASSERT_TRUE(PressUntilHeard(PageX(1), kPageY, PG_Item_CtoL_ChooseCoolSuit::kPGId, 1));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.wornPage == 0;
    })) << "the zone wears page 1 again";
    const std::vector<std::uint32_t> pageMs = Looks().pageRequestsMs;
    ASSERT_EQ(pageMs.size(), 2u);
    // The client sends the second two seconds after the first; what a frame of a busy machine holds a packet back
    // shows in when they arrive. Without the wait the second would follow the press at once, within a second.
    EXPECT_GE(pageMs[1] - pageMs[0], 1800u) << "the second page request waits two seconds";
    const auto worn = Sent(PG_Item_CtoL_ChooseCoolSuit::kPGId);
    ASSERT_EQ(worn.size(), 2u);
    EXPECT_EQ(worn[0].size(), 8u);
    EXPECT_EQ(WordOf(worn[0], 4), 1);
    EXPECT_EQ(WordOf(worn[1], 4), 0);
    EXPECT_TRUE(Shows(PartX(kTorsoCell), kPartY, kBlueTunicColor, true)) << "page 1 shows its saved tunic again";

    // More room buys the wardrobe's third page after asking, and suit page 6, dim until then, is bought by a
    // click on it; suit page 10 costs more gold than is left, and the zone says so in the chat.
    const auto buyAsks = [](const ScreenDump& screen) {
        return CountIn(screen, kBuyBox.left, kBuyBox.top, kBuyBox.right, kBuyBox.bottom, kButtonTextColor, 30) > 40;
    };
    const auto moneyBefore = [&] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.money;
    }();
    ASSERT_TRUE(ClickUntilShown(kMoreRoomX, kMoreRoomY, "buy-page", buyAsks)) << "the box that offers page 3";
    KeepPicture("wardrobe-buy-page");
    ASSERT_TRUE(PressUntilHeard(kBuyYesX, kBuyYesY, PG_Other_CtoL_ClientActionRequest::kPGId, 0));
    auto bought = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    EXPECT_EQ(WordOf(bought.back(), 4), 10);
    EXPECT_EQ(WordOf(bought.back(), 8), 3);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.accountFlags[sample::kWardrobePageFlag / 8] != 0;
    })) << "the zone opens the page";
    ASSERT_TRUE(ClickUntilShown(PageX(6), kPageY, "buy-tier", buyAsks)) << "the box that offers suit page 6";
    ASSERT_TRUE(PressUntilHeard(kBuyYesX, kBuyYesY, PG_Other_CtoL_ClientActionRequest::kPGId, 1));
    bought = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    EXPECT_EQ(WordOf(bought.back(), 4), 11);
    EXPECT_EQ(WordOf(bought.back(), 8), 6);
    ASSERT_TRUE(WaitForServer([moneyBefore](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.money == moneyBefore - sample::kWardrobePageGold - sample::kSuitTierGold;
    })) << "both are paid for";
    const int linesBeforeRefusal = SystemTextPixels(*Screen("before-refusal"));
    ASSERT_TRUE(ClickUntilShown(PageX(10), kPageY, "buy-tier-10", buyAsks)) << "the box that offers suit page 10";
    ASSERT_TRUE(PressUntilHeard(kBuyYesX, kBuyYesY, PG_Other_CtoL_ClientActionRequest::kPGId, 2));
    const auto tooDear = WaitForScreen(
        "tier-refused", [&](const ScreenDump& screen) { return SystemTextPixels(screen) > linesBeforeRefusal + 30; });
    EXPECT_TRUE(tooDear.has_value() && SystemTextPixels(*tooDear) > linesBeforeRefusal + 30)
        << "the refusal in the chat";

    // Suit page 8 asks for the account's password first, and sends nothing until the zone takes it: a wrong one is
    // said in red and asked for again; once the right one is taken, the same purchase goes out.
    const auto passwordAsked = [](const ScreenDump& screen) {
        return ColorAround(screen, kPasswordOkayX, kPasswordButtonsY, 0x3A5680) > 200;
    };
    const auto wrongSaid = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 170, kPasswordTop + 10, 512 + 170, kPasswordTop + 46, 0xFF5A4A, 40) > 30;
    };
    ASSERT_TRUE(ClickUntilShown(PageX(8), kPageY, "buy-tier-8", buyAsks)) << "the box that offers suit page 8";
    ClickAt(kBuyYesX, kBuyYesY);
    const auto passwordAsk = WaitForScreen("password-asked", passwordAsked);
    ASSERT_TRUE(passwordAsk.has_value() && passwordAsked(*passwordAsk) && !wrongSaid(*passwordAsk))
        << "the password is asked for" << Log();
    EXPECT_EQ(Sent(PG_Other_CtoL_ClientActionRequest::kPGId).size(), 3u) << "nothing bought yet";
    const std::size_t passwordChecks = CountOf(PG_Other_CtoL_PasswordCheck::kPGId);
    TypeInto(512, kPasswordFieldY, "wrong");
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer& heard, const ZoneScript&) {
        return static_cast<std::size_t>(std::ranges::count_if(heard.GamePackets(), [](const auto& p) {
                   return p.Id() == PG_Other_CtoL_PasswordCheck::kPGId;
               })) > passwordChecks;
    })) << "the zone is asked";
    const auto passwordRefused = WaitForScreen("password-wrong", wrongSaid);
    KeepPicture("password-wrong");
    ASSERT_TRUE(passwordRefused.has_value() && wrongSaid(*passwordRefused) && passwordAsked(*passwordRefused))
        << "a wrong password is said" << Log();
    TypeInto(512, kPasswordFieldY, "pw");
    ClickAt(kPasswordOkayX, kPasswordButtonsY);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer& heard, const ZoneScript&) {
        return static_cast<std::size_t>(std::ranges::count_if(heard.GamePackets(), [](const auto& p) {
                   return p.Id() == PG_Other_CtoL_PasswordCheck::kPGId;
               })) > passwordChecks + 1;
    })) << "the zone is asked again";
    const auto passwordTaken =
        WaitForScreen("password-taken", [&](const ScreenDump& screen) { return !passwordAsked(screen); });
    ASSERT_TRUE(passwordTaken.has_value() && !passwordAsked(*passwordTaken));
    platform::SleepMs(1000);
    ASSERT_TRUE(ClickUntilShown(PageX(8), kPageY, "buy-tier-8-again", buyAsks));
    ASSERT_TRUE(PressUntilHeard(kBuyYesX, kBuyYesY, PG_Other_CtoL_ClientActionRequest::kPGId, 3));
    bought = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    EXPECT_EQ(WordOf(bought.back(), 4), 11);
    EXPECT_EQ(WordOf(bought.back(), 8), 8);

    // The partners: "Add from the bag" collects the fox, the first partner in the bag, which then shows in the list.
    const auto partnersShown = [](const ScreenDump& screen) {
        return CountIn(screen, kAddPartnerX - 70, kAddPartnerY - 9, kAddPartnerX + 70, kAddPartnerY + 9,
                       kButtonTextColor, 30) > 20;
    };
    ASSERT_TRUE(OpenTab(kPartnersTabX, partnersShown)) << "the partners tab shows";
    const std::int32_t foxPlace = [&] {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        for (std::size_t slot = sample::ZoneItems::kBagFirst; slot < body.size(); ++slot)
            if (body[slot].ObjID == id::kFoxPartner)
                return static_cast<std::int32_t>(slot);
        return -1;
    }();
    ASSERT_GE(foxPlace, 0);
    ASSERT_TRUE(PressUntilHeard(kAddPartnerX, kAddPartnerY, PG_Item_CtoL_AddPartner::kPGId, 0));
    const auto added = Sent(PG_Item_CtoL_AddPartner::kPGId);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].size(), 16u);
    EXPECT_EQ(WordOf(added[0], 4), 1) << "the fox's list";
    EXPECT_EQ(WordOf(added[0], 8), id::kFoxPartner);
    EXPECT_EQ(WordOf(added[0], 12), foxPlace);
    const auto listed = WaitForScreen("partner-listed", [](const ScreenDump& screen) {
        return CountIn(screen, kPartnerRowX - 100, kPartnerRowY - 9, kPartnerRowX + 100, kPartnerRowY + 9,
                       kButtonTextColor, 30) > 20;
    });
    ASSERT_TRUE(listed.Shown()) << "the fox is listed";
    EXPECT_EQ(Looks().partners1, std::vector<std::int32_t>{id::kFoxPartner});
    KeepPicture("character-partners");

    // Its row calls the fox: it comes to the player's side in the world, and the chat says so.
    const int linesBeforeCall = SystemTextPixels(*Screen("before-call"));
    ASSERT_TRUE(PressUntilHeard(kPartnerRowX, kPartnerRowY, PG_Item_CtoL_CallPartner::kPGId, 0));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::ranges::any_of(zoneScript.Units(),
                                   [](const sample::ZoneUnit& unit) { return unit.objectId == pet_id::kFoxCub; });
    })) << "the fox stands in the world";
    const auto called = WaitForScreen(
        "partner-called", [&](const ScreenDump& screen) { return SystemTextPixels(screen) > linesBeforeCall + 30; });
    ASSERT_TRUE(called.Shown());
    EXPECT_GT(SystemTextPixels(*called), linesBeforeCall + 30) << "the call's line in the chat";
    KeepPicture("partner-called");

    // The fox's row dragged onto the action bar's seventh slot puts the partner there, its icon showing.
    const auto onBar = [](const ScreenDump& screen) {
        return ColorAround(screen, kBarSlot7X, kBarSlotY, kFoxPartnerColor) > 20;
    };
    for (int attempt = 0; attempt < 3 && !Showing("partner-on-bar", onBar, 3000); ++attempt) {
        Drag(kPartnerRowX, kPartnerRowY, kBarSlot7X, kBarSlotY);
        display.MoveMouse(kLeft + 700, kTop + 600);
    }
    ASSERT_TRUE(Showing("partner-on-bar", onBar)) << "the fox on the action bar" << Log();

    // The ancillary titles: the Wolf Hunter, a title of kills, is put on in the third of the four places.
    const auto renownShown = [](const ScreenDump& screen) {
        return CountIn(screen, kTitleRowX - 150, kRenownWearY - 9, kTitleRowX + 150, kRenownWearY + 9, kButtonTextColor,
                       30) > 20;
    };
    ASSERT_TRUE(OpenTab(kRenownTabX, renownShown)) << "the renown tab offers titles to put on";
    ASSERT_TRUE(PressUntilHeard(kTitleRowX, kRenownWearY, PG_Other_CtoL_TitleRequest::kPGId, 0));
    const auto putOn = Sent(PG_Other_CtoL_TitleRequest::kPGId);
    ASSERT_EQ(putOn.size(), 1u);
    EXPECT_EQ(putOn[0].size(), 12u);
    EXPECT_EQ(WordOf(putOn[0], 4), 2) << "the place of titles of kills";
    EXPECT_EQ(WordOf(putOn[0], 8), id::kWolfHunterTitle);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.ancillary[2] == id::kWolfHunterTitle;
    }));
    platform::SleepMs(1000);
    KeepPicture("character-renown");

    // A scroll is chosen and asked about first: Keep it lets it go unused, Use sends its place in the bag, and the
    // title system's experience grows by it.
    const auto asks = [](const ScreenDump& screen) {
        return CountIn(screen, kScrollAsk.left, kScrollAsk.top, kScrollAsk.right, kScrollAsk.bottom, kButtonTextColor,
                       30) > 60;
    };
    ASSERT_TRUE(ClickUntilShown(kScrollX, kScrollY, "scroll-asks", asks)) << "the box that asks about the scroll";
    KeepPicture("scroll-asks");
    ClickAt(kScrollKeepX, kScrollAnswerY);
    const auto kept = WaitForScreen("scroll-kept", [&asks](const ScreenDump& screen) { return !asks(screen); });
    ASSERT_TRUE(kept.has_value() && !asks(*kept)) << "Keep it closes the box";
    EXPECT_TRUE(Sent(PG_Other_CtoL_TitleItemUse::kPGId).empty()) << "a kept scroll is not used";
    ASSERT_TRUE(ClickUntilShown(kScrollX, kScrollY, "scroll-asks-again", asks));
    const auto experienceBefore = Looks().titleExperience;
    ASSERT_TRUE(PressUntilHeard(kScrollUseX, kScrollAnswerY, PG_Other_CtoL_TitleItemUse::kPGId, 0));
    const auto used = Sent(PG_Other_CtoL_TitleItemUse::kPGId);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].size(), 12u);
    ASSERT_TRUE(WaitForServer([experienceBefore](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().looks.titleExperience > experienceBefore;
    })) << "the scroll, found at the place sent, gives its experience";

    // Check titles asks the server once; a second press within five minutes is refused in the chat.
    // The wardrobe's four purchases went before.
    constexpr std::size_t kBought = 4;
    ASSERT_TRUE(OpenTab(kTitlesTabX, rowShown(5)));
    ASSERT_TRUE(PressUntilHeard(kCheckTitlesX, kCheckTitlesY, PG_Other_CtoL_ClientActionRequest::kPGId, kBought));
    const auto checks = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    ASSERT_EQ(checks.size(), kBought + 1);
    EXPECT_EQ(checks.back().size(), 12u);
    EXPECT_EQ(WordOf(checks.back(), 4), 8);
    EXPECT_EQ(WordOf(checks.back(), 8), 0);
    const int chatBefore = SystemTextPixels(*Screen("chat-before"));
    Press(kCheckTitlesX, kCheckTitlesY);
    const auto refused = WaitForScreen(
        "checked-again", [&](const ScreenDump& screen) { return SystemTextPixels(screen) > chatBefore + 30; });
    EXPECT_TRUE(refused.has_value() && SystemTextPixels(*refused) > chatBefore + 30) << "the refusal in the chat";
    EXPECT_EQ(Count(PG_Other_CtoL_ClientActionRequest::kPGId), static_cast<std::ptrdiff_t>(kBought + 1))
        << "no second title check";

    // The scripts of the tabs ran without an error.
    EXPECT_EQ(Log().find("CharacterTabs.lua"), std::string::npos) << Log();
}

TEST_F(CharacterPlay, TheWornGearsSlotsTellTheirItemAndWearFromTheBag)
{
    IntoTheWorld();
    ASSERT_TRUE(display.Key("c"));
    const auto opened =
        WaitForScreen("character", [](const ScreenDump& screen) { return CharacterPanel(screen) > 20000; });
    ASSERT_TRUE(opened.has_value() && CharacterPanel(*opened) > 20000) << "C opens the character window";
    // The empty main hand shows the dim picture of what goes there.
    constexpr int kMainHandX = kCharacterLeft + 55 + 18;
    constexpr int kMainHandY = kCharacterTop + 346 + 18;
    constexpr std::uint32_t kEmptySlotColor = sample::interface::ui_colors::kEmptySlot & 0xFFFFFF;
    KeepPicture("empty slots");
    EXPECT_GT(ColorAround(*opened, kMainHandX, kMainHandY, kEmptySlotColor), 20) << "the empty main hand's picture";
    // Beside the window, below the encounter's tracker at the top, which would count as a tooltip.
    constexpr int kBelowTracker = kCharacterTop + 40;
    // The empty places of the armour on the left each show the outline of what goes there, no two alike.
    constexpr std::pair<const char*, int> kEmptyArmour[] = {{"head", 0},  {"shoulders", 1}, {"neck", 2}, {"back", 3},
                                                            {"hands", 5}, {"belt", 6},      {"legs", 7}};
    constexpr int kArmourX = kCharacterLeft + 14 + 18;
    const auto armourY = [](int row) { return kCharacterTop + 36 + row * 38 + 18; };
    const auto outline = [&opened](int x, int y) {
        std::vector<bool> lit;
        for (int dy = -16; dy < 16; ++dy)
            for (int dx = -16; dx < 16; ++dx) {
                const std::uint32_t pixel = opened->At(kLeft + x + dx, kTop + y + dy);
                lit.push_back(!Near(pixel, 0x10141C, 16) && !Near(pixel, 0x000000, 16));
            }
        return lit;
    };
    for (std::size_t a = 0; a < std::size(kEmptyArmour); ++a) {
        const int aY = armourY(kEmptyArmour[a].second);
        EXPECT_GT(ColorAround(*opened, kArmourX, aY, kEmptySlotColor), 20) << kEmptyArmour[a].first << " is empty";
        const std::vector<bool> first = outline(kArmourX, aY);
        for (std::size_t b = a + 1; b < std::size(kEmptyArmour); ++b) {
            const std::vector<bool> second = outline(kArmourX, armourY(kEmptyArmour[b].second));
            int apart = 0;
            for (std::size_t i = 0; i < first.size(); ++i)
                apart += first[i] != second[i] ? 1 : 0;
            EXPECT_GT(apart, 40) << kEmptyArmour[a].first << " and " << kEmptyArmour[b].first << " look alike";
        }
    }

    // The pointer on an empty place names it in a tooltip beside the window.
    const auto besideWindow = [](const ScreenDump& screen) {
        return CountIn(screen, kCharacterLeft + kCharacterWidth, kBelowTracker, kCharacterLeft + kCharacterWidth + 300,
                       kCharacterTop + kCharacterHeight, kPanelColor, 12);
    };
    const int tooltipBefore = besideWindow(*opened);
    Hover(kArmourX, armourY(0));
    const auto headNamed = WaitForScreen(
        "empty head tooltip", [&](const ScreenDump& screen) { return besideWindow(screen) > tooltipBefore + 600; });
    KeepPicture("empty head tooltip");
    EXPECT_TRUE(headNamed.has_value() && besideWindow(*headNamed) > tooltipBefore + 600) << "the empty head's tooltip";
    display.MoveMouse(kLeft + 700, kTop + 600);

    // On the right, the tool's place is named "Tool", a short word beside "Talisman" and "Adornment" below it.
    const auto tooltipSize = [&](const char* picture, int slotLeft, int slotTop) {
        display.MoveMouse(kLeft + 700, kTop + 600);
        WaitForScreen("no slot tooltip", [&](const ScreenDump& screen) { return besideWindow(screen) < 1000; });
        const auto before = Screen("no slot tooltip");
        const int empty = before ? besideWindow(*before) : 0;
        EXPECT_LT(empty, 1000) << "no tooltip before " << picture;
        Hover(kCharacterLeft + slotLeft + 18, kCharacterTop + slotTop + 18);
        const auto shown =
            WaitForScreen(picture, [&](const ScreenDump& screen) { return besideWindow(screen) > empty + 600; });
        KeepPicture(picture);
        EXPECT_TRUE(before && shown.has_value() && besideWindow(*shown) > empty + 600) << picture;
        // The tooltip is as wide as the name it holds: its panel grows with the name.
        return before && shown.has_value() ? besideWindow(*shown) - empty : 0;
    };
    const int tool = tooltipSize("empty tool tooltip", 300, 188);
    const int adornment = tooltipSize("empty adornment tooltip", 300, 264);
    const int talisman = tooltipSize("empty talisman tooltip", 300, 302);
    EXPECT_GT(talisman * 4, tool * 5) << "the tool's place reads \"Tool\": " << tool << " against " << talisman;
    EXPECT_GT(adornment * 4, tool * 5) << "the adornment's place reads \"Adornment\": " << adornment;
    display.MoveMouse(kLeft + 700, kTop + 600);

    // The line over the values names what the pointer rests on: the vest on the chest, with how worn it is.
    constexpr Box kSlotLine{kCharacterLeft + 50, kCharacterTop + 58, kCharacterLeft + 300, kCharacterTop + 78};
    const auto lineText = [&kSlotLine](const ScreenDump& screen) {
        return CountIn(screen, kSlotLine.left, kSlotLine.top, kSlotLine.right, kSlotLine.bottom, 0xFFFFFF, 80);
    };
    const int before = lineText(*opened);
    constexpr int kChestX = kCharacterLeft + 14 + 18;
    constexpr int kChestY = kCharacterTop + 36 + 4 * 38 + 18;
    Hover(kChestX, kChestY);
    const auto named =
        WaitForScreen("chest line", [&](const ScreenDump& screen) { return lineText(screen) > before + 40; });
    KeepPicture("chest line");
    EXPECT_TRUE(named.has_value() && lineText(*named) > before + 40) << "the line names the vest and its wear";

    // The pointer on the values tells the points, good and evil, the resistances and the skills beside the window.
    display.MoveMouse(kLeft + 700, kTop + 600);
    const auto noTooltip =
        WaitForScreen("no values tooltip", [&](const ScreenDump& screen) { return besideWindow(screen) < 1000; });
    ASSERT_TRUE(noTooltip.has_value() && besideWindow(*noTooltip) < 1000) << "no tooltip beside the window";
    const int panelBefore = besideWindow(*noTooltip);
    Hover(kCharacterLeft + 62 + 100, kCharacterTop + 114 + 120);
    const auto points = WaitForScreen(
        "values tooltip", [&](const ScreenDump& screen) { return besideWindow(screen) > panelBefore + 5000; });
    KeepPicture("values tooltip");
    EXPECT_TRUE(points.has_value() && besideWindow(*points) > panelBefore + 5000) << "the points' tooltip";
    display.MoveMouse(kLeft + 700, kTop + 600);

    // A right click on the empty main hand wears the first piece in the bag that fits it and that a warrior can use.
    const std::size_t equips = Sent(PG_EQ_CtoL_SetEQ::kPGId).size();
    ASSERT_TRUE(ClickUntilServer(kMainHandX, kMainHandY, 3, [](const sample::ScriptedServer&, const ZoneScript& z) {
        return z.State().items.worn[15].ObjID != 0;
    })) << "a weapon is worn";
    const std::vector<ByteBuffer> sent = Sent(PG_EQ_CtoL_SetEQ::kPGId);
    ASSERT_EQ(sent.size(), equips + 1);
    EXPECT_EQ(sent.back()[76], 15) << "onto the main hand";
    const std::int32_t weapon = [this] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.worn[15].ObjID;
    }();
    EXPECT_TRUE(weapon == id::kOakStaff || weapon == id::kShortSword) << weapon;
    KeepPicture("weapon from the bag");

    // Shift and a right click hide the vest from the figure: the worn page of looks goes to the zone without it.
    const std::size_t pages = Sent(PG_Item_CtoL_SetCoolSuit::kPGId).size();
    for (int attempt = 0; attempt < 3 && Sent(PG_Item_CtoL_SetCoolSuit::kPGId).size() == pages; ++attempt) {
        display.MoveMouse(kLeft + kChestX, kTop + kChestY);
        platform::SleepMs(300);
        display.KeyDown("Shift_L");
        platform::SleepMs(300);
        display.Click(kLeft + kChestX, kTop + kChestY, 3);
        platform::SleepMs(300);
        display.KeyUp("Shift_L");
        const std::uint32_t clicked = platform::TickMs();
        while (Sent(PG_Item_CtoL_SetCoolSuit::kPGId).size() == pages && platform::TickMs() - clicked < 5000)
            platform::SleepMs(100);
    }
    ASSERT_GT(Sent(PG_Item_CtoL_SetCoolSuit::kPGId).size(), pages) << "the page of looks without the vest";
    const ByteBuffer page = Sent(PG_Item_CtoL_SetCoolSuit::kPGId).back();
    EXPECT_EQ(WordOf(page, 4), 0) << "the worn page";
    ASSERT_EQ(page.size(), 120u);
    EXPECT_EQ(page[8 + 108] & (1 << 3), 0) << "the chest is hidden";
    EXPECT_NE(page[8 + 108] & 1, 0) << "the head still shows";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(CharacterPlay, TheOptionsAreKeptBySaveAndTakenBackByLoad)
{
    IntoTheWorld();
    // The game menu in the middle, and its Options button; the options window in the middle, 320 by 400, with the
    // box "Titles always shown" seventh, and Save and Load above its bottom.
    constexpr int kMenuOptionsY = 384 - 328 / 2 + 122 + 15;
    constexpr int kOptionsLeft = 512 - 320 / 2;
    constexpr int kOptionsTop = 384 - 400 / 2;
    constexpr int kBoxX = kOptionsLeft + 40 + 8;
    constexpr int kBoxY = kOptionsTop + 202 + 8;
    constexpr int kSaveX = kOptionsLeft + 40 + 55;
    constexpr int kLoadX = kOptionsLeft + 320 - 40 - 55;
    constexpr int kButtonsY = kOptionsTop + 400 - 48 - 14;
    constexpr Box kKept{kOptionsLeft + 40, kOptionsTop + 400 - 100, kOptionsLeft + 280, kOptionsTop + 400 - 76};
    const auto optionsShown = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 50, kOptionsTop + 10, 512 + 50, kOptionsTop + 36, kGoldTextColor, 40) > 30;
    };
    const auto keptLine = [&kKept](const ScreenDump& screen) {
        return CountIn(screen, kKept.left, kKept.top, kKept.right, kKept.bottom, 0x80FF80, 50);
    };
    const auto box = [](const ScreenDump& screen) { return screen.At(kLeft + kBoxX, kTop + kBoxY) & 0xFFFFFF; };
    WaitedScreen options;
    for (int attempt = 0; attempt < 3 && !(options.has_value() && optionsShown(*options)); ++attempt) {
        ASSERT_TRUE(display.Key("Escape"));
        platform::SleepMs(500);
        ClickAt(512, kMenuOptionsY);
        display.MoveMouse(kLeft + 900, kTop + 600);
        options = WaitForScreen("options", optionsShown, 10000);
    }
    ASSERT_TRUE(options.has_value() && optionsShown(*options)) << "the options window";
    const std::uint32_t kept = box(*options);

    // The pointer on Folders tells, beside the window, the three folders where the settings are kept and the
    // interface is read from.
    const auto besideOptions = [](const ScreenDump& screen) {
        return CountIn(screen, kOptionsLeft + 320, kOptionsTop, 1020, kOptionsTop + 200, kPanelColor, 12);
    };
    const int beforeFolders = besideOptions(*options);
    Hover(kOptionsLeft + 12 + 35, kOptionsTop + 10 + 12);
    const auto folders = WaitForScreen(
        "folders", [&](const ScreenDump& screen) { return besideOptions(screen) > beforeFolders + 3000; });
    KeepPicture("options folders");
    ASSERT_TRUE(folders.has_value() && besideOptions(*folders) > beforeFolders + 3000)
        << "the folders' tooltip" << Log();
    // Under its gold title, a white line or more for each of the three folders.
    int whiteLines = 0;
    bool inLine = false;
    for (int y = kOptionsTop; y < kOptionsTop + 200; ++y) {
        const bool lit = CountIn(*folders, kOptionsLeft + 320, y, 1020, y + 1, 0xFFFFFF, 60) >= 3;
        whiteLines += lit && !inLine ? 1 : 0;
        inLine = lit;
    }
    EXPECT_GE(whiteLines, 3) << "the settings', the character's and the interface's folders";
    display.MoveMouse(kLeft + 900, kTop + 600);
    const auto noFolders = WaitForScreen(
        "folders gone", [&](const ScreenDump& screen) { return besideOptions(screen) < beforeFolders + 500; });
    ASSERT_TRUE(noFolders.has_value() && besideOptions(*noFolders) < beforeFolders + 500) << "it goes with the pointer";

    // Save keeps the options as they are; the box changes as it is clicked, and Load takes it back to the kept ones.
    ClickAt(kSaveX, kButtonsY);
    ClickAt(kBoxX, kBoxY);
    display.MoveMouse(kLeft + 900, kTop + 600);
    const auto changed =
        WaitForScreen("option changed", [&](const ScreenDump& screen) { return !Near(box(screen), kept, 30); });
    ASSERT_TRUE(changed.has_value() && !Near(box(*changed), kept, 30)) << "the box is clicked";
    ClickAt(kLoadX, kButtonsY);
    display.MoveMouse(kLeft + 900, kTop + 600);
    const auto loaded = WaitForScreen("options loaded", [&](const ScreenDump& screen) {
        return Near(box(screen), kept, 30) && keptLine(screen) > 20;
    });
    KeepPicture("options loaded");
    ASSERT_TRUE(loaded.has_value() && Near(box(*loaded), kept, 30)) << "Load takes the box back";
    EXPECT_GT(keptLine(*loaded), 20) << "and says so";

    // Clicked again and saved, the option is in the settings file: titles are shown always, where they were not.
    ClickAt(kBoxX, kBoxY);
    ClickAt(kSaveX, kButtonsY);
    display.MoveMouse(kLeft + 900, kTop + 600);
    const auto settings = [this] {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            if (entry.path().filename() == "GameSettings.ini")
                text = folder.ReadText(std::filesystem::relative(entry.path(), folder.Path()).string());
        return text;
    };
    const std::uint32_t saved = platform::TickMs();
    while (settings().find("DisableTitleHide=1") == std::string::npos && platform::TickMs() - saved < kStepMs)
        platform::SleepMs(200);
    const std::string text = settings();
    EXPECT_NE(text.find("DisableTitleHide=1"), std::string::npos) << text;
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
