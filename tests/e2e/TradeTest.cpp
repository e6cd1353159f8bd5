#include "PlayThrough.h"

#include "game/packets/commerce/ShopPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cstdlib>
#include <cstring>

namespace {

using namespace e2e;
namespace id = sample::id;

// Where the sample's world interface lays out the windows of trade, in the window: the merchant's at the top left,
// its entries in two columns of 38-pixel wells 162 apart and 44 below each other; the bag at the bottom right.
constexpr int kStoreLeft = 16;
constexpr int kStoreTop = 88;
constexpr int kStoreWidth = 344;
constexpr int kStoreHeight = 390;
constexpr std::uint32_t kShieldColor = 0x5070A0;
constexpr std::uint32_t kTalismanColor = 0x40B070;
constexpr std::uint32_t kRuneColor = 0xA050D0;
// The account bag's entries stand as the merchant's do, from 58 below its top.
constexpr int kAccountBagTop = kStoreTop + 58 - 84;
// The window of items to hand over, where the merchant's stands: its places 48 apart, and its Give button.
constexpr int kGiveLeft = kStoreLeft;
constexpr int kGiveTop = kStoreTop;
constexpr int kGiveX = kGiveLeft + 130 - 56;
constexpr int kGiveY = kGiveTop + 160 - 12 - 13;
// The bank's window stands where the merchant's does, its places in rows of eight, 40 apart.
constexpr int kBankWidth = 346;
constexpr int kBankHeight = 340;
constexpr int kBankButtonsY = kStoreTop + kBankHeight - 10 - 12;

/// The middle of the icon of the merchant's entry, counted from 0.
int EntryX(int entry)
{
    return kStoreLeft + 14 + entry % 2 * 162 + 19;
}
int EntryY(int entry)
{
    return kStoreTop + 84 + entry / 2 * 44 + 19;
}
constexpr int kGoodsTabX = kStoreLeft + 14 + 50;
constexpr int kBuybackTabX = kStoreLeft + 120 + 50;
constexpr int kTabY = kStoreTop + 34 + 11;
constexpr int kRepairX = kStoreLeft + 14 + 50;
constexpr int kRepairAllX = kStoreLeft + 120 + 50;
constexpr int kRepairAllY = kStoreTop + kStoreHeight - 44 - 13;

/// The middle of a place of the window of items to hand over, counted from 0.
/// The middle of a place of the window of items to hand over, counted from 0.
int GiveX(int place)
{
    return kGiveLeft + 34 + place * 48 + 18;
}
constexpr int kGiveSlotY = kGiveTop + 60 + 18;

/// The middle of a place of the bank's page, counted from 0.
int BankX(int place)
{
    return kStoreLeft + 14 + place % 8 * 40 + 18;
}
int BankY(int place)
{
    return kStoreTop + 64 + place / 8 * 40 + 18;
}

/// The middle of a place of the bag's page, counted from 0.
int PlaceX(int place)
{
    return kBagLeft + 14 + place % 6 * 40 + 18;
}
int PlaceY(int place)
{
    return kBagTop + 64 + place / 6 * 40 + 18;
}

int StorePanel(const ScreenDump& screen)
{
    return CountIn(screen, kStoreLeft, kStoreTop, kStoreLeft + kStoreWidth, kStoreTop + kStoreHeight, kPanelColor, 12);
}

/// The yellow letters of the chat log's system lines.
int SystemTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
}

/// The merchant and the banker by the place of arrival, played with real keys and clicks.
class TradePlay : public PlayThrough {
protected:
    /// With the account's character, from the login screen into the world, where the player frame shows.
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        EnterWorld(std::move(options));
    }

    /// Ctrl and a click on an entry until the chat has said the object's link; whether it has.
    bool CtrlLinkSaid(int x, int y, std::int32_t objectId) { return LinkSaidWith("Control_L", x, y, objectId); }
};

TEST_F(TradePlay, TheMerchantSellsBuysBuysBackAndRepairs)
{
    IntoTheWorld();

    // The merchant's speak frame offers his wares: they open with the potions first, and the bag beside them.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kTraderGItemId, 1)) << "the merchant's speak frame" << Log();
    const auto open = WaitForScreen("shop", [](const ScreenDump& screen) {
        return StorePanel(screen) > 40000 && ColorAround(screen, EntryX(0), EntryY(0), kPotionColor) > 60 &&
               ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 60;
    });
    ASSERT_TRUE(open.Shown());
    EXPECT_GT(StorePanel(*open), 40000) << "the merchant's panel" << Log();
    EXPECT_GT(ColorAround(*open, EntryX(0), EntryY(0), kPotionColor), 60) << "the potions for sale";
    EXPECT_GT(ColorAround(*open, EntryX(1), EntryY(1), kSwordColor), 20) << "the sword for sale";
    EXPECT_GT(ColorAround(*open, PlaceX(0), PlaceY(0), kPotionColor), 60) << "the bag opens with the shop";

    // The mouse on the potions shows their tooltip beside the window.
    Hover(EntryX(0), EntryY(0));
    const auto tooltip = WaitForScreen("shop-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kStoreLeft + kStoreWidth, kStoreTop, kStoreLeft + kStoreWidth + 300, kStoreTop + 300,
                       kPanelColor, 12) > 3000;
    });
    ASSERT_TRUE(tooltip.Shown());
    EXPECT_GT(CountIn(*tooltip, kStoreLeft + kStoreWidth, kStoreTop, kStoreLeft + kStoreWidth + 300, kStoreTop + 300,
                      kPanelColor, 12),
              3000)
        << "the potions' tooltip";
    KeepPicture("shop");
    // Ctrl and a click put the potions' link into the chat, and buy nothing.
    EXPECT_TRUE(CtrlLinkSaid(EntryX(0), EntryY(0), id::kHealingPotion)) << "the potions' link" << Log();
    EXPECT_EQ(Count(PG_Shop_CtoL_BuyItem::kPGId), 0);

    // A right click buys a potion; clicks that follow within half a second of a purchase are gathered into the next
    // request, which is sent when that half second is over. The clicks come a little apart, so that each falls into
    // frames of its own even when the machine draws only a few a second; how many are gathered depends on that
    // pace, but every click buys one potion, and no request buys more or fewer than its clicks.
    constexpr int kClicks = 4;
    for (int click = 0; click < kClicks; ++click) {
        ASSERT_TRUE(display.Click(kLeft + EntryX(0), kTop + EntryY(0), 3));
        platform::SleepMs(350);
    }
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.body[60].Count == 5 + kClicks;
    })) << "four potions bought";
    platform::SleepMs(1500);
    const std::vector<ByteBuffer> buys = Sent(PG_Shop_CtoL_BuyItem::kPGId);
    ASSERT_GE(buys.size(), 1u);
    EXPECT_LE(buys.size(), static_cast<std::size_t>(kClicks));
    std::int32_t bought = 0;
    for (const ByteBuffer& buy : buys) {
        ASSERT_EQ(buy.size(), 16u);
        EXPECT_EQ(WordOf(buy, 4), id::kHealingPotion);
        EXPECT_EQ(WordOf(buy, 12), 0);
        bought += WordOf(buy, 8);
    }
    EXPECT_EQ(WordOf(buys[0], 8), 1) << "the first click goes at once";
    EXPECT_EQ(bought, kClicks);
    EXPECT_EQ(BodyItem(60).Count, 5 + kClicks);

    // A right click on the sword in the bag sells it: its request carries the lock word -1, and it leaves the bag.
    ASSERT_TRUE(ClickUntilServer(PlaceX(2), PlaceY(2), 3,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().trade.buyback.size() == 1;
                                 }))
        << "the sword sold";
    const std::vector<ByteBuffer> sales = Sent(PG_Shop_CtoL_SellItem::kPGId);
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_EQ(sales[0].size(), 76u);
    EXPECT_EQ(WordOf(sales[0], 4), 62);
    EXPECT_EQ(WordOf(sales[0], 8), id::kShortSword);
    EXPECT_EQ(WordOf(sales[0], 36), -1) << "the lock word";
    const auto sold = WaitForScreen(
        "sold", [](const ScreenDump& screen) { return ColorAround(screen, PlaceX(2), PlaceY(2), kSwordColor) < 5; });
    ASSERT_TRUE(sold.Shown());
    EXPECT_LT(ColorAround(*sold, PlaceX(2), PlaceY(2), kSwordColor), 5) << "the sword's place in the bag is empty";

    // The buy-back list shows it, and a right click buys it back into the bag.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + kBuybackTabX, kTop + kTabY));
    const auto buyback = WaitForScreen("buyback", [](const ScreenDump& screen) {
        return ColorAround(screen, EntryX(0), EntryY(0), kSwordColor) > 20 &&
               ColorAround(screen, EntryX(0), EntryY(0), kPotionColor) < 5;
    });
    ASSERT_TRUE(buyback.Shown());
    EXPECT_GT(ColorAround(*buyback, EntryX(0), EntryY(0), kSwordColor), 20) << "the sword on the buy-back list";
    Hover(EntryX(0), EntryY(0));
    platform::SleepMs(300);
    KeepPicture("shop-buyback");
    EXPECT_TRUE(CtrlLinkSaid(EntryX(0), EntryY(0), id::kShortSword)) << "the sold sword's link" << Log();
    ASSERT_TRUE(ClickUntilServer(EntryX(0), EntryY(0), 3,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[62].ObjID == id::kShortSword &&
                                            zoneScript.State().trade.buyback.empty();
                                 }))
        << "the sword bought back";
    const std::vector<ByteBuffer> buybacks = Sent(PG_Shop_CtoL_BuyBackItem::kPGId);
    ASSERT_EQ(buybacks.size(), 1u);
    ASSERT_EQ(buybacks[0].size(), 76u);
    EXPECT_EQ(WordOf(buybacks[0], 4), id::kShortSword);
    EXPECT_EQ(WordOf(buybacks[0], 72), 10) << "the price that it fetched";
    const auto back = WaitForScreen("bought-back", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(2), PlaceY(2), kSwordColor) > 20 &&
               ColorAround(screen, EntryX(0), EntryY(0), kSwordColor) < 5;
    });
    ASSERT_TRUE(back.Shown());
    EXPECT_GT(ColorAround(*back, PlaceX(2), PlaceY(2), kSwordColor), 20) << "the sword in the bag again";
    EXPECT_LT(ColorAround(*back, EntryX(0), EntryY(0), kSwordColor), 5) << "the buy-back list is empty";

    // "Repair all" mends the worn-down vest, and the chat says so.
    const int systemBefore = SystemTextPixels(*back);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + kGoodsTabX, kTop + kTabY));
    const auto goods = WaitForScreen(
        "goods", [](const ScreenDump& screen) { return ColorAround(screen, EntryX(0), EntryY(0), kPotionColor) > 60; });
    ASSERT_TRUE(goods.Shown());
    ASSERT_GT(ColorAround(*goods, EntryX(0), EntryY(0), kPotionColor), 60) << "the goods again";
    // The pointer on Repair lists the worn pieces that need mending and what each costs: the vest.
    // With nothing left to mend it says so in grey instead. The line under the tooltip's title, level with the
    // button and beside the window, where it leaves "Repair all" to be seen:
    constexpr int kBesideLeft = kStoreLeft + kStoreWidth;
    const auto repairLines = [](const ScreenDump& screen) {
        return CountIn(screen, kBesideLeft, kRepairAllY + 1, kBesideLeft + 260, kRepairAllY + 15, 0xFFFFFF, 40);
    };
    const auto nothingLine = [](const ScreenDump& screen) {
        return CountIn(screen, kBesideLeft, kRepairAllY + 1, kBesideLeft + 260, kRepairAllY + 15, 0xCCD6E6, 24);
    };
    const auto repairAllButton = [](const ScreenDump& screen) {
        return CountIn(screen, kRepairAllX - 50, kRepairAllY - 13, kRepairAllX + 50, kRepairAllY + 13, 0xFFF2D1, 24);
    };
    const int linesBefore = repairLines(*goods);
    const int nothingBefore = nothingLine(*goods);
    Hover(kRepairX, kRepairAllY);
    const auto costs =
        WaitForScreen("repair-costs", [&](const ScreenDump& screen) { return repairLines(screen) > linesBefore + 40; });
    KeepPicture("repair-costs");
    EXPECT_TRUE(costs.has_value() && repairLines(*costs) > linesBefore + 40) << "the repair costs beside the window";
    EXPECT_GT(repairAllButton(*goods), 20) << "\"Repair all\" in sight";
    EXPECT_GT(repairAllButton(*costs), repairAllButton(*goods) * 3 / 4) << "\"Repair all\" still in sight";
    ASSERT_TRUE(ClickUntilServer(kRepairAllX, kRepairAllY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.worn[3].Durability == 5000;
                                 }))
        << "the vest mended";
    const std::vector<ByteBuffer> repairs = Sent(PG_Shop_CtoL_RepairItem::kPGId);
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_EQ(repairs[0], ByteBuffer({0xC3, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}));
    const auto mended =
        WaitForScreen("mended", [&](const ScreenDump& screen) { return SystemTextPixels(screen) > systemBefore + 30; });
    ASSERT_TRUE(mended.Shown());
    EXPECT_GT(SystemTextPixels(*mended), systemBefore + 30) << "the chat's line of the repair";
    // Mended, the pointer on Repair finds nothing to mend and lists no cost.
    Hover(kRepairX, kRepairAllY);
    const auto nothing = WaitForScreen(
        "repair-nothing", [&](const ScreenDump& screen) { return nothingLine(screen) > nothingBefore + 50; });
    KeepPicture("repair-nothing");
    ASSERT_TRUE(nothing.has_value() && nothingLine(*nothing) > nothingBefore + 50) << "nothing to mend";
    EXPECT_LT(repairLines(*nothing), linesBefore + 5) << "no costs listed";
    display.MoveMouse(kLeft + 512, kTop + 200);

    // Close: the window goes, and the zone hears it.
    ASSERT_TRUE(PressUntilHeard(kStoreLeft + kStoreWidth - 14 - 40, kStoreTop + kStoreHeight - 10 - 12,
                                PG_Shop_CtoL_Close::kPGId, 0));
    const auto closed = WaitForScreen("closed", [](const ScreenDump& screen) { return StorePanel(screen) < 20000; });
    ASSERT_TRUE(closed.Shown());
    EXPECT_LT(StorePanel(*closed), 20000) << "the merchant's window closes";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(TradePlay, TheBankerStoresAnItemAndGivesItBack)
{
    IntoTheWorld();

    // The banker's speak frame opens the bank with the pelts in its first place, and the bag beside it.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kBankerGItemId, 1)) << "the banker's speak frame" << Log();
    const auto open = WaitForScreen("bank", [](const ScreenDump& screen) {
        return ColorAround(screen, BankX(0), BankY(0), kPeltColor) > 60 &&
               ColorAround(screen, PlaceX(3), PlaceY(3), kShieldColor) > 60;
    });
    ASSERT_TRUE(open.Shown());
    EXPECT_GT(CountIn(*open, kStoreLeft, kStoreTop, kStoreLeft + kBankWidth, kStoreTop + kBankHeight, kPanelColor, 12),
              40000)
        << "the bank's panel" << Log();
    EXPECT_GT(ColorAround(*open, BankX(0), BankY(0), kPeltColor), 60) << "the pelts in the bank";
    EXPECT_GT(ColorAround(*open, PlaceX(3), PlaceY(3), kShieldColor), 60) << "the shield in the bag";

    // The mouse on the pelts shows their tooltip beside the bank.
    Hover(BankX(0), BankY(0));
    const auto tooltip = WaitForScreen("bank-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kStoreLeft + kBankWidth, kStoreTop, kStoreLeft + kBankWidth + 300, kStoreTop + 300,
                       kPanelColor, 12) > 2000;
    });
    ASSERT_TRUE(tooltip.Shown());
    EXPECT_GT(CountIn(*tooltip, kStoreLeft + kBankWidth, kStoreTop, kStoreLeft + kBankWidth + 300, kStoreTop + 300,
                      kPanelColor, 12),
              2000)
        << "the pelts' tooltip";
    KeepPicture("bank");

    // A right click on the shield in the bag stores it: one move from the bag's place 63 into the bank.
    const auto banked = [](const ZoneScript& zoneScript) {
        const auto& bank = zoneScript.State().items.bank;
        const auto found = std::ranges::find(bank, +id::kRoundShield, &ItemFieldStruct::ObjID);
        return found == bank.end() ? -1 : static_cast<int>(found - bank.begin());
    };
    ASSERT_TRUE(ClickUntilServer(PlaceX(3), PlaceY(3), 3,
                                 [&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return banked(zoneScript) >= 0 && zoneScript.State().items.body[63].ObjID == 0;
                                 }))
        << "the shield stored";
    const std::vector<ByteBuffer> stores = Sent(PG_Item_CtoL_MoveItem::kPGId);
    ASSERT_EQ(stores.size(), 1u);
    ASSERT_EQ(stores[0].size(), 152u);
    const auto half = [](const ByteBuffer& bytes, std::size_t offset) {
        std::int16_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 2);
        return value;
    };
    int place = -1;
    {
        const std::lock_guard lock(serverLock);
        place = banked(*zone);
    }
    EXPECT_EQ(half(stores[0], 140) == 0 ? half(stores[0], 144) : half(stores[0], 146), 63) << "from the bag's place";
    EXPECT_EQ(half(stores[0], 140) == 0 ? half(stores[0], 146) : half(stores[0], 144), place) << "into the bank";
    EXPECT_EQ(half(stores[0], 140) + half(stores[0], 142), 1) << "one side in the bank";
    ASSERT_GE(place, 0);
    ASSERT_LT(place, 40) << "on the bank's first page";
    const auto stored = WaitForScreen("stored", [&](const ScreenDump& screen) {
        return ColorAround(screen, BankX(place), BankY(place), kShieldColor) > 60 &&
               ColorAround(screen, PlaceX(3), PlaceY(3), kShieldColor) < 5;
    });
    ASSERT_TRUE(stored.Shown());
    EXPECT_GT(ColorAround(*stored, BankX(place), BankY(place), kShieldColor), 60) << "the shield in the bank";
    EXPECT_LT(ColorAround(*stored, PlaceX(3), PlaceY(3), kShieldColor), 5) << "and no longer in the bag";

    // A right click on it in the bank gives it back into the bag.
    ASSERT_TRUE(ClickUntilServer(
        BankX(place), BankY(place), 3,
        [&](const sample::ScriptedServer&, const ZoneScript& zoneScript) { return banked(zoneScript) < 0; }))
        << "the shield given back";
    const std::vector<ByteBuffer> draws = Sent(PG_Item_CtoL_MoveItem::kPGId);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(half(draws[1], 140) + half(draws[1], 142), 1) << "between the bank and the bag";
    int back = -1;
    {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        const auto found = std::ranges::find(body, +id::kRoundShield, &ItemFieldStruct::ObjID);
        back = found == body.end() ? -1 : static_cast<int>(found - body.begin()) - 60;
    }
    ASSERT_GE(back, 0);
    ASSERT_LT(back, 30) << "on the bag's first page";
    const auto givenBack = WaitForScreen("given-back", [&](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(back), PlaceY(back), kShieldColor) > 60 &&
               ColorAround(screen, BankX(place), BankY(place), kShieldColor) < 5;
    });
    ASSERT_TRUE(givenBack.Shown());
    EXPECT_GT(ColorAround(*givenBack, PlaceX(back), PlaceY(back), kShieldColor), 60) << "the shield in the bag again";
    EXPECT_LT(ColorAround(*givenBack, BankX(place), BankY(place), kShieldColor), 5) << "and gone from the bank";

    // "Refresh" asks for the bank again, and the zone answers with its items and the end of the refresh.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(PressUntilHeard(kStoreLeft + 14 + 50, kBankButtonsY, PG_Other_CtoL_RefreshBankRequest::kPGId, 0));
    EXPECT_EQ(Sent(PG_Other_CtoL_RefreshBankRequest::kPGId)[0].size(), 4u);
    // Close: the window goes, and the zone hears it.
    ASSERT_TRUE(PressUntilHeard(kStoreLeft + kBankWidth - 14 - 40, kBankButtonsY, PG_Item_CtoL_CloseBank::kPGId, 0));
    const auto closed = WaitForScreen("bank-closed", [](const ScreenDump& screen) {
        return ColorAround(screen, BankX(0), BankY(0), kPeltColor) < 5;
    });
    ASSERT_TRUE(closed.Shown());
    EXPECT_LT(ColorAround(*closed, BankX(0), BankY(0), kPeltColor), 5) << "the bank's window closes";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(TradePlay, TheAccountBagAGiftAndItemsHandedToTheMerchant)
{
    IntoTheWorld();

    // "accountbag" lists the account's talisman and potions; a click takes the talisman into the bag's first free
    // place, 68.
    SayUntilHeard("accountbag");
    const int talismanY = EntryY(0) + kAccountBagTop - kStoreTop;
    const auto listed = WaitForScreen("accountbag", [&](const ScreenDump& screen) {
        return ColorAround(screen, EntryX(0), talismanY, kTalismanColor) > 60;
    });
    ASSERT_TRUE(listed.Shown());
    EXPECT_GT(ColorAround(*listed, EntryX(0), talismanY, kTalismanColor), 60) << "the talisman listed" << Log();
    EXPECT_GT(ColorAround(*listed, EntryX(1), talismanY, kPotionColor), 60) << "the potions listed";
    Hover(EntryX(0), talismanY);
    const auto tooltip = WaitForScreen("accountbag-tooltip", [](const ScreenDump& screen) {
        return CountIn(screen, kStoreLeft + kStoreWidth, kStoreTop, kStoreLeft + kStoreWidth + 300, kStoreTop + 300,
                       kPanelColor, 12) > 2000;
    });
    ASSERT_TRUE(tooltip.Shown());
    KeepPicture("accountbag");
    ASSERT_TRUE(ClickUntilServer(EntryX(0), talismanY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[68].ObjID == id::kTalisman;
                                 }))
        << "the talisman taken out";
    const std::vector<ByteBuffer> takes = Sent(PG_Item_CtoL_AccountBagGetItem::kPGId);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0], ByteBuffer({0x92, 0x01, 0, 0, 68, 0, 0, 0, 11, 0, 0, 0}));
    const auto taken = WaitForScreen("taken", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(8), PlaceY(8), kTalismanColor) > 60 &&
               ColorAround(screen, EntryX(0), EntryY(0) + kAccountBagTop - kStoreTop, kTalismanColor) < 5;
    });
    ASSERT_TRUE(taken.Shown());
    EXPECT_GT(ColorAround(*taken, PlaceX(8), PlaceY(8), kTalismanColor), 60) << "the talisman in the bag";
    ASSERT_TRUE(PressUntilHeard(kStoreLeft + kStoreWidth - 14 - 40, kStoreTop + 330 - 10 - 12,
                                PG_Item_CtoL_CloseAccountBag::kPGId, 0))
        << "the account bag closed";

    // "gift" queues two refine stones: the bag's button takes them in, onto its stones or into a free place.
    SayUntilHeard("gift");
    ASSERT_TRUE(PressUntilHeard(kBagLeft + 14 + 70, kBagTop + 330 - 10 - 12, PG_Item_CtoL_ItemQueueToBag::kPGId, 0))
        << "the queue's button";
    const std::vector<ByteBuffer> queued = Sent(PG_Item_CtoL_ItemQueueToBag::kPGId);
    ASSERT_EQ(queued[0].size(), 76u);
    EXPECT_EQ(WordOf(queued[0], 4), id::kRefineStone);
    EXPECT_EQ(WordOf(queued[0], 4 + offsetof(ItemFieldStruct, Count)), 2) << "the count";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().trade.queue.empty();
    })) << "the gift in the bag";
    std::int32_t stones = 0;
    {
        const std::lock_guard lock(serverLock);
        for (const ItemFieldStruct& item : zone->State().items.body)
            stones += item.ObjID == id::kRefineStone ? item.Count : 0;
    }
    EXPECT_EQ(stones, 5);

    // "turnin": the merchant asks for two items, in a window of two places. The rune, picked up from the bag and put
    // in the first place, is given with Give: its bag place goes to the zone, and it leaves the bag. Each click waits
    // before the mouse moves on, so that its release is seen where it was pressed.
    SayUntilHeard("turnin");
    const auto asked = WaitForScreen("turnin", [](const ScreenDump& screen) {
        return CountIn(screen, kGiveLeft, kGiveTop, kGiveLeft + 260, kGiveTop + 160, kPanelColor, 12) > 20000;
    });
    ASSERT_TRUE(asked.Shown());
    ASSERT_GT(CountIn(*asked, kGiveLeft, kGiveTop, kGiveLeft + 260, kGiveTop + 160, kPanelColor, 12), 20000)
        << "the window of items to hand over" << Log();
    const auto runeGiven = WaitForScreen("rune-placed", [&](const ScreenDump& screen) {
        if (ColorAround(screen, GiveX(0), kGiveSlotY, kRuneColor) > 60)
            return true;
        display.Click(kLeft + PlaceX(6), kTop + PlaceY(6));
        platform::SleepMs(800);
        display.Click(kLeft + GiveX(0), kTop + kGiveSlotY);
        platform::SleepMs(800);
        return false;
    });
    ASSERT_TRUE(runeGiven.Shown());
    EXPECT_GT(ColorAround(*runeGiven, GiveX(0), kGiveSlotY, kRuneColor), 60) << "the rune in the first place";
    KeepPicture("turnin");
    ASSERT_TRUE(PressUntilHeard(kGiveX, kGiveY, PG_Other_CtoL_GiveItemRunPlot::kPGId, 0)) << "given";
    const std::vector<ByteBuffer> given = Sent(PG_Other_CtoL_GiveItemRunPlot::kPGId);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], ByteBuffer({0x73, 0x03, 0,    0,    7,    0,    0,    0,    66,   0,    0,    0,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "the script's value, the rune's bag place and three empty places";
    const auto handed = WaitForScreen("handed", [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(6), PlaceY(6), kRuneColor) < 5 &&
               CountIn(screen, kGiveLeft, kGiveTop, kGiveLeft + 260, kGiveTop + 160, kPanelColor, 12) < 5000;
    });
    ASSERT_TRUE(handed.Shown());
    EXPECT_LT(ColorAround(*handed, PlaceX(6), PlaceY(6), kRuneColor), 5) << "the rune has left the bag";
    EXPECT_LT(CountIn(*handed, kGiveLeft, kGiveTop, kGiveLeft + 260, kGiveTop + 160, kPanelColor, 12), 5000)
        << "the window closes";
    EXPECT_EQ(BodyItem(66).ObjID, 0);
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
