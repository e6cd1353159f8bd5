#include "TradeFixture.h"

#include "game/packets/commerce/Trade.h"
#include "game/windows/commerce/TradeFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPotion = sample::id::kHealingPotion;

sample::GameDataSet TradeData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("SYS_TRADE_INVITE", "%s asks to trade");
    data.SetString("SYS_TRADE_SUCCESS", "traded");
    data.SetString("SYS_TRADE_CANCEL", "cancelled");
    data.SetString("SYS_TRADE_UNINVITE", "withdrawn");
    data.SetString("SYS_TRADE_INVITE_AGREE", "agreed");
    data.SetString("SYS_TRADE_REQUESR", "asking %s");
    data.SetString("SYS_TRADE_REQUEST_CANCEL", "no answer");
    data.SetString("SYS_TRADE_REQUEST_DISAGREE", "refused for you");
    data.SetString("SYS_TRADE_DISTANCE_ERROR", "too far");
    return data;
}

std::int32_t Int(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class TradeTest : public TradeFixture {
protected:
    TradeTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CTradeFrame>},
                       "TRADE_REQUEST TRADE_SHOW TRADE_MONEY_CHANGED PLAYER_TRADE_MONEY TRADE_ACCEPT_UPDATE "
                       "TRADE_REQUEST_CANCEL TRADE_CLOSED CHAT_MSG_SYSTEM WARNING_MESSAGE",
                       TradeData())
    {
        NetCli_TradeChild::Init();
        trade = CTradeFrame::GetInstance();
        other.SetPosition({20.0f, 0.0f, 0.0f});
    }
    ~TradeTest() override { NetCli_Trade::_Release(); }

    template <class Record>
    void Object(std::int32_t id)
    {
        auto packet = NewPacket<Record>();
        packet.GItemID = id;
        DeliverRecord(packet);
    }

    void AcceptState(std::uint8_t partnerReady, std::uint8_t playerReady, std::uint8_t partnerAccepted,
                     std::uint8_t playerAccepted)
    {
        auto packet = NewPacket<PG_Trade_LtoC_TradeAcceptState>();
        packet.partnerReady = partnerReady;
        packet.playerReady = playerReady;
        packet.partnerAccepted = partnerAccepted;
        packet.playerAccepted = playerAccepted;
        DeliverRecord(packet);
    }

    CTradeFrame* trade = nullptr;
};

TEST_F(TradeTest, AnAgreedTradeCarriesItemsAndMoneyAndEndsByTheServer)
{
    Link();
    Object<PG_Trade_LtoC_TradeRequest>(other.GetId());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other asks to trade;TRADE_REQUEST|Other;");
    Object<PG_Trade_LtoC_TradeRequest>(monster.GetId());
    const std::vector<ByteBuffer> busy = Received(502);
    ASSERT_THAT(busy, SizeIs(1)) << "a second invitation is answered busy";
    EXPECT_EQ(Int(busy[0], 4), monster.GetId());
    EXPECT_EQ(Int(busy[0], 8), 0);
    EXPECT_EQ(Int(busy[0], 12), 1);
    EXPECT_EQ(trade->GetPartner(), other.GetId()) << "the first stays";

    Call("AgreeTrade()");
    EXPECT_EQ(Int(Received(502).back(), 8), 1);
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Agreed);
    Object<PG_Trade_LtoC_TradeOpen>(other.GetId());
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Trading);
    Heard();

    auto offer = NewPacket<PG_Trade_LtoC_TargetItem>();
    offer.tradePosition = kTradePositionBase + 7;
    offer.item = MakeItem(kPotion, 2, 9);
    DeliverRecord(offer);
    offer.tradePosition = kTradePositionBase + 8;
    DeliverRecord(offer);
    EXPECT_EQ(NetCli_Trade::GetTargetItem(7)->Count, 2);
    EXPECT_EQ(NetCli_Trade::GetTargetItem(8), nullptr);
    EXPECT_EQ(NetCli_Trade::GetTargetItem(-1), nullptr);
    // The window's scripts see the offer by its places, 1 to 8.
    EXPECT_EQ(Call("select(3, GetTradeTargetItemInfo(8))"), "2");
    EXPECT_EQ(Call("(GetTradeTargetItemInfo(8))"), "Healing Potion");
    for (const char* empty : {"1", "0", "9", "-1", "nil"})
        EXPECT_EQ(Call(std::string("select('#', GetTradeTargetItemInfo(") + empty + "))"), "0") << empty;

    auto money = NewPacket<PG_Trade_LtoC_TargetMoney>();
    money.money = 50;
    money.accountMoney = 7;
    DeliverRecord(money);
    EXPECT_EQ(Heard(), "TRADE_MONEY_CHANGED|7;");
    EXPECT_EQ(Call("arg2"), "account") << "account money shows even beside money";

    BagItem(62) = MakeItem(kPotion, 3, 11);
    ASSERT_TRUE(CBagFrame::GetInstance()->PickupItem(62));
    Call("ClickTradeItem(1)");
    const std::vector<ByteBuffer> items = Received(504);
    ASSERT_THAT(items, SizeIs(1));
    EXPECT_EQ(Int(items[0], 4), kTradePositionBase);
    EXPECT_EQ(Int(items[0], 8), 62);
    EXPECT_EQ(Int(items[0], 12), kPotion);
    EXPECT_EQ(BagItem(62).PendingMark, kTradePositionBase);
    EXPECT_EQ(trade->GetTradeSlot(0)->bagPosition, 62);
    EXPECT_EQ(Call("select(3, GetTradePlayerItemInfo(1))"), "3");
    EXPECT_EQ(Call("select('#', GetTradePlayerItemInfo(2))"), "0");
    EXPECT_EQ(Call("select('#', GetTradePlayerItemInfo(0))"), "0");
    Call("ClickTradeItem(0)");
    Call("ClickTradeItem(9)");
    EXPECT_THAT(Received(504), SizeIs(1));

    Call("SetTradeMoney('copper', 30)");
    const std::vector<ByteBuffer> offered = Received(506);
    ASSERT_THAT(offered, SizeIs(1));
    EXPECT_EQ(Int(offered[0], 4), 30);
    EXPECT_EQ(Int(offered[0], 8), 0);

    Call("AcceptTrade('x')");
    EXPECT_THAT(Received(509), SizeIs(1));
    AcceptState(0, 1, 0, 0);
    EXPECT_EQ(Heard(), "TRADE_ACCEPT_UPDATE|1;");
    EXPECT_EQ(Call("arg2"), "0") << "the second byte is the player's, the first the partner's";
    Call("AcceptTrade('x')");
    EXPECT_THAT(Received(513), IsEmpty()) << "the partner is not ready yet";
    AcceptState(1, 1, 0, 0);
    EXPECT_EQ(Heard(), "TRADE_ACCEPT_UPDATE|1;");
    EXPECT_EQ(Call("arg2"), "1");
    AcceptState(1, 1, 0, 0);
    EXPECT_EQ(Heard(), "") << "no change, no event";
    Call("AcceptTrade('x')");
    ASSERT_THAT(Received(513), SizeIs(1));
    AcceptState(0, 0, 1, 1);
    EXPECT_EQ(trade->GetPlayerAccept(), 2);
    EXPECT_EQ(trade->GetPartnerAccept(), 2) << "accepted without ready";

    DeliverRecord(NewPacket<PG_Trade_LtoC_TradeItemsGiven>());
    EXPECT_EQ(BagItem(62).ObjID, 0) << "the offered item is gone";
    auto done = NewPacket<PG_Trade_LtoC_TradeFinished>();
    done.result = 1;
    Heard();
    DeliverRecord(done);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|traded;PLAYER_TRADE_MONEY|0;TRADE_CLOSED|0;");
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);
    EXPECT_EQ(NetCli_Trade::GetTargetItem(7)->ObjID, 0);
}

TEST_F(TradeTest, AWithdrawnRequestCountsOnlyFromThePartnerAndATradeForAnAbsentSpriteDoesNotOpen)
{
    Object<PG_Trade_LtoC_TradeRequest>(other.GetId());
    Heard();
    Call("AgreeTrade()");
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Invited) << "an answer that did not go out agrees to nothing";
    EXPECT_EQ(Heard(), "");
    Object<PG_Trade_LtoC_CancelTradeRequest>(monster.GetId());
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Invited);
    EXPECT_THAT(Heard(), testing::HasSubstr("[R_CancelTardeRequest]"));
    Object<PG_Trade_LtoC_CancelTradeRequest>(other.GetId());
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|withdrawn;TRADE_REQUEST_CANCEL|nil;");

    Object<PG_Trade_LtoC_TradeOpen>(424242);
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);
    Object<PG_Trade_LtoC_TradeOpen>(other.GetId());
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Trading) << "the server's trade opens from any state";
    Heard();
    auto own = NewPacket<PG_Trade_LtoC_PlayerMoney>();
    own.money = 5;
    DeliverRecord(own);
    DeliverRecord(own);
    EXPECT_EQ(Heard(), "PLAYER_TRADE_MONEY|5;") << "raised only when it changed";
    auto cancel = NewPacket<PG_Trade_LtoC_TradeCancel>();
    DeliverRecord(cancel);
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);
}

TEST_F(TradeTest, AnUnansweredRequestIsWithdrawnAnInvitationRefusedAndATradeClosedWhenThePartnerGoes)
{
    Link();
    other.SetPosition({70.0f, 0.0f, 0.0f});
    EXPECT_FALSE(trade->RequestTrade(&other));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|too far;");
    other.SetPosition({20.0f, 0.0f, 0.0f});
    ASSERT_TRUE(trade->RequestTrade(&other));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|asking Other;");
    EXPECT_EQ(Int(Received(500).at(0), 4), other.GetId());
    trade->Update(119.0f);
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Requested);
    trade->Update(1.5f);
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|no answer;");
    const std::vector<ByteBuffer> withdrawn = Received(524);
    ASSERT_THAT(withdrawn, SizeIs(1)) << "the player's own request is withdrawn, not refused";
    EXPECT_EQ(Int(withdrawn[0], 4), other.GetId());

    Object<PG_Trade_LtoC_TradeRequest>(other.GetId());
    Heard();
    other.SetPosition({130.0f, 0.0f, 0.0f});
    trade->Update(0.1f);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|refused for you;");
    const std::vector<ByteBuffer> refused = Received(502);
    ASSERT_THAT(refused, SizeIs(1));
    EXPECT_EQ(Int(refused[0], 4), other.GetId());
    EXPECT_EQ(Int(refused[0], 8), 0);
    EXPECT_EQ(Int(refused[0], 12), 0) << "a refusal, not busy";
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);

    other.SetPosition({20.0f, 0.0f, 0.0f});
    Object<PG_Trade_LtoC_TradeOpen>(other.GetId());
    trade->Update(0.1f);
    EXPECT_THAT(Received(517), IsEmpty());
    other.SetPosition({0.0f, 0.0f, 129.0f});
    Heard();
    trade->Update(0.1f);
    EXPECT_THAT(Received(517), SizeIs(1));
    EXPECT_EQ(trade->GetState(), CTradeFrame::TradeState::Idle);
    EXPECT_THAT(Heard(), testing::EndsWith("TRADE_CLOSED|0;"));
}

TEST_F(TradeTest, CutOffDuringATradeAnOfferStaysWithThePlayerAndGoesOutOnceReconnected)
{
    Link();
    Object<PG_Trade_LtoC_TradeOpen>(other.GetId());
    ASSERT_EQ(trade->GetState(), CTradeFrame::TradeState::Trading);
    BagItem(62) = MakeItem(kPotion, 3, 11);
    CItemClipboard* cursor = CItemClipboard::GetInstance();

    link.reset(); // the zone connection is cut
    ASSERT_TRUE(CBagFrame::GetInstance()->PickupItem(62));
    Call("ClickTradeItem(1)");
    EXPECT_EQ(BagItem(62).PendingMark, CItemClipboard::kLockHeld) << "held by the cursor, not by the trade";
    EXPECT_EQ(trade->GetTradeSlot(0), nullptr);
    EXPECT_EQ(Call("select('#', GetTradePlayerItemInfo(1))"), "0") << "the slot shows no offer";
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bag) << "the item stays on the cursor for the next try";
    Object<PG_Trade_LtoC_TradeRequest>(monster.GetId()); // a busy answer that cannot go out changes nothing
    EXPECT_EQ(trade->GetPartner(), other.GetId());

    Link();
    Call("ClickTradeItem(1)");
    const std::vector<ByteBuffer> items = Received(504);
    ASSERT_THAT(items, SizeIs(1));
    EXPECT_EQ(Int(items[0], 8), 62);
    EXPECT_EQ(BagItem(62).PendingMark, kTradePositionBase);
    EXPECT_TRUE(cursor->IsEmpty());
    Call("SetTradeMoney('copper', 30)");
    EXPECT_THAT(Received(506), SizeIs(1));
}

} // namespace
