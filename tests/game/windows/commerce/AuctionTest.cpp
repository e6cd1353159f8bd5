#include "TradeFixture.h"

#include "game/packets/commerce/Auction.h"
#include "game/packets/login/Login.h"
#include "game/packets/login/LoginPackets.h"
#include "game/windows/commerce/AuctionFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <regex>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPotion = sample::id::kHealingPotion;
constexpr std::int32_t kSword = sample::id::kShortSword;
constexpr std::int32_t kPlayerDBID = 77;

sample::GameDataSet AuctionData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // Types of our own, type 0 without a name.
    for (const char* key : {"AC_ITEMTYPENAME_0", "AC_ITEMTYPENAME_0_0", "AC_ITEMTYPENAME_0_1", "AC_ITEMTYPENAME_1_0",
                            "AC_ITEMTYPENAME_1_1", "AC_ITEMTYPENAME_2_1"})
        data.SetString(key, "");
    data.SetString("AC_ITEMTYPENAME_1", "Weapons");
    data.SetString("AC_ITEMTYPENAME_2", "Armour");
    data.SetString("AC_ITEMTYPENAME_2_0", "Light");
    data.SetString("AC_ITEMTYPENAME_2_3", "Heavy");
    data.SetString("SYS_AC_SEARCH_EMPTY", "nothing found");
    data.SetString("SYS_AC_BID_SUCCESS", "bid on %s");
    data.SetString("SYS_AC_BUYOUT_SUCCESS", "bought %s");
    data.SetString("SYS_AC_BID_FAILED", "bid failed");
    data.SetString("SYS_AC_BID_HIGHER", "already highest");
    data.SetString("SYS_AC_BID_PERICES_TO_LOW", "too low");
    data.SetString("SYS_AC_BID_SELF_ERROR", "own auction");
    data.SetString("SYS_AC_NOT_ENOUGH_MONEY", "no money");
    data.SetString("SYS_AC_NOT_ENOUGH_RUNEMONEY", "no account money");
    data.SetString("SYS_AC_OPEN", "open");
    data.SetString("SYS_AC_CLOSE", "closed");
    data.SetString("SYS_AC_CREATE_ITEM_SUCCESS", "selling %s");
    data.SetString("SYS_AC_CREATE_ITEM_FAILED", "cannot sell %s");
    data.SetString("SYS_AC_CREATE_ITEM_MAXCOUNT", "too many");
    data.SetString("SYS_AC_CREATE_SOULBOUND", "bound");
    data.SetString("SYS_AC_CREATE_MONEY_SUCCESS", "money up %d%s");
    data.SetString("SYS_AC_CANCEL_SELL_ITEM", "withdrawn %s");
    data.SetString("SYS_AC_SELL_SUCCESS", "sold %s");
    data.SetString("SYS_AC_BID_WINNER", "won %s");
    data.SetString("SYS_AC_EXCEED", "outbid on %s");
    data.SetString("SYS_AC_HISTORY_NONE", "no history");
    data.SetString("SYS_AUCTION_CREATE_MONEY_DISABLE", "no account sales");
    data.SetString("SYS_AUCTION_CREATE_MONEY_ERROR", "bad price");
    data.SetString("SYS_AUCTION_SELL_MONEY_ERROR", "bad amount");
    data.SetString("SYS_AUCTION_WAIT_NEXT", "wait");
    return data;
}

std::int32_t Int(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

/// Bytes written as hexadecimal digits; blanks only separate.
ByteBuffer Hex(std::string_view digits)
{
    ByteBuffer bytes;
    std::string pair;
    for (const char c : digits) {
        if (c == ' ')
            continue;
        pair += c;
        if (pair.size() == 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
            pair.clear();
        }
    }
    return bytes;
}

/// The text with each item link shown as its bracketed name.
std::string Unlinked(const std::string& text)
{
    return std::regex_replace(std::regex_replace(text, std::regex(R"(\|H[^|]*\|h\|c[0-9a-f]{8})"), ""),
                              std::regex(R"(\|r\|h)"), "");
}

std::string Zeros(std::size_t count)
{
    return std::string(count * 2, '0');
}

class AuctionTest : public TradeFixture {
protected:
    AuctionTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CAuctionFrame>},
                       "AUCTION_OPEN AUCTION_CLOSE AUCTION_BUY_UPDATE AUCTION_SELL_UPDATE AUCTION_SEARCH_RESULT "
                       "AUCTION_BROWSE_UPDATE AUCTION_AUCTION_INFO_UPDATE AUCTION_AUCTION_MONEY_UPDATE "
                       "AUCTION_BORWSE_PRICE_UPDATE AUCTION_HISTORY_SHOW AUCTION_HISTORY_HIDE WARNING_MESSAGE "
                       "SYSTEM_MESSAGE CHAT_MSG_SYSTEM",
                       AuctionData())
    {
        NetCli_ACChild::Init();
        auction = CAuctionFrame::GetInstance();
        other.SetPosition({20.0f, 0.0f, 0.0f});
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Store().Money = 10000;
        role.Store().AccountMoney = 500;
        role.Store().Points = 200;
    }
    ~AuctionTest() override { NetCli_AC::_Release(); }

    void Open(std::uint8_t flags = 0xC0)
    {
        auto packet = NewPacket<PG_AC_LtoC_OpenAC>();
        packet.flags = flags;
        packet.openValue = other.GetId();
        DeliverRecord(packet);
    }

    static AuctionRecord Record(std::int32_t auctionId, std::int32_t objectId, std::int32_t price, std::int32_t buyout,
                                std::int32_t moneyKind = 0)
    {
        AuctionRecord record{};
        record.auctionId = auctionId;
        record.price = price;
        record.buyoutPrice = buyout;
        record.timeValue = 3;
        record.item = MakeItem(objectId, 1, auctionId);
        record.moneyKind = moneyKind;
        return record;
    }

    static void Head(std::int32_t total, std::int32_t count, std::int32_t start)
    {
        auto packet = NewPacket<PG_AC_LtoC_SearchResult>();
        packet.total = total;
        packet.count = count;
        packet.startIndex = start;
        DeliverRecord(packet);
    }

    static void Result(std::int32_t index, const AuctionRecord& record, const char* seller = "Tam",
                       std::int32_t bidder = 0)
    {
        auto packet = NewPacket<PG_AC_LtoC_SearchResultItem>();
        packet.index = index;
        packet.record = record;
        CopyNameField32(packet.seller, seller);
        packet.bidderDBID = bidder;
        DeliverRecord(packet);
    }

    /// A first page of `count` potions, auctions 1000 + index at 100 with a buyout of 500.
    void Search(std::int32_t total, std::int32_t count, std::int32_t start = 0)
    {
        Head(total, count, start);
        for (std::int32_t index = start; index < start + count; ++index)
            Result(index, Record(1000 + index, kPotion, 100, 500));
    }

    static void Update(std::int32_t auctionId, std::int32_t kind, std::int32_t price, std::int32_t bidder)
    {
        auto packet = NewPacket<PG_AC_LtoC_BrowseItemUpdate>();
        packet.auctionId = auctionId;
        packet.kind = kind;
        packet.price = price;
        packet.bidderDBID = bidder;
        DeliverRecord(packet);
    }

    std::int32_t Own() const { return game.GetPlayerDBID(); }

    CAuctionFrame* auction = nullptr;
};

// The records that the server reads, worked out byte by byte from their layouts.
TEST_F(AuctionTest, SearchBidAndSaleRequestsCarryTheirFieldsWhereTheServerReadsThem)
{
    Link();
    Open();
    Heard();
    Call("AuctionBrowseSearchItem('Sword', 10, 30, 3, 3, 1, false, 2)");
    const std::vector<ByteBuffer> searches = Received(1100);
    ASSERT_THAT(searches, SizeIs(1));
    EXPECT_EQ(searches[0], Hex("4C040000" // 1100
                               "53776F7264" +
                               Zeros(27) +                  // "Sword"
                               "02000000 FFFFFFFF FFFFFFFF" // the second named type is type 2
                               "FFFFFFFF"                   // not only what the player can use
                               "1E000000 0A000000"          // levels 30 and 10
                               "02000000 FFFFFFFF"          // choice A 3 - 1; choice B's first
                               "FFFFFFFF FFFFFFFF FFFFFFFF" // sex, race, class
                               "01000000"                   // money kind 3 - 2
                               "00000000"));                // language "TW"

    Search(1, 1);
    ASSERT_NE(NetCli_AC::GetBrowseItem(0), nullptr);
    NetCli_AC::GetBrowseItem(0)->record.auctionId = 7001;
    Call("AuctionBrowseBuyItem(0, 104, 'pw')");
    const std::vector<ByteBuffer> bids = Received(1103);
    ASSERT_THAT(bids, SizeIs(1));
    EXPECT_EQ(bids[0], Hex("4F040000 591B0000 68000000 00000000 7077" + Zeros(30)));

    BagItem(61) = MakeItem(kPotion, 3, 11);
    BagItem(61).ItemFlags = ItemFieldStruct::kTradable;
    auction->PlaceSellItem(61);
    EXPECT_EQ(BagItem(61).PendingMark, CItemClipboard::kLockHeld);
    Call("CreateAuctionItem(2, 500, 1, 800)");
    const std::vector<ByteBuffer> sales = Received(1104);
    ASSERT_THAT(sales, SizeIs(1));
    EXPECT_EQ(sales[0], Hex("50040000 3D000000"                   // 1104, bag position 61
                            "440D0300 00000000 0B000000 0C000000" // the potion, serials 11 and 12
                            "03000000 00000000 00000000"          // count 3, durability
                            "00000000" +                          // the slot's lock goes as free
                            Zeros(32) +
                            "01000000"                               // abilities and runes; tradable
                            "F4010000 20030000 A0050000 00000000")); // 500, buyout 800, 1440 minutes, copper
}

TEST_F(AuctionTest, BatchesOfASearchFillPagesAndOnlyANewSearchEmptiesThem)
{
    Open();
    Heard();
    Search(60, 50);
    EXPECT_EQ(Heard(), "AUCTION_BROWSE_UPDATE|nil;") << "once the batch is in";
    EXPECT_EQ(Call("GetAuctionNumBrowseItems(), GetAuctionBrowseMaxItems(), GetAuctionBrowseMaxPages()"), "50 60 2");
    EXPECT_EQ(Call("GetAuctionBrowseItemInfo(2, 1)"), "") << "page 2 has not arrived";

    Head(60, 10, 50);
    Result(50, Record(1050, kPotion, 100, 1000000000), "Brann");
    Result(50, Record(1099, kSword, 1, 1), "Later");
    Result(51, Record(1051, 999, 1, 1));
    EXPECT_EQ(Heard(), "") << "the unknown object does not count";
    EXPECT_EQ(Call("GetAuctionNumBrowseItems()"), "51") << "the first of an index stays";
    EXPECT_EQ(Call("GetAuctionBrowseItemInfo(2, 1)"),
              "50 Healing Potion 1 0 interface\\icons\\potion 0 3 Brann false copper 100 0")
        << "a buyout of a thousand million is none";
    EXPECT_EQ(NetCli_AC::GetBrowseLastIndex(), 50);
    EXPECT_EQ(NetCli_AC::GetBrowseRemaining(), 0);

    Head(0, 0, 50);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|nothing found;AUCTION_BROWSE_UPDATE|nothing found;") << "on a continuation too";
    EXPECT_EQ(Call("GetAuctionNumBrowseItems()"), "51");
    Head(5, 0, 0);
    EXPECT_EQ(Call("GetAuctionNumBrowseItems(), GetAuctionBrowseMaxItems()"), "0 5");

    // Counts from the server that would wrap the rest still to come hold at the end of the range instead.
    Head(-1779674429, 1779674429, 0);
    EXPECT_EQ(NetCli_AC::GetBrowseRemaining(), std::numeric_limits<std::int32_t>::min());
    Head(std::numeric_limits<std::int32_t>::max(), -5, 50);
    EXPECT_EQ(NetCli_AC::GetBrowseRemaining(), std::numeric_limits<std::int32_t>::min() + 5);
}

TEST_F(AuctionTest, PriceChangesAndGoneAuctionsOfTheBrowseList)
{
    Open();
    Search(100, 3);
    Heard();
    Update(1001, 0, 140, Own());
    EXPECT_EQ(Heard(), "AUCTION_BORWSE_PRICE_UPDATE|1;");
    EXPECT_EQ(Call("arg2, arg3"), "140 true");
    EXPECT_EQ(Call("select(11, GetAuctionBrowseItemInfo(1, 2))"), "140 500");

    Update(1000, 1, 0, 5);
    EXPECT_EQ(NetCli_AC::GetBrowseLastIndex(), 0) << "the first entry has none before it";
    EXPECT_EQ(NetCli_AC::GetBrowseTotal(), 99);
    EXPECT_EQ(Heard(), "") << "another's purchase";
    Update(1002, 2, 0, Own());
    EXPECT_EQ(NetCli_AC::GetBrowseLastIndex(), 1);
    EXPECT_EQ(Heard(), "AUCTION_BROWSE_UPDATE|1;") << "the player's purchase, with the price update's arg1 left";
    const std::int32_t remaining = NetCli_AC::GetBrowseRemaining();
    Update(4242, 1, 0, 5);
    EXPECT_EQ(NetCli_AC::GetBrowseRemaining(), remaining - 1) << "an auction not received yet";
    EXPECT_EQ(NetCli_AC::GetBrowseTotal(), 97);
    Update(4242, 0, 10, 5);
    Update(1001, 7, 10, 5);
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Call("GetAuctionNumBrowseItems()"), "1");
}

TEST_F(AuctionTest, BidsFollowTheFivePercentStepAndBuyoutsTheirPrice)
{
    Link();
    Open();
    Search(4, 4);
    Result(3, Record(1003, kPotion, 20, 500), "Tam", Own()); // replaced below
    NetCli_AC::GetBrowseItem(3)->ownBid = true;
    NetCli_AC::GetBrowseItem(2)->record = Record(1002, kPotion, 20, 500, 1);
    NetCli_AC::GetBrowseItem(1)->record = Record(1001, kPotion, 100, 20000);
    Heard();
    struct Case {
        const char* call;
        const char* heard;
        std::int32_t amount; ///< sent, or 0 for none
    };
    const Case cases[] = {
        {"AuctionBrowseBuyItem(0, 103)", "WARNING_MESSAGE|too low;", 0},
        {"AuctionBrowseBuyItem(0, 104)", "", 104},
        {"AuctionBrowseBuyItem(0, 9999)", "", 500}, // lowered to the buyout, which is no bid
        {"AuctionBrowseBuyItem(3, 104)", "WARNING_MESSAGE|already highest;", 0},
        {"AuctionBrowseBuyItem(3)", "", 500},    // a buyout while highest
        {"AuctionBrowseBuyItem(2, 20)", "", 20}, // 20 x 1.05f truncates to 20
        {"AuctionBrowseBuyItem(2, 499)", "", 499},
        {"AuctionBrowseBuyItem(1)", "WARNING_MESSAGE|no money;", 0},
        {"AuctionBrowseBuyItem(9)", "", 0},
    };
    std::size_t before = 0;
    for (const Case& test : cases) {
        Call(test.call);
        EXPECT_EQ(Heard(), test.heard) << test.call;
        const std::vector<ByteBuffer> sent = Received(1103);
        if (test.amount == 0) {
            EXPECT_EQ(sent.size(), before) << test.call;
        } else {
            ASSERT_EQ(sent.size(), before + 1) << test.call;
            EXPECT_EQ(Int(sent.back(), 8), test.amount) << test.call;
        }
        before = sent.size();
    }
    CNetGlobal::GetPlayerRole().Store().AccountMoney = 100;
    Call("AuctionBrowseBuyItem(2, 499)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no account money;");
}

TEST_F(AuctionTest, BidResultsFillTheBidListAndBuyoutsNameTheirItemOnce)
{
    Open();
    Search(2, 2);
    Heard();
    auto result = NewPacket<PG_AC_LtoC_BuyItemResult>();
    result.result = 1;
    result.auctionId = 1001;
    result.price = 150;
    DeliverRecord(result);
    EXPECT_EQ(Unlinked(Heard()), "CHAT_MSG_SYSTEM|bid on [Healing Potion];");
    EXPECT_EQ(Call("GetAuctionNumBidItems()"), "1");
    EXPECT_EQ(Call("GetAuctionBidItemInfo(1)"),
              "Healing Potion 1 0 interface\\icons\\potion 0 3 Tam true copper 150 500");
    EXPECT_EQ(Call("GetAuctionBidItemInfo(0)"), "");

    auto bid = NewPacket<PG_AC_LtoC_BidItem>();
    bid.record = Record(1001, kPotion, 170, 500);
    CopyNameField32(bid.seller, "Tam again");
    bid.bidderDBID = 5;
    DeliverRecord(bid);
    EXPECT_EQ(Call("GetAuctionNumBidItems()"), "1") << "the same auction is replaced";
    EXPECT_EQ(Call("select(7, GetAuctionBidItemInfo(1))"), "Tam again false copper 170 500");

    result.kind = 1;
    DeliverRecord(result);
    EXPECT_EQ(Heard(), "") << "an auction that is still there was not bought";
    auto gone = NewPacket<PG_AC_LtoC_BidItemUpdate>();
    gone.auctionId = 1001;
    gone.kind = 1;
    DeliverRecord(gone);
    EXPECT_EQ(Call("GetAuctionNumBidItems()"), "0");
    DeliverRecord(result);
    DeliverRecord(result);
    EXPECT_EQ(Unlinked(Heard()), "CHAT_MSG_SYSTEM|bought [Healing Potion];") << "once";

    result.result = 0;
    DeliverRecord(result);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|bid failed;");

    for (int second = 0; second < 2; ++second)
        auction->Update(0.6f);
    EXPECT_EQ(Heard(), "AUCTION_BUY_UPDATE|nil;AUCTION_SELL_UPDATE|nil;") << "polled once a second";
    auction->Update(1.1f);
    EXPECT_EQ(Heard(), "");
}

TEST_F(AuctionTest, ItemSalesAreCheckedBeforeTheyGoAndTheirResultsKeepTheSellList)
{
    Link();
    Open(0x00);
    Heard();
    BagItem(61) = MakeItem(kPotion, 3, 11);
    Call("CreateAuctionItem(1, 100, 1)");
    EXPECT_THAT(Received(1104), IsEmpty()) << "nothing in the slot";
    auction->PlaceSellItem(61);
    EXPECT_EQ(Heard(), "AUCTION_AUCTION_INFO_UPDATE|nil;");
    struct Case {
        const char* call;
        const char* warning;
    };
    const Case refused[] = {
        {"CreateAuctionItem(1, 100, 2)", "no account sales"},
        {"CreateAuctionItem(1, 0, 1)", "bad price"},
        {"CreateAuctionItem(1, 1000000000, 1)", "bad price"},
        {"CreateAuctionItem(1, 100, 1)", "bound"},
    };
    for (const Case& test : refused) {
        Call(test.call);
        EXPECT_EQ(Heard(), std::string("WARNING_MESSAGE|") + test.warning + ";") << test.call;
    }
    BagItem(61).ItemFlags = ItemFieldStruct::kTradable;
    Call("CreateAuctionItem(4, 999999999, 1, 50)");
    std::vector<ByteBuffer> sent = Received(1104);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(Int(sent[0], 80), 999999999) << "a buyout below the price is none";
    EXPECT_EQ(Int(sent[0], 84), 4320);

    auto result = NewPacket<PG_AC_LtoC_SellItemResult>();
    result.record = Record(3001, kPotion, 100, 999999999);
    DeliverRecord(result);
    EXPECT_EQ(Unlinked(Heard()), "CHAT_MSG_SYSTEM|selling [Healing Potion];AUCTION_AUCTION_INFO_UPDATE|nil;");
    EXPECT_EQ(auction->GetSellItem(), -1);
    EXPECT_EQ(BagItem(61).PendingMark, 0) << "the slot let the item go";
    for (const auto& [code, heard] :
         {std::pair{1, "WARNING_MESSAGE|cannot sell [Healing Potion];"}, std::pair{2, "WARNING_MESSAGE|too many;"},
          std::pair{4, "WARNING_MESSAGE|no money;"}, std::pair{9, ""}}) {
        result.result = code;
        DeliverRecord(result);
        EXPECT_EQ(Unlinked(Heard()), heard) << code;
    }
    EXPECT_EQ(Call("GetAuctionNumSellItems()"), "1");

    auto update = NewPacket<PG_AC_LtoC_SellItemUpdate>();
    update.auctionId = 3001;
    update.price = 120;
    CopyNameField32(update.name, "Tam");
    DeliverRecord(update);
    EXPECT_EQ(Call("select(7, GetAuctionSellItemInfo(1))"), "Tam copper 120 999999999");
    auto cancelled = NewPacket<PG_AC_LtoC_SellCancelled>();
    cancelled.value = 3999;
    DeliverRecord(cancelled);
    EXPECT_EQ(Heard(), "") << "not one of the player's";
    Call("AuctionCancelSell(1)");
    sent = Received(1105);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(Int(sent[0], 4), 3001);
    cancelled.value = 3001;
    DeliverRecord(cancelled);
    EXPECT_EQ(Unlinked(Heard()), "CHAT_MSG_SYSTEM|withdrawn [Healing Potion];");
    EXPECT_EQ(Call("GetAuctionNumSellItems()"), "0");

    for (std::int32_t id = 0; id < CAuctionFrame::kMaxOwnSales; ++id) {
        auto sale = NewPacket<PG_AC_LtoC_SellItem>();
        sale.record = Record(5000 + id, kPotion, 1, 1);
        DeliverRecord(sale);
    }
    auction->PlaceSellItem(61);
    Heard();
    Call("CreateAuctionItem(1, 100, 1)");
    Call("CreateAuctionMoney(1, 1, 100, 100, 1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|too many;WARNING_MESSAGE|too many;");
}

TEST_F(AuctionTest, AMoneySaleWaitsForItsAnswerButNeverForOneThatCannotCome)
{
    Open(0x40);
    Heard();
    Call("CreateAuctionMoney(2, 1, 1000, 50, 2)");
    EXPECT_EQ(NetCli_AC::GetPendingMoneyAmount(), 0) << "nothing went out: the zone is not linked";

    Link();
    game.SetPassword("sesame");
    Call("CreateAuctionMoney(2, 2, 1000, 50, 2, 10)");
    Call("CreateAuctionMoney(2, 2, 1000, 50, 2, 10)");
    std::vector<ByteBuffer> sent = Received(1135);
    ASSERT_THAT(sent, SizeIs(1)) << "one at a time";
    EXPECT_EQ(sent[0], Hex("6F040000 01000000 E8030000 32000000" // 1135, account money, 1000, for 50
                           "FFC99A3B A0050000 01000000"          // no buyout, 1440 minutes, account money
                           "736573616D65" +
                           Zeros(26))); // the password as typed
    EXPECT_EQ(NetCli_AC::GetPendingMoneyAmount(), 1000);

    auction->SetSellItem(-1);
    EXPECT_EQ(Heard(), "AUCTION_AUCTION_MONEY_UPDATE|nil;");
    auto result = NewPacket<PG_AC_LtoC_SellMoneyResult>();
    result.result = 2;
    DeliverRecord(result);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no money;");
    Call("CreateAuctionMoney(2, 1, 1000, 50, 1)");
    EXPECT_THAT(Received(1135), SizeIs(2)) << "the answer freed the next";

    result.result = 0;
    result.record = Record(6001, 200001, 50, 999999999);
    DeliverRecord(result);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|money up %d%s;AUCTION_AUCTION_MONEY_UPDATE|nil;")
        << "a format without values shows its conversions";
    EXPECT_EQ(Call("GetAuctionNumSellItems()"), "1");

    Call("CreateAuctionMoney(2, 1, 1000, 50, 1)");
    Call("AuctionClose()");
    EXPECT_EQ(NetCli_AC::GetPendingMoneyAmount(), 0) << "a closed house answers nothing";
    EXPECT_THAT(Received(1106), SizeIs(1));
    Call("AuctionClose()");
    EXPECT_THAT(Received(1106), SizeIs(1)) << "closed once";

    Open(0x00);
    Heard();
    Call("CreateAuctionMoney(2, 1, 1000, 50, 2)");
    Call("CreateAuctionMoney(2, 1, 0, 50, 1)");
    Call("CreateAuctionMoney(2, 1, 10, 0, 1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no account sales;WARNING_MESSAGE|bad amount;WARNING_MESSAGE|bad price;");
}

TEST_F(AuctionTest, PriceHistoriesAreReadOnlyAsFarAsThePacketHoldsThem)
{
    Open();
    Heard();
    const auto history = [](std::int32_t count, const std::vector<AuctionHistoryWireEntry>& rows) {
        ByteBuffer bytes(8);
        const std::int32_t id = 1127;
        std::memcpy(bytes.data(), &id, 4);
        std::memcpy(bytes.data() + 4, &count, 4);
        for (const AuctionHistoryWireEntry& row : rows) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&row);
            bytes.insert(bytes.end(), raw, raw + sizeof row);
        }
        return bytes;
    };
    AuctionHistoryWireEntry row{};
    std::memset(row.firstName, 'a', sizeof row.firstName); // no zero at all
    CopyNameField32(row.secondName, "Tam");
    row.time = 1700000000;
    row.price = 321;
    row.moneyKind = 2;
    row.item = MakeItem(kPotion, 4, 9);
    Deliver(history(2, {row, row}));
    EXPECT_EQ(Heard(), "AUCTION_HISTORY_SHOW|nil;");
    const platform::LocalTime when = platform::ToLocalTime(1700000000);
    EXPECT_EQ(Call("GetAuctionHistoryItemInfo(2)"),
              std::string("Healing Potion 4 0 interface\\icons\\potion ") + std::string(31, 'a') + " Tam bonus 321 " +
                  std::to_string(when.month) + " " + std::to_string(when.day) + " " + std::to_string(when.hour) + " " +
                  std::to_string(when.minute));

    Deliver(history(std::numeric_limits<std::int32_t>::max(), {}));
    Deliver(history(3, {row, row}));
    Deliver(history(-1, {row}));
    EXPECT_EQ(Heard(), "") << "counts beyond the packet are dropped";
    EXPECT_EQ(Call("GetAuctionHistoryItemNums()"), "2");
    Deliver(history(0, {}));
    EXPECT_EQ(Heard(), "AUCTION_HISTORY_HIDE|nil;SYSTEM_MESSAGE|no history;");
    EXPECT_EQ(Call("GetAuctionHistoryItemNums()"), "0");
}

TEST_F(AuctionTest, TheSellSlotHoldsOneBagItemAndTheHouseClosesFarFromItsAuctioneer)
{
    Link();
    Open();
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|open;AUCTION_OPEN|nil;");
    BagItem(61) = MakeItem(kPotion, 3, 11);
    BagItem(62) = MakeItem(kSword, 1, 21);
    auction->PlaceSellItem(61);
    auction->PlaceSellItem(62);
    EXPECT_EQ(CItemClipboard::GetInstance()->GetKind(), CursorKind::Bag) << "the first went back to the cursor";
    EXPECT_EQ(BagItem(61).PendingMark, CItemClipboard::kLockHeld) << "held by the cursor";
    EXPECT_EQ(BagItem(62).PendingMark, CItemClipboard::kLockHeld);
    EXPECT_EQ(auction->GetSellItem(), 62);
    EXPECT_EQ(Call("GetAuctionItem()"),
              "Short Sword interface\\icons\\sword 1 " + std::to_string(GameData().GetObj(kSword)->Cost));
    Call("AuctionItemHistoryRequest()");
    std::vector<ByteBuffer> asked = Received(1107);
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(Int(asked[0], 4), kSword);
    EXPECT_EQ(asked[0].size(), 12u);

    Heard();
    auction->Update(0.1f);
    EXPECT_EQ(Heard(), "");
    other.SetPosition({80.0f, 0.0f, 0.0f});
    auction->Update(0.1f);
    auction->Update(0.1f);
    EXPECT_EQ(Heard(), "AUCTION_CLOSE|nil;AUCTION_CLOSE|nil;") << "until the scripts close it";
    Call("AuctionClose()");
    EXPECT_EQ(BagItem(62).PendingMark, 0);
    auction->Update(0.1f);
    EXPECT_THAT(Received(1106), SizeIs(1));
    auto closed = NewPacket<PG_AC_LtoC_CloseAC>();
    DeliverRecord(closed);
    EXPECT_EQ(Heard(), "AUCTION_AUCTION_INFO_UPDATE|nil;CHAT_MSG_SYSTEM|closed;AUCTION_CLOSE|nil;");
}

TEST_F(AuctionTest, SearchesWaitFourSecondsAndPagesSix)
{
    Link();
    Open();
    Call("AuctionBrowseSearchItem()");
    Call("AuctionBrowseSearchItem()");
    EXPECT_THAT(Received(1100), SizeIs(1));
    Search(60, 50);
    Heard();
    EXPECT_EQ(Call("AuctionBrowseNextPage()"), "false");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|wait;");
    auction->Update(3.9f);
    EXPECT_EQ(Heard(), "AUCTION_BUY_UPDATE|wait;AUCTION_SELL_UPDATE|wait;") << "the opening emptied both lists";
    auction->Update(0.2f);
    EXPECT_EQ(Heard(), "AUCTION_SEARCH_RESULT|wait;");
    EXPECT_EQ(Call("AuctionBrowseNextPage()"), "true");
    EXPECT_THAT(Received(1101), SizeIs(1));
    EXPECT_FLOAT_EQ(auction->GetSearchDelay(), CAuctionFrame::kNextPageSeconds);
}

TEST_F(AuctionTest, TypeMenusCountOnlyNamedTypes)
{
    EXPECT_EQ(CAuctionFrame::TypeAtMenuPosition(0), 1);
    EXPECT_EQ(CAuctionFrame::TypeAtMenuPosition(1), 2);
    EXPECT_EQ(CAuctionFrame::TypeAtMenuPosition(2), -1);
    EXPECT_EQ(CAuctionFrame::TypeAtMenuPosition(-1), -1);
    EXPECT_EQ(CAuctionFrame::TypeAtMenuPosition(1, 2), 3);
    EXPECT_EQ(Call("GetAuctionBrowseFilterList()"), "Weapons Armour");
    EXPECT_EQ(Call("GetAuctionBrowseFilterList(2)"), "Light Heavy");
    EXPECT_EQ(Call("GetAuctionBrowseFilterList(1)"), "");
    EXPECT_EQ(Call("GetAuctionBrowseFilterList(2, 1, 1)"), "");
    EXPECT_EQ(Call("GetAuctionBrowseFilterMaxItems(), GetAuctionBrowseFilterMaxItems(2)"), "2 4");
    for (const auto& [code, number] :
         {std::pair{"enus", 4}, std::pair{"AUS", 4}, std::pair{"IT", 22}, std::pair{"XX", 0}, std::pair{"", 0}})
        EXPECT_EQ(NetCli_AC::LanguageNumber(code), number) << code;
}

TEST_F(AuctionTest, UsableSearchesBoundTheLevelByThePlayersAndListTheirBits)
{
    Link();
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Base().Sex = 1;
    role.Base().Race = 2;
    role.Base().Job = 11;
    role.Attr().Values.EquipmentSkill = 0x1234;
    role.Attr().Values.Level = 35;
    Call("AuctionBrowseSearchItem(nil, 10, 0, 0, 9, 0, true)");
    const std::vector<ByteBuffer> sent = Received(1100);
    ASSERT_THAT(sent, SizeIs(1));
    const std::size_t filter = 4;
    EXPECT_EQ(Int(sent[0], filter + 0), 0) << "no name";
    EXPECT_EQ(Int(sent[0], filter + 44), 0x1234);
    EXPECT_EQ(Int(sent[0], filter + 48), 35);
    EXPECT_EQ(Int(sent[0], filter + 52), 10);
    EXPECT_EQ(Int(sent[0], filter + 64), 2);
    EXPECT_EQ(Int(sent[0], filter + 68), 4);
    EXPECT_EQ(Int(sent[0], filter + 72), 1 << 11);
    EXPECT_EQ(Int(sent[0], filter + 76), -1);

    auction->OnSearchDelayEnd();
    role.Base().Job = 12;
    Call("AuctionBrowseSearchItem(nil, 10)");
    Call("AuctionBrowseSearchItem(nil, 10)"); // the delay holds it back
    auction->OnSearchDelayEnd();
    Call("AuctionBrowseSearchItem(nil, 0, 150, 0, 0, 0, true)");
    const std::vector<ByteBuffer> more = Received(1100);
    ASSERT_THAT(more, SizeIs(3));
    EXPECT_EQ(Int(more[1], filter + 48), 10) << "lower 10 without an upper bound";
    EXPECT_EQ(Int(more[1], filter + 52), -1);
    EXPECT_EQ(Int(more[2], filter + 72), -1) << "a class outside the mask";
}

TEST_F(AuctionTest, WithTheDebugSwitchOnNoLogHoldsABidsTextOrAMoneySalesPassword)
{
    const LogCapture log;
    ASSERT_TRUE(platform::ReplaceFile("SkalDev.ini", "[Server]\nDebugMsg=1\n"));
    game.LoadClientIni("SkalDev.ini");
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    Link();
    Open();
    Search(1, 1);
    Call("AuctionBrowseBuyItem(0, 200, 'bid-secret-31')");
    game.SetPassword("sale-secret-47");
    Call("CreateAuctionMoney(1, 1, 10, 5, 1)");
    EXPECT_THAT(Received(1103), SizeIs(1));
    EXPECT_THAT(Received(1135), SizeIs(1));
    EXPECT_FALSE(log.Contains("bid-secret-31"));
    EXPECT_FALSE(log.Contains("sale-secret-47"));
}

TEST_F(AuctionTest, ASearchOrPageThatDoesNotGoOutHoldsNothingBackAndTheNextTryGoesOut)
{
    Open();
    Search(60, 50);
    Heard();
    Call("AuctionBrowseSearchItem()");
    EXPECT_FLOAT_EQ(auction->GetSearchDelay(), 0.0f) << "the zone is not linked";
    EXPECT_EQ(Call("AuctionBrowseNextPage()"), "false");
    EXPECT_FLOAT_EQ(auction->GetSearchDelay(), 0.0f);
    Link();
    EXPECT_EQ(Call("AuctionBrowseNextPage()"), "true");
    EXPECT_THAT(Received(1101), SizeIs(1));
    auction->OnSearchDelayEnd();
    Call("AuctionBrowseSearchItem()");
    EXPECT_THAT(Received(1100), SizeIs(1));
}

TEST_F(AuctionTest, TheAccountsOwnAuctionsAreRefusedAndMoneySalesShowTheirAmount)
{
    Link();
    Open();
    // The account's characters, as the character list named them.
    CNetCli_Login_Child::Init();
    auto character = NewPacket<PG_Login_LtoC_CharacterData>();
    character.key = 1;
    CopyNameField32(character.record.Name, "Alt");
    DeliverRecord(character);
    CNetCli_Login::ClearCharacters();
    ASSERT_THAT(CNetCli_Login::GetCharacterNames(), ElementsAre("Alt"));

    const auto money = [](std::int32_t auctionId, std::int32_t objectId, std::int32_t amount) {
        AuctionRecord record = Record(auctionId, objectId, 10, 20);
        std::memcpy(record.item.Inherent, &amount, sizeof amount);
        return record;
    };
    Head(4, 4, 0);
    Result(0, Record(1000, kPotion, 100, 500), "Alt");
    Result(1, Record(1001, kPotion, 100, 500), "alt");
    Result(2, money(1002, sample::id::kGold, 12345));
    Result(3, money(1003, sample::id::kRunestones, 1500));
    Heard();
    Call("AuctionBrowseBuyItem(0, 200)");
    Call("AuctionBrowseBuyItem(0)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|own auction;WARNING_MESSAGE|own auction;") << "neither a bid nor a buyout";
    EXPECT_THAT(Received(1103), IsEmpty());
    Call("AuctionBrowseBuyItem(1, 200)");
    EXPECT_THAT(Received(1103), SizeIs(1)) << "names are compared exactly";

    const ObjectDataClass& data = GameData();
    EXPECT_EQ(Call("(select(2, GetAuctionBrowseItemInfo(1, 3)))"), data.FormatThousands(12345) + " Gold");
    EXPECT_EQ(Call("(select(2, GetAuctionBrowseItemInfo(1, 4)))"), data.FormatThousands(1500) + " Runestones");
    EXPECT_EQ(Call("(select(2, GetAuctionBrowseItemInfo(1, 2)))"), "Healing Potion");

    auto sold = NewPacket<PG_AC_LtoC_SellMoneyResult>();
    sold.record = money(6001, sample::id::kGold, 777);
    DeliverRecord(sold);
    EXPECT_EQ(Call("(GetAuctionSellItemInfo(1))"), data.FormatThousands(777) + " Gold");
    CNetCli_Login::_Release();
}

TEST_F(AuctionTest, ABidOnAnAuctionInBothListsTakesTheBrowseEntryAndTheOpeningKeepsWhatWasBought)
{
    Open();
    Search(1, 1);
    auto bid = NewPacket<PG_AC_LtoC_BidItem>();
    bid.record = Record(1000, kSword, 130, 900);
    CopyNameField32(bid.seller, "Other");
    DeliverRecord(bid);
    Heard();
    auto result = NewPacket<PG_AC_LtoC_BuyItemResult>();
    result.result = 1;
    result.auctionId = 1000;
    result.price = 150;
    DeliverRecord(result);
    EXPECT_EQ(Call("GetAuctionNumBidItems()"), "1");
    EXPECT_EQ(Call("GetAuctionBidItemInfo(1)"),
              "Healing Potion 1 0 interface\\icons\\potion 0 3 Tam true copper 150 500")
        << "the browse entry's record and seller, at the new price";

    // Bought out by the player, then the house opened again: the late result still names the item.
    Update(1000, 1, 0, Own());
    Open();
    Heard();
    result.kind = 1;
    DeliverRecord(result);
    EXPECT_EQ(Unlinked(Heard()), "CHAT_MSG_SYSTEM|bought [Healing Potion];");
}

TEST_F(AuctionTest, TheBidListTheSellSlotAndTheNoticesAnswerTheirScripts)
{
    Link();
    Open(0x80);
    EXPECT_EQ(Call("IsAuctionItemAccountMoneyTrade(), IsAuctionAccountMoneyTrade()"), "true false");
    Search(1, 1);
    auto bid = NewPacket<PG_AC_LtoC_BidItem>();
    bid.record = Record(2001, kSword, 100, 500);
    bid.bidderDBID = 5;
    DeliverRecord(bid);
    Heard();

    Call("AuctionBidBuyItem(1, 120, 'note')");
    Call("AuctionBidBuyItem(2, 120)");
    std::vector<ByteBuffer> sent = Received(1103);
    ASSERT_THAT(sent, SizeIs(1)) << "only the bid that is there";
    EXPECT_EQ(Int(sent[0], 4), 2001);
    EXPECT_EQ(Int(sent[0], 8), 120);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][16])), "note");

    Call("AuctionBrowseHistoryRequest(0)");
    Call("AuctionBidHistoryRequest(1)");
    Call("AuctionBidHistoryRequest(2)");
    sent = Received(1107);
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(Int(sent[0], 4), kPotion) << "the browse entry's item";
    EXPECT_EQ(Int(sent[1], 4), kSword) << "the bid's item";
    EXPECT_THAT(Call("GetAuctionBrowseItemLink(0)"), testing::HasSubstr("Healing Potion"));
    EXPECT_EQ(Call("GetAuctionBrowseItemLink(1)"), "");
    Call("AuctionBrowsePervPage()");
    EXPECT_EQ(Heard(), "AUCTION_BROWSE_UPDATE|nil;");

    // The money to be sold is chosen by its menu place; with nothing in the slot its history is asked for.
    for (const auto& [choice, kind] : {std::pair{"2", "1"}, std::pair{"3", "nil"}, std::pair{"", "nil"}})
        EXPECT_EQ(Call(std::string("(function() SetSellMoneyType(") + choice + ") return GetSellMoneyType() end)()"),
                  kind)
            << choice;
    Call("SetSellMoneyType(1)");
    Call("AuctionItemHistoryRequest()");
    sent = Received(1107);
    ASSERT_THAT(sent, SizeIs(3));
    EXPECT_EQ(Int(sent[2], 4), sample::id::kGold);

    BagItem(61) = MakeItem(kPotion, 3, 11);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    cursor->PickupBagItem(kPotion, 61);
    Call("ClickAuctionItemButton()");
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_EQ(auction->GetSellItem(), 61);
    EXPECT_EQ(Call("GetSellMoneyType()"), "0") << "an item in the slot keeps the money choice";
    Call("ClickAuctionItemButton()");
    EXPECT_EQ(auction->GetSellItem(), -1);
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bag);
    EXPECT_EQ(held.position, 61) << "back on the cursor";
    EXPECT_EQ(Call("GetSellMoneyType()"), "nil") << "an emptied slot forgets it";

    Heard();
    auto exceeded = NewPacket<PG_AC_LtoC_ExceedNotice>();
    exceeded.item = MakeItem(kSword, 1, 4);
    DeliverRecord(exceeded);
    auto ended = NewPacket<PG_AC_LtoC_AuctionEnded>();
    ended.item = MakeItem(kPotion, 1, 5);
    CopyNameField32(ended.seller, game.GetPlayerName().c_str());
    DeliverRecord(ended);
    CopyNameField32(ended.seller, "Someone");
    DeliverRecord(ended);
    EXPECT_EQ(Unlinked(Heard()), "CHAT_MSG_SYSTEM|outbid on [Short Sword];CHAT_MSG_SYSTEM|sold [Healing Potion];"
                                 "CHAT_MSG_SYSTEM|won [Healing Potion];")
        << "the player's own sale, then one that the player won";
}

TEST_F(AuctionTest, TheWindowsOwnOpeningKeepsTheListsAndAClosedValueSendsNoClose)
{
    Link();
    Open();
    Search(2, 2);
    Heard();
    auto frame = NewPacket<PG_AC_LtoC_OpenACFrame>();
    frame.value = other.GetId();
    DeliverRecord(frame);
    DeliverRecord(NewPacket<PG_AC_LtoC_Ignored>());
    EXPECT_EQ(Heard(), "AUCTION_OPEN|nil;") << "no chat line, and 1132 does nothing";
    EXPECT_EQ(Call("GetAuctionNumBrowseItems()"), "2");
    Call("AuctionClose()");
    EXPECT_THAT(Received(1106), SizeIs(1));

    frame.value = 0;
    DeliverRecord(frame);
    Call("AuctionClose()");
    EXPECT_THAT(Received(1106), SizeIs(1)) << "a house that is not open is not closed";
}

} // namespace
