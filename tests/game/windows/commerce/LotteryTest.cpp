#include "TradeFixture.h"

#include "game/packets/commerce/Lottery.h"
#include "game/windows/commerce/LotteryFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kTicket = 200090;

/// Rows for 1 to 20 numbers: as many combinations as numbers, and for 5 numbers prizes at 3 and 5 matches.
sample::GameDataSet LotteryData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& ticket = data.AddItem(ItemCategory::Item, kTicket, "Lottery Ticket");
    ticket.Item.ItemType = ItemKind::LotteryTicket;
    for (int count = 1; count <= kLotteryNumberCount; ++count) {
        LotteryInfoRow row{};
        row.NumberCount = count;
        row.CombinationCount = count;
        if (count == 5) {
            row.Prizes[3][2] = 1;
            row.Prizes[5][0] = 1;
        }
        data.SetRow(TableId::Lottery, count - 1, row);
    }
    data.SetString("SYS_LOTTERY_RUN", "Draw %d: %d %d %d %d %d");
    data.SetString("SYS_LOTTERY_DELETE", "ticket thrown away");
    return data;
}

std::int32_t Int(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class LotteryTest : public TradeFixture {
protected:
    LotteryTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>,
                        &MakeInterfaceWindow<CLotteryFrame>},
                       "OpenBuyLottery CloseBuyLottery OpenExchangePrize CloseExchangePrize "
                       "Lottery_Exchange_SLOT_CHANGED ScrollBannerMessage SYSTEM_MESSAGE",
                       LotteryData())
    {
        NetCli_LotteryChild::Init();
        lottery = CLotteryFrame::GetInstance();
        other.SetPosition({20.0f, 0.0f, 0.0f});
    }
    ~LotteryTest() override { NetCli_Lottery::_Release(); }

    /// A ticket of the lottery `version` with the chosen numbers.
    static ItemFieldStruct Ticket(std::int32_t version, std::initializer_list<std::uint8_t> numbers)
    {
        ItemFieldStruct ticket = MakeItem(kTicket, 1, 40);
        auto* bytes = reinterpret_cast<std::uint8_t*>(&ticket);
        std::memcpy(bytes + CLotteryFrame::kTicketVersionOffset, &version, sizeof version);
        bytes[CLotteryFrame::kTicketCountOffset] = static_cast<std::uint8_t>(numbers.size());
        std::copy(numbers.begin(), numbers.end(), bytes + CLotteryFrame::kTicketCountOffset + 1);
        return ticket;
    }

    /// The exchange dialog open with draws of versions 12 down to 9, numbers 1..5 each, and an empty fifth row.
    void OpenExchange()
    {
        auto open = NewPacket<PG_Lottery_LtoC_OpenExchangePrize>();
        open.GItemID = other.GetId();
        DeliverRecord(open);
        auto history = NewPacket<PG_Lottery_LtoC_LotteryHistoryInfo>();
        for (int row = 0; row < kLotteryHistoryRows; ++row) {
            LotteryDraw& draw = history.Draws[row];
            draw.Version = row == 4 ? -1 : 12 - row;
            const std::int32_t numbers[] = {5, 3, 1, 4, 2};
            std::copy(std::begin(numbers), std::end(numbers), draw.Number);
            for (int value = 0; value < 8; ++value)
                draw.Values[value] = 100 * (value + 1);
        }
        DeliverRecord(history);
    }

    /// Picks the bag item up and places it in the exchange slot.
    void Place(int slot)
    {
        CBagFrame::GetInstance()->PickupItem(slot);
        Call("Lottery_ExchangeLottery()");
    }

    CLotteryFrame* lottery = nullptr;
};

TEST_F(LotteryTest, APurchaseSendsTheChosenNumbersInOrderAndItsRowsPrice)
{
    Link();
    for (const char* call :
         {"Lottery_NumberSelect(17)", "Lottery_NumberSelect(3)", "Lottery_NumberSelect(9)", "Lottery_NumberSelect(21)",
          "Lottery_NumberSelect(0)", "Lottery_NumberCancel(-1)", "Lottery_NumberCancel(21)"})
        Call(call);
    EXPECT_EQ(Call("Lottery_NumberCount(), Lottery_GetCombinationCount(), Lottery_GetCost()"), "3 3 500");
    Call("Lottery_BuyLottery()");
    const std::vector<ByteBuffer> sent = Received(2008);
    ASSERT_THAT(sent, SizeIs(1));
    // 2008, cost 3 x 500, three numbers, then 3, 9, 17 and seventeen zeros.
    ByteBuffer expected = {0xD8, 0x07, 0, 0, 0xDC, 0x05, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 17, 0, 0, 0};
    expected.resize(92);
    EXPECT_EQ(sent[0], expected);

    Call("Lottery_NumberCancel(3)");
    EXPECT_EQ(Call("Lottery_NumberCount()"), "2");
    Call("Lottery_NumberClear()");
    EXPECT_EQ(Call("Lottery_NumberCount(), Lottery_GetCombinationCount()"), "0 0");
    Call("Lottery_BuyLottery()");
    EXPECT_THAT(Received(2008), SizeIs(1)) << "no row for no numbers";
}

TEST_F(LotteryTest, EachDialogAsksForItsDataOpensOnceAndAnswersTheServersClose)
{
    Link();
    auto open = NewPacket<PG_Lottery_LtoC_OpenBuyLottery>();
    open.GItemID = other.GetId();
    DeliverRecord(open);
    EXPECT_THAT(Received(2014), SizeIs(1));
    EXPECT_EQ(lottery->GetBuyState(), CLotteryFrame::DialogState::Requested);
    auto info = NewPacket<PG_Lottery_LtoC_LotteryInfo>();
    info.MaxPrizeMoney = 100000;
    info.Version = 12;
    DeliverRecord(info);
    DeliverRecord(info);
    EXPECT_EQ(Heard(), "OpenBuyLottery|nil;") << "once";
    EXPECT_EQ(Call("Lottery_GetCurrentVersion(), Lottery_GetMaxPrizeMoney()"), "12 100000");

    DeliverRecord(NewPacket<PG_Lottery_LtoC_CloseBuyLottery>());
    EXPECT_EQ(Heard(), "CloseBuyLottery|nil;");
    EXPECT_THAT(Received(2012), SizeIs(1));
    other.SetPosition({200.0f, 0.0f, 0.0f});
    lottery->Update(0.3f);
    EXPECT_THAT(Received(2012), SizeIs(1)) << "the dialog the server closed is not closed again";

    other.SetPosition({20.0f, 0.0f, 0.0f});
    OpenExchange();
    EXPECT_THAT(Received(2018), SizeIs(1));
    EXPECT_EQ(Heard(), "OpenExchangePrize|nil;");
    EXPECT_EQ(Call("Lottery_GetLastInfo(1)"), "12 1 2 3 4 5 100 200 300 400 500 600") << "numbers sorted";
    EXPECT_EQ(Call("Lottery_GetLastInfo(5)"), "") << "an empty row";
    EXPECT_EQ(Call("Lottery_GetLastInfo(0)"), "");
    auto again = NewPacket<PG_Lottery_LtoC_LotteryHistoryInfo>();
    again.Draws[0].Version = 13;
    DeliverRecord(again);
    EXPECT_EQ(Heard(), "") << "rows replaced without a second opening";
    EXPECT_EQ(Call("Lottery_GetLastInfo(1)"), "13 0 0 0 0 0 0 0 0 0 0 0");

    other.SetPosition({200.0f, 0.0f, 0.0f});
    lottery->Update(0.1f);
    EXPECT_EQ(Heard(), "") << "checked every 0.2 seconds";
    lottery->Update(0.1f);
    EXPECT_EQ(Heard(), "CloseExchangePrize|nil;");
    EXPECT_THAT(Received(2005), SizeIs(1));
    lottery->Update(0.3f);
    EXPECT_THAT(Received(2005), SizeIs(1));

    // The scripts' close functions only ask: the dialogs stay open until the server or the distance ends them.
    other.SetPosition({20.0f, 0.0f, 0.0f});
    OpenExchange();
    DeliverRecord(open);
    DeliverRecord(info);
    Call("Lottery_CloseExchangePrize()");
    Call("Lottery_CloseBuyLottery()");
    EXPECT_THAT(Received(2005), SizeIs(2));
    EXPECT_THAT(Received(2012), SizeIs(2));
    EXPECT_EQ(lottery->GetExchangeState(), CLotteryFrame::DialogState::Open);
    EXPECT_EQ(lottery->GetBuyState(), CLotteryFrame::DialogState::Open);
}

TEST_F(LotteryTest, ADrawIsAnnouncedWithItsNumbersInOrder)
{
    auto draw = NewPacket<PG_Lottery_LtoC_RunLottery>();
    draw.Draw.Version = 12;
    const std::int32_t numbers[] = {20, 4, 11, 1, 7};
    std::copy(std::begin(numbers), std::end(numbers), draw.Draw.Number);
    DeliverRecord(draw);
    EXPECT_EQ(Heard(), "ScrollBannerMessage|Draw 12: 1 4 7 11 20;");
}

TEST_F(LotteryTest, ATicketInTheSlotTellsWhatItWonAndLeavesWhenItsBagPlaceChanges)
{
    Link();
    OpenExchange();
    Heard();
    struct Case {
        ItemFieldStruct ticket;
        const char* info;
    };
    const Case cases[] = {
        {Ticket(13, {1, 2, 3, 4, 5}), "61 13 nil NOT_RUN_LOTTERY"},
        {Ticket(7, {1, 2, 3, 4, 5}), "61 7 nil OVERDUE"},
        {Ticket(8, {1, 2, 3, 4, 5}), "61 8 nil WIN_LOTTER 1 0 0 100 200 300"},
        {Ticket(10, {1, 2, 3, 9, 10}), "61 10 nil WIN_LOTTER 0 0 1 100 200 300"},
        {Ticket(10, {1, 2, 9, 10, 11}), "61 10 nil NOT_WIN_LOTTER"},
        {Ticket(12, {1, 2, 3, 9}), "61 12 nil NOT_WIN_LOTTER"}, // four numbers win nothing by the row
    };
    for (const Case& test : cases) {
        BagItem(60) = test.ticket;
        Place(60);
        EXPECT_EQ(Heard(), "Lottery_Exchange_SLOT_CHANGED|nil;");
        EXPECT_EQ(Call("Lottery_GetExchangeSlotInfo()"), test.info);
        lottery->ClearTicket();
        Heard();
    }

    ItemFieldStruct wild = Ticket(12, {});
    reinterpret_cast<std::uint8_t*>(&wild)[CLotteryFrame::kTicketCountOffset] = 255;
    std::array<std::int32_t, kLotteryNumberCount> numbers{};
    EXPECT_EQ(CLotteryFrame::TicketNumbers(wild, numbers), kLotteryNumberCount) << "never read past the ticket";

    BagItem(61) = MakeItem(sample::id::kHealingPotion, 1, 3);
    Place(61);
    EXPECT_EQ(Call("Lottery_GetExchangeSlotInfo()"), "") << "not a ticket";
    EXPECT_EQ(BagItem(61).PendingMark, 0) << "and not left locked";

    BagItem(60) = Ticket(11, {1, 2, 3, 4, 5});
    Place(60);
    lottery->Update(0.01f);
    EXPECT_EQ(lottery->GetTicketPosition(), 60);
    BagItem(60).Count = 2;
    lottery->Update(0.01f);
    EXPECT_EQ(lottery->GetTicketPosition(), -1) << "the bag place changed";

    Heard();
    Place(60);
    Call("Lottery_ConfirmExchange()");
    const std::vector<ByteBuffer> sent = Received(2001);
    ASSERT_THAT(sent, SizeIs(1));
    ASSERT_EQ(sent[0].size(), 76u);
    EXPECT_EQ(Int(sent[0], 4), kTicket);
    EXPECT_EQ(Int(sent[0], 4 + 16), 2);
    EXPECT_EQ(Int(sent[0], 72), 60);
    EXPECT_EQ(Heard(), "Lottery_Exchange_SLOT_CHANGED|nil;Lottery_Exchange_SLOT_CHANGED|nil;") << "and forgotten";

    Place(60);
    Call("Lottery_DeleteLottery()");
    EXPECT_THAT(Received(359), SizeIs(1));
    EXPECT_THAT(Heard(), HasSubstr("SYSTEM_MESSAGE|ticket thrown away;"));
    EXPECT_EQ(lottery->GetTicketPosition(), -1);
}

TEST_F(LotteryTest, CutOffATicketStaysInTheSlotAndIsNotSaidToBeThrownAway)
{
    OpenExchange();
    BagItem(60) = Ticket(11, {1, 2, 3, 4, 5});
    Place(60);
    Heard();
    Call("Lottery_ConfirmExchange()"); // the zone is not linked
    EXPECT_EQ(lottery->GetTicketPosition(), 60) << "kept for the next try";
    EXPECT_EQ(Heard(), "");
    Call("Lottery_DeleteLottery()");
    EXPECT_EQ(Heard(), "Lottery_Exchange_SLOT_CHANGED|nil;") << "no word of a deletion that did not go out";
    EXPECT_EQ(BagItem(60).ObjID, kTicket);

    Link();
    Place(60);
    Call("Lottery_ConfirmExchange()");
    const std::vector<ByteBuffer> sent = Received(2001);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(Int(sent[0], 72), 60);
    EXPECT_EQ(lottery->GetTicketPosition(), -1);
}

} // namespace
