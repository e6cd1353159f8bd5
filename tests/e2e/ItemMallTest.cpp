#include "PlayThrough.h"

#include "game/packets/commerce/DepartmentStorePackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cstdlib>
#include <string>

namespace {

using namespace e2e;
namespace id = sample::id;

// Where the sample's world interface lays out the item mall, in the window: its panel right of the middle, its five
// tabs 80 apart along its top, six rows of entries 40 apart with their Buy buttons, the game bar's Spin button, the
// search box with its buttons along the bottom and the Refresh button at the top left.
constexpr int kMallLeft = 372;
constexpr int kMallTop = 60;
constexpr int kMallWidth = 440;
constexpr int kMallHeight = 470;
constexpr int kTabY = kMallTop + 36 + 11;
constexpr int kRowsTop = kMallTop + 92;
constexpr int kBuyX = kMallLeft + 14 + 300 + 26;
constexpr int kGiftX = kMallLeft + 14 + 356 + 26;
constexpr int kFilterY = kMallTop + 64 + 10;
constexpr int kNameX = kMallLeft + 184 + 70;
constexpr int kNameY = kMallTop + 385 + 12;
constexpr int kSpinX = kMallLeft + kMallWidth / 2;
constexpr int kSpinY = kMallTop + 200 + 14;
constexpr int kCloseX = kMallLeft + kMallWidth - 14 - 40;
constexpr int kCloseY = kMallTop + kMallHeight - 10 - 12;
constexpr int kBottomY = kMallTop + 426 + 12;
constexpr int kSearchX = kMallLeft + 14 + 65;
constexpr int kFindX = kMallLeft + 148 + 25;
constexpr int kRecentX = kMallLeft + 202 + 30;
constexpr int kClearX = kMallLeft + 266 + 28;
constexpr int kRefreshX = kMallLeft + 40 + 35;
constexpr int kRefreshY = kMallTop + 8 + 11;
constexpr int kPickX = kMallLeft + 304 + 11;
/// The first name of the gift's list, which opens above the name box.
constexpr int kFirstNameX = kMallLeft + 184 + 6 + 66;
constexpr int kFirstNameY = kMallTop + 385 - 122 + 6 + 9;
/// The gold of the shop's details in an entry's tooltip.
constexpr std::uint32_t kDetailColor = 0xFFD94D;
constexpr int kBestTab = 3;
constexpr int kGameBarTab = 4;

int TabX(int tab)
{
    return kMallLeft + 14 + tab * 80 + 38;
}
int RowY(int row)
{
    return kRowsTop + row * 40 + 19;
}
int IconX()
{
    return kMallLeft + 14 + 19;
}
/// The middle of a reel of the game bar, counted from 0.
int ReelX(int reel)
{
    return kMallLeft + 14 + reel * 40 + 19;
}
constexpr int kReelY = kMallTop + 92 + 19;

int MallPanel(const ScreenDump& screen)
{
    return CountIn(screen, kMallLeft, kMallTop, kMallLeft + kMallWidth, kMallTop + kMallHeight, kPanelColor, 12);
}

/// The columns between the first and the last pixel of the game bar's line of costs, which is centred: the longer
/// its text, the wider.
int CostLineWidth(const ScreenDump& screen)
{
    constexpr std::uint32_t kLineColor = 0xCCD6E6;
    int first = -1;
    int last = -1;
    for (int x = kMallLeft + 20; x < kMallLeft + 420; ++x)
        if (CountIn(screen, x, kMallTop + 176, x + 1, kMallTop + 190, kLineColor, 40) > 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first;
}

class ItemMallPlay : public PlayThrough {
protected:
    /// Shift and a click on an entry's name until the chat's box that it opens, said with Return, has said the
    /// object's link; whether it has.
    bool LinkSaid(int row, std::int32_t objectId) { return LinkSaidAt(kMallLeft + 14 + 120, RowY(row), objectId); }

    bool LinkSaidAt(int x, int y, std::int32_t objectId) { return LinkSaidWith("Shift_L", x, y, objectId); }
};

// The mall's key opens it over the world; a click buys from the classic shop, the game bar spins for a prize, and
// the window closes on its button.
TEST_F(ItemMallPlay, TheItemMallSellsAnItemAndTheGameBarSpins)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    // A friend to give to.
    options.social = true;
    EnterWorld(std::move(options));

    const std::ptrdiff_t typeRequests = Count(PG_DepartmentStore_CtoL_SellTypeRequest::kPGId);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("slash"));
    // Every type is asked for as the mall loads them all: the packed list of arms too.
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_SellTypeRequest::kPGId) > typeRequests &&
               CountLocked(PG_DepartmentStore_CtoL_ShopInfoRequest::kPGId) >= 3;
    })) << "the mall asks for its types and their goods"
        << Log();
    const auto open = WaitForScreen("itemmall", [](const ScreenDump& screen) {
        return MallPanel(screen) > 60000 && ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60;
    });
    ASSERT_TRUE(open.Shown()) << Log();
    EXPECT_GT(MallPanel(*open), 60000) << "the mall's panel";
    EXPECT_GT(ColorAround(*open, IconX(), RowY(0), kPotionColor), 60) << "the potions first in the shop";
    KeepPicture("itemmall");

    // Shift and a click on the potions say their link in the chat.
    EXPECT_TRUE(LinkSaid(0, id::kHealingPotion)) << "the shop's potions linked" << Log();

    // The mouse on an entry shows its tooltip beside the mall, with the shop's details of it in gold: every entry
    // has its use, and the five potions their sale's first and last days as well.
    const auto details = [](const ScreenDump& screen) {
        return CountIn(screen, kMallLeft + kMallWidth, kMallTop, kMallLeft + kMallWidth + 320, kMallTop + 320,
                       kDetailColor, 30);
    };
    Hover(kMallLeft + 14 + 120, RowY(1));
    const auto plain = WaitForScreen("itemmall-plain", [&](const ScreenDump& screen) { return details(screen) > 20; });
    ASSERT_TRUE(plain.has_value() && details(*plain) > 20) << "the score's tooltip and its use" << Log();
    Hover(kMallLeft + 14 + 120, RowY(0));
    const auto dated = WaitForScreen("itemmall-details",
                                     [&](const ScreenDump& screen) { return details(screen) > details(*plain) + 80; });
    KeepPicture("itemmall-details");
    EXPECT_TRUE(dated.has_value() && details(*dated) > details(*plain) + 80)
        << "the sale's days among the details" << Log();

    // The mouse on the help's button tells how the mall works, in the server's words, beside the button.
    const auto helpText = [](const ScreenDump& screen) {
        return CountIn(screen, kMallLeft + 36, kMallTop - 20, kMallLeft + 290, kMallTop + 50, 0xFFFFFF, 40);
    };
    display.MoveMouse(kLeft + 512, kTop + 200);
    platform::SleepMs(500);
    const auto noHelp = Screen("itemmall-nohelp");
    ASSERT_TRUE(noHelp);
    Hover(kMallLeft + 14 + 11, kMallTop + 8 + 11);
    const auto help = WaitForScreen(
        "itemmall-help", [&](const ScreenDump& screen) { return helpText(screen) > helpText(*noHelp) + 250; });
    KeepPicture("itemmall-help");
    EXPECT_TRUE(help.has_value() && helpText(*help) > helpText(*noHelp) + 250) << "the help's lines" << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);

    // Buy: one request with the sale id, the five potions of one purchase and a place of the goods area.
    ASSERT_TRUE(display.Click(kLeft + kBuyX, kTop + RowY(0)));
    // The web bag's first delivery brings runestones that any balance request of the mall's counts in, so the
    // purchase is seen in the runestones held and those still due together.
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneState& state = zoneScript.State();
        return state.items.accountMoney + state.trade.webRunestones < 1000 + (state.trade.webBagDelivered ? 100 : 0);
    })) << "the purchase is paid"
        << Log();
    const std::vector<ByteBuffer> buys = Sent(PG_DepartmentStore_CtoL_BuyItem::kPGId);
    ASSERT_EQ(buys.size(), 1u);
    ASSERT_EQ(buys[0].size(), 48u);
    EXPECT_EQ(WordOf(buys[0], 4), 101);
    EXPECT_EQ(WordOf(buys[0], 8), 5);
    EXPECT_GE(WordOf(buys[0], 12), 0);
    EXPECT_LT(WordOf(buys[0], 12), 50);
    EXPECT_EQ(BodyItem(WordOf(buys[0], 12)).ObjID, id::kHealingPotion);

    // While the mall is open the web bag is asked for every few seconds: its one delivery comes, and then an empty
    // bag says nothing, so no warning shows.
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_WebBagRequest::kPGId) >= 3;
    })) << "the web bag is polled"
        << Log();
    platform::SleepMs(500);
    const auto polled = Screen("itemmall-polled");
    KeepPicture("itemmall-polled");
    ASSERT_TRUE(polled);
    EXPECT_LT(WarningPixels(*polled), 10) << "an empty web bag shows no warning";

    // Runestones bought on the web meanwhile: Refresh asks for the balance and says they came in. The delivery's own
    // may already have been counted by a balance request of the mall's, which each choice of a shop type makes.
    const std::ptrdiff_t reloads = Count(PG_DepartmentStore_CtoL_BalanceReloadRequest::kPGId);
    const std::int32_t runestones = [&] {
        const std::lock_guard lock(serverLock);
        sample::ZoneState& state = zone->State();
        state.trade.webRunestones += 100;
        return state.items.accountMoney + state.trade.webRunestones;
    }();
    ASSERT_TRUE(display.Click(kLeft + kRefreshX, kTop + kRefreshY));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return CountLocked(PG_DepartmentStore_CtoL_BalanceReloadRequest::kPGId) > reloads &&
               zoneScript.State().items.accountMoney == runestones;
    })) << "the balance is asked for and the web's runestones counted"
        << Log();
    const auto deposited =
        WaitForScreen("itemmall-deposit", [](const ScreenDump& screen) { return WarningPixels(screen) > 40; });
    KeepPicture("itemmall-deposit");
    EXPECT_TRUE(deposited.has_value() && WarningPixels(*deposited) > 40) << "the runestones that came in are told";

    // A search for the potions lists them, whatever their list, by category: the goods' two first. One is bought
    // there, and Clear empties the list.
    ASSERT_TRUE(display.Click(kLeft + kSearchX, kTop + kBottomY));
    platform::SleepMs(300);
    display.Type("potion");
    platform::SleepMs(200);
    ASSERT_TRUE(display.Click(kLeft + kFindX, kTop + kBottomY));
    // The shop lists the pelts third; what was found, only the potions.
    const auto found = WaitForScreen("itemmall-found", [](const ScreenDump& screen) {
        return ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60 &&
               ColorAround(screen, IconX(), RowY(1), kPotionColor) > 60 &&
               ColorAround(screen, IconX(), RowY(2), kPeltColor) < 20;
    });
    KeepPicture("itemmall-found");
    ASSERT_TRUE(found.Shown()) << "the potions found" << Log();
    const std::ptrdiff_t bought = Count(PG_DepartmentStore_CtoL_BuyItem::kPGId);
    ASSERT_TRUE(display.Click(kLeft + kBuyX, kTop + RowY(0)));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_BuyItem::kPGId) > bought;
    })) << "a purchase from what was found"
        << Log();
    EXPECT_EQ(WordOf(Sent(PG_DepartmentStore_CtoL_BuyItem::kPGId).back(), 4), 101);
    // Recent, after the search, lists what was bought and not what was found: the five potions, not the score.
    platform::SleepMs(1000);
    ASSERT_TRUE(display.Click(kLeft + kRecentX, kTop + kBottomY));
    const auto lately = WaitForScreen("itemmall-lately", [](const ScreenDump& screen) {
        return ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60 &&
               ColorAround(screen, IconX(), RowY(1), kPotionColor) < 20;
    });
    KeepPicture("itemmall-lately");
    ASSERT_TRUE(lately.Shown()) << "only the potions bought, as bought lately" << Log();
    ASSERT_TRUE(display.Click(kLeft + kClearX, kTop + kBottomY));
    const auto cleared = WaitForScreen("itemmall-cleared", [](const ScreenDump& screen) {
        return ColorAround(screen, IconX(), RowY(0), kPotionColor) < 20;
    });
    ASSERT_TRUE(cleared.Shown()) << "Clear empties the list";

    // The best sellers: the arms, which sold most.
    ASSERT_TRUE(display.Click(kLeft + TabX(kBestTab), kTop + kTabY));
    const auto best = WaitForScreen("itemmall-best", [](const ScreenDump& screen) {
        return CountIn(screen, kMallLeft + 14 + 44, RowY(5) - 12, kMallLeft + 14 + 234, RowY(5) + 12, 0xFFFFFF, 60) >
               20;
    });
    KeepPicture("itemmall-best");
    ASSERT_TRUE(best.Shown()) << "six best sellers on the first page" << Log();
    // The sword sold most and stands first; the potions, which sold nothing, are not among them.
    EXPECT_GT(ColorAround(*best, IconX(), RowY(0), kSwordColor), 40) << "the sword first";
    for (int row = 0; row < 6; ++row)
        EXPECT_LT(ColorAround(*best, IconX(), RowY(row), kPotionColor), 20) << "no potions, row " << row;

    // The second mall: its Goods filter lists the potions, and a gift of them goes by mail to Tam.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + TabX(1), kTop + kTabY));
    platform::SleepMs(500);
    ASSERT_TRUE(display.Click(kLeft + TabX(0), kTop + kFilterY));
    const auto mall = WaitForScreen("itemmall-mall", [](const ScreenDump& screen) {
        return ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60;
    });
    ASSERT_TRUE(mall.Shown()) << Log();
    KeepPicture("itemmall-mall");
    EXPECT_TRUE(LinkSaid(0, id::kHealingPotion)) << "the second mall's potions linked" << Log();
    // The name box takes the keys once its caret shows: the chat's box had them for the link.
    ASSERT_TRUE(TypeIntoEmpty(Box{kMallLeft + 186, kMallTop + 387, kMallLeft + 300, kMallTop + 407}, "Tam"))
        << "the name typed" << Log();
    ASSERT_TRUE(display.Click(kLeft + kGiftX, kTop + RowY(0)));
    ASSERT_TRUE(Received(PG_DepartmentStore_CtoL_MailGift::kPGId)) << "the gift" << Log();
    const std::vector<ByteBuffer> gifts = Sent(PG_DepartmentStore_CtoL_MailGift::kPGId);
    ASSERT_EQ(gifts.size(), 1u);
    ASSERT_EQ(gifts[0].size(), 2160u);
    EXPECT_EQ(WordOf(gifts[0], 4), 101);
    EXPECT_EQ(WordOf(gifts[0], 8), 5) << "a gift of the five potions of one purchase";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gifts[0].data() + 48)), "Tam");

    // The list beside the name box names the friends: a gift to Alda.
    ASSERT_TRUE(display.Click(kLeft + kPickX, kTop + kNameY));
    const auto names = WaitForScreen("itemmall-names", [](const ScreenDump& screen) {
        return CountIn(screen, kFirstNameX - 60, kFirstNameY - 8, kFirstNameX + 60, kFirstNameY + 8, 0xFFFFFF, 60) > 10;
    });
    KeepPicture("itemmall-names");
    ASSERT_TRUE(names.Shown()) << "the friends' names" << Log();
    ASSERT_TRUE(display.Click(kLeft + kFirstNameX, kTop + kFirstNameY));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + kGiftX, kTop + RowY(0)));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_MailGift::kPGId) >= 2;
    })) << "the second gift"
        << Log();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Sent(PG_DepartmentStore_CtoL_MailGift::kPGId)[1].data() + 48)),
              "Alda");
    // The pelts, third in the mall, given to a name that no one has: the mall refuses, and they were not given.
    platform::SleepMs(1000);
    ASSERT_TRUE(ColorAround(*mall, IconX(), RowY(2), kPeltColor) > 40) << "the pelts third";
    ASSERT_TRUE(display.Click(kLeft + kNameX, kTop + kNameY));
    platform::SleepMs(300);
    display.Key("End");
    for (int letter = 0; letter < 8; ++letter)
        display.Key("BackSpace");
    display.Type("Nobody");
    platform::SleepMs(300);
    ASSERT_TRUE(display.Click(kLeft + kGiftX, kTop + RowY(2)));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_DepartmentStore_CtoL_MailGift::kPGId) >= 3;
    })) << "the third gift"
        << Log();
    const ByteBuffer refused = Sent(PG_DepartmentStore_CtoL_MailGift::kPGId)[2];
    EXPECT_EQ(WordOf(refused, 4), 103) << "the pelts";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(refused.data() + 48)), "Nobody");
    const auto nobody =
        WaitForScreen("itemmall-nobody", [](const ScreenDump& screen) { return WarningPixels(screen) > 40; });
    EXPECT_TRUE(nobody.has_value() && WarningPixels(*nobody) > 40) << "the mall says that no one has the name";
    platform::SleepMs(1000);
    // What was given since the list was cleared is listed as bought lately: the potions, and not the pelts.
    ASSERT_TRUE(display.Click(kLeft + kRecentX, kTop + kBottomY));
    const auto recent = WaitForScreen("itemmall-recent", [](const ScreenDump& screen) {
        return ColorAround(screen, IconX(), RowY(0), kPotionColor) > 60 &&
               ColorAround(screen, IconX(), RowY(1), kPeltColor) < 20 &&
               ColorAround(screen, IconX(), RowY(2), kPeltColor) < 20;
    });
    KeepPicture("itemmall-recent");
    EXPECT_TRUE(recent.Shown()) << "the potions given, listed as bought lately, and not the pelts refused";

    // The game bar: its reels, and a spin that wins the pelt.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Click(kLeft + TabX(kGameBarTab), kTop + kTabY));
    const auto bar = WaitForScreen(
        "gamebar", [](const ScreenDump& screen) { return ColorAround(screen, ReelX(1), kReelY, kPeltColor) > 40; });
    ASSERT_TRUE(bar.Shown()) << Log();
    EXPECT_GT(ColorAround(*bar, ReelX(1), kReelY, kPeltColor), 40) << "the pelt on its reel";
    EXPECT_TRUE(LinkSaidAt(ReelX(1), kReelY, id::kWolfPelt)) << "Shift and a click on a reel link its prize" << Log();
    // The first spin is the free one: the line of costs says "free", and the runestones stay.
    display.MoveMouse(kLeft + 512, kTop + 200);
    platform::SleepMs(500);
    const auto freeLine = Screen("gamebar-free");
    ASSERT_TRUE(freeLine);
    const int freeWidth = CostLineWidth(*freeLine);
    EXPECT_GT(freeWidth, 100) << "the line of costs";
    const std::int32_t beforeSpins = [&] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.accountMoney;
    }();
    ASSERT_TRUE(display.Click(kLeft + kSpinX, kTop + kSpinY));
    ASSERT_TRUE(Received(PG_DepartmentStore_CtoL_GameBarStart::kPGId)) << "the spin";
    ASSERT_TRUE(Received(PG_DepartmentStore_CtoL_GameBarStop::kPGId)) << "the reels stop once the prize was shown";
    KeepPicture("itemmall-gamebar");
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().items.freeSpins, 0) << "the free spin used";
        EXPECT_EQ(zone->State().items.accountMoney, beforeSpins) << "the free spin costs nothing";
    }
    // The next spin costs its 50 runestones, as the line now says, and they are taken.
    const auto paidLine =
        WaitForScreen("gamebar-paid", [&](const ScreenDump& screen) { return CostLineWidth(screen) > freeWidth + 40; });
    KeepPicture("gamebar-paid");
    EXPECT_TRUE(paidLine.has_value() && CostLineWidth(*paidLine) > freeWidth + 40) << "the line tells the spin's price";
    const std::ptrdiff_t stops = Count(PG_DepartmentStore_CtoL_GameBarStop::kPGId);
    ASSERT_TRUE(display.Click(kLeft + kSpinX, kTop + kSpinY));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return CountLocked(PG_DepartmentStore_CtoL_GameBarStop::kPGId) > stops &&
               zoneScript.State().items.accountMoney == beforeSpins - 50;
    })) << "the second spin is paid"
        << Log();

    ASSERT_TRUE(display.Click(kLeft + kCloseX, kTop + kCloseY));
    const auto closed = WaitForScreen("closed", [](const ScreenDump& screen) { return MallPanel(screen) < 20000; });
    ASSERT_TRUE(closed.Shown());
    EXPECT_LT(MallPanel(*closed), 20000) << "the mall closes";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
