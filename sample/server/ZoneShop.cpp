#include "game/packets/commerce/ShopPackets.h"
#include "game/packets/items/ItemPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>

namespace sample {
namespace {

using namespace wire;

constexpr const char* kTooPoor = "You have too little gold for that.";
constexpr const char* kBagFull = "Your bag is full.";

/// What a merchant buys from the player.
constexpr std::int32_t kModeSellable = 0x200;
/// Mending an item from nothing to its full durability costs this share of its price.
constexpr double kRepairShare = 0.75;

const ShopBody* ShopRecord()
{
    const GameObjDbStructEx* record = ObjectRecord(id::kElderShop);
    return record ? &record->Shop : nullptr;
}

/// The merchant by the place of arrival: buying, selling, buying back and repairing, opened through his speak frame.
class ShopFeature final : public ZoneFeature {
public:
    explicit ShopFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.OfferAtNpc(ZoneScript::kTraderGItemId, "Show me your wares", [this] { return OnOpen(); });
        m_zone.On(PG_Shop_CtoL_Close::kPGId, [this](const GamePacket&) {
            m_zone.State().trade.shopOpen = false;
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Shop_CtoL_BuyItem::kPGId, [this](const GamePacket& request) { return OnBuy(request); });
        m_zone.On(PG_Shop_CtoL_SellItem::kPGId, [this](const GamePacket& request) { return OnSell(request); });
        m_zone.On(PG_Shop_CtoL_BuyBackItem::kPGId, [this](const GamePacket& request) { return OnBuyBack(request); });
        m_zone.On(PG_Shop_CtoL_RepairItem::kPGId, [this](const GamePacket& request) { return OnRepair(request); });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& /*store*/) override
    {
        ZoneTrade& trade = m_zone.State().trade;
        const ShopBody* shop = ShopRecord();
        if (trade.stocked || !shop)
            return;
        trade.stocked = true;
        for (std::size_t slot = 0; slot < ZoneTrade::kShopSlots; ++slot)
            trade.stock[slot] = shop->SellItemID[slot] != 0 ? shop->SellItemMax[slot] : 0;
    }

    void OnLeft() override { m_zone.State().trade.shopOpen = false; }

private:
    std::vector<ByteBuffer> OnOpen()
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !m_zone.FindUnit(ZoneScript::kTraderGItemId))
            return {};
        state.trade.shopOpen = true;
        auto open = NewRecord<PG_Shop_LtoC_Open>();
        open.npcId = ZoneScript::kTraderGItemId;
        open.shopId = id::kElderShop;
        std::ranges::copy(state.trade.stock, open.stock);
        return {RecordBytes(open)};
    }

    /// The shop slot of the store window's entry: the entries are the slots that sell something, in order.
    static std::int32_t SlotOfEntry(const ShopBody& shop, std::int32_t entry)
    {
        for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(ZoneTrade::kShopSlots); ++slot)
            if (shop.SellItemID[slot] != 0 && entry-- == 0)
                return slot;
        return -1;
    }

    /// What one of the item costs at the shop, as its record and the shop's rate price it.
    static std::int64_t UnitPrice(const ShopBody& shop, const GameObjDbStructEx& item)
    {
        return std::int64_t{item.Cost} * shop.BuyRate / 100;
    }

    /// What the merchant pays for a bag item: a tenth of its price, rounded, for each of the stack.
    static std::int64_t SalePrice(const ItemFieldStruct& item)
    {
        const GameObjDbStructEx* record = ObjectRecord(item.ObjID);
        return record ? (std::int64_t{record->Cost} + 5) / 10 * std::max(item.Count, 1) : 0;
    }

    std::vector<ByteBuffer> OnBuy(const GamePacket& request)
    {
        const auto buy = RecordOf<PG_Shop_CtoL_BuyItem>(request.bytes);
        auto result = NewRecord<PG_Shop_LtoC_BuyItemResult>();
        result.value[0] = buy.objectId;
        result.value[1] = buy.count;
        result.value[2] = buy.shopPosition;
        ZoneState& state = m_zone.State();
        const ShopBody* shop = ShopRecord();
        const GameObjDbStructEx* item = ObjectRecord(buy.objectId);
        const std::int32_t slot = shop ? SlotOfEntry(*shop, buy.shopPosition) : -1;
        if (!state.trade.shopOpen || !item || slot < 0 || shop->SellItemID[slot] != buy.objectId || buy.count <= 0)
            return {RecordBytes(result)};
        // The client's answer to a refused purchase says nothing: the chat says why.
        if (buy.count > state.trade.stock[static_cast<std::size_t>(slot)])
            return {RecordBytes(result),
                    ChatLine(FormatText("Tobin the Trader has too few of the %s left.", ObjectName(buy.objectId)))};
        const std::int64_t price = UnitPrice(*shop, *item) * buy.count;
        if (price > state.items.money)
            return {RecordBytes(result), ChatLine(kTooPoor)};
        const auto placed = AddToBag(state.items, buy.objectId, buy.count);
        if (!placed)
            return {RecordBytes(result), ChatLine(kBagFull)};

        state.items.money -= static_cast<std::int32_t>(price);
        std::int32_t& stock = state.trade.stock[static_cast<std::size_t>(slot)];
        stock -= buy.count;
        result.result = 1;
        result.amount[0] = static_cast<std::int32_t>(price);
        std::vector<ByteBuffer> replies{RecordBytes(result)};
        for (const std::int32_t position : *placed)
            replies.push_back(
                SetItem(state.items.body[static_cast<std::size_t>(position)], ItemContainer::Body, position));
        replies.push_back(MoneyInfo(state.items));
        auto stockChanged = NewRecord<PG_Shop_LtoC_StockChanged>();
        stockChanged.shopPosition = slot;
        stockChanged.count = stock;
        replies.push_back(RecordBytes(stockChanged));
        return replies;
    }

    std::vector<ByteBuffer> OnSell(const GamePacket& request)
    {
        const auto sell = RecordOf<PG_Shop_CtoL_SellItem>(request.bytes);
        auto result = NewRecord<PG_Shop_LtoC_SellItemResult>();
        result.value[0] = sell.bagPosition;
        ZoneState& state = m_zone.State();
        ItemFieldStruct* item = Slot(state.items, false, sell.bagPosition);
        if (!item)
            return {RecordBytes(result)};
        const GameObjDbStructEx* record = ObjectRecord(item->ObjID);
        if (!state.trade.shopOpen || item->ObjID == 0 || !SameItem(*item, sell.item) || !record)
            // The item comes back as it is, which frees it in the client.
            return {RecordBytes(result), SetItem(*item, ItemContainer::Body, sell.bagPosition)};
        if ((record->Mode & kModeSellable) == 0)
            // The player is told why the merchant keeps his gold.
            return {RecordBytes(result), SetItem(*item, ItemContainer::Body, sell.bagPosition),
                    ChatLine(FormatText("Tobin the Trader will not buy the %s.", ObjectName(item->ObjID)))};

        const std::int64_t price = SalePrice(*item);
        state.items.money = static_cast<std::int32_t>(std::min<std::int64_t>(state.items.money + price, INT32_MAX));
        result.result = 1;
        result.value[1] = static_cast<std::int32_t>(price);
        std::vector<ByteBuffer> replies{RecordBytes(result)};
        std::vector<ZoneBuyback>& buyback = state.trade.buyback;
        // A full list lets its oldest go.
        if (buyback.size() >= ZoneTrade::kMaxBuyback) {
            buyback.erase(buyback.begin());
            auto dropped = NewRecord<PG_Shop_LtoC_DelBuyback>();
            dropped.value = 0;
            replies.push_back(RecordBytes(dropped));
        }
        ZoneBuyback& sold = buyback.emplace_back(ZoneBuyback{*item, static_cast<std::int32_t>(price)});
        sold.item.PendingMark = 0;
        auto added = NewRecord<PG_Shop_LtoC_AddBuyback>();
        added.entry.Item = sold.item;
        added.entry.Price = sold.price;
        replies.push_back(RecordBytes(added));
        *item = {};
        replies.push_back(SetItem(*item, ItemContainer::Body, sell.bagPosition));
        replies.push_back(MoneyInfo(state.items));
        return replies;
    }

    std::vector<ByteBuffer> OnBuyBack(const GamePacket& request)
    {
        const auto wanted = RecordOf<PG_Shop_CtoL_BuyBackItem>(request.bytes);
        ZoneState& state = m_zone.State();
        std::vector<ZoneBuyback>& buyback = state.trade.buyback;
        const auto found = std::ranges::find_if(
            buyback, [&](const ZoneBuyback& entry) { return SameItem(entry.item, wanted.entry.Item); });
        const std::int32_t position = FreeBagSlot(state.items);
        // The list and the bag stay as the client has them; the chat says why when the player can change it.
        if (!state.trade.shopOpen || found == buyback.end())
            return {};
        if (found->price > state.items.money)
            return {ChatLine(kTooPoor)};
        if (position < 0)
            return {ChatLine(kBagFull)};
        state.items.money -= found->price;
        ItemFieldStruct& placed = state.items.body[static_cast<std::size_t>(position)];
        placed = found->item;
        auto removed = NewRecord<PG_Shop_LtoC_DelBuyback>();
        removed.value = static_cast<std::int32_t>(found - buyback.begin());
        buyback.erase(found);
        return {RecordBytes(removed), SetItem(placed, ItemContainer::Body, position), MoneyInfo(state.items)};
    }

    /// What mending an item to its full durability costs, as a positive amount; 0 for one that needs none.
    static std::int64_t RepairCost(const ItemFieldStruct& item)
    {
        const GameObjDbStructEx* record = ObjectRecord(item.ObjID);
        if (!record || record->Item.Durable <= 0)
            return 0;
        const std::int64_t most = std::int64_t{item.DurableRate} * record->Item.Durable;
        if (item.Durability >= most)
            return 0;
        const std::int64_t missing = most - std::int64_t{item.Durability} / 100 * 100;
        const auto cost = static_cast<std::int64_t>(static_cast<double>(missing) * record->Cost * kRepairShare /
                                                    (static_cast<double>(record->Item.Durable) * 100));
        return std::max<std::int64_t>(cost, 1);
    }

    std::vector<ByteBuffer> OnRepair(const GamePacket& request)
    {
        const auto repair = RecordOf<PG_Shop_CtoL_RepairItem>(request.bytes);
        auto result = NewRecord<PG_Shop_LtoC_RepairResult>();
        result.position = repair.position;
        ZoneState& state = m_zone.State();
        const ShopBody* shop = ShopRecord();
        if (!state.trade.shopOpen || !shop || shop->WeaponRepair != 1)
            return {RecordBytes(result)};

        // The worn items, or the one bag or worn item, that need mending.
        struct Mended {
            ItemFieldStruct* item;
            ItemContainer container;
            std::int32_t position;
        };
        std::vector<Mended> mended;
        if (repair.mode == kRepairEquipment && repair.position == kRepairAll) {
            for (std::size_t slot = 0; slot < ZoneItems::kWornCount; ++slot)
                mended.push_back({&state.items.worn[slot], ItemContainer::Equipment, static_cast<std::int32_t>(slot)});
        } else if (repair.mode == kRepairEquipment && repair.position >= 0 &&
                   repair.position < static_cast<std::int32_t>(ZoneItems::kWornCount)) {
            mended.push_back({&state.items.worn[static_cast<std::size_t>(repair.position)], ItemContainer::Equipment,
                              repair.position});
        } else if (repair.mode == kRepairBagItem) {
            if (ItemFieldStruct* item = Slot(state.items, false, repair.position))
                mended.push_back({item, ItemContainer::Body, repair.position});
        }
        std::erase_if(mended, [](const Mended& entry) { return RepairCost(*entry.item) == 0; });
        std::int64_t cost = 0;
        for (const Mended& entry : mended)
            cost += RepairCost(*entry.item);
        if (mended.empty() || cost > state.items.money)
            return {RecordBytes(result)};

        state.items.money -= static_cast<std::int32_t>(cost);
        result.result = 1;
        result.value = static_cast<std::int32_t>(cost);
        std::vector<ByteBuffer> replies{RecordBytes(result)};
        for (const Mended& entry : mended) {
            const GameObjDbStructEx* record = ObjectRecord(entry.item->ObjID);
            entry.item->Durability = entry.item->DurableRate * record->Item.Durable;
            replies.push_back(SetItem(*entry.item, entry.container, entry.position));
        }
        replies.push_back(MoneyInfo(state.items));
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeShopFeature(ZoneScript& zone)
{
    return std::make_unique<ShopFeature>(zone);
}

} // namespace sample
