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
/// Why the other real player did not take the request.
constexpr std::int32_t kRequestRefused = 0;
constexpr std::int32_t kRequestBusy = 1;

/// Tam, another player who stands by the place of arrival and trades: he asks the player when it says "trade" near
/// him and takes the player's own request at once; in the trade he puts in two pelts and fifty gold, gets ready once
/// the player is ready and accepts once the player accepts, and then the items and the gold change hands. The other
/// real player, when two are served, trades as a game server lets two players trade: asked near by, it answers, and
/// each sees the other's offer and states until both have accepted.
class PlayerTradeFeature final : public ZoneFeature {
public:
    explicit PlayerTradeFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("trade", [this](std::string_view) { return OnAskPlayer(); });
        m_zone.On(PG_Trade_CtoL_TradeRequest::kPGId, [this](const GamePacket& request) {
            const std::int32_t asked = RecordOf<PG_Trade_CtoL_TradeRequest>(request.bytes).GItemID;
            if (ZoneScript* peer = m_zone.PeerInWorld(); peer && asked == peer->State().player.gItemId)
                return AskPeer(*peer);
            if (asked != ZoneScript::kTamGItemId || !Near())
                return std::vector<ByteBuffer>{Only(PG_Trade_LtoC_TradeRequestError::kPGId)};
            return Open();
        });
        m_zone.On(PG_Trade_CtoL_TradeRequestReply::kPGId, [this](const GamePacket& request) {
            const auto reply = RecordOf<PG_Trade_CtoL_TradeRequestReply>(request.bytes);
            if (m_zone.State().playerTrade.withPeer)
                return OnPeerReply(reply);
            return OnReply(reply);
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
                EndWithPeer();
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
        // Ahead of the player on arrival, to the right beyond the copper vein, within reach for a trade. He stands off
        // the line from the merchant through the place of arrival: there the camera behind a player who walks up to
        // either of them would pass through the other's head.
        PlaceFromShore(tam, -26.0f, 50.0f, 135.0f);
        state.units.push_back(tam);
    }

    void OnLeft() override
    {
        EndWithPeer();
        Reset();
    }

private:
    bool Near() const
    {
        const ZoneState& state = m_zone.State();
        const auto found = std::ranges::find(state.units, ZoneScript::kTamGItemId, &ZoneUnit::gItemId);
        return state.inWorld && found != state.units.end() &&
               std::hypot(found->x - state.player.x, found->z - state.player.z) <= kTradeReach;
    }

    static void Reset(ZonePlayerTrade& trade)
    {
        trade.phase = ZonePlayerTrade::Phase::None;
        trade.withPeer = false;
        trade.offered.fill(-1);
        trade.money = 0;
        trade.ready = trade.accepted = false;
    }

    void Reset() { Reset(m_zone.State().playerTrade); }

    /// The other real player while the player's trade is one with it and it is in the same trade.
    ZoneScript* TradingPeer()
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        const ZonePlayerTrade& trade = m_zone.State().playerTrade;
        return peer && trade.withPeer && peer->State().playerTrade.withPeer ? peer : nullptr;
    }

    /// The player asks the other real player to trade: it must stand near, and be free to.
    std::vector<ByteBuffer> AskPeer(ZoneScript& peer)
    {
        const ZoneState& state = m_zone.State();
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        ZonePlayerTrade& theirs = peer.State().playerTrade;
        const ZoneUnit& other = peer.State().player;
        if (!state.inWorld || !m_zone.FindUnit(other.gItemId) || trade.phase != ZonePlayerTrade::Phase::None)
            return {Only(PG_Trade_LtoC_TradeRequestError::kPGId)};
        // One who stands too far is not asked, and the player is told why before the refusal.
        if (std::hypot(other.x - state.player.x, other.z - state.player.z) > kTradeReach)
            return {zone_packets::SystemText(other.name + " is too far away to trade."),
                    Only(PG_Trade_LtoC_TradeRequestError::kPGId)};
        if (theirs.phase != ZonePlayerTrade::Phase::None) {
            auto busy = NewRecord<PG_Trade_LtoC_TradeRequestResult>();
            busy.value = kRequestBusy;
            return {RecordBytes(busy)};
        }
        Reset(trade);
        Reset(theirs);
        trade.phase = ZonePlayerTrade::Phase::Asking;
        theirs.phase = ZonePlayerTrade::Phase::Invited;
        trade.withPeer = theirs.withPeer = true;
        auto ask = NewRecord<PG_Trade_LtoC_TradeRequest>();
        ask.GItemID = state.player.gItemId;
        peer.SendZone(RecordBytes(ask));
        return {};
    }

    /// The player answers the other's request: a yes opens the trade on both screens, and a no or busy tells the one
    /// who asked.
    std::vector<ByteBuffer> OnPeerReply(const PG_Trade_CtoL_TradeRequestReply& reply)
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        ZoneScript* peer = TradingPeer();
        if (!peer || trade.phase != ZonePlayerTrade::Phase::Invited ||
            peer->State().playerTrade.phase != ZonePlayerTrade::Phase::Asking ||
            reply.requesterId != peer->State().player.gItemId)
            return {};
        ZonePlayerTrade& theirs = peer->State().playerTrade;
        if (reply.agree == 0) {
            auto refused = NewRecord<PG_Trade_LtoC_TradeRequestResult>();
            refused.value = reply.busy != 0 ? kRequestBusy : kRequestRefused;
            peer->SendZone(RecordBytes(refused));
            Reset(theirs);
            Reset(trade);
            return {};
        }
        trade.phase = theirs.phase = ZonePlayerTrade::Phase::Open;
        auto opened = NewRecord<PG_Trade_LtoC_TradeOpen>();
        opened.GItemID = m_zone.State().player.gItemId;
        peer->SendZone(RecordBytes(opened));
        opened.GItemID = peer->State().player.gItemId;
        return {RecordBytes(opened)};
    }

    /// The player leaves a trade with the other real player, or withdraws its request: the other hears so.
    void EndWithPeer()
    {
        ZoneScript* peer = TradingPeer();
        if (!peer)
            return;
        ZonePlayerTrade& theirs = peer->State().playerTrade;
        if (theirs.phase == ZonePlayerTrade::Phase::Invited) {
            auto withdrawn = NewRecord<PG_Trade_LtoC_CancelTradeRequest>();
            withdrawn.GItemID = m_zone.State().player.gItemId;
            peer->SendZone(RecordBytes(withdrawn));
        } else if (theirs.phase == ZonePlayerTrade::Phase::Open) {
            peer->SendZone(RecordBytes(NewRecord<PG_Trade_LtoC_TradeCancel>()));
        } else if (theirs.phase == ZonePlayerTrade::Phase::Asking) {
            auto refused = NewRecord<PG_Trade_LtoC_TradeRequestResult>();
            refused.value = kRequestRefused;
            peer->SendZone(RecordBytes(refused));
        }
        Reset(theirs);
    }

    /// Both screens show both sides' states: each sees its own first as the player's.
    void TellStates(ZoneScript& peer)
    {
        const ZonePlayerTrade& mine = m_zone.State().playerTrade;
        const ZonePlayerTrade& theirs = peer.State().playerTrade;
        const auto state = [](const ZonePlayerTrade& player, const ZonePlayerTrade& partner) {
            auto record = NewRecord<PG_Trade_LtoC_TradeAcceptState>();
            record.playerReady = player.ready ? 1 : 0;
            record.playerAccepted = player.accepted ? 1 : 0;
            record.partnerReady = partner.ready ? 1 : 0;
            record.partnerAccepted = partner.accepted ? 1 : 0;
            return RecordBytes(record);
        };
        m_zone.SendZone(state(mine, theirs));
        peer.SendZone(state(theirs, mine));
    }

    std::vector<ByteBuffer> OnAskPlayer()
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        if (trade.phase != ZonePlayerTrade::Phase::None)
            return {};
        if (!Near()) {
            const ZoneUnit* tam = m_zone.State().inWorld ? m_zone.FindUnit(ZoneScript::kTamGItemId) : nullptr;
            return tam ? std::vector<ByteBuffer>{TooFarLine(tam->name)} : std::vector<ByteBuffer>{};
        }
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
        if (ZoneScript* peer = TradingPeer()) {
            ZonePlayerTrade& theirs = peer->State().playerTrade;
            if (trade.ready || theirs.ready) {
                trade.ready = trade.accepted = theirs.ready = theirs.accepted = false;
                TellStates(*peer);
            }
            return {};
        }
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
            const auto taken = std::ranges::find(trade.offered, request.bagPosition);
            if (taken == trade.offered.end())
                return {};
            *taken = -1;
            if (ZoneScript* peer = TradingPeer())
                peer->SendZone(Offered(static_cast<std::int32_t>(taken - trade.offered.begin()), {}));
            return Unready();
        }
        const std::int32_t slot = request.tradePosition - kTradePositionBase;
        const ItemFieldStruct* held = Slot(state.items, false, request.bagPosition);
        if (slot < 0 || slot >= kTradeSlotCount || !held || held->ObjID == 0 || !SameItem(*held, request.item) ||
            std::ranges::count(trade.offered, request.bagPosition) > 0)
            return {};
        trade.offered[static_cast<std::size_t>(slot)] = request.bagPosition;
        if (ZoneScript* peer = TradingPeer())
            peer->SendZone(Offered(slot, *held));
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
        if (ZoneScript* peer = TradingPeer()) {
            auto offered = NewRecord<PG_Trade_LtoC_TargetMoney>();
            offered.money = trade.money;
            peer->SendZone(RecordBytes(offered));
        }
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
        if (ZoneScript* peer = TradingPeer()) {
            TellStates(*peer);
            return {};
        }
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
        if (ZoneScript* peer = TradingPeer())
            return AcceptWithPeer(*peer);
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

    static ByteBuffer Offered(std::int32_t slot, const ItemFieldStruct& item)
    {
        auto record = NewRecord<PG_Trade_LtoC_TargetItem>();
        record.tradePosition = kTradePositionBase + slot;
        record.item = item;
        return RecordBytes(record);
    }

    /// The player accepts once the other is ready; once both have, each one's offered items and gold go to the
    /// other. A bag that cannot take what comes calls the trade off for both.
    std::vector<ByteBuffer> AcceptWithPeer(ZoneScript& peer)
    {
        ZonePlayerTrade& trade = m_zone.State().playerTrade;
        ZonePlayerTrade& theirs = peer.State().playerTrade;
        if (!theirs.ready)
            return {};
        trade.accepted = true;
        TellStates(peer);
        if (!theirs.accepted)
            return {};
        ZoneItems& mine = m_zone.State().items;
        ZoneItems& others = peer.State().items;
        const auto given = [](ZoneItems& items, const ZonePlayerTrade& offer) {
            std::vector<ItemFieldStruct> goods;
            for (const std::int32_t place : offer.offered)
                if (place >= 0)
                    goods.push_back(items.body[static_cast<std::size_t>(place)]);
            return goods;
        };
        const std::vector<ItemFieldStruct> fromMe = given(mine, trade);
        const std::vector<ItemFieldStruct> fromThem = given(others, theirs);
        const auto room = [](const ZoneItems& items, const ZonePlayerTrade& offer) {
            std::size_t empty = 0;
            for (std::size_t place = ZoneItems::kBagFirst; place < ZoneItems::kBodyCount; ++place)
                if (items.body[place].ObjID == 0 || std::ranges::count(offer.offered, static_cast<std::int32_t>(place)))
                    ++empty;
            return empty;
        };
        const bool fits = room(mine, trade) >= fromThem.size() && room(others, theirs) >= fromMe.size() &&
                          trade.money <= mine.money && theirs.money <= others.money;
        std::vector<ByteBuffer> mineSent;
        std::vector<ByteBuffer> theirsSent;
        if (fits) {
            for (auto [items, offer, sent] :
                 {std::tuple{&mine, &trade, &mineSent}, std::tuple{&others, &theirs, &theirsSent}}) {
                sent->push_back(Only(PG_Trade_LtoC_TradeItemsGiven::kPGId));
                for (const std::int32_t place : offer->offered)
                    if (place >= 0) {
                        items->body[static_cast<std::size_t>(place)] = {};
                        sent->push_back(SetItem({}, ItemContainer::Body, place));
                    }
            }
            for (auto [items, goods, sent] :
                 {std::tuple{&mine, &fromThem, &mineSent}, std::tuple{&others, &fromMe, &theirsSent}})
                for (ItemFieldStruct item : *goods) {
                    // The receiver's zone gives it a serial of its own: the giver's may be one that the receiver's
                    // bag already holds, and the client tells its items apart by it.
                    item.Serial1 = items->nextSerial++;
                    item.Serial2 = ZoneScript::kZoneServerId;
                    const std::int32_t place = FreeBagSlot(*items);
                    items->body[static_cast<std::size_t>(place)] = item;
                    sent->push_back(SetItem(item, ItemContainer::Body, place));
                }
            mine.money += theirs.money - trade.money;
            others.money += trade.money - theirs.money;
            mineSent.push_back(MoneyInfo(mine));
            theirsSent.push_back(MoneyInfo(others));
            ++trade.done;
            ++theirs.done;
        }
        auto finished = NewRecord<PG_Trade_LtoC_TradeFinished>();
        finished.result = fits ? 1 : 0;
        mineSent.push_back(RecordBytes(finished));
        theirsSent.push_back(RecordBytes(finished));
        Reset(theirs);
        Reset(trade);
        for (const ByteBuffer& packet : theirsSent)
            peer.SendZone(packet);
        return mineSent;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakePlayerTradeFeature(ZoneScript& zone)
{
    return std::make_unique<PlayerTradeFeature>(zone);
}

} // namespace sample
