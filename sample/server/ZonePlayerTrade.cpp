#include "game/packets/commerce/TradePackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kTamWorldGuid = 7003;
/// Tam's character key, which no character of the account has.
constexpr std::int32_t kTamDbid = 901;
/// How near Tam must be for a trade, as the client asks too.
constexpr float kTradeReach = 64.0f;
/// What Tam carries, and what he offers in every trade: two pelts and fifty gold.
constexpr std::int32_t kTamPelts = 6;
constexpr std::int32_t kOfferedPelts = 2;
constexpr std::int32_t kOfferedMoney = 50;
constexpr std::int32_t kTamMoney = 500;

/// Tam, another player who stands by the place of arrival and trades: he asks the player when it says "trade" near
/// him and takes the player's own request at once; in the trade he puts in two pelts and fifty gold, gets ready once
/// the player is ready and accepts once the player accepts, and then the items and the gold change hands.
class PlayerTradeFeature final : public ZoneFeature {
public:
    explicit PlayerTradeFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("trade", [this](std::string_view) { return OnAskPlayer(); });
        m_zone.On(PG_Trade_CtoL_TradeRequest::kPGId, [this](const GamePacket& request) {
            if (RecordOf<PG_Trade_CtoL_TradeRequest>(request.bytes).GItemID != ZoneScript::kTamGItemId || !Near())
                return std::vector<ByteBuffer>{Only(PG_Trade_LtoC_TradeRequestError::kPGId)};
            return Open();
        });
        m_zone.On(PG_Trade_CtoL_TradeRequestReply::kPGId, [this](const GamePacket& request) {
            return OnReply(RecordOf<PG_Trade_CtoL_TradeRequestReply>(request.bytes));
        });
        m_zone.On(PG_Trade_CtoL_TradeItem::kPGId, [this](const GamePacket& request) {
            return OnItem(RecordOf<PG_Trade_CtoL_TradeItem>(request.bytes));
        });
        m_zone.On(PG_Trade_CtoL_TradeMoney::kPGId, [this](const GamePacket& request) {
            return OnMoney(RecordOf<PG_Trade_CtoL_TradeMoney>(request.bytes));
        });
        m_zone.On(PG_Trade_CtoL_TradeReady::kPGId, [this](const GamePacket&) { return OnReady(); });
        m_zone.On(PG_Trade_CtoL_TradeAccept::kPGId, [this](const GamePacket&) { return OnAccept(); });
        for (const std::int32_t ending : {PG_Trade_CtoL_CloseTrade::kPGId, PG_Trade_CtoL_CancelTradeRequest::kPGId})
            m_zone.On(ending, [this](const GamePacket&) {
                Reset();
                return std::vector<ByteBuffer>{};
            });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& /*store*/) override
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        if (!m_zone.State().options.post || trade.given)
            return;
        trade.given = true;
        ZoneItems scratch;
        scratch.nextSerial = 90000;
        trade.partnerItems = {NewItem(scratch, id::kWolfPelt, kTamPelts)};
        trade.partnerMoney = kTamMoney;
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        Reset();
        if (!state.options.post)
            return;
        ZoneUnit tam;
        tam.gItemId = ZoneScript::kTamGItemId;
        tam.worldGuid = kTamWorldGuid;
        tam.objectId = id::kManModel;
        tam.name = "Tam";
        tam.job = kWarriorClass;
        tam.level = 3;
        tam.dbid = kTamDbid;
        tam.camp = camp::kFolk;
        tam.maxHp = tam.hp = 180;
        // Ahead of the player on arrival, to the right, within reach for a trade.
        PlaceFromShore(tam, -20.0f, 45.0f, 135.0f);
        state.units.push_back(tam);
    }

    void OnLeft() override { Reset(); }

private:
    bool Near() const
    {
        const ZoneState& state = m_zone.State();
        const auto found = std::ranges::find(state.units, ZoneScript::kTamGItemId, &ZoneUnit::gItemId);
        return state.inWorld && found != state.units.end() &&
               std::hypot(found->x - state.player.x, found->z - state.player.z) <= kTradeReach;
    }

    void Reset()
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        trade.phase = ZonePlayerTrade::Phase::None;
        trade.offered.fill(-1);
        trade.money = 0;
        trade.ready = trade.accepted = false;
    }

    std::vector<ByteBuffer> OnAskPlayer()
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        if (!Near() || trade.phase != ZonePlayerTrade::Phase::None)
            return {};
        trade.phase = ZonePlayerTrade::Phase::Invited;
        auto ask = NewRecord<PG_Trade_LtoC_TradeRequest>();
        ask.GItemID = ZoneScript::kTamGItemId;
        return {RecordBytes(ask)};
    }

    std::vector<ByteBuffer> OnReply(const PG_Trade_CtoL_TradeRequestReply& reply)
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        if (reply.requesterId != ZoneScript::kTamGItemId || trade.phase != ZonePlayerTrade::Phase::Invited)
            return {};
        if (reply.agree == 0) {
            Reset();
            return {};
        }
        return Open();
    }

    /// The trade opens, and Tam puts in his offer.
    std::vector<ByteBuffer> Open()
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        Reset();
        trade.phase = ZonePlayerTrade::Phase::Open;
        auto open = NewRecord<PG_Trade_LtoC_TradeOpen>();
        open.GItemID = ZoneScript::kTamGItemId;
        std::vector<ByteBuffer> replies{RecordBytes(open)};
        if (!trade.partnerItems.empty() && trade.partnerItems.front().Count >= kOfferedPelts) {
            auto item = NewRecord<PG_Trade_LtoC_TargetItem>();
            item.tradePosition = kTradePositionBase;
            item.item = trade.partnerItems.front();
            item.item.Count = kOfferedPelts;
            replies.push_back(RecordBytes(item));
        }
        auto money = NewRecord<PG_Trade_LtoC_TargetMoney>();
        money.money = std::min(kOfferedMoney, trade.partnerMoney);
        replies.push_back(RecordBytes(money));
        return replies;
    }

    /// A changed offer makes both sides look again: neither is ready any more.
    std::vector<ByteBuffer> Unready()
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        if (!trade.ready)
            return {};
        trade.ready = trade.accepted = false;
        return {RecordBytes(NewRecord<PG_Trade_LtoC_TradeAcceptState>())};
    }

    std::vector<ByteBuffer> OnItem(const PG_Trade_CtoL_TradeItem& request)
    {
        ZoneState& state = m_zone.State();
        ZonePlayerTrade& trade = state.playerTrade;
        if (trade.phase != ZonePlayerTrade::Phase::Open || trade.accepted)
            return {};
        if (request.tradePosition == 0) {
            std::ranges::replace(trade.offered, request.bagPosition, -1);
            return Unready();
        }
        const std::int32_t slot = request.tradePosition - kTradePositionBase;
        const ItemFieldStruct* held = Slot(state.items, false, request.bagPosition);
        if (slot < 0 || slot >= kTradeSlotCount || !held || held->ObjID == 0 || !SameItem(*held, request.item) ||
            std::ranges::count(trade.offered, request.bagPosition) > 0)
            return {};
        trade.offered[static_cast<std::size_t>(slot)] = request.bagPosition;
        return Unready();
    }

    std::vector<ByteBuffer> OnMoney(const PG_Trade_CtoL_TradeMoney& request)
    {
        ZoneState& state = m_zone.State();
        ZonePlayerTrade& trade = state.playerTrade;
        if (trade.phase != ZonePlayerTrade::Phase::Open || trade.accepted)
            return {};
        // Only gold is taken here; an amount above what the player has is cut to it.
        trade.money = std::clamp(request.money, 0, state.items.money);
        auto held = NewRecord<PG_Trade_LtoC_PlayerMoney>();
        held.money = trade.money;
        std::vector<ByteBuffer> replies{RecordBytes(held)};
        for (ByteBuffer& reply : Unready())
            replies.push_back(std::move(reply));
        return replies;
    }

    static ByteBuffer AcceptState(bool ready, bool accepted)
    {
        auto record = NewRecord<PG_Trade_LtoC_TradeAcceptState>();
        record.partnerReady = record.playerReady = ready ? 1 : 0;
        record.partnerAccepted = record.playerAccepted = accepted ? 1 : 0;
        return RecordBytes(record);
    }

    /// Tam is ready as soon as the player is.
    std::vector<ByteBuffer> OnReady()
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        if (trade.phase != ZonePlayerTrade::Phase::Open || trade.ready)
            return {};
        trade.ready = true;
        return {AcceptState(true, false)};
    }

    /// Tam accepts as soon as the player does, and the trade is made: the player's offered items and gold go to Tam,
    /// his pelts and gold to the player.
    std::vector<ByteBuffer> OnAccept()
    {
        ZoneState& state = m_zone.State();
        ZonePlayerTrade& trade = state.playerTrade;
        if (trade.phase != ZonePlayerTrade::Phase::Open || !trade.ready || trade.accepted)
            return {};
        trade.accepted = true;
        std::vector<ByteBuffer> replies{AcceptState(true, true), Only(PG_Trade_LtoC_TradeItemsGiven::kPGId)};
        for (const std::int32_t place : trade.offered) {
            if (place < 0)
                continue;
            ItemFieldStruct& item = state.items.body[static_cast<std::size_t>(place)];
            trade.partnerItems.push_back(item);
            item = {};
            replies.push_back(SetItem({}, ItemContainer::Body, place));
        }
        if (!trade.partnerItems.empty() && trade.partnerItems.front().ObjID == id::kWolfPelt &&
            trade.partnerItems.front().Count >= kOfferedPelts)
            if (const auto placed = AddToBag(state.items, id::kWolfPelt, kOfferedPelts)) {
                trade.partnerItems.front().Count -= kOfferedPelts;
                for (const std::int32_t position : *placed)
                    replies.push_back(
                        SetItem(state.items.body[static_cast<std::size_t>(position)], ItemContainer::Body, position));
            }
        const std::int32_t given = std::min(kOfferedMoney, trade.partnerMoney);
        state.items.money += given - trade.money;
        trade.partnerMoney += trade.money - given;
        replies.push_back(MoneyInfo(state.items));
        auto finished = NewRecord<PG_Trade_LtoC_TradeFinished>();
        finished.result = 1;
        replies.push_back(RecordBytes(finished));
        ++trade.done;
        Reset();
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakePlayerTradeFeature(ZoneScript& zone)
{
    return std::make_unique<PlayerTradeFeature>(zone);
}

} // namespace sample
