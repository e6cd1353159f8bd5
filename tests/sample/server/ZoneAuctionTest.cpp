#include "sample/server/ZoneTestFixture.h"

#include "game/packets/commerce/AuctionPackets.h"
#include "game/packets/commerce/LotteryPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <cstring>
#include <string>
#include <vector>

using namespace zone_test;
namespace id = sample::id;

namespace {

/// The auctioneer's and the lottery keeper's answers, with the player in the world.
class ZoneAuctionTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {161, 1117, 1118, 1119, 1120, 1124, 1130, 1131, 1133, 1136, 1137, 2000, 2004, 2007, 2011, 2017});
        LogIn();
        ListCharacters();
        EnterWorld();
        received.clear();
        events.clear();
    }

    static ByteBuffer Bid(std::int32_t auctionId, std::int32_t amount)
    {
        auto bid = New<PG_AC_CtoL_BuyItem>();
        bid.auctionId = auctionId;
        bid.amount = amount;
        return Bytes(bid);
    }

    sample::ZoneState& State() { return zone->State(); }
};

TEST_F(ZoneAuctionTest, TheAuctioneerAndTheLotteryKeeperSayWhatTheyDoAndTheirOptionsOpenTheirWindows)
{
    // Without a talk in their records the client opens an empty speak frame of its own and asks the server nothing.
    const sample::GameDataSet data = sample::MakeSampleGameData();
    for (const std::int32_t npc : {+id::kAuctioneer, +id::kLotteryKeeper, +id::kFerryman, +id::kSalvager})
        EXPECT_FALSE(data.Object(npc).NPC.szLuaScript.View().empty()) << npc;

    struct Case {
        std::int32_t npc;
        std::int32_t option;
        int opens;
        std::vector<std::string> options;
    };
    const std::vector<std::string> lottery = {"I would buy a ticket", "I would claim a prize", "Farewell"};
    const Case cases[] = {
        {ZoneScript::kAuctioneerGItemId, 0, PG_AC_LtoC_OpenAC::kPGId, {"Show me the auctions", "Farewell"}},
        {ZoneScript::kLotteryKeeperGItemId, 0, PG_Lottery_LtoC_OpenBuyLottery::kPGId, lottery},
        {ZoneScript::kLotteryKeeperGItemId, 1, PG_Lottery_LtoC_OpenExchangePrize::kPGId, lottery},
    };
    for (const Case& talk : cases)
        TalkOpens(talk.npc, talk.options, talk.option, talk.opens);
}

TEST_F(ZoneAuctionTest, TwoPagesOfSixtyBidsOfATwentiethMoreAndASaleThatSellsTenSecondsLater)
{
    Say("auction", {{1124, 1}});
    const auto open = Read<PG_AC_LtoC_OpenAC>(received[1124].back());
    EXPECT_EQ(open.flags, 0xC0);
    EXPECT_EQ(open.openValue, ZoneScript::kAuctioneerGItemId);

    // Any type, as the client asks for when none is chosen.
    auto search = New<PG_AC_CtoL_SearchItem>();
    std::ranges::fill(search.filter.type, -1);
    Ask(Bytes(search), {{1117, 1}, {1118, 50}});
    const auto head = Read<PG_AC_LtoC_SearchResult>(received[1117].back());
    EXPECT_EQ(head.total, 60);
    EXPECT_EQ(head.count, 50);
    EXPECT_EQ(head.startIndex, 0);
    Ask(Bytes(New<PG_AC_CtoL_SearchItemNext>()), {{1117, 2}, {1118, 60}});
    EXPECT_EQ(Read<PG_AC_LtoC_SearchResult>(received[1117].back()).startIndex, 50);
    EXPECT_EQ(Read<PG_AC_LtoC_SearchResultItem>(received[1118].back()).index, 59);

    // Auction 7001 stands at 40: 41 is refused, 42 is a twentieth more.
    Ask(Bid(7001, 41), {{1130, 1}});
    EXPECT_EQ(received[1130].back()[4], 0);
    Ask(Bid(7001, 42), {{1130, 2}, {1119, 1}, {1120, 1}, {370, 1}});
    EXPECT_EQ(received[1130].back()[4], 1);
    EXPECT_EQ(Read<PG_AC_LtoC_BidItem>(received[1120].back()).bidderDBID, State().currentKey);
    EXPECT_EQ(State().items.money, 250 - 42);

    // A buyout takes the auction out of the list before its result names it, and brings the item.
    Ask(Bid(7002, 135), {{1119, 2}, {1130, 3}, {367, 1}});
    EXPECT_EQ(Read<PG_AC_LtoC_BrowseItemUpdate>(received[1119].back()).kind, 1);
    EXPECT_EQ(Read<PG_AC_LtoC_BuyItemResult>(received[1130].back()).kind, 1);
    EXPECT_EQ(State().auction.lots.size(), 59u);

    // The bag's potions go up for 30 and sell ten seconds later.
    auto sell = New<PG_AC_CtoL_SellItem>();
    sell.bagPosition = 60;
    sell.item = State().items.body[60];
    sell.startPrice = 30;
    sell.buyoutPrice = kAuctionNoBuyout;
    Ask(Bytes(sell), {{1131, 1}, {367, 2}});
    EXPECT_EQ(Read<PG_AC_LtoC_SellItemResult>(received[1131].back()).result, 0);
    EXPECT_EQ(State().items.body[60].ObjID, 0);
    const std::int32_t before = State().items.money;
    Step(10000);
    AwaitPackets(1137, 1);
    EXPECT_EQ(State().items.money, before + 30);
    EXPECT_TRUE(State().auction.sales.empty());

    // A twentieth more is cut to whole gold, as the window counts it: auction 7004 stands at 55, and 57 beats it.
    Ask(Bid(7004, 56), {{1130, 4}});
    EXPECT_EQ(received[1130].back()[4], 0);
    Ask(Bid(7004, 57), {{1130, 5}});
    EXPECT_EQ(received[1130].back()[4], 1);
}

TEST_F(ZoneAuctionTest, TheHouseOpensOnlyBesideItsAuctioneerAndSaysSoAwayFromHim)
{
    State().player.x += 500.0f;
    Say("auction", {{161, 1}});
    EXPECT_TRUE(received[1124].empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[161].back().data()) + 20),
              "Auctioneer Brann is too far away.");
    EXPECT_FALSE(State().auction.open);
}

TEST_F(ZoneAuctionTest, ASearchFindsItsTypeAndKindAndRunestonesSellForRunestones)
{
    Say("auction", {{1124, 1}});
    // Goods, and of them the pelts: every sixth of the sixty lots, in one page.
    auto search = New<PG_AC_CtoL_SearchItem>();
    std::ranges::fill(search.filter.type, -1);
    search.filter.type[0] = 2;
    search.filter.type[1] = 1;
    Ask(Bytes(search), {{1117, 1}, {1118, 10}});
    const auto head = Read<PG_AC_LtoC_SearchResult>(received[1117].back());
    EXPECT_EQ(head.total, 10);
    EXPECT_EQ(head.count, 10);
    for (std::size_t n = 0; n < received[1118].size(); ++n) {
        const auto found = Read<PG_AC_LtoC_SearchResultItem>(received[1118][n]);
        EXPECT_EQ(found.record.item.ObjID, id::kWolfPelt) << n;
        EXPECT_EQ(found.index, static_cast<std::int32_t>(n)) << "numbered within what was found";
    }
    // A type of none of the lots finds nothing.
    search.filter.type[0] = 7;
    Ask(Bytes(search), {{1117, 2}});
    EXPECT_EQ(Read<PG_AC_LtoC_SearchResult>(received[1117].back()).total, 0);

    // A hundred runestones for thirty runestones: they leave the purse, and the price comes ten seconds later.
    auto sell = New<PG_AC_CtoL_SellMoney>();
    sell.moneyKind = 1;
    sell.amount = 100;
    sell.startPrice = 30;
    sell.buyoutPrice = kAuctionNoBuyout;
    sell.priceMoney = 1;
    Ask(Bytes(sell), {{1136, 1}});
    EXPECT_EQ(State().items.accountMoney, 1000 - 100);
    EXPECT_EQ(State().items.money, 250);
    Step(10000);
    AwaitPackets(1137, 1);
    EXPECT_EQ(State().items.accountMoney, 1000 - 100 + 30);
    // More runestones than the purse holds are refused.
    sell.amount = 5000;
    Ask(Bytes(sell), {{1136, 2}});
    EXPECT_EQ(received[1136].back()[4], 2);
}

TEST_F(ZoneAuctionTest, ATicketCostsRunestonesAndPaysItsMatchesOnceDrawn)
{
    Say("lottery", {{2007, 1}});
    auto buy = New<PG_Lottery_CtoL_BuyLottery>();
    buy.Cost = 500;
    buy.Count = 5;
    const std::int32_t numbers[] = {1, 3, 8, 12, 17};
    std::copy(std::begin(numbers), std::end(numbers), buy.Number);
    Ask(Bytes(buy), {{2011, 1}, {367, 1}});
    EXPECT_EQ(received[2011].back()[4], 1);
    EXPECT_EQ(State().items.accountMoney, 1000 - 500);
    const auto ticket = Read<PG_Item_LtoC_SetItem>(received[367].back());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ticket.item);
    std::int32_t version = 0;
    std::memcpy(&version, bytes + 32, sizeof version);
    EXPECT_EQ(version, sample::kLotteryVersion);
    EXPECT_EQ(bytes[36], 5);
    EXPECT_EQ(bytes[41], 17);

    auto exchange = New<PG_Lottery_CtoL_ExchangePrize>();
    exchange.Ticket = ticket.item;
    exchange.BodyPos = ticket.position;
    Ask(Bytes(exchange), {{2004, 1}});
    EXPECT_EQ(Read<PG_Lottery_LtoC_ExchangePrizeResult>(received[2004].back()).Result, 0) << "not drawn yet";

    Say("draw", {{2017, 1}});
    Ask(Bytes(exchange), {{2004, 2}});
    const auto prize = Read<PG_Lottery_LtoC_ExchangePrizeResult>(received[2004].back());
    EXPECT_EQ(prize.Result, 1);
    EXPECT_EQ(prize.PrizeCount[1], 1) << "four of the five drawn numbers";
    EXPECT_EQ(prize.Money, 500);
    EXPECT_EQ(State().items.money, 250 + 500);
}

} // namespace
