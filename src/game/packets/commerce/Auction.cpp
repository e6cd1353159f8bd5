#include "game/packets/commerce/Auction.h"

#include "game/packets/items/ItemModuleSupport.h"
#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/AuctionFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "platform/text/Ascii.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

/// The house's lists and counters: one set for the whole program.
struct AuctionHouse {
    std::map<std::int32_t, AuctionBrowseEntry> browse;
    /// Auctions that were sold or bought out, so that a late buyout result can still name the item.
    std::map<std::int32_t, AuctionRecord> removed;
    std::vector<AuctionBidEntry> bids;
    std::vector<AuctionSellEntry> sales;
    std::vector<AuctionHistoryEntry> history;
    std::int32_t total = 0;
    std::int32_t remaining = 0;
    std::int32_t lastIndex = 0;
    std::int32_t expected = 0;
    std::int32_t received = 0;
    bool bidsChanged = false;
    bool salesChanged = false;
    std::int32_t pendingMoneyKind = 0;
    std::int32_t pendingMoneyAmount = 0;
    std::uint8_t flags = 0;
};
AuctionHouse g_house;

NetCli_ACChild* Child()
{
    return NetCli_ACChild::GetInstance();
}

std::int32_t PlayerDBID()
{
    return g_pGameMain ? g_pGameMain->GetPlayerDBID() : 0;
}

void RaiseEvent(const char* event)
{
    if (CAuctionFrame* frame = CAuctionFrame::GetInstance())
        frame->SendWorldEvent(event);
}

void ChatLine(std::string_view key)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", GameData().GetString(key), "");
}

/// The localised format of `key` with the item's link, through the checked formatter.
void ChatItemLine(std::string_view key, const ItemFieldStruct& item)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatFormat("CHAT_MSG_SYSTEM", "", GameData().GetString(key), item_packets::ItemLinkText(item));
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

void WarnItem(std::string_view key, const ItemFieldStruct& item)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(
            FormatText(GameData().GetString(key), item_packets::ItemLinkText(item)).c_str());
}

void SetSellItemNone()
{
    if (CAuctionFrame* frame = CAuctionFrame::GetInstance())
        frame->SetSellItem(-1);
}

void ClearBidAndSellLists()
{
    g_house.bids.clear();
    g_house.sales.clear();
    g_house.bidsChanged = true;
    g_house.salesChanged = true;
}

template <class Entry>
typename std::vector<Entry>::iterator FindByAuction(std::vector<Entry>& list, std::int32_t auctionId)
{
    return std::find_if(list.begin(), list.end(),
                        [auctionId](const Entry& entry) { return entry.record.auctionId == auctionId; });
}

std::map<std::int32_t, AuctionBrowseEntry>::iterator FindBrowse(std::int32_t auctionId)
{
    return std::find_if(g_house.browse.begin(), g_house.browse.end(),
                        [auctionId](const auto& entry) { return entry.second.record.auctionId == auctionId; });
}

/// The counters follow the server's numbers, which may be anything: a step past the range stops at its end.
void AddToCounter(std::int32_t& counter, std::int64_t delta)
{
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{counter} + delta, INT32_MIN, INT32_MAX));
}

template <class Entry>
Entry* EntryAtPosition(std::vector<Entry>& list, std::int32_t position)
{
    if (position < 0 || position >= static_cast<std::int32_t>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(position)];
}

/// Wipes the copy of a password that went in a request.
void Wipe(char (&field)[32])
{
    volatile char* secret = field;
    for (std::size_t i = 0; i < sizeof(field); ++i)
        secret[i] = 0;
}

struct LanguageNumberEntry {
    const char* code;
    std::int32_t number;
};
constexpr LanguageNumberEntry kLanguageNumbers[] = {
    {"TW", 0},  {"CN", 1},  {"ENEU", 2}, {"DE", 3},  {"ENUS", 4},  {"SG", 4},    {"AE", 4},    {"AUS", 4},
    {"JP", 5},  {"KR", 6},  {"BR", 7},   {"TR", 8},  {"VN", 9},    {"RU", 10},   {"FR", 12},   {"ID", 13},
    {"ES", 14}, {"PH", 15}, {"PL", 17},  {"PT", 18}, {"SAES", 19}, {"ENAR", 20}, {"SAPT", 21}, {"IT", 22},
};

} // namespace

bool NetCli_ACChild::Init()
{
    if (GetInstance())
        return false;
    g_house = {};
    return PacketModuleChild::Init();
}

bool NetCli_AC::_Init()
{
    RegisterPacket<PG_AC_LtoC_SearchResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_SearchResult(packet.total, packet.count, packet.startIndex);
    });
    RegisterPacket<PG_AC_LtoC_SearchResultItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_SearchResultItem(packet.index, packet.record, FieldText(packet.seller), packet.bidderDBID);
    });
    RegisterPacket<PG_AC_LtoC_BrowseItemUpdate>([](int, const auto& packet) {
        if (Child())
            Child()->R_BrowseItemUpdate(packet.auctionId, packet.kind, packet.price, packet.value, packet.bidderDBID);
    });
    RegisterPacket<PG_AC_LtoC_BidItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_BidItem(packet.record, FieldText(packet.seller), packet.bidderDBID);
    });
    RegisterPacket<PG_AC_LtoC_SellItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_SellItem(packet.record, FieldText(packet.name));
    });
    RegisterPacket<PG_AC_LtoC_Ignored>([](int, const auto&) {
        if (Child())
            Child()->R_Ignored();
    });
    RegisterPacket<PG_AC_LtoC_SellCancelled>([](int, const auto& packet) {
        if (Child())
            Child()->R_SellCancelled(packet.value);
    });
    RegisterPacket<PG_AC_LtoC_CloseAC>([](int, const auto&) {
        if (Child())
            Child()->R_CloseAC();
    });
    RegisterPacket<PG_AC_LtoC_OpenAC>([](int, const auto& packet) {
        if (Child())
            Child()->R_OpenAC(packet.flags, packet.openValue);
    });
    RegisterPacket<PG_AC_LtoC_ExceedNotice>([](int, const auto& packet) {
        if (Child())
            Child()->R_ExceedNotice(packet.item);
    });
    RegisterPacket<PG_AC_LtoC_BidItemUpdate>([](int, const auto& packet) {
        if (Child())
            Child()->R_BidItemUpdate(packet.auctionId, packet.kind, packet.price, packet.value, packet.bidderDBID);
    });
    RegisterPacket<PG_AC_LtoC_SellItemUpdate>([](int, const auto& packet) {
        if (Child())
            Child()->R_SellItemUpdate(packet.auctionId, packet.kind, packet.price, packet.value,
                                      FieldText(packet.name));
    });
    RegisterRawPacket(PG_AC_LtoC_ItemHistory::kPGId, [](int, ByteView bytes) {
        const auto packet = ReadPacket<PG_AC_LtoC_ItemHistory>(bytes);
        if (!packet)
            return;
        // The count is the server's: the rows must all be in the packet before any is taken.
        const auto entries = ReadPacketTail<AuctionHistoryWireEntry>(bytes, sizeof(*packet), packet->count,
                                                                     std::numeric_limits<std::int32_t>::max());
        if (entries && Child())
            Child()->R_ItemHistory(entries->data(), entries->size());
    });
    RegisterPacket<PG_AC_LtoC_BuyItemResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_BuyItemResult(packet.result != 0, packet.auctionId, packet.price, packet.value, packet.kind);
    });
    RegisterPacket<PG_AC_LtoC_SellItemResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_SellItemResult(packet.result, packet.record);
    });
    RegisterPacket<PG_AC_LtoC_OpenACFrame>([](int, const auto& packet) {
        if (Child())
            Child()->R_OpenACFrame(packet.value);
    });
    RegisterPacket<PG_AC_LtoC_SellMoneyResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_SellMoneyResult(packet.result, packet.record);
    });
    RegisterPacket<PG_AC_LtoC_AuctionEnded>([](int, const auto& packet) {
        if (Child())
            Child()->R_AuctionEnded(FieldText(packet.name), FieldText(packet.seller), packet.values, packet.item);
    });
    return true;
}

bool NetCli_AC::_Release()
{
    g_house = {};
    return NetCli_ACChild::Release();
}

// Senders

bool NetCli_AC::SL_SearchItem(const AuctionSearchFilter& filter)
{
    auto packet = NewPacket<PG_AC_CtoL_SearchItem>();
    packet.filter = filter;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_AC::SL_SearchItemNext()
{
    return SendPacket(NewPacket<PG_AC_CtoL_SearchItemNext>(), PacketTarget::Local);
}

bool NetCli_AC::SL_BuyItem(std::int32_t auctionId, std::int32_t amount, std::int32_t moneyKind, const char* text)
{
    auto packet = NewPacket<PG_AC_CtoL_BuyItem>();
    packet.auctionId = auctionId;
    packet.amount = amount;
    packet.moneyKind = moneyKind;
    CopyNameField32(packet.text, text ? text : "");
    const bool sent = SendPacket(packet, PacketTarget::Local);
    Wipe(packet.text);
    return sent;
}

bool NetCli_AC::SL_SellItem(std::int32_t bagPosition, const ItemFieldStruct& item, std::int32_t startPrice,
                            std::int32_t buyoutPrice, std::int32_t minutes, std::int32_t priceMoney)
{
    auto packet = NewPacket<PG_AC_CtoL_SellItem>();
    packet.bagPosition = bagPosition;
    packet.item = item_packets::SentItem(item);
    packet.startPrice = startPrice;
    packet.buyoutPrice = buyoutPrice;
    packet.minutes = minutes;
    packet.priceMoney = priceMoney;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_AC::SL_CancelSellItem(std::int32_t auctionId)
{
    auto packet = NewPacket<PG_AC_CtoL_CancelSellItem>();
    packet.value = auctionId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_AC::SL_CloseAC()
{
    return SendPacket(NewPacket<PG_AC_CtoL_CloseAC>(), PacketTarget::Local);
}

bool NetCli_AC::SL_ItemHistoryRequest(std::int32_t objectId)
{
    auto packet = NewPacket<PG_AC_CtoL_ItemHistoryRequest>();
    packet.objectId = objectId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_AC::SellMoney(std::int32_t moneyKind, std::int32_t amount, std::int32_t startPrice,
                          std::int32_t buyoutPrice, std::int32_t minutes, std::int32_t priceMoney, const char* password)
{
    if (g_house.pendingMoneyAmount > 0)
        return false;
    // Pending only once the request is out: a sale that never left would block every later one.
    if (!SL_SellMoney(moneyKind, amount, startPrice, buyoutPrice, minutes, priceMoney, password))
        return false;
    g_house.pendingMoneyAmount = amount;
    g_house.pendingMoneyKind = moneyKind;
    return true;
}

bool NetCli_AC::SL_SellMoney(std::int32_t moneyKind, std::int32_t amount, std::int32_t startPrice,
                             std::int32_t buyoutPrice, std::int32_t minutes, std::int32_t priceMoney,
                             const char* password)
{
    auto packet = NewPacket<PG_AC_CtoL_SellMoney>();
    packet.moneyKind = moneyKind;
    packet.amount = amount;
    packet.startPrice = startPrice;
    packet.buyoutPrice = buyoutPrice;
    packet.minutes = minutes;
    packet.priceMoney = priceMoney;
    CopyNameField32(packet.password, password ? password : "");
    const bool sent = SendPacket(packet, PacketTarget::Local);
    Wipe(packet.password);
    return sent;
}

// The lists

AuctionBrowseEntry* NetCli_AC::GetBrowseItem(std::int32_t index)
{
    const auto found = g_house.browse.find(index);
    return found != g_house.browse.end() ? &found->second : nullptr;
}

AuctionBidEntry* NetCli_AC::GetBidItem(std::int32_t position)
{
    return EntryAtPosition(g_house.bids, position);
}

AuctionSellEntry* NetCli_AC::GetSellItem(std::int32_t position)
{
    return EntryAtPosition(g_house.sales, position);
}

AuctionHistoryEntry* NetCli_AC::GetHistoryItem(std::int32_t position)
{
    return EntryAtPosition(g_house.history, position);
}

std::int32_t NetCli_AC::GetBrowseMaxPages()
{
    const std::int64_t results = std::int64_t{g_house.lastIndex} + g_house.remaining;
    return static_cast<std::int32_t>(results / kPageSize + 1);
}

std::int32_t NetCli_AC::GetBrowseCount()
{
    return static_cast<std::int32_t>(g_house.browse.size());
}

std::int32_t NetCli_AC::GetBidCount()
{
    return static_cast<std::int32_t>(g_house.bids.size());
}

std::int32_t NetCli_AC::GetSellCount()
{
    return static_cast<std::int32_t>(g_house.sales.size());
}

std::int32_t NetCli_AC::GetHistoryCount()
{
    return static_cast<std::int32_t>(g_house.history.size());
}

std::int32_t NetCli_AC::GetBrowseTotal()
{
    return g_house.total;
}

std::int32_t NetCli_AC::GetBrowseRemaining()
{
    return g_house.remaining;
}

std::int32_t NetCli_AC::GetBrowseLastIndex()
{
    return g_house.lastIndex;
}

bool NetCli_AC::TakeBidListChanged()
{
    return std::exchange(g_house.bidsChanged, false);
}

bool NetCli_AC::TakeSellListChanged()
{
    return std::exchange(g_house.salesChanged, false);
}

std::int32_t NetCli_AC::GetPendingMoneyAmount()
{
    return g_house.pendingMoneyAmount;
}

std::int32_t NetCli_AC::GetPendingMoneyKind()
{
    return g_house.pendingMoneyKind;
}

void NetCli_AC::ClearPendingMoneySale()
{
    g_house.pendingMoneyAmount = 0;
    g_house.pendingMoneyKind = 0;
}

std::uint8_t NetCli_AC::GetAuctionFlags()
{
    return g_house.flags;
}

std::int32_t NetCli_AC::LanguageNumber(std::string_view language)
{
    for (const LanguageNumberEntry& entry : kLanguageNumbers)
        if (platform::EqualsIgnoreCase(language, entry.code))
            return entry.number;
    return 0;
}

// Changes of the lists

void NetCli_ACChild::ClearBrowseList()
{
    g_house.browse.clear();
    g_house.total = 0;
    g_house.remaining = 0;
    g_house.lastIndex = 0;
}

void NetCli_ACChild::AddBidItem(const AuctionRecord& record, std::string_view name, std::int32_t bidderDBID)
{
    g_house.bidsChanged = true;
    const bool own = bidderDBID == PlayerDBID();
    if (const auto found = FindByAuction(g_house.bids, record.auctionId); found != g_house.bids.end()) {
        found->ownBid = own;
        found->record = record;
        found->name = name;
        return;
    }
    g_house.bids.push_back({record, std::string(name), own});
}

void NetCli_ACChild::UpdateBidItem(std::int32_t auctionId, std::int32_t kind, std::int32_t price,
                                   std::int32_t bidderDBID)
{
    const auto found = FindByAuction(g_house.bids, auctionId);
    if (found == g_house.bids.end())
        return;
    if (kind == 0) {
        g_house.bidsChanged = true;
        found->record.price = price;
        found->ownBid = bidderDBID == PlayerDBID();
    } else if (kind == 1 || kind == 2) {
        RemoveBidItem(auctionId);
    }
}

void NetCli_ACChild::RemoveBidItem(std::int32_t auctionId)
{
    const auto found = FindByAuction(g_house.bids, auctionId);
    if (found == g_house.bids.end())
        return;
    g_house.removed.emplace(auctionId, found->record);
    g_house.bids.erase(found);
    g_house.bidsChanged = true;
}

void NetCli_ACChild::AddSellItem(const AuctionRecord& record, std::string_view name)
{
    g_house.salesChanged = true;
    if (const auto found = FindByAuction(g_house.sales, record.auctionId); found != g_house.sales.end()) {
        found->record = record;
        found->name = name;
        return;
    }
    g_house.sales.push_back({record, std::string(name)});
}

void NetCli_ACChild::UpdateSellItem(std::int32_t auctionId, std::int32_t kind, std::int32_t price,
                                    std::string_view name)
{
    const auto found = FindByAuction(g_house.sales, auctionId);
    if (found == g_house.sales.end())
        return;
    if (kind == 0) {
        g_house.salesChanged = true;
        found->name = name;
        found->record.price = price;
    } else if (kind == 1 || kind == 2) {
        RemoveSellItem(auctionId);
    }
}

void NetCli_ACChild::RemoveSellItem(std::int32_t auctionId)
{
    const auto found = FindByAuction(g_house.sales, auctionId);
    if (found == g_house.sales.end())
        return;
    g_house.sales.erase(found);
    g_house.salesChanged = true;
}

// The search and bids

void NetCli_ACChild::R_SearchResult(std::int32_t total, std::int32_t count, std::int32_t startIndex)
{
    if (startIndex < kPageSize) {
        ClearBrowseList();
        g_house.total = total;
        g_house.remaining = total;
    }
    AddToCounter(g_house.remaining, -std::int64_t{count});
    g_house.expected = count;
    g_house.received = 0;
    if (total == 0) {
        Warn("SYS_AC_SEARCH_EMPTY");
        RaiseEvent("AUCTION_BROWSE_UPDATE");
    }
}

void NetCli_ACChild::R_SearchResultItem(std::int32_t index, const AuctionRecord& record, std::string_view seller,
                                        std::int32_t bidderDBID)
{
    if (!GetObj(record.item.ObjID))
        return;
    // Filed in place, where its item is recorded as known; an index that is taken keeps its entry.
    const auto [found, added] = g_house.browse.try_emplace(index);
    AuctionBrowseEntry& entry = found->second;
    if (added) {
        entry.record = record;
        entry.index = index;
        entry.ownBid = bidderDBID == PlayerDBID();
        entry.seller = seller;
        RegisterKnownItem(&entry.record.item);
    } else {
        ItemFieldStruct item = record.item;
        RegisterKnownItem(&item);
    }
    g_house.lastIndex = index;
    AddToCounter(g_house.received, 1);
    if (g_house.received >= g_house.expected)
        RaiseEvent("AUCTION_BROWSE_UPDATE");
}

void NetCli_ACChild::R_BrowseItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price,
                                        std::int32_t /*lastValue*/, std::int32_t bidderDBID)
{
    const auto found = FindBrowse(auctionId);
    if (kind == 0) {
        if (found == g_house.browse.end())
            return;
        AuctionBrowseEntry& entry = found->second;
        entry.record.price = price;
        entry.ownBid = bidderDBID == PlayerDBID();
        if (CAuctionFrame* frame = CAuctionFrame::GetInstance()) {
            if (lua_State* lua = frame->GetLuaState()) {
                lua_pushnumber(lua, entry.index);
                lua_setglobal(lua, "arg1");
                lua_pushnumber(lua, price);
                lua_setglobal(lua, "arg2");
                lua_pushboolean(lua, entry.ownBid);
                lua_setglobal(lua, "arg3");
            }
            frame->SendWorldEvent("AUCTION_BORWSE_PRICE_UPDATE");
        }
        return;
    }
    if (kind != 1 && kind != 2)
        return;
    AddToCounter(g_house.total, -1);
    if (found == g_house.browse.end()) {
        AddToCounter(g_house.remaining, -1);
        return;
    }
    g_house.lastIndex = found == g_house.browse.begin() ? 0 : std::prev(found)->first;
    g_house.removed.emplace(auctionId, found->second.record);
    g_house.browse.erase(found);
    if (bidderDBID == PlayerDBID())
        RaiseEvent("AUCTION_BROWSE_UPDATE");
}

void NetCli_ACChild::R_BidItem(const AuctionRecord& record, std::string_view name, std::int32_t bidderDBID)
{
    AddBidItem(record, name, bidderDBID);
}

void NetCli_ACChild::R_BidItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price,
                                     std::int32_t /*lastValue*/, std::int32_t bidderDBID)
{
    UpdateBidItem(auctionId, kind, price, bidderDBID);
}

void NetCli_ACChild::R_BuyItemResult(bool success, std::int32_t auctionId, std::int32_t price,
                                     std::int32_t /*lastValue*/, std::int32_t kind)
{
    if (!success) {
        ChatLine("SYS_AC_BID_FAILED");
        return;
    }
    if (kind == 1) {
        const auto found = g_house.removed.find(auctionId);
        if (found == g_house.removed.end())
            return;
        const ItemFieldStruct item = found->second.item;
        g_house.removed.erase(found);
        ChatItemLine("SYS_AC_BUYOUT_SUCCESS", item);
        return;
    }
    if (kind != 0)
        return;
    AuctionRecord record;
    std::string name;
    if (const auto browse = FindBrowse(auctionId); browse != g_house.browse.end()) {
        record = browse->second.record;
        name = browse->second.seller;
    } else if (const auto bid = FindByAuction(g_house.bids, auctionId); bid != g_house.bids.end()) {
        record = bid->record;
        name = bid->name;
    } else {
        return;
    }
    record.price = price;
    AddBidItem(record, name, PlayerDBID());
    ChatItemLine("SYS_AC_BID_SUCCESS", record.item);
}

// Opening and closing

void NetCli_ACChild::R_OpenAC(std::uint8_t flags, std::int32_t value)
{
    g_house.flags = flags;
    ClearBrowseList();
    ClearBidAndSellLists();
    // A sale sent to an earlier opening is answered by none.
    ClearPendingMoneySale();
    ChatLine("SYS_AC_OPEN");
    if (CAuctionFrame* frame = CAuctionFrame::GetInstance())
        frame->Open(value);
}

void NetCli_ACChild::R_OpenACFrame(std::int32_t value)
{
    if (CAuctionFrame* frame = CAuctionFrame::GetInstance())
        frame->Open(value);
}

void NetCli_ACChild::R_CloseAC()
{
    ClearBrowseList();
    ClearBidAndSellLists();
    g_house.removed.clear();
    ClearPendingMoneySale();
    ChatLine("SYS_AC_CLOSE");
    RaiseEvent("AUCTION_CLOSE");
}

// Sales and the price history

void NetCli_ACChild::R_SellItem(const AuctionRecord& record, std::string_view name)
{
    AddSellItem(record, name);
}

void NetCli_ACChild::R_SellItemUpdate(std::int32_t auctionId, std::int32_t kind, std::int32_t price,
                                      std::int32_t /*lastValue*/, std::string_view name)
{
    UpdateSellItem(auctionId, kind, price, name);
}

void NetCli_ACChild::R_SellCancelled(std::int32_t auctionId)
{
    const auto found = FindByAuction(g_house.sales, auctionId);
    if (found == g_house.sales.end())
        return;
    ChatItemLine("SYS_AC_CANCEL_SELL_ITEM", found->record.item);
    RemoveSellItem(auctionId);
}

void NetCli_ACChild::R_SellItemResult(std::int32_t result, const AuctionRecord& record)
{
    switch (result) {
    case 0:
        ChatItemLine("SYS_AC_CREATE_ITEM_SUCCESS", record.item);
        AddSellItem(record, "");
        SetSellItemNone();
        return;
    case 1:
    case 3: WarnItem("SYS_AC_CREATE_ITEM_FAILED", record.item); return;
    case 2: Warn("SYS_AC_CREATE_ITEM_MAXCOUNT"); return;
    case 4: Warn("SYS_AC_NOT_ENOUGH_MONEY"); return;
    default: return;
    }
}

void NetCli_ACChild::R_SellMoneyResult(std::int32_t result, const AuctionRecord& record)
{
    switch (result) {
    case 0:
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatFormat("CHAT_MSG_SYSTEM", "", GameData().GetString("SYS_AC_CREATE_MONEY_SUCCESS"));
        AddSellItem(record, "");
        // Still pending here, so that the window tells its scripts that the money sale is done.
        SetSellItemNone();
        break;
    case 1: Warn("SYS_AC_CREATE_MONEY_ERR"); break;
    case 2: Warn("SYS_AC_NOT_ENOUGH_MONEY"); break;
    case 3: Warn("SYS_AUCTION_MONEY_TYPE_ERR"); break;
    case 4: Warn("SYS_GAMEMSGEVENT_014"); break;
    default: break;
    }
    ClearPendingMoneySale();
}

void NetCli_ACChild::R_AuctionEnded(std::string_view /*name*/, std::string_view seller,
                                    const std::int32_t (&/*values*/)[3], const ItemFieldStruct& item)
{
    const bool sold = g_pGameMain && seller == g_pGameMain->GetPlayerName();
    ChatItemLine(sold ? "SYS_AC_SELL_SUCCESS" : "SYS_AC_BID_WINNER", item);
}

void NetCli_ACChild::R_ExceedNotice(const ItemFieldStruct& item)
{
    ChatItemLine("SYS_AC_EXCEED", item);
}

void NetCli_ACChild::R_ItemHistory(const AuctionHistoryWireEntry* entries, std::size_t count)
{
    g_house.history.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const AuctionHistoryWireEntry& wire = entries[i];
        AuctionHistoryEntry entry;
        CopyNameField32(entry.firstName, CNetCli_Script_Child::ReplaceSystemKeyword(FieldText(wire.firstName)).c_str());
        CopyNameField32(entry.secondName,
                        CNetCli_Script_Child::ReplaceSystemKeyword(FieldText(wire.secondName)).c_str());
        entry.moneyKind = wire.moneyKind;
        entry.price = wire.price;
        entry.time = wire.time;
        entry.item = wire.item;
        entry.count = wire.item.Count;
        g_house.history.push_back(entry);
    }
    if (!g_house.history.empty()) {
        RaiseEvent("AUCTION_HISTORY_SHOW");
        return;
    }
    RaiseEvent("AUCTION_HISTORY_HIDE");
    if (g_pGameMain)
        g_pGameMain->SendSystemMessage(GameData().GetString("SYS_AC_HISTORY_NONE"));
}
