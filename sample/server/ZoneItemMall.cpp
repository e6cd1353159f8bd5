#include "engine/core/ByteWriter.h"
#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/commerce/DepartmentStorePackets.h"
#include "game/packets/items/ItemPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/database/ServerTables.h"
#include "platform/os/Clock.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>
#include <utility>

namespace sample {
namespace {

using namespace wire;

enum BuyResult : std::int32_t { kBought = 0, kShort = 2 };
enum GiftResult : std::int32_t { kGiftSent = 0, kNoSuchPlayer = 1 };
enum ExchangeResult : std::int32_t { kExchanged = 0, kNoSuchCode = -1 };
/// The classic shop's types: potions and pelts, sent plain; arms, packed; and the limited specials.
enum SaleType : std::int32_t { kGoods = 1, kArms = 2, kSpecials = 3 };
/// The packed list's entries, to show that a long list travels packed.
constexpr int kArmsEntries = 40;
constexpr std::string_view kExchangeCode = "SAMPLE";
/// A spin of the game bar, once the free one is spent, in runestones.
constexpr std::int32_t kSpinCost = 50;
/// The role value that holds the game bar's free spins, and the spins that a new character has.
constexpr std::int32_t kFreeSpinValue = 75;
constexpr std::int32_t kStartingFreeSpins = 1;
/// The runestones that come with the web shop's delivery.
constexpr std::int32_t kWebRunestones = 100;
/// The web pages' session types, whose values the client asks for by the type as the key, and the answer's id.
constexpr std::int32_t kFirstWebSession = 1;
constexpr std::int32_t kLastWebSession = 4;
constexpr std::int32_t kServerKeyValueAnswer = 4202;

/// The zone's clock: today's date at midnight. The world's time of day follows the zone's clock, so the sample's sky is
/// the same whatever the hour it runs at, and the sale periods are counted from the same time.
std::int64_t ZoneMidnight()
{
    const std::int64_t now = platform::UnixTime();
    return now - now % 86400;
}

/// Today in the sale dates' count of days since 1900, whose day 25567 is 1 January 1970.
float Today()
{
    return 25567.0f + static_cast<float>(static_cast<double>(ZoneMidnight()) / 86400.0);
}

std::mt19937& SessionRandom()
{
    static std::mt19937 random{std::random_device{}()};
    return random;
}

ItemMallItem Entry(std::int32_t saleId, std::int32_t objectId, std::int32_t count, SaleType type, std::int32_t sub,
                   std::int32_t price)
{
    ItemMallItem entry;
    std::memset(&entry, 0, sizeof entry);
    entry.saleId = saleId;
    entry.mainType = type;
    entry.subType = sub;
    entry.item.ObjID = objectId;
    entry.item.Count = count;
    entry.sortOrder = saleId;
    entry.accountPrice = price;
    return entry;
}

/// What each sale type lists. The prices are in runestones, the account's money, of which the player has 1000.
std::vector<ItemMallItem> Catalogue(std::int32_t type)
{
    switch (type) {
    case kGoods: {
        std::vector<ItemMallItem> entries{
            Entry(101, id::kHealingPotion, 5, kGoods, 1, 20), Entry(102, id::kHealingPotion, 20, kGoods, 1, 70),
            Entry(103, id::kWolfPelt, 3, kGoods, 2, 30),      Entry(104, id::kRefineStone, 1, kGoods, 2, 50),
            Entry(105, id::kPowerRune, 1, kGoods, 3, 400),    Entry(106, id::kRefineStone, 5, kGoods, 3, 200)};
        // New for two days (and on sale for longer than a year), and on sale for half an hour more.
        entries[0].saleStart = Today() - 2.0f;
        entries[0].saleEnd = Today() + 400.0f;
        entries[3].saleStart = Today() - 30.0f;
        entries[3].saleEnd = Today() + 0.02f;
        return entries;
    }
    case kArms: {
        static constexpr std::int32_t kArmsObjects[] = {id::kShortSword, id::kOakStaff,    id::kLeatherVest,
                                                        id::kLinenRobe,  id::kRoundShield, id::kCopperRing,
                                                        id::kOathRing,   id::kTalisman};
        std::vector<ItemMallItem> entries;
        for (int i = 0; i < kArmsEntries; ++i)
            entries.push_back(
                Entry(200 + i, kArmsObjects[i % std::size(kArmsObjects)], 1, kArms, 1 + i % 3, 60 + 10 * (i % 5)));
        // The arms sell best, and the first is featured by the server.
        for (int i = 0; i < kArmsEntries; ++i)
            entries[static_cast<std::size_t>(i)].soldToPlayer = kArmsEntries - i;
        entries[0].mark = 1;
        return entries;
    }
    case kSpecials: {
        std::vector<ItemMallItem> entries{Entry(301, id::kTalisman, 1, kSpecials, 0, 300),
                                          Entry(302, id::kHealingPotion, 50, kSpecials, 0, 150)};
        entries[0].limit = 20;
        entries[0].sold = 7;
        return entries;
    }
    default: return {};
    }
}

const ItemMallItem* FindEntry(std::int32_t saleId)
{
    static const std::vector<ItemMallItem> all = [] {
        std::vector<ItemMallItem> entries;
        for (const std::int32_t type : {kGoods, kArms, kSpecials})
            for (const ItemMallItem& entry : Catalogue(type))
                entries.push_back(entry);
        return entries;
    }();
    const auto found = std::ranges::find(all, saleId, &ItemMallItem::saleId);
    return found != all.end() ? &*found : nullptr;
}

ByteBuffer Packed(std::int32_t id, std::int32_t count, ByteView unpacked)
{
    const ByteBuffer packed = PackBuffer(unpacked);
    return ByteWriter().Write(id).Write(count).Write(static_cast<std::int32_t>(packed.size())).Bytes(packed).Take();
}

template <class Element>
ByteBuffer WithList(std::int32_t id, const std::vector<Element>& elements)
{
    return ByteWriter()
        .Write(id)
        .Write(static_cast<std::int32_t>(elements.size()))
        .Bytes({reinterpret_cast<const std::uint8_t*>(elements.data()), elements.size() * sizeof(Element)})
        .Take();
}

ByteBuffer Value(std::int32_t id, std::int32_t value)
{
    PG_Value<0> record{};
    record.PGId = id;
    record.value = value;
    return RecordBytes(record);
}

/// The item mall, opened by its key: its sale types and their goods, purchases into the place that the client
/// keeps for them, gifts by mail to the zone's known names, the mall's messages, an exchange code, the slot machine
/// and one delivery from the web shop.
class ItemMallFeature final : public ZoneFeature {
public:
    explicit ItemMallFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_DepartmentStore_CtoL_SellTypeRequest::kPGId, [](const GamePacket&) {
            return std::vector<ByteBuffer>{
                WithList<std::int32_t>(PG_DepartmentStore_LtoC_SellType::kPGId, {kGoods, kArms, kSpecials})};
        });
        m_zone.On(PG_DepartmentStore_CtoL_ShopInfoRequest::kPGId, [](const GamePacket& request) {
            return std::vector<ByteBuffer>{
                OnShopInfo(RecordOf<PG_DepartmentStore_CtoL_ShopInfoRequest>(request.bytes).value)};
        });
        m_zone.On(PG_DepartmentStore_CtoL_BalanceReloadRequest::kPGId,
                  [this](const GamePacket&) { return OnBalanceReload(); });
        m_zone.On(PG_DepartmentStore_CtoL_MessageListRequest::kPGId, [](const GamePacket&) {
            static constexpr char kTexts[] = "Welcome to the item mall!\0Potions are cheaper by the score.\0"
                                             "Try the game bar: your first spin is free.";
            return std::vector<ByteBuffer>{Packed(PG_DepartmentStore_LtoC_MessageList::kPGId, 3,
                                                  {reinterpret_cast<const std::uint8_t*>(kTexts), sizeof kTexts})};
        });
        m_zone.On(PG_DepartmentStore_CtoL_BuyItem::kPGId, [this](const GamePacket& request) { return OnBuy(request); });
        m_zone.On(PG_DepartmentStore_CtoL_MailGift::kPGId,
                  [this](const GamePacket& request) { return OnGift(request); });
        m_zone.On(PG_DepartmentStore_CtoL_ItemExchange::kPGId,
                  [this](const GamePacket& request) { return OnExchange(request); });
        m_zone.On(PG_DepartmentStore_CtoL_GameBarInfoRequest::kPGId,
                  [](const GamePacket&) { return std::vector<ByteBuffer>{Reels()}; });
        m_zone.On(PG_DepartmentStore_CtoL_GameBarStart::kPGId, [this](const GamePacket&) { return OnSpin(); });
        m_zone.On(PG_DepartmentStore_CtoL_GameBarStop::kPGId,
                  [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        m_zone.On(PG_DepartmentStore_CtoL_WebBagRequest::kPGId, [this](const GamePacket&) { return OnWebBag(); });
        m_zone.On(PG_Other_CtoL_GetServerKeyValue::kPGId,
                  [this](const GamePacket& request) { return OnKeyValue(request); });
    }

    /// The game bar's price, whose row tells the client that the game bar is open.
    void AddExchangeRows(std::vector<ExchangeMoneyRow>& rows) override
    {
        ExchangeMoneyRow& row = rows.emplace_back();
        row.Key.Assign("SlotMachineCost");
        row.Value[0] = kSpinCost;
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& store) override
    {
        ZoneItems& items = m_zone.State().items;
        if (!items.freeSpinsGiven) {
            items.freeSpinsGiven = true;
            items.freeSpins = kStartingFreeSpins;
        }
        store.Value75 = items.freeSpins;
    }

    void OnArrived() override
    {
        // The zone tells the time: the mall's sale periods are counted from it.
        auto time = NewRecord<PG_Channel_LtoC_ServerTime>();
        time.serverTime = static_cast<std::int32_t>(ZoneMidnight());
        m_zone.SendZone(RecordBytes(time));
    }

private:
    static ByteBuffer OnShopInfo(std::int32_t type)
    {
        const std::vector<ItemMallItem> entries = Catalogue(type);
        if (type == kArms)
            return Packed(
                PG_DepartmentStore_LtoC_PackedShopInfo::kPGId, static_cast<std::int32_t>(entries.size()),
                {reinterpret_cast<const std::uint8_t*>(entries.data()), entries.size() * sizeof(ItemMallItem)});
        return WithList(PG_DepartmentStore_LtoC_ShopInfo::kPGId, entries);
    }

    static ByteBuffer Reels()
    {
        static constexpr std::int32_t kPrizes[kGameBarPrizes] = {
            id::kHealingPotion, id::kWolfPelt,    id::kRefineStone, id::kPowerRune, id::kCopperRing,
            id::kHealingPotion, id::kRefineStone, id::kWolfPelt,    id::kTalisman,  id::kOathRing};
        auto reels = NewRecord<PG_DepartmentStore_LtoC_GameBarInfo>();
        for (int i = 0; i < kGameBarPrizes; ++i) {
            reels.itemId[i] = kPrizes[i];
            reels.value[i] = StackOf(kPrizes[i]) > 1 ? 1 + i % 3 : 1;
        }
        return RecordBytes(reels);
    }

    /// The balance, and the runestones bought on the web since the last look, which it now holds.
    std::vector<ByteBuffer> OnBalanceReload()
    {
        ZoneState& state = m_zone.State();
        auto deposit = NewRecord<PG_DepartmentStore_LtoC_DepositResult>();
        deposit.amount = std::exchange(state.trade.webRunestones, 0);
        state.items.accountMoney += deposit.amount;
        return {MoneyInfo(state.items), RecordBytes(deposit)};
    }

    std::vector<ByteBuffer> OnBuy(const GamePacket& request)
    {
        const auto buy = RecordOf<PG_DepartmentStore_CtoL_BuyItem>(request.bytes);
        ZoneItems& items = m_zone.State().items;
        const ItemMallItem* entry = FindEntry(buy.saleId);
        ItemFieldStruct* place = Slot(items, false, buy.bagPosition);
        if (!entry || !place || items.accountMoney < entry->accountPrice)
            return {Value(PG_DepartmentStore_LtoC_BuyItemResult::kPGId, kShort)};
        items.accountMoney -= entry->accountPrice;
        if (place->ObjID == entry->item.ObjID)
            place->Count += buy.count;
        else
            *place = NewItem(items, entry->item.ObjID, buy.count);
        return {MoneyInfo(items), SetItem(*place, ItemContainer::Body, buy.bagPosition),
                Value(PG_DepartmentStore_LtoC_BuyItemResult::kPGId, kBought)};
    }

    std::vector<ByteBuffer> OnGift(const GamePacket& request)
    {
        const auto gift = RecordOf<PG_DepartmentStore_CtoL_MailGift>(request.bytes);
        const std::string_view recipient(gift.recipient, strnlen(gift.recipient, sizeof gift.recipient));
        ZoneItems& items = m_zone.State().items;
        const ItemMallItem* entry = FindEntry(gift.saleId);
        if (!entry || (recipient != "Elder Maren" && recipient != "Tam" && recipient != "Alda"))
            return {Value(PG_DepartmentStore_LtoC_MailGiftResult::kPGId, kNoSuchPlayer)};
        items.accountMoney -= std::min(items.accountMoney, entry->accountPrice);
        return {MoneyInfo(items), Value(PG_DepartmentStore_LtoC_MailGiftResult::kPGId, kGiftSent)};
    }

    std::vector<ByteBuffer> OnExchange(const GamePacket& request)
    {
        const auto exchange = RecordOf<PG_DepartmentStore_CtoL_ItemExchange>(request.bytes);
        auto result = NewRecord<PG_DepartmentStore_LtoC_ItemExchangeResult>();
        const std::string_view code(exchange.text1, strnlen(exchange.text1, sizeof exchange.text1));
        result.result = code == kExchangeCode ? kExchanged : kNoSuchCode;
        std::vector<ByteBuffer> answers;
        if (result.result == kExchanged)
            answers = Deliver(id::kRefineStone, 3);
        result.item = NewItem(m_zone.State().items, id::kRefineStone, 3);
        answers.push_back(RecordBytes(result));
        return answers;
    }

    /// A spin uses a free one while there are any, else costs its price in runestones. Without the price or room in
    /// the bag for the prize the reels do not turn, and nothing is spent.
    std::vector<ByteBuffer> OnSpin()
    {
        ZoneItems& items = m_zone.State().items;
        auto result = NewRecord<PG_DepartmentStore_LtoC_GameBarResult>();
        const bool free = items.freeSpins > 0;
        std::optional<std::vector<std::int32_t>> places;
        // The reels stop on the pelts, a prize of one.
        if (free || items.accountMoney >= kSpinCost)
            places = AddToBag(items, id::kWolfPelt, 1);
        if (!places) {
            result.failed = 1;
            return {RecordBytes(result)};
        }
        std::vector<ByteBuffer> answers;
        if (free) {
            --items.freeSpins;
            auto spins = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
            spins.valueId = kFreeSpinValue;
            spins.value = items.freeSpins;
            answers.push_back(RecordBytes(spins));
        } else {
            items.accountMoney -= kSpinCost;
            answers.push_back(MoneyInfo(items));
        }
        for (const std::int32_t slot : *places)
            answers.push_back(SetItem(items.body[static_cast<std::size_t>(slot)], ItemContainer::Body, slot));
        result.itemId = id::kWolfPelt;
        result.value = 1;
        answers.push_back(RecordBytes(result));
        return answers;
    }

    std::vector<ByteBuffer> OnWebBag()
    {
        // The web bag holds one delivery from the start, and then what is bought on the web shop. An empty bag has
        // nothing to say: the client's negative answers are the shop's refusals ("too few runestones"), and it asks
        // every few seconds while the mall or the web shop is open.
        ZoneState& state = m_zone.State();
        std::vector<ByteBuffer> answers;
        if (!state.trade.webBagDelivered) {
            state.trade.webBagDelivered = true;
            state.trade.webRunestones += kWebRunestones;
            answers = FromWebBag(id::kHealingPotion, 2);
        }
        // What the bag has no room for stays in the web bag for a later look.
        while (!state.trade.webBag.empty()) {
            const auto [objectId, count] = state.trade.webBag.front();
            std::vector<ByteBuffer> delivered = FromWebBag(objectId, count);
            if (delivered.empty())
                break;
            state.trade.webBag.pop_front();
            std::ranges::move(delivered, std::back_inserter(answers));
        }
        return answers;
    }

    /// Goods of the web bag into the bag, and the line that tells the client so; nothing when the bag is full.
    std::vector<ByteBuffer> FromWebBag(std::int32_t objectId, std::int32_t count)
    {
        std::vector<ByteBuffer> answers = Deliver(objectId, count);
        if (answers.empty())
            return answers;
        auto item = NewRecord<PG_DepartmentStore_LtoC_WebBagItem>();
        item.itemObjectId = objectId;
        item.count = count;
        answers.push_back(RecordBytes(item));
        return answers;
    }

    /// The web sessions, asked for by their type before a web page opens. A session stays the same once given, so
    /// that a page opened again keeps working; it is drawn at random, so that another player's cannot be guessed.
    std::vector<ByteBuffer> OnKeyValue(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_Other_CtoL_GetServerKeyValue>(request.bytes);
        if (asked.key < kFirstWebSession || asked.key > kLastWebSession)
            return {};
        auto& sessions = m_zone.State().trade.webSessions;
        if (!sessions.contains(asked.key))
            sessions[asked.key] = std::uniform_int_distribution<std::int32_t>(100000, 999999999)(SessionRandom());
        return {ByteWriter()
                    .Write(std::int32_t{kServerKeyValueAnswer})
                    .Write(asked.key)
                    .Write(sessions[asked.key])
                    .Write(asked.serial)
                    .Take()};
    }

    /// New items into the bag, and the places that they went to.
    std::vector<ByteBuffer> Deliver(std::int32_t objectId, std::int32_t count)
    {
        ZoneItems& items = m_zone.State().items;
        std::vector<ByteBuffer> answers;
        if (const auto places = AddToBag(items, objectId, count))
            for (const std::int32_t slot : *places)
                answers.push_back(SetItem(items.body[static_cast<std::size_t>(slot)], ItemContainer::Body, slot));
        return answers;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeItemMallFeature(ZoneScript& zone)
{
    return std::make_unique<ItemMallFeature>(zone);
}

} // namespace sample
