#include "PlayThrough.h"

#include "game/packets/items/EQPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/items/TreasurePackets.h"
#include "game/packets/social/PartyPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"
#include "sample/server/ZoneItemWire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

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
// The bag's money line.
constexpr int kMoneyLeft = kBagLeft + 10;
constexpr int kMoneyTop = kBagTop + 330 - 64;
constexpr int kMoneyRight = kBagLeft + 160;
constexpr int kMoneyBottom = kBagTop + 330 - 36;

// The party's loot: the first roll above the action bar, the master looter's list right of the party's frames and
// the loot rules below the quest tracker, with the colours of the fang's and the charm's icons.
constexpr int kRollLeft = 470;
constexpr int kRollTop = 640;
constexpr int kAssignLeft = 236;
constexpr int kAssignTop = 290;
constexpr int kRulesLeft = 480;
constexpr int kRulesTop = 128;
constexpr std::uint32_t kFangColor = 0xE8D890;
constexpr std::uint32_t kCharmColor = 0x60A0F0;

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
        EnterWorld(std::move(options));
    }

    /// With Alda by the place of arrival and the chat server that carries the party's traffic.
    void IntoTheWorldWithAlda()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.social = true;
        EnterWorld(std::move(options));
    }

    /// Tab targets the wolf, whose health bar is the longest run of health red in the world away from the party's
    /// frames: a member's bar there is as red, and so is the level over Alda's own bar. A right click under it
    /// attacks.
    void TargetAndAttackTheWolfInParty()
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto shown =
            WaitForScreen("wolf", [&](const ScreenDump& screen) { return LongestUnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(shown && LongestUnitHealthBar(*shown)) << "the health bar over the wolf";
        const Box bar = *LongestUnitHealthBar(*shown);
        wolfBar = {bar.left - 30, bar.top - 30, bar.right + 30, bar.bottom + 30};
        wolfBarTop = bar.top;
        wolfBarBottom = bar.top + 12;
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(WaitForScreen("targeted", [](const ScreenDump& screen) { return TargetHealth(screen) > 150; }))
            << "Tab targets the wolf";
        ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
    }

    ItemFieldStruct WornItem(std::size_t slot)
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.worn[slot];
    }

    /// The fallen wolf's name, red over its corpse, among the world's pixels: outside the frames at the top, the chat
    /// log. None while nothing red is there or while red lies far apart, as fading combat numbers do.
    static std::optional<Box> CorpseName(const ScreenDump& screen)
    {
        std::optional<Box> box;
        int pixels = 0;
        for (int y = 100; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const bool covered = (x < kChatTextRight + 10 && y > kChatTextTop - 10) ||
                                     (x >= kActionBarLeft - 10 && y >= kActionBarTop - 10);
                const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
                if (covered || !((rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80))
                    continue;
                ++pixels;
                Enclose(box, x, y);
            }
        if (!box || pixels < 15 || box->right - box->left > 120 || box->bottom - box->top > 30)
            return std::nullopt;
        return box;
    }

    /// A click on the corpse, below its name, walks the player to it and opens it. Where the name is not in sight
    /// the camera is turned with a drag until it is; the open request tells that it worked.
    bool OpenTheCorpse()
    {
        for (int attempt = 0; attempt < 12 && platform::IsProcessRunning(*process); ++attempt) {
            const auto screen = Screen("corpse");
            const std::optional<Box> name = screen ? CorpseName(*screen) : std::nullopt;
            if (!name) {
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
            display.MoveMouse(kLeft + name->CentreX(), kTop + name->bottom + 35);
            platform::SleepMs(300);
            display.Click(kLeft + name->CentreX(), kTop + name->bottom + 35);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 6000) {
                if (Count(PG_Treasure_CtoL_Open::kPGId) > 0)
                    return true;
                platform::SleepMs(50);
            }
        }
        return Count(PG_Treasure_CtoL_Open::kPGId) > 0;
    }
};

TEST_F(ItemsPlay, TheBagTheCharacterAndTheirGear)
{
    IntoTheWorld();
    if (const std::string missing = Missing({"GetBagItemInfo", "UseBagItem", "PickupEquipmentItem"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the bag's and the character's Lua functions (" << missing << ").";

    // B opens the bag, which shows the potions at its first place.
    ASSERT_TRUE(display.Key("b"));
    const auto bag = WaitForScreen(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; });
    ASSERT_TRUE(bag);
    EXPECT_GT(CountIn(*bag, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12), 20000)
        << "the bag's panel";
    EXPECT_GT(ColorAround(*bag, PlaceX(0), PlaceY(0), kPotionColor), 60) << "the potions' icon" << Log();
    EXPECT_GT(ColorAround(*bag, PlaceX(1), PlaceY(1), kStaffColor), 20) << "the staff's icon";

    // The mouse on the potions shows their tooltip beside the bag.
    Hover(PlaceX(0), PlaceY(0));
    const auto tooltip = WaitForScreen("tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft - 280, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12) > 3000;
    });
    ASSERT_TRUE(tooltip);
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
    ASSERT_TRUE(drunk);
    EXPECT_GT(ChatTextPixels(*drunk), chatBefore + 30) << "the chat's line of the potion";

    // C opens the character window, with the vest worn.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("c"));
    const auto [chestX, chestY] = SlotPoint(3);
    const auto character = WaitForScreen(
        "character", [&](const ScreenDump& screen) { return ColorAround(screen, chestX, chestY, 0x906040) > 40; });
    ASSERT_TRUE(character);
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
    ASSERT_TRUE(staffWorn);
    EXPECT_GT(ColorAround(*staffWorn, mainX, mainY, kStaffColor), 20) << "the staff in the main hand";

    // The mouse on the staff shows its tooltip beside the window.
    Hover(mainX, mainY);
    const auto staffTip = WaitForScreen("staff-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kCharacterLeft + 350, kCharacterTop, kCharacterLeft + 650, kCharacterTop + 300,
                       kPanelColor, 12) > 3000;
    });
    ASSERT_TRUE(staffTip);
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
    ASSERT_TRUE(noTip);
    const int panelBefore = CountIn(*noTip, compareLeft, kBagTop - 200, compareRight, kBagTop + 300, kPanelColor, 12);
    Hover(PlaceX(2), PlaceY(2));
    const auto compared = WaitForScreen("compare-tooltip", [&](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft - 262, kBagTop - 100, kBagLeft, kBagTop + 200, kPanelColor, 12) > 3000 &&
               CountIn(screen, compareLeft, kBagTop - 200, compareRight, kBagTop + 300, kPanelColor, 12) >
                   panelBefore + 3000;
    });
    ASSERT_TRUE(compared) << Log();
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
    ASSERT_TRUE(swapped);
    EXPECT_GT(ColorAround(*swapped, chestX, chestY, 0x4060B0), 40) << "the robe on the chest";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, TheWolfsCorpseIsLootedIntoTheBag)
{
    IntoTheWorld();
    if (const std::string missing = Missing({"GetBootyItemInfo", "ClickBootyItem"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the loot window's Lua functions (" << missing << ").";

    // The wolf is fought to its death; its corpse can then be looted.
    ASSERT_NO_FATAL_FAILURE(TargetTheWolf());
    ASSERT_NO_FATAL_FAILURE(AttackTheWolf());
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
    ASSERT_TRUE(shown);
    EXPECT_GT(CountIn(*shown, kLootLeft, kLootTop, kLootLeft + kLootWidth, kLootTop + 160, kPanelColor, 12), 10000)
        << "the loot window's panel";
    EXPECT_GT(ColorAround(*shown, LootX(), LootY(0), kPeltColor), 40) << "the pelts";
    EXPECT_GT(ColorAround(*shown, LootX(), LootY(1), kCoinColor), 40) << "the gold";

    // B shows the bag, with its money before the loot.
    ASSERT_TRUE(display.Key("b"));
    const auto bag = WaitForScreen(
        "bag", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60; });
    ASSERT_TRUE(bag && ColorAround(*bag, PlaceX(0), PlaceY(0), kPotionColor) > 60) << "the bag";
    constexpr int kFreePlace = 8; // the first empty place: body slot 68
    EXPECT_LT(ColorAround(*bag, PlaceX(kFreePlace), PlaceY(kFreePlace), kPeltColor), 5);

    // C opens the character window on the left, with the vest worn.
    ASSERT_TRUE(display.Key("c"));
    const auto [chestX, chestY] = SlotPoint(3);
    const auto character = WaitForScreen(
        "character", [&](const ScreenDump& screen) { return ColorAround(screen, chestX, chestY, 0x906040) > 40; });
    ASSERT_TRUE(character && ColorAround(*character, chestX, chestY, 0x906040) > 40) << "the character window";

    // The mouse on the pelts shows their tooltip beside the window.
    Hover(LootX(), LootY(0));
    const auto tooltip = WaitForScreen("loot-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kLootLeft + kLootWidth, kLootTop, kLootLeft + kLootWidth + 240, kLootTop + 120,
                       kPanelColor, 12) > 2000;
    });
    ASSERT_TRUE(tooltip);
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
    ASSERT_TRUE(pelted);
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
    ASSERT_TRUE(looted);
    EXPECT_GT(ChangedIn(*bag, *looted, kMoneyLeft, kMoneyTop, kMoneyRight, kMoneyBottom), 20) << "the money line";
    EXPECT_LT(ColorAround(*looted, LootX(), LootY(0), kCoinColor), 5) << "the loot window is gone";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(ItemsPlay, ThePartyRollsForTheWolfsLootAndTheMasterHandsOutTheRest)
{
    IntoTheWorldWithAlda();
    if (const std::string missing = Missing({"RollOnLoot", "GetLootRollItemInfo", "AssignOnLoot", "SetLootMethod"});
        !missing.empty())
        GTEST_SKIP() << "Not there yet: the party loot's Lua functions (" << missing << ").";

    // "/invite Alda" takes her into the player's party, which shares its loot in turn from the uncommon on.
    for (int attempt = 0; attempt < 3 && Count(PG_Party_CtoL_Invite::kPGId) == 0; ++attempt) {
        Say("/invite Alda");
        WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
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
    ASSERT_TRUE(rules) << "the loot rules" << Log();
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
    ASSERT_TRUE(named) << "the window names the master looter";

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
    ASSERT_TRUE(WaitForScreen("rules-closed", [&](const ScreenDump& screen) { return ruleLine(screen, 34) < 5; }))
        << "Close shuts the rules";

    // The wolf falls: the chat server hands out the fang for a roll and the charm to the master. The roll's frame
    // shows above the action bar, and the master's list below the party's frames.
    ASSERT_NO_FATAL_FAILURE(TargetAndAttackTheWolfInParty());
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
    ASSERT_TRUE(shared) << "the roll and the master's list" << Log();
    EXPECT_GT(ColorAround(*shared, rollX, rollY, kFangColor), 40) << "the fang, to roll for";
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
    ASSERT_TRUE(rolled);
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
    ASSERT_TRUE(handed);
    EXPECT_LT(ColorAround(*handed, assignX, assignY, kCharmColor), 5) << "the master's list is gone";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
