#include "game/packets/commerce/AuctionPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

/// How near the auctioneer the player stands to open the house.
constexpr float kAuctioneerReach = 65.0f;

/// What a search finds: sixty auctions, two pages of results.
constexpr std::int32_t kLotCount = 60;
constexpr std::int32_t kPageSize = 50;
/// The flag byte of the opening: money and items may both be sold for runestones.
constexpr std::uint8_t kAccountMoneySales = 0xC0;
/// A sale of the player's ends this long after it was put up, bought by someone at its price.
constexpr std::uint32_t kSaleMs = 10000;
constexpr const char* kBuyer = "Tam";
/// The kinds of item on offer, in turn.
constexpr std::int32_t kKinds[] = {id::kHealingPotion, id::kWolfPelt,    id::kShortSword,
                                   id::kOakStaff,      id::kLeatherVest, id::kLinenRobe};
constexpr const char* kSellers[] = {"Tam", "Elder Maren", "Tobin the Trader"};
/// Where each kind stands among the house's types and their sub-types, as the client's type names number them.
struct KindType {
    std::int32_t objectId;
    std::int32_t type;
    std::int32_t subType;
};
constexpr KindType kKindTypes[] = {{id::kShortSword, 0, 0}, {id::kOakStaff, 0, 1},      {id::kLeatherVest, 1, 0},
                                   {id::kLinenRobe, 1, 1},  {id::kHealingPotion, 2, 0}, {id::kWolfPelt, 2, 1}};

/// The auctioneer by the place of arrival: two pages of search results, bids and buyouts, the player's sales of
/// items and gold that sell ten seconds later, withdrawals and price histories, opened by the word "auction".
class AuctionFeature final : public ZoneFeature {
public:
    explicit AuctionFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OnWord("auction", [this](std::string_view) { return OnOpen(); });
        m_zone.OfferAtNpc(ZoneScript::kAuctioneerGItemId, "Show me the auctions", [this] { return OnOpen(); });
        m_zone.On(PG_AC_CtoL_CloseAC::kPGId, [this](const GamePacket&) {
            m_zone.State().auction.open = false;
            return std::vector<ByteBuffer>{Only(PG_AC_LtoC_CloseAC::kPGId)};
        });
        m_zone.On(PG_AC_CtoL_SearchItem::kPGId, [this](const GamePacket& request) { return OnSearch(request); });
        m_zone.On(PG_AC_CtoL_SearchItemNext::kPGId, [this](const GamePacket&) { return Page(kPageSize); });
        m_zone.On(PG_AC_CtoL_BuyItem::kPGId, [this](const GamePacket& request) { return OnBuy(request); });
        m_zone.On(PG_AC_CtoL_SellItem::kPGId, [this](const GamePacket& request) { return OnSellItem(request); });
        m_zone.On(PG_AC_CtoL_SellMoney::kPGId, [this](const GamePacket& request) { return OnSellMoney(request); });
        m_zone.On(PG_AC_CtoL_CancelSellItem::kPGId, [this](const GamePacket& request) { return OnCancel(request); });
        m_zone.On(PG_AC_CtoL_ItemHistoryRequest::kPGId,
                  [this](const GamePacket& request) { return OnHistory(request); });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& /*store*/) override
    {
        ZoneAuction& auction = m_zone.State().auction;
        if (auction.stocked)
            return;
        auction.stocked = true;
        for (std::int32_t index = 0; index < kLotCount; ++index) {
            ZoneAuctionLot lot;
            AuctionRecord& record = lot.record;
            record.auctionId = 7001 + index;
            record.price = 40 + 5 * index;
            record.buyoutPrice = index % 4 == 3 ? kAuctionNoBuyout : record.price * 3;
            record.timeValue = 1 + index % 4;
            const std::int32_t kind = kKinds[index % std::size(kKinds)];
            record.item = OfferedItem(kind, kind == id::kHealingPotion ? 1 + index % 5 : 1, 70000 + index);
            record.moneyKind = index % 10 == 7 ? 1 : 0;
            lot.seller = kSellers[index % std::size(kSellers)];
            auction.lots.push_back(lot);
        }
    }

    void OnLeft() override { m_zone.State().auction.open = false; }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        std::vector<ZoneAuctionLot>& sales = state.auction.sales;
        for (auto sale = sales.begin(); sale != sales.end();) {
            if (static_cast<std::int32_t>(nowMs - sale->endsMs) < 0) {
                ++sale;
                continue;
            }
            (sale->record.moneyKind == 1 ? state.items.accountMoney : state.items.money) += sale->record.price;
            auto gone = NewRecord<PG_AC_LtoC_SellItemUpdate>();
            gone.auctionId = sale->record.auctionId;
            gone.kind = 1;
            CopyName(gone.name, kBuyer);
            m_zone.SendZone(RecordBytes(gone));
            auto ended = NewRecord<PG_AC_LtoC_AuctionEnded>();
            CopyName(ended.name, kBuyer);
            CopyName(ended.seller, state.player.name);
            ended.item = sale->record.item;
            m_zone.SendZone(RecordBytes(ended));
            m_zone.SendZone(MoneyInfo(state.items));
            sale = sales.erase(sale);
        }
    }

private:
    /// An item of another seller's: made as the zone makes items, with serials of its own so that the player's
    /// items are numbered as they would be without the house.
    static ItemFieldStruct OfferedItem(std::int32_t objectId, std::int32_t count, std::int32_t serial)
    {
        ZoneItems scratch;
        scratch.nextSerial = serial;
        return NewItem(scratch, objectId, count);
    }

    static void CopyName(char (&field)[32], std::string_view text)
    {
        std::memset(field, 0, sizeof field);
        std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
    }

    std::vector<ByteBuffer> OnOpen()
    {
        ZoneState& state = m_zone.State();
        const ZoneUnit* auctioneer = m_zone.FindUnit(ZoneScript::kAuctioneerGItemId);
        if (!state.inWorld || !auctioneer)
            return {};
        // The house opens only beside its auctioneer, as the window stays open only there.
        if (!UnitWithin(m_zone, ZoneScript::kAuctioneerGItemId, kAuctioneerReach))
            return {TooFarLine(auctioneer->name)};
        state.auction.open = true;
        auto open = NewRecord<PG_AC_LtoC_OpenAC>();
        open.flags = kAccountMoneySales;
        open.openValue = ZoneScript::kAuctioneerGItemId;
        std::vector<ByteBuffer> replies{RecordBytes(open)};
        // The house tells the player's own bids and sales after the opening, which empties both lists.
        for (const ZoneAuctionLot& lot : state.auction.lots)
            if (lot.bidder == state.currentKey)
                replies.push_back(BidItem(lot));
        for (const ZoneAuctionLot& sale : state.auction.sales) {
            auto entry = NewRecord<PG_AC_LtoC_SellItem>();
            entry.record = sale.record;
            replies.push_back(RecordBytes(entry));
        }
        return replies;
    }

    ByteBuffer BidItem(const ZoneAuctionLot& lot) const
    {
        auto bid = NewRecord<PG_AC_LtoC_BidItem>();
        bid.record = lot.record;
        CopyName(bid.seller, lot.seller);
        bid.bidderDBID = lot.bidder;
        return RecordBytes(bid);
    }

    /// Whether a lot is of the type and sub-type asked for, -1 standing for any.
    static bool OfType(const ZoneAuctionLot& lot, const std::int32_t (&type)[3])
    {
        const auto found = std::ranges::find(kKindTypes, lot.record.item.ObjID, &KindType::objectId);
        if (type[0] < 0)
            return true;
        return found != std::end(kKindTypes) && found->type == type[0] && (type[1] < 0 || found->subType == type[1]);
    }

    /// The lots of the types asked for, in the house's order; their first page.
    std::vector<ByteBuffer> OnSearch(const GamePacket& request)
    {
        ZoneAuction& auction = m_zone.State().auction;
        const AuctionSearchFilter filter = RecordOf<PG_AC_CtoL_SearchItem>(request.bytes).filter;
        auction.found.clear();
        for (std::size_t index = 0; index < auction.lots.size(); ++index)
            if (OfType(auction.lots[index], filter.type))
                auction.found.push_back(index);
        return Page(0);
    }

    /// The results from `start` on, up to a page: a head and one packet each.
    std::vector<ByteBuffer> Page(std::int32_t start)
    {
        const ZoneAuction& auction = m_zone.State().auction;
        if (!auction.open)
            return {};
        const auto total = static_cast<std::int32_t>(auction.found.size());
        const std::int32_t count = std::clamp(total - start, 0, kPageSize);
        auto head = NewRecord<PG_AC_LtoC_SearchResult>();
        head.total = total;
        head.count = count;
        head.startIndex = start;
        std::vector<ByteBuffer> replies{RecordBytes(head)};
        for (std::int32_t index = start; index < start + count; ++index) {
            const ZoneAuctionLot& lot = auction.lots[auction.found[static_cast<std::size_t>(index)]];
            auto result = NewRecord<PG_AC_LtoC_SearchResultItem>();
            result.index = index;
            result.record = lot.record;
            CopyName(result.seller, lot.seller);
            result.bidderDBID = lot.bidder;
            replies.push_back(RecordBytes(result));
        }
        return replies;
    }

    static ByteBuffer BuyResult(bool success, const AuctionRecord& record, std::int32_t kind)
    {
        auto result = NewRecord<PG_AC_LtoC_BuyItemResult>();
        result.result = success ? 1 : 0;
        result.auctionId = record.auctionId;
        result.price = record.price;
        result.kind = kind;
        return RecordBytes(result);
    }

    /// A bid of at least a twentieth above the price, or the buyout, paid in gold or runestones.
    std::vector<ByteBuffer> OnBuy(const GamePacket& request)
    {
        const auto buy = RecordOf<PG_AC_CtoL_BuyItem>(request.bytes);
        ZoneState& state = m_zone.State();
        std::vector<ZoneAuctionLot>& lots = state.auction.lots;
        const auto lot = std::ranges::find_if(
            lots, [&](const ZoneAuctionLot& entry) { return entry.record.auctionId == buy.auctionId; });
        if (!state.auction.open || lot == lots.end())
            return {BuyResult(false, {}, 0)};
        std::int32_t& purse = lot->record.moneyKind == 1 ? state.items.accountMoney : state.items.money;
        const bool buyout = buy.amount >= lot->record.buyoutPrice;
        // A bid beats the price by a twentieth, cut to whole gold as the window counts it.
        const bool enough = buyout || std::int64_t{buy.amount} >= std::int64_t{lot->record.price} * 21 / 20;
        if (lot->record.moneyKind > 1 || !enough || buy.amount > purse)
            return {BuyResult(false, lot->record, buyout ? 1 : 0)};
        purse -= buyout ? lot->record.buyoutPrice : buy.amount;
        if (!buyout) {
            lot->record.price = buy.amount;
            lot->bidder = state.currentKey;
            auto update = NewRecord<PG_AC_LtoC_BrowseItemUpdate>();
            update.auctionId = lot->record.auctionId;
            update.price = buy.amount;
            update.bidderDBID = state.currentKey;
            return {BuyResult(true, lot->record, 0), RecordBytes(update), BidItem(*lot), MoneyInfo(state.items)};
        }
        // The auction leaves the list before the result names it, and its item goes to the bag.
        auto gone = NewRecord<PG_AC_LtoC_BrowseItemUpdate>();
        gone.auctionId = lot->record.auctionId;
        gone.kind = 1;
        gone.bidderDBID = state.currentKey;
        std::vector<ByteBuffer> replies{RecordBytes(gone), BuyResult(true, lot->record, 1)};
        if (lot->bidder == state.currentKey) {
            auto bidGone = NewRecord<PG_AC_LtoC_BidItemUpdate>();
            bidGone.auctionId = lot->record.auctionId;
            bidGone.kind = 1;
            replies.push_back(RecordBytes(bidGone));
        }
        if (const auto placed = AddToBag(state.items, lot->record.item.ObjID, lot->record.item.Count))
            for (const std::int32_t position : *placed)
                replies.push_back(
                    SetItem(state.items.body[static_cast<std::size_t>(position)], ItemContainer::Body, position));
        replies.push_back(MoneyInfo(state.items));
        lots.erase(lot);
        return replies;
    }

    ZoneAuctionLot NewSale(std::int32_t price, std::int32_t buyout, std::int32_t priceMoney)
    {
        ZoneState& state = m_zone.State();
        ZoneAuctionLot sale;
        sale.record.auctionId = state.auction.nextId++;
        sale.record.price = price;
        sale.record.buyoutPrice = buyout;
        sale.record.timeValue = 4;
        sale.record.moneyKind = priceMoney;
        sale.seller = state.player.name;
        sale.endsMs = state.nowMs + kSaleMs;
        return sale;
    }

    std::vector<ByteBuffer> OnSellItem(const GamePacket& request)
    {
        const auto sell = RecordOf<PG_AC_CtoL_SellItem>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_AC_LtoC_SellItemResult>();
        result.record.item = sell.item;
        ItemFieldStruct* held = Slot(state.items, false, sell.bagPosition);
        if (!state.auction.open || !held || !SameItem(*held, sell.item) || sell.startPrice <= 0) {
            result.result = 1;
            return {RecordBytes(result)};
        }
        ZoneAuctionLot sale = NewSale(sell.startPrice, sell.buyoutPrice, sell.priceMoney);
        sale.record.item = *held;
        *held = {};
        state.auction.sales.push_back(sale);
        result.record = sale.record;
        return {SetItem({}, ItemContainer::Body, sell.bagPosition), RecordBytes(result)};
    }

    /// Gold or runestones put up for a price.
    std::vector<ByteBuffer> OnSellMoney(const GamePacket& request)
    {
        const auto sell = RecordOf<PG_AC_CtoL_SellMoney>(request.bytes);
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_AC_LtoC_SellMoneyResult>();
        if (!state.auction.open || sell.moneyKind < 0 || sell.moneyKind > 1) {
            result.result = 3;
            return {RecordBytes(result)};
        }
        std::int32_t& purse = sell.moneyKind == 1 ? state.items.accountMoney : state.items.money;
        if (sell.amount <= 0 || sell.amount > purse) {
            result.result = 2;
            return {RecordBytes(result)};
        }
        purse -= sell.amount;
        ZoneAuctionLot sale = NewSale(sell.startPrice, sell.buyoutPrice, sell.priceMoney);
        sale.record.item.ObjID = sell.moneyKind == 1 ? id::kRunestones : id::kGold;
        sale.record.item.Count = 1;
        std::memcpy(sale.record.item.Inherent, &sell.amount, sizeof sell.amount);
        state.auction.sales.push_back(sale);
        result.record = sale.record;
        return {RecordBytes(result), MoneyInfo(state.items)};
    }

    std::vector<ByteBuffer> OnCancel(const GamePacket& request)
    {
        const auto cancel = RecordOf<PG_AC_CtoL_CancelSellItem>(request.bytes);
        ZoneState& state = m_zone.State();
        std::vector<ZoneAuctionLot>& sales = state.auction.sales;
        const auto sale = std::ranges::find_if(
            sales, [&](const ZoneAuctionLot& entry) { return entry.record.auctionId == cancel.value; });
        if (sale == sales.end())
            return {};
        auto cancelled = NewRecord<PG_AC_LtoC_SellCancelled>();
        cancelled.value = cancel.value;
        std::vector<ByteBuffer> replies{RecordBytes(cancelled)};
        if (sale->record.item.ObjID == id::kGold || sale->record.item.ObjID == id::kRunestones) {
            (sale->record.item.ObjID == id::kGold ? state.items.money : state.items.accountMoney) +=
                sale->record.item.GetMoneyAmount();
            replies.push_back(MoneyInfo(state.items));
        } else if (const std::int32_t free = FreeBagSlot(state.items); free >= 0) {
            state.items.body[static_cast<std::size_t>(free)] = sale->record.item;
            replies.push_back(SetItem(sale->record.item, ItemContainer::Body, free));
        }
        sales.erase(sale);
        return replies;
    }

    /// Three past sales of the object, a day apart.
    std::vector<ByteBuffer> OnHistory(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_AC_CtoL_ItemHistoryRequest>(request.bytes);
        const std::int32_t now = 1767225600; // the first of January 2026, UTC
        ByteBuffer packet(sizeof(PG_AC_LtoC_ItemHistory));
        WriteAt(packet, 0, PG_AC_LtoC_ItemHistory::kPGId);
        WriteAt(packet, 4, std::int32_t{3});
        for (std::int32_t day = 0; day < 3; ++day) {
            AuctionHistoryWireEntry row{};
            CopyName(row.firstName, kSellers[day]);
            CopyName(row.secondName, kSellers[(day + 1) % std::size(kSellers)]);
            row.time = now - day * 86400;
            row.price = 60 + 15 * day;
            row.item = OfferedItem(asked.objectId, 1, 80000 + day);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&row);
            packet.insert(packet.end(), bytes, bytes + sizeof row);
        }
        return {packet};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeAuctionFeature(ZoneScript& zone)
{
    return std::make_unique<AuctionFeature>(zone);
}

} // namespace sample
