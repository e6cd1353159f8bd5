#include "PlayThrough.h"
#include "ScreenText.h"

#include "game/packets/commerce/AuctionPackets.h"
#include "game/packets/commerce/LotteryPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cstring>

namespace {

using namespace e2e;
namespace id = sample::id;

// Where the sample's world interface lays out the auction house, in the window: its panel at the top left, ten rows
// of 28 pixels from 96 below its top, and its buttons below them; the bag at the bottom right.
constexpr int kAuctionLeft = 16;
constexpr int kAuctionTop = 88;
constexpr int kAuctionWidth = 480;
/// The height of the window's text.
constexpr int kWorldFontHeight = 13;
constexpr std::uint32_t kTicketColor = 0xF0E070;
constexpr std::uint32_t kButtonColor = sample::interface::ui_colors::kButton & 0xFFFFFF;
constexpr std::uint32_t kButtonLitColor = sample::interface::ui_colors::kButtonLit & 0xFFFFFF;
/// A selected row: its light, added to the row's own colour, as it shows on the screen.
constexpr std::uint32_t kRowSelectedColor = 0x455C7F;

/// A point of the auction window, from its top left.
constexpr int AuctionX(int x)
{
    return kAuctionLeft + x;
}
constexpr int AuctionY(int y)
{
    return kAuctionTop + y;
}
/// The middle of a row's icon, and of the row, counted from 0.
constexpr int kRowIconX = AuctionX(14 + 13);
constexpr int RowY(int row)
{
    return AuctionY(96 + row * 28 + 13);
}
constexpr int kRowX = AuctionX(14 + 226);

/// The boxes of the bid, the item's price and the gold to sell.
constexpr Box kBidField{AuctionX(46), AuctionY(386), AuctionX(126), AuctionY(410)};
constexpr Box kPriceField{AuctionX(60), AuctionY(444), AuctionX(130), AuctionY(468)};
constexpr Box kGoldField{AuctionX(294), AuctionY(444), AuctionX(364), AuctionY(468)};

// Below the list: the type and the kind that a search asks for, with their arrows, and the count of what it found;
// on the sales tab, what the price is in and which money is sold.
constexpr int kTypePrevX = AuctionX(56 + 12);
constexpr int kKindPrevX = AuctionX(278 + 12);
constexpr int kFilterY = AuctionY(422 + 11);
constexpr Box kTypeName{AuctionX(84), AuctionY(424), AuctionX(192), AuctionY(442)};
constexpr Box kKindName{AuctionX(306), AuctionY(424), AuctionX(414), AuctionY(442)};
constexpr Box kFound{AuctionX(14), AuctionY(452), AuctionX(300), AuctionY(470)};
constexpr Box kHistoryLines{AuctionX(14), AuctionY(476), AuctionX(380), AuctionY(526)};
constexpr int kPriceKindX = AuctionX(60 + 72);
constexpr int kSellRunesX = AuctionX(344 + 28);
constexpr int kSellKindY = AuctionY(418 + 11);
constexpr std::uint32_t kGoldTextColor = 0xFFD94D;
constexpr std::uint32_t kGreyTextColor = 0xBFCCE0;

int InBox(const ScreenDump& screen, const Box& box, std::uint32_t color, int tolerance)
{
    return CountIn(screen, box.left, box.top, box.right, box.bottom, color, tolerance);
}

std::string Hex(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

/// The panel's pixels above the chat log, which the window covers while it is open.
int AuctionPanel(const ScreenDump& screen)
{
    return CountIn(screen, kAuctionLeft, kAuctionTop, kAuctionLeft + kAuctionWidth, kChatTop, kPanelColor, 12);
}

/// The auctioneer and the lottery keeper by the place of arrival, played with real keys and clicks.
class AuctionPlay : public PlayThrough {
protected:
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    }

    /// The body slot that holds the object, or -1.
    [[nodiscard]] int SlotOf(std::int32_t objectId)
    {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        for (std::size_t slot = sample::ZoneItems::kBagFirst; slot < body.size(); ++slot)
            if (body[slot].ObjID == objectId)
                return static_cast<int>(slot);
        return -1;
    }

    /// Whether the row, counted from 0, shows lit as the selected one.
    static bool RowSelected(const ScreenDump& screen, int row)
    {
        return CountIn(screen, AuctionX(14), RowY(row) - 12, AuctionX(14 + 452), RowY(row) + 12, kRowSelectedColor,
                       12) > 3000;
    }

    /// Clicks a place until it stays lit once the pointer has left it, whose own light over the place would look
    /// the same; whether it does.
    [[nodiscard]] bool ClickUntilLit(int x, int y, const char* name, const std::function<bool(const ScreenDump&)>& lit)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!ClickUntilShown(x, y, name, lit))
                return false;
            platform::SleepMs(500);
            const auto screen = Screen(name);
            if (screen && lit(*screen))
                return true;
        }
        return false;
    }

    /// Clicks an arrow until the words in the box change; whether they did.
    [[nodiscard]] bool ClickUntilChanged(int x, int y, const Box& box, const char* name)
    {
        const auto before = Screen(name);
        if (!before)
            return false;
        const int was = InBox(*before, box, kGoldTextColor, 60);
        return ClickUntilShown(x, y, name,
                               [&](const ScreenDump& screen) {
                                   const int now = InBox(screen, box, kGoldTextColor, 60);
                                   return now > 20 && std::abs(now - was) > 8;
                               })
            .has_value();
    }

    std::int32_t Runestones()
    {
        const std::lock_guard lock(serverLock);
        return zone->State().items.accountMoney;
    }

    /// Clicks a row until it shows lit as the selected one; whether it does.
    [[nodiscard]] bool SelectRow(int row)
    {
        return ClickUntilLit(kRowX, RowY(row), "auction-row",
                             [row](const ScreenDump& screen) { return RowSelected(screen, row); });
    }
};

TEST_F(AuctionPlay, TwoPagesABidABuyoutAndSalesOfAnItemAndOfGold)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // "auction" opens the house's window with the bag beside it.
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("auction"));
    const auto open = WaitForScreen("auction", [](const ScreenDump& screen) { return AuctionPanel(screen) > 60000; });
    ASSERT_TRUE(open.has_value() && AuctionPanel(*open) > 60000) << "the auction window" << Log();

    // A search by the empty name asks for everything: any type, level, choice and kind.
    ASSERT_TRUE(ClickUntilServer(AuctionX(250), AuctionY(76), 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::any_of(server.GamePackets(), [](const auto& packet) {
                                         return packet.Id() == PG_AC_CtoL_SearchItem::kPGId;
                                     });
                                 }))
        << "the search";
    const std::vector<ByteBuffer> searches = Sent(PG_AC_CtoL_SearchItem::kPGId);
    ASSERT_EQ(searches.size(), 1u);
    ASSERT_EQ(searches[0].size(), 88u);
    EXPECT_EQ(searches[0][4], 0) << "no name";
    for (const std::size_t field : {32u, 36u, 40u, 44u, 48u, 52u, 56u, 60u, 64u, 68u, 72u, 76u})
        EXPECT_EQ(WordOf(searches[0], 4 + field), -1) << "filter field at " << field;
    const auto listed = WaitForScreen("auction-page", [](const ScreenDump& screen) {
        return ColorAround(screen, kRowIconX, RowY(0), kPotionColor) > 30 &&
               ColorAround(screen, kRowIconX, RowY(2), kSwordColor) > 20;
    });
    ASSERT_TRUE(listed.Shown());
    EXPECT_GT(ColorAround(*listed, kRowIconX, RowY(0), kPotionColor), 30) << "the first result, a potion";
    EXPECT_GT(ColorAround(*listed, kRowIconX, RowY(2), kSwordColor), 20) << "the third, a sword";
    KeepPicture("auction-page");

    // Five views of ten rows make the first page; the sixth asks for the second page.
    for (int view = 1; view < 5; ++view) {
        ASSERT_TRUE(display.Click(kLeft + AuctionX(448), kTop + AuctionY(76)));
        platform::SleepMs(250);
    }
    ASSERT_TRUE(ClickUntilServer(AuctionX(448), AuctionY(76), 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::any_of(server.GamePackets(), [](const auto& packet) {
                                         return packet.Id() == PG_AC_CtoL_SearchItemNext::kPGId;
                                     });
                                 }))
        << "the next page";
    EXPECT_EQ(Sent(PG_AC_CtoL_SearchItemNext::kPGId).back().size(), 4u);
    // Result 50 is the sword of the second page.
    const auto second = WaitForScreen("auction-second-page", [](const ScreenDump& screen) {
        return ColorAround(screen, kRowIconX, RowY(0), kSwordColor) > 20;
    });
    ASSERT_TRUE(second.Shown());
    EXPECT_GT(ColorAround(*second, kRowIconX, RowY(0), kSwordColor), 20) << "the second page's first row";
    KeepPicture("auction-second-page");
    // A new search starts again at the first view.
    const std::size_t searched = Sent(PG_AC_CtoL_SearchItem::kPGId).size();
    ASSERT_TRUE(ClickUntilServer(AuctionX(250), AuctionY(76), 1,
                                 [searched](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return static_cast<std::size_t>(
                                                std::ranges::count_if(server.GamePackets(), [](const auto& packet) {
                                                    return packet.Id() == PG_AC_CtoL_SearchItem::kPGId;
                                                })) > searched;
                                 }))
        << "the second search";
    const auto first = WaitForScreen("auction-first-again", [](const ScreenDump& screen) {
        return ColorAround(screen, kRowIconX, RowY(0), kPotionColor) > 30;
    });
    ASSERT_TRUE(first.has_value() && ColorAround(*first, kRowIconX, RowY(0), kPotionColor) > 30)
        << "back on the first view";

    // A bid of 45 on the first potion, which stands at 40: a twentieth more is 42.
    ASSERT_TRUE(SelectRow(0)) << "the first row selected";
    ASSERT_TRUE(TypeIntoEmpty(kBidField, "45")) << "the bid typed";
    KeepPicture("auction-bid");
    ASSERT_TRUE(ClickUntilServer(AuctionX(167), AuctionY(399), 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().auction.lots.front().bidder != 0;
                                 }))
        << "the bid" << Log();
    const std::vector<ByteBuffer> bids = Sent(PG_AC_CtoL_BuyItem::kPGId);
    ASSERT_EQ(bids.size(), 1u);
    ASSERT_EQ(bids[0].size(), 48u);
    EXPECT_EQ(WordOf(bids[0], 4), 7001);
    EXPECT_EQ(WordOf(bids[0], 8), 45);
    EXPECT_EQ(WordOf(bids[0], 12), 0) << "in gold";

    // The second row, pelts at 45 with a buyout of 135, is bought out into the bag.
    ASSERT_TRUE(SelectRow(1)) << "the second row selected";
    ASSERT_TRUE(ClickUntilServer(AuctionX(251), AuctionY(399), 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.money == 250 - 45 - 135;
                                 }))
        << "the buyout";
    const std::vector<ByteBuffer> buys = Sent(PG_AC_CtoL_BuyItem::kPGId);
    ASSERT_EQ(buys.size(), 2u);
    EXPECT_EQ(WordOf(buys[1], 4), 7002);
    EXPECT_EQ(WordOf(buys[1], 8), 135) << "the buyout price";
    const int pelt = SlotOf(id::kWolfPelt);
    ASSERT_GE(pelt, 60);
    const auto bought = WaitForScreen("auction-bought", [&](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(pelt - 60), PlaceY(pelt - 60), kPeltColor) > 30;
    });
    ASSERT_TRUE(bought.has_value() && ColorAround(*bought, PlaceX(pelt - 60), PlaceY(pelt - 60), kPeltColor) > 30)
        << "the pelts in the bag";
    // The bought lot leaves the list: the sword below it comes up into its row, and the count of the rest still
    // fills two pages.
    const auto closedUp = WaitForScreen("auction-closed-up", [](const ScreenDump& screen) {
        return ColorAround(screen, kRowIconX, RowY(1), kSwordColor) > 20;
    });
    KeepPicture("auction-closed-up");
    ASSERT_TRUE(closedUp.has_value() && ColorAround(*closedUp, kRowIconX, RowY(1), kSwordColor) > 20) << "no blank row";
    {
        const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kWorldFontHeight, kLeft, kTop);
        ASSERT_TRUE(text.Ok());
        const std::vector<std::string> counts = {"59 found, sent in 2 pages of fifty",
                                                 "59 found, sent in 1 page of fifty"};
        const TextReading reading =
            text.Read(*closedUp, kFound.left, kFound.top, kFound.right, kFound.bottom, kGreyTextColor, counts);
        EXPECT_TRUE(reading.ReadsFirst()) << reading.Describe(counts);
    }

    // On the sales tab the bag's first potions go into the sell slot and up for 30 gold for a day.
    ASSERT_TRUE(ClickUntilShown(AuctionX(276), AuctionY(46), "auction-sales", [](const ScreenDump& screen) {
        return ColorAround(screen, AuctionX(250), AuctionY(457), kButtonColor) > 300;
    })) << "the sales tab with its sell button";
    ASSERT_TRUE(MoveFromBag(0, AuctionX(32), AuctionY(446), kPotionColor)) << "the potions into the sell slot";
    const auto slot = WaitForScreen("auction-slot", [](const ScreenDump& screen) {
        return ColorAround(screen, AuctionX(32), AuctionY(446), kPotionColor) > 30;
    });
    ASSERT_TRUE(slot.has_value() && ColorAround(*slot, AuctionX(32), AuctionY(446), kPotionColor) > 30)
        << "the potions in the sell slot";
    KeepPicture("auction-slot");
    ASSERT_TRUE(TypeIntoEmpty(kPriceField, "30")) << "the price typed";
    ASSERT_TRUE(ClickUntilServer(AuctionX(250), AuctionY(457), 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().auction.sales.size() == 1;
                                 }))
        << "the item's sale";
    const std::vector<ByteBuffer> sales = Sent(PG_AC_CtoL_SellItem::kPGId);
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_EQ(sales[0].size(), 92u);
    EXPECT_EQ(WordOf(sales[0], 4), 60) << "the bag's first place";
    EXPECT_EQ(WordOf(sales[0], 8), id::kHealingPotion);
    EXPECT_EQ(WordOf(sales[0], 36), 0) << "the lock word goes free";
    EXPECT_EQ(WordOf(sales[0], 76), 30);
    EXPECT_EQ(WordOf(sales[0], 80), kAuctionNoBuyout);
    EXPECT_EQ(WordOf(sales[0], 84), 1440);
    EXPECT_EQ(WordOf(sales[0], 88), 0);
    const auto selling = WaitForScreen("auction-selling", [](const ScreenDump& screen) {
        return ColorAround(screen, kRowIconX, RowY(0), kPotionColor) > 30;
    });
    ASSERT_TRUE(selling.has_value() && ColorAround(*selling, kRowIconX, RowY(0), kPotionColor) > 30)
        << "the sale on the sales tab";
    KeepPicture("auction-selling");

    // Twenty gold for the same price.
    ASSERT_TRUE(TypeIntoEmpty(kGoldField, "20")) << "the gold typed";
    ASSERT_TRUE(ClickUntilServer(AuctionX(418), AuctionY(457), 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::any_of(server.GamePackets(), [](const auto& packet) {
                                         return packet.Id() == PG_AC_CtoL_SellMoney::kPGId;
                                     });
                                 }))
        << "the gold's sale";
    const std::vector<ByteBuffer> money = Sent(PG_AC_CtoL_SellMoney::kPGId);
    ASSERT_EQ(money.size(), 1u);
    ASSERT_EQ(money[0].size(), 60u);
    EXPECT_EQ(WordOf(money[0], 4), 0) << "gold";
    EXPECT_EQ(WordOf(money[0], 8), 20);
    EXPECT_EQ(WordOf(money[0], 12), 30);

    // Ten seconds after it was put up, the potions sell.
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().auction.sales.empty();
    })) << "both sold";

    // Closing the window closes the house.
    ASSERT_TRUE(ClickUntilServer(AuctionX(426), AuctionY(46), 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::any_of(server.GamePackets(), [](const auto& packet) {
                                         return packet.Id() == PG_AC_CtoL_CloseAC::kPGId;
                                     });
                                 }))
        << "the closing";
    const auto closed =
        WaitForScreen("auction-closed", [](const ScreenDump& screen) { return AuctionPanel(screen) < 20000; });
    ASSERT_TRUE(closed.has_value() && AuctionPanel(*closed) < 20000) << "the window closed";
}

TEST_F(AuctionPlay, ASearchByTypeItsPricesAndASaleOfRunestonesForRunestones)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("auction"));
    const auto open = WaitForScreen("auction", [](const ScreenDump& screen) { return AuctionPanel(screen) > 60000; });
    ASSERT_TRUE(open.has_value() && AuctionPanel(*open) > 60000) << "the auction window" << Log();

    // Back from "All", the type goes round to the last the house names, Goods, and its kind to Pelts; the search
    // asks for those, and finds the ten lots of pelts, in one page.
    ASSERT_TRUE(ClickUntilChanged(kTypePrevX, kFilterY, kTypeName, "auction-type")) << "the type chosen";
    ASSERT_TRUE(ClickUntilChanged(kKindPrevX, kFilterY, kKindName, "auction-kind")) << "the kind chosen";
    ASSERT_TRUE(PressUntilHeard(AuctionX(250), AuctionY(76), PG_AC_CtoL_SearchItem::kPGId, 0)) << "the search";
    const ByteBuffer search = Sent(PG_AC_CtoL_SearchItem::kPGId)[0];
    EXPECT_EQ(WordOf(search, 4 + 32), 2) << "Goods";
    EXPECT_EQ(WordOf(search, 4 + 36), 1) << "Pelts";
    EXPECT_EQ(WordOf(search, 4 + 40), -1);
    const auto pelts = WaitForScreen("auction-pelts", [](const ScreenDump& screen) {
        return ColorAround(screen, kRowIconX, RowY(0), kPeltColor) > 30 &&
               ColorAround(screen, kRowIconX, RowY(1), kPeltColor) > 30 &&
               InBox(screen, kFound, kGreyTextColor, 40) > 40;
    });
    ASSERT_TRUE(pelts.Shown()) << Log();
    EXPECT_GT(ColorAround(*pelts, kRowIconX, RowY(0), kPeltColor), 30) << "pelts first";
    EXPECT_GT(ColorAround(*pelts, kRowIconX, RowY(1), kPeltColor), 30) << "pelts in the second row too";
    EXPECT_LT(ColorAround(*pelts, kRowIconX, RowY(0), kPotionColor), 5) << "no potion first";
    EXPECT_GT(InBox(*pelts, kFound, kGreyTextColor, 40), 40) << "how many were found, in how many pages";
    KeepPicture("auction-pelts");

    // Shift and a click on the first put its link into the chat's box, which Return says.
    const std::string link = "|Hitem:" + Hex(id::kWolfPelt) + " ";
    const auto said = [&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::ranges::any_of(zoneScript.SaidLines(),
                                   [&](const std::string& line) { return line.find(link) != std::string::npos; });
    };
    const auto saidNow = [&] {
        const std::lock_guard lock(serverLock);
        return said(*server, *zone);
    };
    for (int attempt = 0; attempt < 3 && !saidNow(); ++attempt) {
        display.MoveMouse(kLeft + kRowX, kTop + RowY(0));
        platform::SleepMs(250);
        ASSERT_TRUE(display.KeyDown("Shift_L"));
        platform::SleepMs(150);
        display.Click(kLeft + kRowX, kTop + RowY(0));
        platform::SleepMs(150);
        ASSERT_TRUE(display.KeyUp("Shift_L"));
        platform::SleepMs(500);
        display.Key("Return");
        (void)WaitForServer(said);
    }
    EXPECT_TRUE(saidNow()) << "the pelts' link said" << Log();

    // The first lot's past prices: three sales, a line each.
    ASSERT_TRUE(SelectRow(0)) << "the first pelts chosen";
    ASSERT_TRUE(PressUntilHeard(AuctionX(340), AuctionY(399), PG_AC_CtoL_ItemHistoryRequest::kPGId, 0))
        << "the history asked for";
    const auto historyShown = [](const ScreenDump& screen) {
        return InBox(screen, kHistoryLines, kTextColor, 40) > 150;
    };
    const auto history = WaitForScreen("auction-history", historyShown);
    ASSERT_TRUE(history.has_value() && historyShown(*history)) << "the past prices shown" << Log();

    // A bid on them counts on the bids tab's button.
    const auto counted = [this](const char* name) {
        const auto screen = Screen(name);
        return screen ? CountIn(*screen, AuctionX(120), AuctionY(34), AuctionX(220), AuctionY(58), 0xFFF2D1, 40) : 0;
    };
    const int noBids = counted("auction-no-bids");
    ASSERT_TRUE(TypeIntoEmpty(kBidField, "50")) << "the bid typed";
    ASSERT_TRUE(PressUntilHeard(AuctionX(167), AuctionY(399), PG_AC_CtoL_BuyItem::kPGId, 0)) << "the bid";
    EXPECT_EQ(WordOf(Sent(PG_AC_CtoL_BuyItem::kPGId)[0], 4), 7002) << "the first pelts";
    const auto recounted = [&](const ScreenDump& screen) {
        return std::abs(CountIn(screen, AuctionX(120), AuctionY(34), AuctionX(220), AuctionY(58), 0xFFF2D1, 40) -
                        noBids) > 5;
    };
    const auto bidCounted = WaitForScreen("auction-bid-counted", recounted);
    ASSERT_TRUE(bidCounted.has_value() && recounted(*bidCounted)) << "Bids (1) on its tab";

    // On the sales tab: runestones are sold, priced in runestones, as the house allows both.
    ASSERT_TRUE(ClickUntilShown(AuctionX(276), AuctionY(46), "auction-sales", [](const ScreenDump& screen) {
        return ColorAround(screen, AuctionX(250), AuctionY(457), kButtonColor) > 300;
    })) << "the sales tab";
    // Each stays lit once the pointer has left it, whose own light would look the same.
    ASSERT_TRUE(ClickUntilLit(kSellRunesX, kSellKindY, "auction-sell-runes", [](const ScreenDump& screen) {
        return CountIn(screen, kSellRunesX - 26, kSellKindY - 9, kSellRunesX + 26, kSellKindY + 9, kButtonLitColor,
                       30) > 300;
    })) << "runestones chosen to sell";
    ASSERT_TRUE(ClickUntilLit(kPriceKindX, kSellKindY, "auction-price-kind", [](const ScreenDump& screen) {
        return CountIn(screen, kPriceKindX - 70, kSellKindY - 9, kPriceKindX + 70, kSellKindY + 9, kButtonLitColor,
                       30) > 1200;
    })) << "priced in runestones";
    ASSERT_TRUE(TypeIntoEmpty(kGoldField, "100")) << "the runestones typed";
    ASSERT_TRUE(TypeIntoEmpty(kPriceField, "30")) << "the price typed";
    KeepPicture("auction-runes");
    ASSERT_TRUE(PressUntilHeard(AuctionX(418), AuctionY(457), PG_AC_CtoL_SellMoney::kPGId, 0)) << "the sale";
    const ByteBuffer sale = Sent(PG_AC_CtoL_SellMoney::kPGId)[0];
    ASSERT_EQ(sale.size(), 60u);
    EXPECT_EQ(WordOf(sale, 4), 1) << "runestones sold";
    EXPECT_EQ(WordOf(sale, 8), 100);
    EXPECT_EQ(WordOf(sale, 12), 30);
    EXPECT_EQ(WordOf(sale, 24), 1) << "priced in runestones";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.accountMoney == 1000 - 100;
    })) << "the runestones put up";
    const auto listed = [](const ScreenDump& screen) {
        return CountIn(screen, AuctionX(44), RowY(0) - 8, AuctionX(200), RowY(0) + 8, kTextColor, 40) > 30 &&
               CountIn(screen, AuctionX(218), RowY(0) - 8, AuctionX(364), RowY(0) + 8, kGoldTextColor, 60) > 30;
    };
    const auto selling = WaitForScreen("auction-selling-runes", listed);
    ASSERT_TRUE(selling.has_value() && listed(*selling)) << "the sale listed with its price";
    KeepPicture("auction-selling-runes");
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().auction.sales.empty();
    })) << "sold ten seconds later";
    EXPECT_EQ(Runestones(), 1000 - 100 + 30) << "paid in runestones";
}

TEST_F(AuctionPlay, ALotteryTicketIsBoughtDrawnAndExchangedForItsPrize)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());

    // "lottery" opens the ticket dialog, where five numbers make one combination.
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("lottery"));
    const auto dialog = WaitForScreen("lottery", [](const ScreenDump& screen) {
        return CountIn(screen, 16, 88, 16 + 314, 88 + 290, kPanelColor, 12) > 40000;
    });
    ASSERT_TRUE(dialog.has_value() && CountIn(*dialog, 16, 88, 16 + 314, 88 + 290, kPanelColor, 12) > 40000) << Log();
    // A chosen number's button stays lit; one click more would take it back, so each is clicked until it shows.
    for (const int number : {17, 3, 12, 1, 8}) {
        const int index = number - 1;
        const int x = 16 + 14 + index % 5 * 58 + 26;
        const int y = 88 + 70 + index / 5 * 34 + 14;
        ASSERT_TRUE(ClickUntilLit(x, y, "lottery-number",
                                  [x, y](const ScreenDump& screen) {
                                      return CountIn(screen, x - 24, y - 12, x + 24, y + 12, kButtonLitColor, 12) > 150;
                                  }))
            << "the number " << number << " chosen";
    }
    KeepPicture("lottery-numbers");
    ASSERT_TRUE(ClickUntilServer(16 + 14 + 45, 88 + 244 + 14, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return std::ranges::any_of(zoneScript.State().items.body, [](const auto& item) {
                                         return item.ObjID == id::kLotteryTicket;
                                     });
                                 }))
        << "the ticket bought";
    const std::vector<ByteBuffer> bought = Sent(PG_Lottery_CtoL_BuyLottery::kPGId);
    ASSERT_EQ(bought.size(), 1u);
    ASSERT_EQ(bought[0].size(), 92u);
    EXPECT_EQ(WordOf(bought[0], 4), 500) << "one combination";
    EXPECT_EQ(WordOf(bought[0], 8), 5);
    const std::int32_t numbers[] = {1, 3, 8, 12, 17, 0};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(WordOf(bought[0], 12 + 4 * i), numbers[i]) << i;
    const int ticket = SlotOf(id::kLotteryTicket);
    ASSERT_GE(ticket, 60);
    ASSERT_LT(ticket, 90);
    const auto inBag = WaitForScreen("lottery-ticket", [&](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(ticket - 60), PlaceY(ticket - 60), kTicketColor) > 30;
    });
    ASSERT_TRUE(inBag.has_value() && ColorAround(*inBag, PlaceX(ticket - 60), PlaceY(ticket - 60), kTicketColor) > 30)
        << "the ticket in the bag";

    // The draw, and then the prize dialog, into whose slot the ticket goes. The prize dialog stands where the ticket
    // dialog stood, which it closes: the ticket dialog's foot, longer than the prize dialog, is gone.
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("draw"));
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("prize"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::any_of(server.GamePackets(), [](const auto& packet) {
            return packet.Id() == PG_Lottery_CtoL_CloseBuyLottery::kPGId;
        });
    })) << "the ticket dialog closed";
    const auto alone = WaitForScreen("lottery-prize-alone", [](const ScreenDump& screen) {
        return CountIn(screen, 16, 88 + 256, 16 + 314, 88 + 286, kPanelColor, 12) < 500;
    });
    ASSERT_TRUE(alone.Shown());
    EXPECT_LT(CountIn(*alone, 16, 88 + 256, 16 + 314, 88 + 286, kPanelColor, 12), 500)
        << "no ticket dialog below the prize dialog";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        return std::ranges::any_of(server.GamePackets(), [](const auto& packet) {
            return packet.Id() == PG_Lottery_CtoL_LotteryHistoryRequest::kPGId;
        });
    })) << "the prize dialog asks for the last draws";
    const auto prize = WaitForScreen("lottery-prize", [](const ScreenDump& screen) {
        return CountIn(screen, 16, 88, 16 + 314, 88 + 250, kPanelColor, 12) > 30000;
    });
    ASSERT_TRUE(prize.has_value() && CountIn(*prize, 16, 88, 16 + 314, 88 + 250, kPanelColor, 12) > 30000)
        << "the prize dialog";
    ASSERT_TRUE(MoveFromBag(ticket - 60, 16 + 32, 88 + 156, kTicketColor)) << "the ticket into the prize slot";
    const auto placed = WaitForScreen("lottery-slot", [](const ScreenDump& screen) {
        return ColorAround(screen, 16 + 32, 88 + 156, kTicketColor) > 30;
    });
    ASSERT_TRUE(placed.has_value() && ColorAround(*placed, 16 + 32, 88 + 156, kTicketColor) > 30)
        << "the ticket in the slot";
    KeepPicture("lottery-prize");

    // Four of its numbers are drawn: one combination of four, worth 500 gold.
    ASSERT_TRUE(ClickUntilServer(16 + 14 + 45, 88 + 204 + 14, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.money == 250 + 500;
                                 }))
        << "the prize";
    const std::vector<ByteBuffer> exchanged = Sent(PG_Lottery_CtoL_ExchangePrize::kPGId);
    ASSERT_EQ(exchanged.size(), 1u);
    ASSERT_EQ(exchanged[0].size(), 76u);
    EXPECT_EQ(WordOf(exchanged[0], 4), id::kLotteryTicket);
    EXPECT_EQ(WordOf(exchanged[0], 72), ticket);
    EXPECT_EQ(BodyItem(static_cast<std::size_t>(ticket)).ObjID, 0) << "the ticket is gone";
}

} // namespace
