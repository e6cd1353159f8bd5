#include "PlayThrough.h"
#include "ScreenText.h"

#include "game/packets/commerce/Gather.h"
#include "game/packets/items/EQPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/items/TreasurePackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleItemWindows.h"
#include "sample/interface/SampleUi.h"
#include "sample/server/ZoneItemWire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// The height of the tooltip's text.
constexpr int kTooltipFontHeight = 12;

using namespace e2e;
namespace id = sample::id;
using sample::wire::RecordOf;

// Where the sample's world interface lays out the item windows, in the window: the bag at the bottom right, its
// first place 14 and 64 inside it, places 40 apart; the character window at the top left, below the player frame.
constexpr int kCharacterLeft = 16;
constexpr int kCharacterTop = 88;
constexpr int kCharacterHeight = 446;
constexpr std::uint32_t kShieldColor = 0x5070A0;
constexpr std::uint32_t kStaffColor = 0xA07040;
constexpr std::uint32_t kCoinColor = 0xE8C040;
// The loot window, below the target frame in the middle: its rows 42 apart, each an item's place and its name.
constexpr int kLootLeft = 392;
constexpr int kLootTop = 110;
constexpr int kLootWidth = 240;
constexpr int kLootRowHeight = 42;
// The chat's input line at the foot of the chat log, its top edge in gold; the menu bar's blue buttons below the chat.
constexpr int kChatInputTop = 768 - 52 - 30;
constexpr std::uint32_t kEdgeColor = 0xC09A48;
constexpr std::uint32_t kMenuButtonColor = 0x3A5680;

bool MenuBarShown(const ScreenDump& screen)
{
    return CountIn(screen, kChatLeft, 768 - 44, kChatRight, 768 - 12, kMenuButtonColor, 20) > 4000;
}

// The bag's money line.
constexpr int kMoneyLeft = kBagLeft + 10;
constexpr int kMoneyTop = kBagTop + 330 - 64;
constexpr int kMoneyRight = kBagLeft + 160;
constexpr int kMoneyBottom = kBagTop + 330 - 36;

// The party's loot: the first roll above the action bar, the master looter's list right of the party's frames and
// the loot rules below the quest tracker, with the colours of the fang's and the charm's icons.
constexpr int kRollLeft = 470;
constexpr int kRollTop = 616;
constexpr int kAssignLeft = 236;
constexpr int kAssignTop = 290;
constexpr int kRulesLeft = 480;
constexpr int kRulesTop = 128;
constexpr std::uint32_t kFangColor = 0xE8D890;
constexpr std::uint32_t kCharmColor = 0x60A0F0;

// The bag's goods tab, its count of places, and its sort and junk buttons on the money's row; the junk list left of
// the bag, beside the chat log, two columns of ten rows, with its drop place and its destroy button at the bottom.
constexpr int kGoodsTabX = kBagLeft + 146 + 26;
constexpr int kBoxTabX = kBagLeft + 202 + 25;
constexpr int kTabY = kBagTop + 34 + 11;
constexpr int kSortX = kBagLeft + 266 - 60 - 21;
constexpr int kJunkButtonX = kBagLeft + 266 - 14 - 21;
constexpr int kMoneyRowY = kBagTop + 330 - 40 - 11;
constexpr int kJunkLeft = 1024 - 290 - 272;
constexpr int kJunkTop = 768 - 80 - 386;
constexpr int kJunkDropY = kJunkTop + 386 - 42 - 11;
constexpr int kJunkDestroyX = kJunkLeft + 12 + 60;
constexpr int kJunkDestroyY = kJunkTop + 386 - 10 - 12;
constexpr int kConfirmYesX = 512 - 66;
constexpr int kConfirmYesY = 384 - 60 - 55 + 110 - 14 - 14;
constexpr std::uint32_t kRingColor = 0xE0B040;
constexpr std::uint32_t kTonicColor = 0x30A0E0;

// The trader's gamble, left of the bag: its item's place, the rows of the item's abilities with their Keep buttons,
// and the buttons along its bottom.
constexpr int kGambleLeft = 300;
constexpr int kGambleTop = 130;
constexpr int kGambleItemX = kGambleLeft + 14 + 18;
constexpr int kGambleItemY = kGambleTop + 36 + 18;
constexpr int kGambleIconX = kGambleLeft + 14 + 12;
constexpr int kGambleKeepX = kGambleLeft + 14 + 332 - 2 - 35;
constexpr int kGambleButtonsY = kGambleTop + 400 - 42 - 12;
constexpr int kGambleRollX = kGambleLeft + 14 + 38;
constexpr int kGambleTakeX = kGambleLeft + 178 + 40;
constexpr int kGambleGiveUpX = kGambleLeft + 264 + 41;
constexpr std::uint32_t kRowSelectedColor = sample::interface::ui_colors::kRowSelected & 0xFFFFFF;
constexpr std::uint32_t kAgilityColor = 0x40D0F0;
constexpr std::uint32_t kBearColor = 0x906030;
/// The blade of four abilities, at the bag's place 27.
constexpr int kBladePlace = 27;

constexpr int GambleRowY(int row)
{
    return kGambleTop + 84 + row * 24 + 11;
}

// The rentals, opened by the bag's Rent: a row for each rental with its Open and Rent buttons; and where the post and
// the auction house open, at the top left.
constexpr int kRentButtonX = kBagLeft + 266 - 106 - 21;
constexpr int kRentalsLeft = 290;
constexpr int kRentalsTop = 130;
constexpr int kRentalRentX = kRentalsLeft + 14 + 412 - 4 - 30;
constexpr int kRentalOpenX = kRentalsLeft + 14 + 412 - 68 - 28;
constexpr int kPostRow = 4;
constexpr int kAuctionRow = 3;

constexpr int RentalY(int row)
{
    return kRentalsTop + 60 + row * 34 + 15;
}

/// The panel of a window that opens at the top left, where the rentals do not reach.
int TopLeftPanel(const ScreenDump& screen)
{
    return CountIn(screen, 20, 100, 280, 420, kPanelColor, 12);
}

// The magic box, where the gamble opens: its result's place, its nine places in two rows below, its preview beside
// the result and its status above the buttons.
constexpr int kBoxLeft = 300;
constexpr int kBoxTop = 130;
constexpr int kBoxResultX = kBoxLeft + 14 + 18;
constexpr int kBoxResultY = kBoxTop + 40 + 18;
constexpr int kBoxSlotY = kBoxTop + 96 + 18;
constexpr int kBoxButtonsY = kBoxTop + 270 - 10 - 12;
constexpr int kBoxCombineX = kBoxLeft + 14 + 45;
constexpr int kBoxDrawX = kBoxLeft + 110 + 50;
constexpr std::uint32_t kCrystalColor = 0xFF5020;
constexpr std::uint32_t kAbilityStoneColor = 0xC0F080;

constexpr int BoxSlotX(int slot)
{
    return kBoxLeft + 14 + slot * 40 + 18;
}

// The merge window, where the gamble opens: its two places and its Merge button.
constexpr int kMergeLeft = 300;
constexpr int kMergeTop = 130;
constexpr int kMergeKeptX = kMergeLeft + 14 + 18;
constexpr int kMergeLooksX = kMergeLeft + 170 + 18;
constexpr int kMergeSlotY = kMergeTop + 64 + 18;
constexpr int kMergeApplyX = kMergeLeft + 14 + 50;
constexpr int kMergeApplyY = kMergeTop + 220 - 10 - 12;
constexpr std::uint32_t kOathRingColor = 0xD0D8E8;
/// The stones of merging, at the bag's place 21.
constexpr int kMergeStonePlace = 21;

/// The middle of a junk row's icon, counted from 0.
constexpr int JunkIconX(int row)
{
    return kJunkLeft + 12 + row / 10 * 126 + 13;
}
constexpr int JunkIconY(int row)
{
    return kJunkTop + 56 + row % 10 * 28 + 13;
}

/// The middle of an equipment place: the left column from the top holds 0, 7, 8, 5, 3, 1, 6, 4, the right one 11,
/// 12, 13, 14, 17, 2, 21, 20, and the row below them 15, 16, 10, 9, 18, 19.
std::pair<int, int> SlotPoint(int slot)
{
    constexpr int kLeftColumn[] = {0, 7, 8, 5, 3, 1, 6, 4};
    constexpr int kRightColumn[] = {11, 12, 13, 14, 17, 2, 21, 20};
    constexpr int kBottomRow[] = {15, 16, 10, 9, 18, 19};
    for (int row = 0; row < 8; ++row) {
        if (kLeftColumn[row] == slot)
            return {kCharacterLeft + 14 + 18, kCharacterTop + 36 + row * 38 + 18};
        if (kRightColumn[row] == slot)
            return {kCharacterLeft + 300 + 18, kCharacterTop + 36 + row * 38 + 18};
    }
    for (int column = 0; column < 6; ++column)
        if (kBottomRow[column] == slot)
            return {kCharacterLeft + 55 + column * 40 + 18, kCharacterTop + 346 + 18};
    return {0, 0};
}

/// The middle of a row's place in the loot window, counted from 0.
int LootX()
{
    return kLootLeft + 14 + 18;
}
int LootY(int row)
{
    return kLootTop + 40 + row * kLootRowHeight + 18;
}

/// How many pixels of a part of the window differ between two screens.
int ChangedIn(const ScreenDump& before, const ScreenDump& after, int left, int top, int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += Near(before.At(kLeft + x, kTop + y), after.At(kLeft + x, kTop + y), 24) ? 0 : 1;
    return changed;
}

/// The green letters of the chat log's lines of what the player gets and uses.
int ChatTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, 0x66FF66, 50);
}

class ItemsPlay : public PlayThrough {
protected:
    /// With the account's character, from the login screen into the world, where the player frame shows.
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    }

    /// With Alda by the place of arrival and the chat server that carries the party's traffic.
    void IntoTheWorldWithAlda()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.social = true;
        ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    }

    /// The screen once it shows what `shows` looks for; nothing when it does not within a step's time.
    [[nodiscard]] std::optional<ScreenDump> WaitForShown(const char* name,
                                                         const std::function<bool(const ScreenDump&)>& shows)
    {
        const WaitedScreen screen = WaitForScreen(name, shows);
        if (!screen.Shown())
            return std::nullopt;
        return *screen;
    }

    ItemFieldStruct WornItem(std::size_t slot)
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.worn[slot];
    }

    /// The names of foes in red among the world's pixels, the fallen wolf's among them, from the top: outside the
    /// frames at the top, the chat log, the action bar and any window. The red is gathered into patches; a name's
    /// letters are thin, so its patch is short and has no long unbroken row, where a foe that stands over its full
    /// health bar (Greymaw's, up the slope) has one, and so has a person's red scarf. A name far off is small and its
    /// letters blend with the dark edge round them, so the red is taken loosely and a patch's place is checked by the
    /// mouse before a click on it.
    static std::vector<Box> FoeNames(const ScreenDump& screen)
    {
        struct Patch {
            Box box;
            int pixels = 0;
            int longestRun = 0;
        };
        std::vector<Patch> patches;
        for (int y = 100; y < 768; ++y)
            for (int x = 0, run = 0; x < 1024; ++x) {
                const bool covered = (x < kChatTextRight + 10 && y > kChatTextTop - 10) ||
                                     (x >= kActionBarLeft - 10 && y >= kActionBarTop - 10);
                const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
                if (covered || !((rgb >> 16 & 0xFF) > 150 && (rgb >> 8 & 0xFF) < 90 && (rgb & 0xFF) < 90)) {
                    run = 0;
                    continue;
                }
                ++run;
                const auto near = std::ranges::find_if(patches, [&](const Patch& patch) {
                    return x >= patch.box.left - 20 && x <= patch.box.right + 20 && y >= patch.box.top - 20 &&
                           y <= patch.box.bottom + 20;
                });
                Patch& patch = near != patches.end() ? *near : patches.emplace_back(Patch{{x, y, x, y}, 0, 0});
                ++patch.pixels;
                patch.longestRun = std::max(patch.longestRun, run);
                std::optional<Box> grown = patch.box;
                Enclose(grown, x, y);
                patch.box = *grown;
            }
        std::vector<Box> names;
        for (const Patch& patch : patches) {
            const Box& box = patch.box;
            // A red title on a window's panel, as the tooltip of the unit under the mouse has, is no name in the world.
            const bool onPanel =
                CountIn(screen, box.left - 6, box.top - 6, box.right + 6, box.bottom + 6, kPanelColor, 6) > 200;
            if (patch.pixels >= 15 && patch.longestRun < 12 && box.right - box.left >= 20 &&
                box.right - box.left <= 120 && box.bottom - box.top <= 24 && !onPanel)
                names.push_back(box);
        }
        return names;
    }

    /// The red title of the tooltip of a foe under the mouse, above the bottom right corner of the window.
    static int FoeTooltipTitle(const ScreenDump& screen)
    {
        constexpr std::uint32_t kHostileTitle = 0xFF5940;
        return CountIn(screen, 640, 420, 1010, 660, kHostileTitle, 40);
    }

    /// Whether the mouse, put at a point of the world, is on a foe: its tooltip shows with the red title. The mouse
    /// rests on the chat log first, so that a tooltip still shown for what it was on before is not taken for it; one
    /// that does not go leaves the point untold, and so not a foe's.
    [[nodiscard]] bool PointsAtAFoe(int x, int y)
    {
        display.MoveMouse(kLeft + kChatTextLeft + 150, kTop + kChatTextTop + 60);
        if (!ComesToShow(
                "no-tooltip", [](const ScreenDump& screen) { return FoeTooltipTitle(screen) < 5; }, 3000))
            return false;
        display.MoveMouse(kLeft + x, kTop + y);
        const std::uint32_t moved = platform::TickMs();
        while (platform::TickMs() - moved < 3000 && platform::IsProcessRunning(*process)) {
            platform::SleepMs(200);
            if (const auto screen = Screen("foe-tooltip"); screen && FoeTooltipTitle(*screen) > 15)
                return true;
        }
        return false;
    }

    /// A click on the corpse, below its name, walks the player to it and opens it. The mouse tells first that the
    /// place below a name is a foe's, so that no person who stands in front of the corpse, nor the ground, takes the
    /// click, which would walk the player away. Where no name shows the wolf, the camera is turned with a drag until
    /// one does; the open request tells that it worked.
    [[nodiscard]] bool OpenTheCorpse()
    {
        for (int attempt = 0; attempt < 12 && platform::IsProcessRunning(*process); ++attempt) {
            const auto screen = Screen("corpse");
            std::optional<std::pair<int, int>> aim;
            for (const Box& name : screen ? FoeNames(*screen) : std::vector<Box>{}) {
                for (const int below : {35, 20, 50})
                    if (PointsAtAFoe(name.CentreX(), name.bottom + below)) {
                        aim = std::pair(name.CentreX(), name.bottom + below);
                        break;
                    }
                if (aim)
                    break;
            }
            if (!aim) {
                display.MoveMouse(kLeft + 700, kTop + 250);
                display.ButtonDown(1);
                for (int step = 1; step <= 8; ++step) {
                    display.MoveMouse(kLeft + 700 - 20 * step, kTop + 250);
                    platform::SleepMs(60);
                }
                display.ButtonUp(1);
                platform::SleepMs(800);
                continue;
            }
            display.Click(kLeft + aim->first, kTop + aim->second);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 6000) {
                if (Count(PG_Treasure_CtoL_Open::kPGId) > 0)
                    return true;
                platform::SleepMs(50);
            }
        }
        if (Count(PG_Treasure_CtoL_Open::kPGId) == 0)
            KeepPicture("corpse-missed");
        return Count(PG_Treasure_CtoL_Open::kPGId) > 0;
    }
};

TEST_F(ItemsPlay, TheBagTheCharacterAndTheirGear)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // B opens the bag, which shows the potions at its first place.
    ASSERT_TRUE(display.Key("b"));
    const auto bag = WaitForScreen(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; });
    ASSERT_TRUE(bag.Shown());
    EXPECT_GT(CountIn(*bag, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12), 20000)
        << "the bag's panel";
    EXPECT_GT(ColorAround(*bag, PlaceX(0), PlaceY(0), kPotionColor), 60) << "the potions' icon" << Log();
    EXPECT_GT(ColorAround(*bag, PlaceX(1), PlaceY(1), kStaffColor), 20) << "the staff's icon";

    // The mouse on the potions shows their tooltip beside the bag.
    Hover(PlaceX(0), PlaceY(0));
    const auto tooltip = WaitForScreen("tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft - 280, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12) > 3000;
    });
    ASSERT_TRUE(tooltip.Shown());
    EXPECT_GT(CountIn(*tooltip, kBagLeft - 280, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12), 3000)
        << "the tooltip's panel";
    KeepPicture("bag-tooltip");

    // A right click drinks one: exactly one use request of the bag's first place, the count falls to four, and the
    // chat says what was used.
    const int chatBefore = ChatTextPixels(*tooltip);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(0), kTop + PlaceY(0), 3));
    EXPECT_TRUE(Received(PG_Item_CtoL_UseItem::kPGId)) << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.body[60].Count == 4;
    })) << Log();
    platform::SleepMs(500);
    const std::vector<ByteBuffer> uses = Sent(PG_Item_CtoL_UseItem::kPGId);
    ASSERT_EQ(uses.size(), 1u);
    ASSERT_EQ(uses[0].size(), 96u);
    const auto use = [&](std::size_t offset) {
        std::int32_t word = 0;
        std::memcpy(&word, uses[0].data() + offset, 4);
        return word;
    };
    EXPECT_EQ(use(4), 60);
    EXPECT_EQ(use(8), -1);
    EXPECT_EQ(uses[0][80], 0);
    const auto drunk = WaitForScreen(
        "drunk", [chatBefore](const ScreenDump& screen) { return ChatTextPixels(screen) > chatBefore + 30; });
    ASSERT_TRUE(drunk.Shown());
    EXPECT_GT(ChatTextPixels(*drunk), chatBefore + 30) << "the chat's line of the potion";

    // C opens the character window, with the vest worn.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("c"));
    const auto [chestX, chestY] = SlotPoint(3);
    const auto character = WaitForScreen(
        "character", [&](const ScreenDump& screen) { return ColorAround(screen, chestX, chestY, 0x906040) > 40; });
    ASSERT_TRUE(character.Shown());
    EXPECT_GT(ColorAround(*character, chestX, chestY, 0x906040), 40) << "the vest on the chest";

    // The shield from the bag onto the off hand, then the staff onto the main hand: the client puts the shield away
    // first, with two requests in order.
    const auto [offX, offY] = SlotPoint(16);
    const auto [mainX, mainY] = SlotPoint(15);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(3), kTop + PlaceY(3)));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + offX, kTop + offY));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.worn[16].ObjID == id::kRoundShield;
    })) << "the shield is worn";
    const std::size_t before = Sent(PG_EQ_CtoL_SetEQ::kPGId).size();
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(1), kTop + PlaceY(1)));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + mainX, kTop + mainY));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.worn[15].ObjID == id::kOakStaff;
    })) << "the staff is worn";
    const std::vector<ByteBuffer> equips = Sent(PG_EQ_CtoL_SetEQ::kPGId);
    ASSERT_EQ(equips.size(), before + 2);
    EXPECT_EQ(equips[before][76], 16) << "first the off hand is emptied";
    EXPECT_EQ(equips[before + 1][76], 15) << "then the staff goes on";
    EXPECT_EQ(WornItem(16).ObjID, 0);
    const auto staffWorn = WaitForScreen("staff", [&](const ScreenDump& screen) {
        return ColorAround(screen, mainX, mainY, kStaffColor) > 20 && ColorAround(screen, offX, offY, kShieldColor) < 5;
    });
    ASSERT_TRUE(staffWorn.Shown());
    EXPECT_GT(ColorAround(*staffWorn, mainX, mainY, kStaffColor), 20) << "the staff in the main hand";

    // The mouse on the staff shows its tooltip beside the window.
    Hover(mainX, mainY);
    const auto staffTip = WaitForScreen("staff-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kCharacterLeft + 350, kCharacterTop, kCharacterLeft + 650, kCharacterTop + 300,
                       kPanelColor, 12) > 3000;
    });
    ASSERT_TRUE(staffTip.Shown());
    EXPECT_GT(CountIn(*staffTip, kCharacterLeft + 350, kCharacterTop, kCharacterLeft + 650, kCharacterTop + 300,
                      kPanelColor, 12),
              3000)
        << "the staff's tooltip" << Log();
    KeepPicture("character");

    // With the staff worn, the mouse on the sword in the bag shows the sword's tooltip beside the bag and, beside
    // that, the staff's as what is worn.
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto compareLeft = kBagLeft - 2 * 264;
    const auto compareRight = kBagLeft - 268;
    const auto noTip = WaitForScreen("no-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft - 262, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12) < 1000;
    });
    ASSERT_TRUE(noTip.Shown());
    const int panelBefore = CountIn(*noTip, compareLeft, kBagTop - 200, compareRight, kBagTop + 300, kPanelColor, 12);
    Hover(PlaceX(2), PlaceY(2));
    const auto compared = WaitForScreen("compare-tooltip", [&](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft - 262, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12) > 3000 &&
               CountIn(screen, compareLeft, kBagTop - 200, compareRight, kBagTop + 300, kPanelColor, 12) >
                   panelBefore + 3000;
    });
    ASSERT_TRUE(compared.Shown()) << Log();
    EXPECT_GT(CountIn(*compared, kBagLeft - 262, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12), 3000)
        << "the sword's tooltip";
    EXPECT_GT(CountIn(*compared, compareLeft, kBagTop - 200, compareRight, kBagTop + 300, kPanelColor, 12),
              panelBefore + 3000)
        << "the worn staff's tooltip beside it";
    KeepPicture("compare");

    // The second set: the robe and the sword are worn, and the vest is stored.
    const std::size_t swaps = Sent(PG_EQ_CtoL_SwapEquipmentSet::kPGId).size();
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + kCharacterLeft + 175 + 40, kTop + kCharacterTop + kCharacterHeight - 14 - 12));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.worn[3].ObjID == id::kLinenRobe;
    })) << "the set swap";
    EXPECT_EQ(Sent(PG_EQ_CtoL_SwapEquipmentSet::kPGId).size(), swaps + 1);
    const auto swapped = WaitForScreen(
        "swapped", [&](const ScreenDump& screen) { return ColorAround(screen, chestX, chestY, 0x4060B0) > 40; });
    ASSERT_TRUE(swapped.Shown());
    EXPECT_GT(ColorAround(*swapped, chestX, chestY, 0x4060B0), 40) << "the robe on the chest";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, TheWolfsCorpseIsLootedIntoTheBag)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // The wolf is fought to its death, walked up to once the attack has begun; its corpse can then be looted.
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
    ASSERT_TRUE(WalkUpTo(ZoneScript::kFighterGItemId)) << "up to the wolf, to strike it";
    const auto fallen = [this](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit* wolf = Fighter(zoneScript);
        return wolf != nullptr && wolf->dead;
    };
    ASSERT_TRUE(WaitForServer(fallen) || WaitForServer(fallen)) << "the wolf dies";
    ASSERT_NO_FATAL_FAILURE(SeeTheWolfDie());
    // The numbers of the last blows fade first.
    platform::SleepMs(1500);

    // A click on the corpse walks the player to it and opens it: one open request naming the wolf, and the window
    // lists the pelts and the gold.
    ASSERT_TRUE(OpenTheCorpse()) << "the corpse opened" << Log();
    const std::vector<ByteBuffer> opens = Sent(PG_Treasure_CtoL_Open::kPGId);
    ASSERT_EQ(opens.size(), 1u);
    ASSERT_EQ(opens[0].size(), sizeof(PG_Treasure_CtoL_Open));
    EXPECT_EQ(RecordOf<PG_Treasure_CtoL_Open>(opens[0]).GItemID, ZoneScript::kFighterGItemId);
    const auto shown = WaitForScreen("loot", [](const ScreenDump& screen) {
        return ColorAround(screen, LootX(), LootY(0), kPeltColor) > 40 &&
               ColorAround(screen, LootX(), LootY(1), kCoinColor) > 40;
    });
    ASSERT_TRUE(shown.Shown());
    EXPECT_GT(CountIn(*shown, kLootLeft, kLootTop, kLootLeft + kLootWidth, kLootTop + 160, kPanelColor, 12), 10000)
        << "the loot window's panel";
    EXPECT_GT(ColorAround(*shown, LootX(), LootY(0), kPeltColor), 40) << "the pelts";
    EXPECT_GT(ColorAround(*shown, LootX(), LootY(1), kCoinColor), 40) << "the gold";

    // B shows the bag, with its money before the loot.
    ASSERT_TRUE(display.Key("b"));
    const auto bag = WaitForScreen(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; });
    ASSERT_TRUE(bag.has_value() && ColorAround(*bag, PlaceX(0), PlaceY(0), kPotionColor) > 60) << "the bag";
    constexpr int kFreePlace = 8; // the first empty place: body slot 68
    EXPECT_LT(ColorAround(*bag, PlaceX(kFreePlace), PlaceY(kFreePlace), kPeltColor), 5);

    // C opens the character window on the left, with the vest worn.
    ASSERT_TRUE(display.Key("c"));
    const auto [chestX, chestY] = SlotPoint(3);
    const auto character = WaitForScreen(
        "character", [&](const ScreenDump& screen) { return ColorAround(screen, chestX, chestY, 0x906040) > 40; });
    ASSERT_TRUE(character.has_value() && ColorAround(*character, chestX, chestY, 0x906040) > 40)
        << "the character window";

    // The mouse on the pelts shows their tooltip beside the window.
    Hover(LootX(), LootY(0));
    const auto tooltip = WaitForScreen("loot-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kLootLeft + kLootWidth, kLootTop, kLootLeft + kLootWidth + 240, kLootTop + 120,
                       kPanelColor, 12) > 2000;
    });
    ASSERT_TRUE(tooltip.Shown());
    EXPECT_GT(CountIn(*tooltip, kLootLeft + kLootWidth, kLootTop, kLootLeft + kLootWidth + 240, kLootTop + 120,
                      kPanelColor, 12),
              2000)
        << "the pelts' tooltip";
    KeepPicture("items-in-the-world");

    // A click on their name takes the pelts: the request names the server's serial of them and the bag's first free
    // place, and they show there, with the chat's line of what the player got.
    std::int32_t peltSerial = 0;
    {
        const std::lock_guard lock(serverLock);
        const auto& loot = zone->State().loot;
        const auto pelts = std::ranges::find(loot, id::kWolfPelt, &ItemFieldStruct::ObjID);
        ASSERT_NE(pelts, loot.end());
        peltSerial = pelts->Serial1;
    }
    const int chatBefore = ChatTextPixels(*tooltip);
    ASSERT_TRUE(display.Click(kLeft + LootX() + 90, kTop + LootY(0)));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.body[68].ObjID == id::kWolfPelt;
    })) << "the pelts in the bag"
        << Log();
    const std::vector<ByteBuffer> pickups = Sent(PG_Treasure_CtoL_Pickup::kPGId);
    ASSERT_EQ(pickups.size(), 1u);
    ASSERT_EQ(pickups[0].size(), sizeof(PG_Treasure_CtoL_Pickup));
    const auto pickup = RecordOf<PG_Treasure_CtoL_Pickup>(pickups[0]);
    EXPECT_EQ(pickup.treasureId, ZoneScript::kFighterGItemId);
    EXPECT_EQ(pickup.serial, peltSerial);
    EXPECT_EQ(pickup.bagPosition, 68);
    EXPECT_EQ(BodyItem(68).Count, 2);
    const auto pelted = WaitForScreen("pelted", [&](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(kFreePlace), PlaceY(kFreePlace), kPeltColor) > 40 &&
               ChatTextPixels(screen) > chatBefore + 30 && ColorAround(screen, LootX(), LootY(0), kCoinColor) > 40;
    });
    ASSERT_TRUE(pelted.Shown());
    EXPECT_GT(ColorAround(*pelted, PlaceX(kFreePlace), PlaceY(kFreePlace), kPeltColor), 40) << "the pelts' icon";
    EXPECT_GT(ChatTextPixels(*pelted), chatBefore + 30) << "the chat's line of the pelts";
    EXPECT_GT(ColorAround(*pelted, LootX(), LootY(0), kCoinColor), 40) << "the gold moves up to the first row";

    // The gold is the last thing: taking it raises the money line, and the empty corpse's window goes.
    const std::int32_t moneyBefore = [&] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.money;
    }();
    Hover(LootX(), LootY(0));
    ASSERT_TRUE(display.Click(kLeft + LootX(), kTop + LootY(0)));
    ASSERT_TRUE(WaitForServer([moneyBefore](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.money == moneyBefore + 35;
    })) << "the gold taken"
        << Log();
    EXPECT_EQ(Sent(PG_Treasure_CtoL_Pickup::kPGId).size(), 2u);
    const auto looted = WaitForScreen("looted", [&](const ScreenDump& screen) {
        return ChangedIn(*bag, screen, kMoneyLeft, kMoneyTop, kMoneyRight, kMoneyBottom) > 20 &&
               ColorAround(screen, LootX(), LootY(0), kCoinColor) < 5;
    });
    ASSERT_TRUE(looted.Shown());
    EXPECT_GT(ChangedIn(*bag, *looted, kMoneyLeft, kMoneyTop, kMoneyRight, kMoneyBottom), 20) << "the money line";
    EXPECT_LT(ColorAround(*looted, LootX(), LootY(0), kCoinColor), 5) << "the loot window is gone";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, AWolfFelledWithFireballsFromAfarIsOpenedBesideTheCopperVein)
{
    // A mage with the crafting corner about: the copper vein lies to the right of the wolf as the player sees them
    // on arrival.
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.characterClass = sample::kMageClass;
    options.crafting = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // Tab and 2, where the mage's bar holds Fireball, from the place of arrival until the wolf falls.
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    const auto fallen = [this] {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit* wolf = Fighter(*zone);
        return wolf != nullptr && wolf->dead;
    };
    const std::uint32_t begun = platform::TickMs();
    while (!fallen() && platform::TickMs() - begun < 3 * kStepMs && platform::IsProcessRunning(*process)) {
        display.MoveMouse(kLeft + 512, kTop + 200);
        display.Key("2");
        platform::SleepMs(1000);
    }
    ASSERT_TRUE(fallen()) << "the Fireballs fell the wolf" << Log();
    {
        // Far out of its reach, the wolf never bit back.
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().player.hp, zone->State().player.maxHp) << "no bite from afar";
    }
    ASSERT_NO_FATAL_FAILURE(SeeTheWolfDie());
    platform::SleepMs(1500);

    KeepPicture("fireball-corpse");

    // A click below the corpse's red name opens the corpse and asks nothing of the vein. The name is looked for
    // ahead and to the right of the player, left of the rune exchanger, whose scarf is as red.
    const auto name = [](const ScreenDump& screen) {
        std::optional<Box> box;
        for (int y = 420; y < kChatTextTop - 10; ++y)
            for (int x = 560; x < 900; ++x) {
                const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
                if ((rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80)
                    Enclose(box, x, y);
            }
        return box;
    };
    const auto named = WaitForScreen("corpse-name", [&](const ScreenDump& screen) { return name(screen).has_value(); });
    ASSERT_TRUE(named.has_value() && name(*named)) << "the corpse's name";
    const Box at = *name(*named);
    for (const int below : {40, 30, 55}) {
        if (Count(PG_Treasure_CtoL_Open::kPGId) > 0)
            break;
        display.MoveMouse(kLeft + at.CentreX(), kTop + at.bottom + below);
        platform::SleepMs(400);
        display.Click(kLeft + at.CentreX(), kTop + at.bottom + below);
        const std::uint32_t clicked = platform::TickMs();
        while (Count(PG_Treasure_CtoL_Open::kPGId) == 0 && platform::TickMs() - clicked < 6000)
            platform::SleepMs(50);
    }
    ASSERT_GT(Count(PG_Treasure_CtoL_Open::kPGId), 0) << "the corpse opened" << Log();
    const std::vector<ByteBuffer> opens = Sent(PG_Treasure_CtoL_Open::kPGId);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(RecordOf<PG_Treasure_CtoL_Open>(opens[0]).GItemID, ZoneScript::kFighterGItemId);
    EXPECT_EQ(CountOf(PG_Gather_CtoL_GatherRequest::kPGId), 0u) << "nothing asked of the vein";
}

TEST_F(ItemsPlay, ThePartyRollsForTheWolfsLootAndTheMasterHandsOutTheRest)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorldWithAlda());

    // "/invite Alda" takes her into the player's party, which shares its loot in turn from the uncommon on.
    for (int attempt = 0; attempt < 3 && Count(PG_Party_CtoL_Invite::kPGId) == 0; ++attempt) {
        Say("/invite Alda");
        (void)WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().social.partyId != 0;
        });
    }
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().social.partyId != 0;
    })) << "Alda in the party"
        << Log();
    platform::SleepMs(1000);

    // Shift+L opens the party's loot rules. Master makes the player the master looter: the party's information
    // goes to the chat server with rule 1, the player's name as the looter and the threshold that the rule starts
    // with, and the window names the looter once the server has answered.
    const auto ruleLine = [](const ScreenDump& screen, int top) {
        return CountIn(screen, kRulesLeft + 14, kRulesTop + top, kRulesLeft + 220, kRulesTop + top + 16, kTextColor,
                       40);
    };
    ASSERT_TRUE(display.Key("shift+l"));
    const auto rules = WaitForScreen("rules", [&](const ScreenDump& screen) { return ruleLine(screen, 34) > 30; });
    ASSERT_TRUE(rules.Shown()) << "the loot rules" << Log();
    EXPECT_GT(CountIn(*rules, kRulesLeft, kRulesTop, kRulesLeft + 300, kRulesTop + 214, kPanelColor, 12), 20000)
        << "the rules' panel";
    EXPECT_LT(ruleLine(*rules, 124), 5) << "no master looter yet";
    ASSERT_TRUE(ClickUntilServer(kRulesLeft + 106 + 44, kRulesTop + 56 + 12, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().partyLoot.method == 1;
                                 }))
        << "the master rule" << Log();
    std::vector<ByteBuffer> rulesSent = Sent(PG_Party_CtoL_SetPartyInfo::kPGId);
    ASSERT_EQ(rulesSent.size(), 1u);
    ASSERT_EQ(rulesSent[0].size(), sizeof(PG_Party_CtoL_SetPartyInfo));
    const auto master = RecordOf<PG_Party_CtoL_SetPartyInfo>(rulesSent[0]);
    EXPECT_EQ(master.info.LootMethod, 1);
    EXPECT_EQ(NameAt(rulesSent[0], 4 + offsetof(PartyBaseInfo, AssignerName)), "Aria");
    EXPECT_EQ(master.info.LootThreshold, 1);
    const auto named = WaitForScreen("master", [&](const ScreenDump& screen) { return ruleLine(screen, 124) > 30; });
    ASSERT_TRUE(named.Shown()) << "the window names the master looter";

    // + raises the threshold to the rare: only the charm reaches the master, and the fang is rolled for.
    ASSERT_TRUE(ClickUntilServer(kRulesLeft + 260 + 14, kRulesTop + 88 + 11, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().partyLoot.threshold == 2;
                                 }))
        << "the threshold" << Log();
    rulesSent = Sent(PG_Party_CtoL_SetPartyInfo::kPGId);
    ASSERT_EQ(rulesSent.size(), 2u);
    EXPECT_EQ(RecordOf<PG_Party_CtoL_SetPartyInfo>(rulesSent[1]).info.LootMethod, 1);
    EXPECT_EQ(RecordOf<PG_Party_CtoL_SetPartyInfo>(rulesSent[1]).info.LootThreshold, 2);
    KeepPicture("loot-rules");
    ASSERT_TRUE(display.Click(kLeft + kRulesLeft + 300 - 12 - 40, kTop + kRulesTop + 214 - 10 - 12));
    ASSERT_TRUE(ComesToShow("rules-closed", [&](const ScreenDump& screen) { return ruleLine(screen, 34) < 5; }))
        << "Close shuts the rules";

    // The wolf, walked up to once the attack has begun, falls: the chat server hands out the fang for a roll and the
    // charm to the master. The roll's frame shows above the action bar, and the master's list below the party's
    // frames.
    ASSERT_NO_FATAL_FAILURE(TargetAndAttackTheWolfInParty());
    ASSERT_TRUE(WalkUpTo(ZoneScript::kFighterGItemId)) << "up to the wolf, to strike it";
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit* wolf = Fighter(zoneScript);
        return wolf != nullptr && wolf->dead;
    })) << "the wolf dies";
    const int rollX = kRollLeft + 9 + 18;
    const int rollY = kRollTop + 9 + 18;
    const int assignX = kAssignLeft + 10 + 3 + 18;
    const int assignY = kAssignTop + 32 + 20;
    const auto shared = WaitForScreen("party-loot", [&](const ScreenDump& screen) {
        return ColorAround(screen, rollX, rollY, kFangColor) > 40 &&
               ColorAround(screen, assignX, assignY, kCharmColor) > 40;
    });
    ASSERT_TRUE(shared.Shown()) << "the roll and the master's list" << Log();
    EXPECT_GT(ColorAround(*shared, rollX, rollY, kFangColor), 40) << "the fang, to roll for";
    // The roll's time runs down in an amber bar that its white seconds read on, at the frame's top right.
    EXPECT_GT(CountIn(*shared, kRollLeft + 199, kRollTop + 8, kRollLeft + 251, kRollTop + 20, 0xC77A1F, 50), 150)
        << "the roll's time in amber";
    EXPECT_GT(ColorAround(*shared, assignX, assignY, kCharmColor), 40) << "the charm, to hand out";
    EXPECT_GT(CountIn(*shared, kAssignLeft + 12, kAssignTop + 138, kAssignLeft + 214, kAssignTop + 162, kTextColor, 60),
              20)
        << "the members' names to give it to";
    KeepPicture("party-loot");
    std::int32_t fangLoot = 0;
    std::int32_t charmLoot = 0;
    {
        const std::lock_guard lock(serverLock);
        for (const sample::ZonePartyLoot::Share& share : zone->State().partyLoot.shares)
            (share.item.ObjID == id::kWolfFang ? fangLoot : charmLoot) = share.lootId;
    }
    ASSERT_NE(fangLoot, 0);
    ASSERT_NE(charmLoot, 0);

    // Need: the choice goes to the chat server with the fang's loot id, and as Alda only greeds the fang goes into
    // the first free place of the bag; the roll's frame goes.
    const int chatBefore =
        CountIn(*shared, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
    ASSERT_TRUE(ClickUntilServer(kRollLeft + 54 + 31, kRollTop + 27 + 10, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[68].ObjID == id::kWolfFang;
                                 }))
        << "the fang won" << Log();
    std::vector<ByteBuffer> choices = Sent(PG_Party_CtoL_LootChoice::kPGId);
    ASSERT_EQ(choices.size(), 1u);
    ASSERT_EQ(choices[0].size(), sizeof(PG_Party_CtoL_LootChoice));
    EXPECT_EQ(RecordOf<PG_Party_CtoL_LootChoice>(choices[0]).lootId, fangLoot);
    EXPECT_EQ(RecordOf<PG_Party_CtoL_LootChoice>(choices[0]).choice, 0) << "need";
    EXPECT_EQ(RecordOf<PG_Party_CtoL_LootChoice>(choices[0]).value, -1);
    const auto rolled = WaitForScreen("rolled", [&](const ScreenDump& screen) {
        return ColorAround(screen, rollX, rollY, kFangColor) < 5 &&
               CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60) >
                   chatBefore + 30;
    });
    ASSERT_TRUE(rolled.Shown());
    EXPECT_LT(ColorAround(*rolled, rollX, rollY, kFangColor), 5) << "the roll's frame is gone";
    EXPECT_GT(ColorAround(*rolled, assignX, assignY, kCharmColor), 40) << "the charm still waits";

    // The charm to Alda, the second member of the list: the choice names her, and the list goes once she has it.
    ASSERT_TRUE(ClickUntilServer(kAssignLeft + 116 + 49, kAssignTop + 138 + 12, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().partyLoot.shares.empty();
                                 }))
        << "the charm handed out" << Log();
    choices = Sent(PG_Party_CtoL_LootChoice::kPGId);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(RecordOf<PG_Party_CtoL_LootChoice>(choices[1]).lootId, charmLoot);
    EXPECT_EQ(RecordOf<PG_Party_CtoL_LootChoice>(choices[1]).choice, 2) << "assign";
    EXPECT_EQ(RecordOf<PG_Party_CtoL_LootChoice>(choices[1]).value, ZoneScript::kAldaDbid);
    const auto handed = WaitForScreen(
        "handed", [&](const ScreenDump& screen) { return ColorAround(screen, assignX, assignY, kCharmColor) < 5; });
    ASSERT_TRUE(handed.Shown());
    EXPECT_LT(ColorAround(*handed, assignX, assignY, kCharmColor), 5) << "the master's list is gone";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, TheBagsCooldownsGoodsLinksAndJunk)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // B opens the bag, which counts its used places against those it has: eleven of two pages and the rented third.
    ASSERT_TRUE(display.Key("b"));
    const auto bag = WaitForShown(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; });
    ASSERT_TRUE(bag);
    EXPECT_GT(CountIn(*bag, kBagLeft + 200, kBagTop + 8, kBagLeft + 254, kBagTop + 26, 0xCCD6E6, 40), 15)
        << "the count of places";

    // A right click drinks a potion: the zone starts Mend's cooldown, and the potions darken with the seconds left
    // until it is over.
    const int potionLit = ColorAround(*bag, PlaceX(0), PlaceY(0), kPotionColor);
    ASSERT_TRUE(ClickUntilServer(PlaceX(0), PlaceY(0), 3,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[60].Count == 4;
                                 }))
        << Log();
    const auto cooling = WaitForShown("cooldown", [&](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) < potionLit / 3 &&
               ColorAround(screen, PlaceX(0), PlaceY(0), 0xFFFFFF) > 8;
    });
    ASSERT_TRUE(cooling) << "the potions wait" << Log();
    KeepPicture("bag-cooldown");
    const auto cooled = WaitForShown("cooled", [&](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60;
    });
    ASSERT_TRUE(cooled) << "the cooldown is over";

    // With the potions' tooltip shown, the action bar's potion is drunk: the tooltip, which stands at the bag's left
    // halfway down, tells the stack as it is now.
    {
        const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kTooltipFontHeight, kLeft, kTop);
        ASSERT_TRUE(text.Ok());
        const auto readStack = [&](const std::vector<std::string>& stacks) {
            TextReading reading;
            for (int tries = 0; tries < 15 && !reading.ReadsFirst(); ++tries) {
                platform::SleepMs(200);
                if (const auto screen = Screen("stack-tooltip"))
                    reading =
                        text.Read(*screen, kBagLeft - 110, kBagTop + 130, kBagLeft, kBagTop + 200, 0xFFFFFF, stacks);
            }
            return reading;
        };
        display.MoveMouse(kLeft + PlaceX(0) + 4, kTop + PlaceY(0) + 4);
        const std::vector<std::string> before = {"Stack: 4", "Stack: 3"};
        const TextReading shown = readStack(before);
        ASSERT_TRUE(shown.ReadsFirst()) << shown.Describe(before);
        ASSERT_TRUE(display.Key("equal"));
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().items.body[60].Count == 3;
        })) << "the bar's potion drunk"
            << Log();
        const std::vector<std::string> after = {"Stack: 3", "Stack: 4"};
        const TextReading told = readStack(after);
        KeepPicture("stack-tooltip");
        EXPECT_TRUE(told.ReadsFirst()) << told.Describe(after);
        display.MoveMouse(kLeft + 512, kTop + 200);
    }

    // The goods tab shows the account's tonic before the bag's places; drinking it uses goods place 0, and it waits
    // as the potion did.
    ASSERT_TRUE(display.Click(kLeft + kGoodsTabX, kTop + kTabY));
    const auto goods = WaitForShown(
        "goods", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kTonicColor) > 60; });
    ASSERT_TRUE(goods) << "the tonic among the goods" << Log();
    const std::size_t usesBefore = Sent(PG_Item_CtoL_UseItem::kPGId).size();
    ASSERT_TRUE(ClickUntilServer(PlaceX(0), PlaceY(0), 3,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[0].Count == 2;
                                 }))
        << Log();
    const std::vector<ByteBuffer> uses = Sent(PG_Item_CtoL_UseItem::kPGId);
    ASSERT_EQ(uses.size(), usesBefore + 1);
    EXPECT_EQ(WordOf(uses.back(), 4), 0) << "goods place 0";
    ASSERT_TRUE(WaitForShown("tonic-cooldown", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(0), PlaceY(0), kTonicColor) < 20;
    })) << "the tonic waits";
    ASSERT_TRUE(display.Click(kLeft + kBagLeft + 14 + 20, kTop + kTabY));
    ASSERT_TRUE(WaitForShown("page-one", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(2), PlaceY(2), kSwordColor) > 20;
    }));

    // With the chat's line open, a shift-click on the sword puts its link there, and Enter says it.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Return"));
    platform::SleepMs(400);
    ASSERT_TRUE(display.KeyDown("shift"));
    platform::SleepMs(300);
    display.Click(kLeft + PlaceX(2), kTop + PlaceY(2));
    platform::SleepMs(300);
    ASSERT_TRUE(display.KeyUp("shift"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::ranges::any_of(zoneScript.SaidLines(), [](const std::string& line) {
            return line.find("[Short Sword]") != std::string::npos;
        });
    })) << "the sword's link is said"
        << Log();
    EXPECT_EQ(Count(PG_Item_CtoL_SplitItem::kPGId), 0) << "the shift-click split nothing";

    // The said line ends with the sword's link; a click on the link shows the sword's tooltip beside the chat, and it
    // goes when the pointer leaves the link.
    // The tooltip stands right of the chat, below the player's figure: its white lines tell it.
    const auto tipPixels = [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextRight + 12, 562, kBagLeft - 4, 700, 0xFFFFFF, 40);
    };
    // The said line is the lowest, its speaker's name in white where the lines above begin in green.
    const auto linkLine = WaitForShown("link-said", [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextBottom - 14, kChatTextLeft + 36, kChatTextBottom, 0xFFFFFF, 40) >
               20;
    });
    ASSERT_TRUE(linkLine) << "the line with the link in the chat";
    // The lowest line's text: its lowest lit row, and where it ends in the rows just above, which the brackets of the
    // line above do not reach down to.
    const auto lit = [&](int y) {
        return CountIn(*linkLine, kChatTextLeft, y, kChatTextRight, y + 1, 0xFFFFFF, 40) > 0;
    };
    int lineBottom = kChatTextBottom;
    while (lineBottom > kChatTextBottom - 30 && !lit(lineBottom))
        --lineBottom;
    const int lineY = lineBottom - 5;
    int lineEnd = kChatTextLeft;
    for (int x = kChatTextLeft; x < kChatTextRight; ++x)
        if (CountIn(*linkLine, x, lineY - 2, x + 1, lineY + 3, 0xFFFFFF, 40) > 0)
            lineEnd = x;
    ASSERT_GT(lineEnd, kChatTextLeft + 80) << "the line's text";
    const int tipBefore = tipPixels(*linkLine);
    // The pointer rests on the link for a frame or two first, so that the chat knows the link under it.
    display.MoveMouse(kLeft + lineEnd - 24, kTop + lineY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + lineEnd - 24, kTop + lineY));
    const auto linkTip =
        WaitForShown("link-tooltip", [&](const ScreenDump& screen) { return tipPixels(screen) > tipBefore + 150; });
    ASSERT_TRUE(linkTip) << "the sword's tooltip from its link" << Log();
    KeepPicture("chat-link-tooltip");
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(WaitForShown("link-tooltip-gone", [&](const ScreenDump& screen) {
        return tipPixels(screen) < tipBefore + 50;
    })) << "the tooltip goes with the pointer";
    // The speaker's name at the line's start is a link too: a click on it starts a whisper to her in the chat's line,
    // which opens at the foot of the chat, its gold edge along its top, and leaves the menu bar below in sight.
    const auto inputOpen = [](const ScreenDump& screen) {
        return CountIn(screen, kChatLeft + 4, kChatInputTop, kChatRight - 4, kChatInputTop + 2, kEdgeColor, 30) > 600 &&
               MenuBarShown(screen);
    };
    ASSERT_FALSE(inputOpen(*linkLine));
    display.MoveMouse(kLeft + kChatTextLeft + 14, kTop + lineY);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + kChatTextLeft + 14, kTop + lineY));
    ASSERT_TRUE(WaitForShown("whisper-line", inputOpen)) << "the chat's line opens to whisper";
    KeepPicture("chat-whisper-from-name");
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(WaitForShown("whisper-line-closed", [&](const ScreenDump& screen) { return !inputOpen(screen); }));

    // Junk opens the junk list. The map's scrap belongs to a quest and is refused with a warning; the sword is listed
    // by a right click and the ring, held, by its drop place.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + kJunkButtonX, kTop + kMoneyRowY));
    const auto junk = WaitForShown("junk", [](const ScreenDump& screen) {
        return CountIn(screen, kJunkLeft, kJunkTop, kJunkLeft + 272, kJunkTop + 386, kPanelColor, 12) > 30000;
    });
    ASSERT_TRUE(junk) << "the junk list" << Log();
    const int warningsBefore = WarningPixels(*junk);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(25), kTop + PlaceY(25), 3));
    ASSERT_TRUE(WaitForShown("refused", [&](const ScreenDump& screen) {
        return WarningPixels(screen) > warningsBefore + 30;
    })) << "a quest's item is refused";
    ASSERT_TRUE(display.Click(kLeft + PlaceX(2), kTop + PlaceY(2), 3));
    ASSERT_TRUE(WaitForShown("listed", [](const ScreenDump& screen) {
        return ColorAround(screen, JunkIconX(0), JunkIconY(0), kSwordColor) > 10;
    })) << "the sword on the list";
    const auto held = [](int place, std::uint32_t color) {
        return [=](const ScreenDump& screen) { return ColorAround(screen, PlaceX(place), PlaceY(place), color) < 10; };
    };
    ASSERT_TRUE(display.Click(kLeft + PlaceX(4), kTop + PlaceY(4)));
    ASSERT_TRUE(WaitForShown("ring-held", held(4, kRingColor))) << "the ring picked up";
    ASSERT_TRUE(display.Click(kLeft + kJunkLeft + 136, kTop + kJunkDropY));
    const auto two = WaitForShown("two-listed", [](const ScreenDump& screen) {
        return ColorAround(screen, JunkIconX(1), JunkIconY(1), kRingColor) > 10;
    });
    ASSERT_TRUE(two) << "the ring dropped on the list" << Log();
    KeepPicture("junk");

    // A click on the ring's row takes it off; Destroy all asks, and Destroy destroys the sword alone.
    ASSERT_TRUE(display.Click(kLeft + JunkIconX(1) + 40, kTop + JunkIconY(1)));
    ASSERT_TRUE(WaitForShown("one-listed", [](const ScreenDump& screen) {
        return ColorAround(screen, JunkIconX(1), JunkIconY(1), kRingColor) < 5;
    })) << "the ring off the list";
    ASSERT_TRUE(display.Click(kLeft + kJunkDestroyX, kTop + kJunkDestroyY));
    platform::SleepMs(600);
    ASSERT_TRUE(ClickUntilServer(kConfirmYesX, kConfirmYesY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[62].ObjID == 0;
                                 }))
        << "the sword destroyed" << Log();
    const std::vector<ByteBuffer> destroyed = Sent(PG_Item_CtoL_DestroyItem::kPGId);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_DestroyItem>(destroyed[0]).position, 62);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_DestroyItem>(destroyed[0]).item.ObjID, id::kShortSword);
    EXPECT_EQ(BodyItem(64).ObjID, id::kCopperRing) << "the ring stays";
    const auto gone = WaitForShown("destroyed", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(2), PlaceY(2), kSwordColor) < 5 &&
               ColorAround(screen, JunkIconX(0), JunkIconY(0), kSwordColor) < 5;
    });
    ASSERT_TRUE(gone) << "the sword is gone from the bag and the list";

    // The staff, held and dropped on the world, is destroyed once the question is answered.
    ASSERT_TRUE(display.Click(kLeft + PlaceX(1), kTop + PlaceY(1)));
    ASSERT_TRUE(WaitForShown("staff-held", held(1, kStaffColor))) << "the staff picked up";
    ASSERT_TRUE(display.Click(kLeft + 512, kTop + 200));
    platform::SleepMs(600);
    ASSERT_TRUE(ClickUntilServer(kConfirmYesX, kConfirmYesY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[61].ObjID == 0;
                                 }))
        << "the staff destroyed" << Log();
    ASSERT_EQ(Sent(PG_Item_CtoL_DestroyItem::kPGId).size(), 2u);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_DestroyItem>(Sent(PG_Item_CtoL_DestroyItem::kPGId)[1]).position, 61);

    // "/use Healing Potion" drinks one of the three left by its name, once the tonic's wait is over and the potions
    // are lit again.
    ASSERT_TRUE(WaitForShown("potions-ready", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60;
    })) << "the potions ready again";
    ASSERT_EQ(BodyItem(60).Count, 3);
    const std::size_t usesBeforeName = Sent(PG_Item_CtoL_UseItem::kPGId).size();
    ASSERT_TRUE(SayUntilSent("/use Healing Potion", PG_Item_CtoL_UseItem::kPGId)) << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.body[60].Count == 2;
    })) << "a potion used by name"
        << Log();
    const std::vector<ByteBuffer> usesByName = Sent(PG_Item_CtoL_UseItem::kPGId);
    ASSERT_EQ(usesByName.size(), usesBeforeName + 1);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_UseItem>(usesByName.back()).position, 60);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_UseItem>(usesByName.back()).item.ObjID, id::kHealingPotion);

    // Escape closes the window in front: the bag, where the staff was taken, until a click on the junk list's
    // heading brings the list in front of it.
    ASSERT_TRUE(display.Click(kLeft + kJunkLeft + 60, kTop + kJunkTop + 20));
    platform::SleepMs(300);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(WaitForShown("junk-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kJunkLeft + 20, kJunkTop + 60, kJunkLeft + 250, kJunkTop + 300, kPanelColor, 12) < 5000;
    })) << "Escape closes the junk list";
    const auto stillBag = Screen("bag-left");
    ASSERT_TRUE(stillBag);
    EXPECT_GT(ColorAround(*stillBag, PlaceX(3), PlaceY(3), kShieldColor), 20) << "the bag stays";

    // Sort orders the page by kind, and the order goes to the zone with the interface data.
    const std::ptrdiff_t ordersBefore = Count(479);
    ASSERT_TRUE(display.Click(kLeft + kSortX, kTop + kMoneyRowY));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(479) > ordersBefore;
    })) << "the sorted order is stored"
        << Log();
    const auto sorted = WaitForShown("sorted", [&](const ScreenDump& screen) {
        return ChangedIn(*stillBag, screen, kBagLeft + 14, kBagTop + 64, kBagLeft + 254, kBagTop + 304) > 300;
    });
    ASSERT_TRUE(sorted) << "the page is in its new order";
    ASSERT_TRUE(display.Key("Escape"));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, TheTradersGambleRerollsAnAbility)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // The trader's second option opens the gamble, and the bag beside it.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kTraderGItemId, 2)) << "the trader's speak frame" << Log();
    const auto opened = WaitForShown("gamble", [](const ScreenDump& screen) {
        return CountIn(screen, kGambleLeft, kGambleTop, kGambleLeft + 360, kGambleTop + 400, kPanelColor, 12) > 30000 &&
               ColorAround(screen, PlaceX(kBladePlace), PlaceY(kBladePlace), 0x60E0D0) > 10;
    });
    ASSERT_TRUE(opened) << "the gamble and the bag" << Log();

    // A potion is no gear: the place refuses it with a warning.
    const int warningsBefore = WarningPixels(*opened);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(0), kTop + PlaceY(0)));
    platform::SleepMs(400);
    ASSERT_TRUE(display.Click(kLeft + kGambleItemX, kTop + kGambleItemY));
    ASSERT_TRUE(WaitForShown("refused", [&](const ScreenDump& screen) {
        return WarningPixels(screen) > warningsBefore + 30;
    })) << "the potion is refused";

    // The blade goes on the place: its four abilities show, agility the fourth.
    display.MoveMouse(kLeft + 512, kTop + 200);
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(kBladePlace), kTop + PlaceY(kBladePlace)));
    platform::SleepMs(400);
    ASSERT_TRUE(display.Click(kLeft + kGambleItemX, kTop + kGambleItemY));
    ASSERT_TRUE(WaitForShown("placed",
                             [](const ScreenDump& screen) {
                                 return ColorAround(screen, kGambleItemX, kGambleItemY, 0x60E0D0) > 10 &&
                                        ColorAround(screen, kGambleIconX, GambleRowY(3), kAgilityColor) > 10;
                             }))
        << "the blade and its abilities" << Log();

    // Strength is kept, and a roll goes out with the lock; the zone takes a lock stone and the gold, and the wheel
    // spins and stops on the bear, which the second ability would become.
    ASSERT_TRUE(display.Click(kLeft + kGambleKeepX, kTop + GambleRowY(0)));
    platform::SleepMs(400);
    ASSERT_TRUE(ClickUntilServer(kGambleRollX, kGambleButtonsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.gamble.rolls == 1;
                                 }))
        << "the roll" << Log();
    std::vector<ByteBuffer> rolls = Sent(PG_Item_CtoL_GambleItemState::kPGId);
    ASSERT_EQ(rolls.size(), 1u);
    ASSERT_EQ(rolls[0].size(), sizeof(PG_Item_CtoL_GambleItemState));
    const auto roll = RecordOf<PG_Item_CtoL_GambleItemState>(rolls[0]);
    EXPECT_EQ(roll.value, -1);
    EXPECT_EQ(roll.bagPosition, 60 + kBladePlace);
    EXPECT_EQ(roll.item.ObjID, sample::item_id::kRunedBlade);
    EXPECT_EQ(roll.lockMask, 1) << "strength kept";
    EXPECT_EQ(BodyItem(60 + 26).Count, 1) << "a lock stone spent";
    const auto stopped = WaitForShown("result", [](const ScreenDump& screen) {
        return CountIn(screen, kGambleLeft + 14, GambleRowY(1) - 10, kGambleLeft + 240, GambleRowY(1) + 10,
                       kRowSelectedColor, 8) > 600;
    });
    ASSERT_TRUE(stopped) << "the wheel stopped on the second ability's new one" << Log();
    KeepPicture("gamble");

    // Taking it: the zone reworks the blade, and its second ability shows the bear.
    ASSERT_TRUE(ClickUntilServer(kGambleTakeX, kGambleButtonsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[60 + kBladePlace].Inherent[1] ==
                                            sample::item_id::kBearAbility - kAbilityIdBase;
                                 }))
        << "the bear taken" << Log();
    std::vector<ByteBuffer> answers = Sent(PG_Item_CtoL_GambleExchange::kPGId);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_GambleExchange>(answers[0]).giveUp, 0);
    ASSERT_TRUE(WaitForShown(
        "bear",
        [](const ScreenDump& screen) { return ColorAround(screen, kGambleIconX, GambleRowY(1), kBearColor) > 10; }))
        << "the blade's second ability is the bear" << Log();

    // A second roll, for the lower price, is given up: the blade keeps the bear.
    const std::int32_t moneyBefore = [&] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.money;
    }();
    ASSERT_TRUE(ClickUntilServer(kGambleRollX, kGambleButtonsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.gamble.rolls == 2;
                                 }))
        << "the second roll" << Log();
    EXPECT_EQ(
        moneyBefore -
            [&] {
                const std::lock_guard lock(serverLock);
                return zone->State().items.money;
            }(),
        50);
    ASSERT_TRUE(WaitForShown("second-result",
                             [](const ScreenDump& screen) {
                                 return CountIn(screen, kGambleLeft + 14, GambleRowY(1) - 10, kGambleLeft + 240,
                                                GambleRowY(1) + 10, kRowSelectedColor, 8) > 600;
                             }))
        << "the second roll stopped" << Log();
    ASSERT_TRUE(display.Click(kLeft + kGambleGiveUpX, kTop + kGambleButtonsY));
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_Item_CtoL_GambleExchange::kPGId) == 2;
    })) << "given up"
        << Log();
    answers = Sent(PG_Item_CtoL_GambleExchange::kPGId);
    EXPECT_EQ(RecordOf<PG_Item_CtoL_GambleExchange>(answers[1]).giveUp, 1);
    EXPECT_EQ(BodyItem(60 + kBladePlace).Inherent[1], sample::item_id::kBearAbility - kAbilityIdBase);

    // With no lock stone left, a roll that keeps strength is refused before it goes out.
    const auto given = Screen("given-up");
    ASSERT_TRUE(given);
    const int warningsNow = WarningPixels(*given);
    ASSERT_TRUE(display.Click(kLeft + kGambleRollX, kTop + kGambleButtonsY));
    ASSERT_TRUE(
        WaitForShown("no-stones", [&](const ScreenDump& screen) { return WarningPixels(screen) > warningsNow + 30; }))
        << "too few lock stones" << Log();
    EXPECT_EQ(Sent(PG_Item_CtoL_GambleItemState::kPGId).size(), 2u);

    // Escape lets go of the trader, and then closes the gamble, which the zone hears.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Escape"));
    platform::SleepMs(500);
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_Item_CtoL_GambleClose::kPGId) == 1;
    })) << "the gamble closed"
        << Log();
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, RentalsAndTheServicesTheyOpenFromAfar)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // The bag's Rent opens the rentals, with the bag page's time left.
    ASSERT_TRUE(display.Key("b"));
    ASSERT_TRUE(WaitForShown(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; }));
    ASSERT_TRUE(display.Click(kLeft + kRentButtonX, kTop + kMoneyRowY));
    const auto rentals = WaitForShown("rentals", [](const ScreenDump& screen) {
        return CountIn(screen, kRentalsLeft, kRentalsTop, kRentalsLeft + 440, kRentalsTop + 270, kPanelColor, 12) >
                   20000 &&
               CountIn(screen, kRentalsLeft + 20, RentalY(0), kRentalsLeft + 240, RentalY(0) + 14, 0xCCD6E6, 40) > 40;
    });
    ASSERT_TRUE(rentals) << "the rentals with their times" << Log();
    const int panelBefore = TopLeftPanel(*rentals);

    // The post is not rented: opening it from afar is refused with a line in the chat.
    const int chatBefore =
        CountIn(*rentals, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
    ASSERT_TRUE(display.Click(kLeft + kRentalOpenX, kTop + RentalY(kPostRow)));
    ASSERT_TRUE(WaitForShown("refused",
                             [&](const ScreenDump& screen) {
                                 return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom,
                                                kSystemTextColor, 60) > chatBefore + 30;
                             }))
        << "the post is not rented" << Log();
    std::vector<ByteBuffer> actions = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(RecordOf<PG_Other_CtoL_ClientActionRequest>(actions[0]).kind, 3);
    EXPECT_EQ(RecordOf<PG_Other_CtoL_ClientActionRequest>(actions[0]).value, 3) << "the post";
    EXPECT_LT(TopLeftPanel(*Screen("no-post")), panelBefore + 5000) << "no post opened";

    // Rent takes the post for a day for twenty runestones; then Open opens the post here.
    ASSERT_TRUE(ClickUntilServer(kRentalRentX, RentalY(kPostRow), 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.rents[26] > 0;
                                 }))
        << "the post rented" << Log();
    actions = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(RecordOf<PG_Other_CtoL_ClientActionRequest>(actions[1]).kind, 4);
    EXPECT_EQ(RecordOf<PG_Other_CtoL_ClientActionRequest>(actions[1]).value, 2600) << "the post's first option";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().items.accountMoney, 1000 - 20);
    }
    platform::SleepMs(800);
    KeepPicture("rentals");
    ASSERT_TRUE(display.Click(kLeft + kRentalOpenX, kTop + RentalY(kPostRow)));
    const auto post =
        WaitForShown("post", [&](const ScreenDump& screen) { return TopLeftPanel(screen) > panelBefore + 40000; });
    ASSERT_TRUE(post) << "the post opens from afar" << Log();
    EXPECT_LT(
        CountIn(*post, kRentalsLeft + 150, kRentalsTop + 40, kRentalsLeft + 440, kRentalsTop + 270, kPanelColor, 12),
        5000)
        << "the post takes the rentals' place";

    // Escape closes the post; the auction, rented already, opens from afar too.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(WaitForShown("post-closed",
                             [&](const ScreenDump& screen) { return TopLeftPanel(screen) < panelBefore + 5000; }));
    ASSERT_TRUE(display.Click(kLeft + kRentButtonX, kTop + kMoneyRowY));
    ASSERT_TRUE(WaitForShown("rentals-again", [](const ScreenDump& screen) {
        return CountIn(screen, kRentalsLeft, kRentalsTop, kRentalsLeft + 440, kRentalsTop + 270, kPanelColor, 12) >
               20000;
    })) << Log();
    ASSERT_TRUE(display.Click(kLeft + kRentalOpenX, kTop + RentalY(kAuctionRow)));
    ASSERT_TRUE(
        WaitForShown("auction", [&](const ScreenDump& screen) { return TopLeftPanel(screen) > panelBefore + 40000; }))
        << "the auction opens from afar" << Log();
    actions = Sent(PG_Other_CtoL_ClientActionRequest::kPGId);
    EXPECT_EQ(RecordOf<PG_Other_CtoL_ClientActionRequest>(actions.back()).value, 2) << "the auction";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, TheMagicBoxCombinesAndDrawsAnAbility)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // Box, in the bag, opens the magic box with its two points of energy.
    ASSERT_TRUE(display.Key("b"));
    ASSERT_TRUE(WaitForShown(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; }));
    ASSERT_TRUE(display.Click(kLeft + kBoxTabX, kTop + kTabY));
    ASSERT_TRUE(WaitForShown("box",
                             [](const ScreenDump& screen) {
                                 return CountIn(screen, kBoxLeft, kBoxTop, kBoxLeft + 300, kBoxTop + 270, kPanelColor,
                                                12) > 30000;
                             }))
        << "the magic box" << Log();
    const auto move = [&](int fromX, int fromY, int toX, int toY, std::size_t toSlot, std::int32_t objectId) {
        display.Click(kLeft + fromX, kTop + fromY);
        platform::SleepMs(400);
        return ClickUntilServer(toX, toY, 1, [=](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().items.body[toSlot].ObjID == objectId;
        });
    };

    // The blade and the scroll of drawing go in; Draw ability draws the blade's strength into a stone.
    ASSERT_TRUE(move(PlaceX(27), PlaceY(27), BoxSlotX(0), kBoxSlotY, 51, sample::item_id::kRunedBlade)) << Log();
    ASSERT_TRUE(move(PlaceX(23), PlaceY(23), BoxSlotX(1), kBoxSlotY, 52, sample::item_id::kDrawingScroll)) << Log();
    platform::SleepMs(500);
    ASSERT_TRUE(ClickUntilServer(kBoxDrawX, kBoxButtonsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[50].ObjID == sample::item_id::kAbilityStone;
                                 }))
        << "the ability drawn" << Log();
    EXPECT_EQ(Count(PG_Item_CtoL_MagicBoxDrawStone::kPGId), 1);
    EXPECT_EQ(BodyItem(50).Inherent[0], id::kStrengthAbility - kAbilityIdBase);
    EXPECT_EQ(BodyItem(51).Inherent[0], id::kStaminaAbility - kAbilityIdBase) << "the blade has lost its strength";
    ASSERT_TRUE(WaitForShown("stone", [](const ScreenDump& screen) {
        return ColorAround(screen, kBoxResultX, kBoxResultY, kAbilityStoneColor) > 20;
    })) << "the stone shows as the result";

    // The stone and the blade go back into the bag, and the first shards into the box: it shows what they make,
    // and Combine makes it with the last point of energy.
    ASSERT_TRUE(move(kBoxResultX, kBoxResultY, PlaceX(8), PlaceY(8), 68, sample::item_id::kAbilityStone)) << Log();
    ASSERT_TRUE(move(BoxSlotX(0), kBoxSlotY, PlaceX(9), PlaceY(9), 69, sample::item_id::kRunedBlade)) << Log();
    ASSERT_TRUE(move(PlaceX(24), PlaceY(24), BoxSlotX(0), kBoxSlotY, 51, sample::item_id::kEmberShard)) << Log();
    const auto preview = WaitForShown("preview", [](const ScreenDump& screen) {
        return CountIn(screen, kBoxLeft + 58, kBoxTop + 48, kBoxLeft + 280, kBoxTop + 64, kTextColor, 40) > 60;
    });
    ASSERT_TRUE(preview) << "what the shards make" << Log();
    ASSERT_TRUE(ClickUntilServer(kBoxCombineX, kBoxButtonsY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[50].ObjID == sample::item_id::kEmberCrystal;
                                 }))
        << "the crystal made" << Log();
    EXPECT_EQ(Count(PG_Item_CtoL_MagicBoxRequest::kPGId), 1);
    ASSERT_TRUE(WaitForShown("crystal", [](const ScreenDump& screen) {
        return ColorAround(screen, kBoxResultX, kBoxResultY, kCrystalColor) > 20 &&
               ColorAround(screen, BoxSlotX(0), kBoxSlotY, 0xF06030) < 5;
    })) << "the crystal in the result, the shards gone";
    KeepPicture("magic-box");

    // With no energy left, the second shards are refused before anything goes out, and the box says why.
    ASSERT_TRUE(move(kBoxResultX, kBoxResultY, PlaceX(10), PlaceY(10), 70, sample::item_id::kEmberCrystal)) << Log();
    ASSERT_TRUE(move(PlaceX(22), PlaceY(22), BoxSlotX(0), kBoxSlotY, 51, sample::item_id::kEmberShard)) << Log();
    const auto before = Screen("before-refusal");
    ASSERT_TRUE(before);
    ASSERT_TRUE(display.Click(kLeft + kBoxCombineX, kTop + kBoxButtonsY));
    ASSERT_TRUE(WaitForShown("no-energy", [&](const ScreenDump& screen) {
        return ChangedIn(*before, screen, kBoxLeft + 14, kBoxTop + 180, kBoxLeft + 286, kBoxTop + 210) > 40;
    })) << "the box has no energy";
    platform::SleepMs(500);
    EXPECT_EQ(Count(PG_Item_CtoL_MagicBoxRequest::kPGId), 1);

    // Escape closes the box.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(WaitForShown("box-closed", [](const ScreenDump& screen) {
        return ColorAround(screen, BoxSlotX(0), kBoxSlotY, 0xF06030) < 5;
    })) << "Escape closes the box";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, AStoneOfMergingGivesARingAnothersLooks)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // A right click on a stone of merging in the bag: the zone opens the merge window on it.
    ASSERT_TRUE(display.Key("b"));
    ASSERT_TRUE(WaitForShown(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; }));
    const auto mergeShown = [](const ScreenDump& screen) {
        return CountIn(screen, kMergeLeft, kMergeTop, kMergeLeft + 320, kMergeTop + 220, kPanelColor, 12) > 30000;
    };
    ASSERT_TRUE(display.Click(kLeft + PlaceX(kMergeStonePlace), kTop + PlaceY(kMergeStonePlace), 3));
    ASSERT_TRUE(WaitForShown("merge", mergeShown)) << "the merge window" << Log();
    const std::vector<ByteBuffer> uses = Sent(PG_Item_CtoL_UseItem::kPGId);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(WordOf(uses[0], 4), 60 + kMergeStonePlace);

    // The sword is no armour: the window says so and does not offer the merge. It goes back with a click.
    const auto place = [&](int bagPlace, int slotX) {
        display.Click(kLeft + PlaceX(bagPlace), kTop + PlaceY(bagPlace));
        platform::SleepMs(400);
        display.Click(kLeft + slotX, kTop + kMergeSlotY);
        platform::SleepMs(400);
    };
    place(2, kMergeKeptX);
    ASSERT_TRUE(WaitForShown(
        "sword",
        [](const ScreenDump& screen) { return ColorAround(screen, kMergeKeptX, kMergeSlotY, kSwordColor) > 10; }))
        << "the sword in the first place" << Log();
    ASSERT_TRUE(display.Click(kLeft + kMergeKeptX, kTop + kMergeSlotY));
    ASSERT_TRUE(WaitForShown("sword-back", [](const ScreenDump& screen) {
        return ColorAround(screen, kMergeKeptX, kMergeSlotY, kSwordColor) < 5;
    }));

    // The copper ring keeps what it is and takes the oath ring's looks: the request names both and the stone, and
    // once the zone has merged them the bag shows the copper ring as an oath ring and the window goes.
    place(4, kMergeKeptX);
    place(7, kMergeLooksX);
    ASSERT_TRUE(WaitForShown("rings",
                             [](const ScreenDump& screen) {
                                 return ColorAround(screen, kMergeKeptX, kMergeSlotY, kRingColor) > 10 &&
                                        ColorAround(screen, kMergeLooksX, kMergeSlotY, kOathRingColor) > 10;
                             }))
        << "both rings placed" << Log();
    KeepPicture("merge");
    ASSERT_TRUE(ClickUntilServer(kMergeApplyX, kMergeApplyY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[64].ImageObjID == id::kOathRing;
                                 }))
        << "the looks merged" << Log();
    const std::vector<ByteBuffer> merges = Sent(PG_Item_CtoL_ItemMergeApply::kPGId);
    ASSERT_EQ(merges.size(), 1u);
    const auto merge = RecordOf<PG_Item_CtoL_ItemMergeApply>(merges[0]);
    EXPECT_EQ(merge.value1, 67) << "the oath ring gives its looks";
    EXPECT_EQ(merge.value2, 64) << "the copper ring keeps what it is";
    EXPECT_EQ(merge.pendingPosition, 60 + kMergeStonePlace);
    EXPECT_EQ(BodyItem(67).ObjID, 0);
    ASSERT_TRUE(WaitForShown("merged",
                             [&](const ScreenDump& screen) {
                                 return !mergeShown(screen) &&
                                        ColorAround(screen, PlaceX(4), PlaceY(4), kOathRingColor) > 10;
                             }))
        << "the copper ring looks like the oath ring" << Log();
    EXPECT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_Item_CtoL_ItemMergeClose::kPGId) >= 1;
    })) << "the merge's end is told";

    // The second stone opens the window again, and Escape closes it.
    const std::ptrdiff_t closes = Count(PG_Item_CtoL_ItemMergeClose::kPGId);
    ASSERT_TRUE(display.Click(kLeft + PlaceX(kMergeStonePlace), kTop + PlaceY(kMergeStonePlace), 3));
    ASSERT_TRUE(WaitForShown("merge-again", mergeShown)) << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_Item_CtoL_ItemMergeClose::kPGId) >= closes + 2;
    })) << "Escape closes the merge, which the zone hears"
        << Log();
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
