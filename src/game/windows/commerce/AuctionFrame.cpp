#include "game/windows/commerce/AuctionFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Auction.h"
#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using item_window::IntArgument;
using item_window::Warn;

CAuctionFrame* g_instance = nullptr;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// An optional number argument; `absent` when it is not a number.
std::int32_t NumberOr(lua_State* lua, int argument, std::int32_t absent)
{
    std::int32_t value = absent;
    return IntArgument(lua, argument, value) ? value : absent;
}

/// A menu position from 1 as a position from 0; -1 for none or one below 1.
std::int32_t MenuPosition(lua_State* lua, int argument)
{
    const std::int32_t value = NumberOr(lua, argument, 0);
    return value >= 1 ? value - 1 : -1;
}

std::optional<std::int32_t> OptionalNumber(lua_State* lua, int argument)
{
    std::int32_t value = 0;
    if (!IntArgument(lua, argument, value))
        return std::nullopt;
    return value;
}

const char* TextArgument(lua_State* lua, int argument)
{
    const char* text = lua_type(lua, argument) == LUA_TSTRING ? lua_tostring(lua, argument) : nullptr;
    return text ? text : "";
}

const char* MoneyWord(std::int32_t kind)
{
    switch (kind) {
    case 0: return "copper";
    case 1: return "account";
    case 2: return "bonus";
    default: return nullptr;
    }
}

void PushTextOrNil(lua_State* lua, const char* text)
{
    if (text)
        lua_pushstring(lua, text);
    else
        lua_pushnil(lua);
}

/// The name of an auctioned thing: an amount of money for a money sale, else the item's name.
std::string EntryName(const ItemFieldStruct& item, const GameObjDbStructEx& record)
{
    std::string name;
    return GameData().GetMoneyItemText(&item, name) ? name : GetDisplayName(&record);
}

/// Name, count, quality, icon and level of an item: the head of every entry that the scripts read.
void PushItemHead(lua_State* lua, const ItemFieldStruct& item, const GameObjDbStructEx& record)
{
    lua_pushstring(lua, EntryName(item, record).c_str());
    lua_pushnumber(lua, std::max(item.Count, 1));
    lua_pushnumber(lua, GameData().GetItemQuality(&record, &item));
    const std::string_view icon = item_window::IconFileOf(item, &record);
    if (icon.empty())
        lua_pushnil(lua);
    else
        item_window::PushView(lua, icon);
    lua_pushnumber(lua, record.LimitLv);
}

void PushPrices(lua_State* lua, const AuctionRecord& record)
{
    PushTextOrNil(lua, MoneyWord(record.moneyKind));
    lua_pushnumber(lua, record.price);
    lua_pushnumber(lua, record.buyoutPrice >= kAuctionShownNoBuyout ? 0 : record.buyoutPrice);
}

/// The string-table key of a type menu entry.
std::string TypeKey(std::int32_t first, std::int32_t second, std::int32_t type)
{
    if (first < 0)
        return FormatText("AC_ITEMTYPENAME_%d", type);
    if (second < 0)
        return FormatText("AC_ITEMTYPENAME_%d_%d", first, type);
    return FormatText("AC_ITEMTYPENAME_%d_%d_%d", first, second, type);
}

/// The named types of a level, in type order.
std::vector<std::string> TypeNames(std::int32_t first, std::int32_t second)
{
    std::vector<std::string> names;
    for (std::int32_t type = 0; type < CAuctionFrame::kTypeCount; ++type)
        if (const char* text = GameData().GetString(TypeKey(first, second, type)); text && *text)
            names.emplace_back(text);
    return names;
}

std::int32_t Bit(std::int32_t value, std::int32_t count)
{
    return value >= 0 && value < count ? 1 << value : -1;
}

// Lua functions

int LuaAuctionClose(lua_State*)
{
    if (g_instance)
        g_instance->Close();
    return 0;
}

int LuaAuctionBrowseSearchItem(lua_State* lua)
{
    if (!g_instance || g_instance->GetSearchDelay() > 0.01f)
        return 0;
    AuctionSearchFilter filter{};
    if (lua_type(lua, 1) == LUA_TSTRING)
        CopyNameField32(filter.name, lua_tostring(lua, 1));
    std::int32_t bound1 = NumberOr(lua, 2, 0);
    if (bound1 == 0)
        bound1 = -1;
    std::int32_t bound2 = NumberOr(lua, 3, 0);
    if (bound2 == 0 || bound2 > 100)
        bound2 = -1;
    // The first entry of each choice menu means any.
    const auto choice = [lua](int argument) {
        const std::int32_t value = NumberOr(lua, argument, 0);
        return value <= 1 ? -1 : value - 1;
    };
    filter.choiceA = choice(4);
    filter.choiceB = choice(6);
    const std::int32_t money = NumberOr(lua, 5, 0);
    filter.moneyKind = money >= 2 && money <= 4 ? money - 2 : -1;
    if (lua_toboolean(lua, 7)) {
        const RoleDataEx& role = Role();
        filter.sexMask = static_cast<std::uint32_t>(Bit(role.Base().Sex, 2));
        filter.raceMask = static_cast<std::uint32_t>(Bit(role.Base().Race, 4));
        filter.classMask = static_cast<std::uint32_t>(Bit(role.Base().Job, 12));
        filter.equipmentSkill = role.Attr().Values.EquipmentSkill;
        bound2 = role.GetLevel();
    } else {
        filter.sexMask = filter.raceMask = filter.classMask = filter.equipmentSkill = 0xFFFFFFFFu;
    }
    filter.upperLevel = std::max(bound1, bound2);
    filter.lowerLevel = std::min(bound1, bound2);
    filter.type[0] = CAuctionFrame::TypeAtMenuPosition(MenuPosition(lua, 8));
    filter.type[1] = CAuctionFrame::TypeAtMenuPosition(MenuPosition(lua, 9), filter.type[0]);
    filter.type[2] = CAuctionFrame::TypeAtMenuPosition(MenuPosition(lua, 10), filter.type[0], filter.type[1]);
    filter.language = NetCli_AC::LanguageNumber(g_pGameMain ? g_pGameMain->GetLanguage() : std::string());
    g_instance->SearchItem(filter);
    return 0;
}

/// The upper type levels named by menu positions from 1; -1 for a level that was not given or names nothing.
void TypeArguments(lua_State* lua, std::int32_t& first, std::int32_t& second)
{
    first = lua_isnumber(lua, 1) ? CAuctionFrame::TypeAtMenuPosition(MenuPosition(lua, 1)) : -1;
    second = first >= 0 && lua_isnumber(lua, 2) ? CAuctionFrame::TypeAtMenuPosition(MenuPosition(lua, 2), first) : -1;
}

int LuaGetAuctionBrowseFilterList(lua_State* lua)
{
    const int arguments = lua_gettop(lua);
    if (arguments > 2)
        return 0;
    std::int32_t first = -1;
    std::int32_t second = -1;
    TypeArguments(lua, first, second);
    if ((arguments >= 1 && first < 0) || (arguments == 2 && second < 0))
        return 0;
    const std::vector<std::string> names = TypeNames(first, second);
    for (const std::string& name : names)
        lua_pushstring(lua, name.c_str());
    return static_cast<int>(names.size());
}

int LuaGetAuctionBrowseFilterMaxItems(lua_State* lua)
{
    std::int32_t first = -1;
    std::int32_t second = -1;
    TypeArguments(lua, first, second);
    std::size_t count = TypeNames(-1, -1).size();
    if (first >= 0)
        count += TypeNames(first, -1).size();
    if (second >= 0)
        count += TypeNames(first, second).size();
    lua_pushnumber(lua, static_cast<double>(count));
    return 1;
}

int LuaGetAuctionNumBrowseItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_AC::GetBrowseCount());
    return 1;
}

int LuaGetAuctionBrowseMaxItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_AC::GetBrowseTotal());
    return 1;
}

int LuaGetAuctionBrowseMaxPages(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_AC::GetBrowseMaxPages());
    return 1;
}

/// The browse index of page p, row i, both from 1.
std::int64_t BrowseIndex(lua_State* lua)
{
    return (std::int64_t{NumberOr(lua, 1, 0)} - 1) * NetCli_AC::kPageSize + std::int64_t{NumberOr(lua, 2, 0)} - 1;
}

AuctionBrowseEntry* BrowseEntry(std::int64_t index)
{
    if (index < INT32_MIN || index > INT32_MAX)
        return nullptr;
    return NetCli_AC::GetBrowseItem(static_cast<std::int32_t>(index));
}

int LuaGetAuctionBrowseItemInfo(lua_State* lua)
{
    const AuctionBrowseEntry* entry = BrowseEntry(BrowseIndex(lua));
    const GameObjDbStructEx* record = entry ? GameData().GetObj(entry->record.item.ObjID) : nullptr;
    if (!record)
        return 0;
    lua_pushnumber(lua, entry->index);
    PushItemHead(lua, entry->record.item, *record);
    lua_pushnumber(lua, entry->record.timeValue);
    lua_pushstring(lua, entry->seller.c_str());
    lua_pushboolean(lua, entry->ownBid);
    PushPrices(lua, entry->record);
    return 12;
}

int LuaGetAuctionBrowseItemLink(lua_State* lua)
{
    AuctionBrowseEntry* entry = BrowseEntry(NumberOr(lua, 1, -1));
    std::string link;
    if (!entry || !BuildItemLink(&entry->record.item, link, false))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int LuaAuctionBrowseBuyItem(lua_State* lua)
{
    if (g_instance)
        g_instance->BuyBrowseItem(NumberOr(lua, 1, -1), OptionalNumber(lua, 2), TextArgument(lua, 3));
    return 0;
}

int LuaAuctionBrowsePervPage(lua_State*)
{
    if (g_instance)
        g_instance->SendWorldEvent("AUCTION_BROWSE_UPDATE");
    return 0;
}

int LuaAuctionBrowseNextPage(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->NextPage());
    return 1;
}

int LuaAuctionBrowseHistoryRequest(lua_State* lua)
{
    if (const AuctionBrowseEntry* entry = BrowseEntry(NumberOr(lua, 1, -1)))
        NetCli_AC::SL_ItemHistoryRequest(entry->record.item.ObjID);
    return 0;
}

int LuaGetAuctionNumBidItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_AC::GetBidCount());
    return 1;
}

int LuaGetAuctionBidItemInfo(lua_State* lua)
{
    const AuctionBidEntry* entry = NetCli_AC::GetBidItem(item_window::ZeroBasedArgument(lua, 1));
    const GameObjDbStructEx* record = entry ? GameData().GetObj(entry->record.item.ObjID) : nullptr;
    if (!record)
        return 0;
    PushItemHead(lua, entry->record.item, *record);
    lua_pushnumber(lua, entry->record.timeValue);
    lua_pushstring(lua, entry->name.c_str());
    lua_pushboolean(lua, entry->ownBid);
    PushPrices(lua, entry->record);
    return 11;
}

int LuaAuctionBidBuyItem(lua_State* lua)
{
    if (g_instance)
        g_instance->BuyBidItem(item_window::ZeroBasedArgument(lua, 1), OptionalNumber(lua, 2), TextArgument(lua, 3));
    return 0;
}

int LuaAuctionBidHistoryRequest(lua_State* lua)
{
    if (const AuctionBidEntry* entry = NetCli_AC::GetBidItem(item_window::ZeroBasedArgument(lua, 1)))
        NetCli_AC::SL_ItemHistoryRequest(entry->record.item.ObjID);
    return 0;
}

int LuaGetAuctionNumSellItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_AC::GetSellCount());
    return 1;
}

int LuaGetAuctionSellItemInfo(lua_State* lua)
{
    const AuctionSellEntry* entry = NetCli_AC::GetSellItem(item_window::ZeroBasedArgument(lua, 1));
    const GameObjDbStructEx* record = entry ? GameData().GetObj(entry->record.item.ObjID) : nullptr;
    if (!record)
        return 0;
    PushItemHead(lua, entry->record.item, *record);
    lua_pushnumber(lua, entry->record.timeValue);
    lua_pushstring(lua, entry->name.c_str());
    PushPrices(lua, entry->record);
    return 10;
}

int LuaAuctionCancelSell(lua_State* lua)
{
    if (const AuctionSellEntry* entry = NetCli_AC::GetSellItem(item_window::ZeroBasedArgument(lua, 1)))
        NetCli_AC::SL_CancelSellItem(entry->record.auctionId);
    return 0;
}

int LuaGetAuctionHistoryItemNums(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_AC::GetHistoryCount());
    return 1;
}

int LuaGetAuctionHistoryItemInfo(lua_State* lua)
{
    const AuctionHistoryEntry* entry = NetCli_AC::GetHistoryItem(item_window::ZeroBasedArgument(lua, 1));
    const GameObjDbStructEx* record = entry ? GameData().GetObj(entry->item.ObjID) : nullptr;
    if (!record)
        return 0;
    lua_pushstring(lua, EntryName(entry->item, *record).c_str());
    lua_pushnumber(lua, std::max(entry->count, 1));
    lua_pushnumber(lua, GameData().GetItemQuality(record, &entry->item));
    const std::string_view icon = item_window::IconFileOf(entry->item, record);
    if (icon.empty())
        lua_pushnil(lua);
    else
        item_window::PushView(lua, icon);
    item_window::PushView(lua, FieldText(entry->firstName));
    item_window::PushView(lua, FieldText(entry->secondName));
    PushTextOrNil(lua, MoneyWord(entry->moneyKind));
    lua_pushnumber(lua, entry->price);
    const platform::LocalTime when = platform::ToLocalTime(entry->time);
    lua_pushnumber(lua, when.month);
    lua_pushnumber(lua, when.day);
    lua_pushnumber(lua, when.hour);
    lua_pushnumber(lua, when.minute);
    return 12;
}

int LuaAuctionItemHistoryRequest(lua_State*)
{
    if (!g_instance)
        return 0;
    if (const ItemFieldStruct* item = item_window::NonEmpty(Role().GetBodyItem(g_instance->GetSellItem()))) {
        NetCli_AC::SL_ItemHistoryRequest(item->ObjID);
        return 0;
    }
    const std::int32_t kind = g_instance->GetSellMoneyType();
    if (kind < 0)
        return 0;
    if (const std::int32_t objectId = GameData().GetMoneyObjID(static_cast<MoneyKind>(kind)); objectId > 0)
        NetCli_AC::SL_ItemHistoryRequest(objectId);
    return 0;
}

int LuaClickAuctionItemButton(lua_State*)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!g_instance || !cursor)
        return 0;
    if (cursor->IsEmpty()) {
        g_instance->PickupSellItem();
    } else if (cursor->GetKind() == CursorKind::Bag) {
        CursorItemInfo info;
        cursor->GetItemInfo(info);
        cursor->Clear();
        g_instance->PlaceSellItem(info.position);
    }
    return 0;
}

int LuaGetAuctionItem(lua_State* lua)
{
    const ItemFieldStruct* item =
        g_instance ? item_window::NonEmpty(Role().GetBodyItem(g_instance->GetSellItem())) : nullptr;
    const GameObjDbStructEx* record = item_window::RecordOf(item);
    if (!record)
        return 0;
    item_window::PushView(lua, GetDisplayName(record));
    const std::string_view icon = item_window::IconFileOf(*item, record);
    if (icon.empty())
        lua_pushnil(lua);
    else
        item_window::PushView(lua, icon);
    lua_pushnumber(lua, std::max(item->Count, 1));
    lua_pushnumber(lua, record->Cost);
    return 4;
}

int LuaSetSellMoneyType(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::int32_t choice = NumberOr(lua, 1, 0);
    g_instance->SetSellMoneyType(choice == 1 ? 0 : choice == 2 ? 1 : -1);
    return 0;
}

int LuaGetSellMoneyType(lua_State* lua)
{
    if (!g_instance || g_instance->GetSellMoneyType() < 0)
        lua_pushnil(lua);
    else
        lua_pushnumber(lua, g_instance->GetSellMoneyType());
    return 1;
}

int LuaCreateAuctionItem(lua_State* lua)
{
    if (g_instance)
        g_instance->CreateAuctionItem(NumberOr(lua, 1, 0), NumberOr(lua, 2, 0), NumberOr(lua, 3, 0),
                                      NumberOr(lua, 4, 0));
    return 0;
}

int LuaCreateAuctionMoney(lua_State* lua)
{
    if (g_instance)
        g_instance->CreateAuctionMoney(NumberOr(lua, 1, 0), NumberOr(lua, 2, 0), NumberOr(lua, 3, 0),
                                       NumberOr(lua, 4, 0), NumberOr(lua, 5, 0), NumberOr(lua, 6, 0));
    return 0;
}

int LuaIsAuctionItemAccountMoneyTrade(lua_State* lua)
{
    lua_pushboolean(lua, (NetCli_AC::GetAuctionFlags() & NetCli_AC::kItemsForAccountMoney) != 0);
    return 1;
}

int LuaIsAuctionAccountMoneyTrade(lua_State* lua)
{
    lua_pushboolean(lua, (NetCli_AC::GetAuctionFlags() & NetCli_AC::kMoneyForAccountMoney) != 0);
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"AuctionClose", LuaAuctionClose},
    {"AuctionBrowseSearchItem", LuaAuctionBrowseSearchItem},
    {"GetAuctionBrowseFilterList", LuaGetAuctionBrowseFilterList},
    {"GetAuctionBrowseFilterMaxItems", LuaGetAuctionBrowseFilterMaxItems},
    {"GetAuctionNumBrowseItems", LuaGetAuctionNumBrowseItems},
    {"GetAuctionBrowseMaxItems", LuaGetAuctionBrowseMaxItems},
    {"GetAuctionBrowseMaxPages", LuaGetAuctionBrowseMaxPages},
    {"GetAuctionBrowseItemInfo", LuaGetAuctionBrowseItemInfo},
    {"GetAuctionBrowseItemLink", LuaGetAuctionBrowseItemLink},
    {"AuctionBrowseBuyItem", LuaAuctionBrowseBuyItem},
    {"AuctionBrowsePervPage", LuaAuctionBrowsePervPage},
    {"AuctionBrowseNextPage", LuaAuctionBrowseNextPage},
    {"AuctionBrowseHistoryRequest", LuaAuctionBrowseHistoryRequest},
    {"GetAuctionNumBidItems", LuaGetAuctionNumBidItems},
    {"GetAuctionBidItemInfo", LuaGetAuctionBidItemInfo},
    {"AuctionBidBuyItem", LuaAuctionBidBuyItem},
    {"AuctionBidHistoryRequest", LuaAuctionBidHistoryRequest},
    {"GetAuctionNumSellItems", LuaGetAuctionNumSellItems},
    {"GetAuctionSellItemInfo", LuaGetAuctionSellItemInfo},
    {"AuctionCancelSell", LuaAuctionCancelSell},
    {"GetAuctionHistoryItemNums", LuaGetAuctionHistoryItemNums},
    {"GetAuctionHistoryItemInfo", LuaGetAuctionHistoryItemInfo},
    {"AuctionItemHistoryRequest", LuaAuctionItemHistoryRequest},
    {"ClickAuctionItemButton", LuaClickAuctionItemButton},
    {"GetAuctionItem", LuaGetAuctionItem},
    {"SetSellMoneyType", LuaSetSellMoneyType},
    {"GetSellMoneyType", LuaGetSellMoneyType},
    {"CreateAuctionItem", LuaCreateAuctionItem},
    {"CreateAuctionMoney", LuaCreateAuctionMoney},
    {"IsAuctionItemAccountMoneyTrade", LuaIsAuctionItemAccountMoneyTrade},
    {"IsAuctionAccountMoneyTrade", LuaIsAuctionAccountMoneyTrade},
};

} // namespace

CAuctionFrame::CAuctionFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CAuctionFrame::~CAuctionFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CAuctionFrame* CAuctionFrame::GetInstance()
{
    return g_instance;
}

void CAuctionFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CAuctionFrame::Update(float seconds)
{
    m_updateTimer += seconds;
    if (m_updateTimer > 1.0f) {
        m_updateTimer = 0.0f;
        if (NetCli_AC::TakeBidListChanged())
            SendWorldEvent("AUCTION_BUY_UPDATE");
        if (NetCli_AC::TakeSellListChanged())
            SendWorldEvent("AUCTION_SELL_UPDATE");
    }
    if (m_searchDelay > 0.001f) {
        m_searchDelay -= seconds;
        if (m_searchDelay < 0.001f)
            OnSearchDelayEnd();
    }
    if (m_auctioneer != 0 && g_pGameMain && g_pGameMain->GetDistanceToSprite(m_auctioneer) > kReach)
        SendWorldEvent("AUCTION_CLOSE");
}

void CAuctionFrame::OnLeaveWorld()
{
    Close();
    m_searchDelay = 0.0f;
}

void CAuctionFrame::PickupSellItem()
{
    const std::int32_t position = m_sellItem;
    if (position < 0)
        return;
    SetSellItem(-1);
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->PickupItem(position);
}

void CAuctionFrame::PlaceSellItem(std::int32_t position)
{
    if (m_sellItem >= 0)
        PickupSellItem();
    // Locking also makes the bag forget that it picked the item up.
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->LockItem(position);
    SetSellItem(position);
}

void CAuctionFrame::Open(std::int32_t auctioneer)
{
    m_auctioneer = auctioneer;
    SendWorldEvent("AUCTION_OPEN");
}

void CAuctionFrame::Close()
{
    SetSellItem(-1);
    // No answer comes to a house that is left: a money sale still waiting would block every later one.
    NetCli_AC::ClearPendingMoneySale();
    if (m_auctioneer == 0)
        return;
    m_auctioneer = 0;
    NetCli_AC::SL_CloseAC();
}

void CAuctionFrame::SetSellItem(std::int32_t position)
{
    if (position == -1)
        m_sellMoneyType = -1;
    if (position != m_sellItem) {
        if (CBagFrame* bag = CBagFrame::GetInstance(); bag && m_sellItem >= 0)
            bag->UnlockItem(m_sellItem);
        m_sellItem = position;
        SendWorldEvent("AUCTION_AUCTION_INFO_UPDATE");
    } else if (NetCli_AC::GetPendingMoneyAmount() > 0) {
        SendWorldEvent("AUCTION_AUCTION_MONEY_UPDATE");
    }
}

void CAuctionFrame::OnSearchDelayEnd()
{
    m_searchDelay = 0.0f;
    SendWorldEvent("AUCTION_SEARCH_RESULT");
}

std::int32_t CAuctionFrame::DurationMinutes(std::int32_t kind)
{
    switch (kind) {
    case 1: return 720;
    case 2: return 1440;
    case 3: return 2880;
    case 4: return 4320;
    default: return 0;
    }
}

std::int32_t CAuctionFrame::TypeAtMenuPosition(std::int32_t position, std::int32_t first, std::int32_t second)
{
    if (position < 0 || (second >= 0 && first < 0))
        return -1;
    for (std::int32_t type = 0; type < kTypeCount; ++type) {
        const char* text = GameData().GetString(TypeKey(first, second, type));
        if (text && *text && position-- == 0)
            return type;
    }
    return -1;
}

bool CAuctionFrame::SearchItem(const AuctionSearchFilter& filter)
{
    if (m_searchDelay > 0.01f || !NetCli_AC::SL_SearchItem(filter))
        return false;
    m_searchDelay = kSearchSeconds;
    return true;
}

bool CAuctionFrame::NextPage()
{
    if (m_searchDelay > 0.01f) {
        Warn("SYS_AUCTION_WAIT_NEXT");
        return false;
    }
    if (NetCli_AC::GetBrowseRemaining() <= 0) {
        SendWorldEvent("AUCTION_BROWSE_UPDATE");
        return true;
    }
    // A page that was not asked for is no success, and does not hold the next try back.
    if (!NetCli_AC::SL_SearchItemNext())
        return false;
    m_searchDelay = kNextPageSeconds;
    return true;
}

bool CAuctionFrame::BuyBrowseItem(std::int32_t index, std::optional<std::int32_t> amount, const char* password)
{
    const AuctionBrowseEntry* entry = NetCli_AC::GetBrowseItem(index);
    if (!entry)
        return false;
    const std::vector<std::string>& characters = CNetCli_Login::GetCharacterNames();
    if (std::find(characters.begin(), characters.end(), entry->seller) != characters.end()) {
        Warn("SYS_AC_BID_SELF_ERROR");
        return false;
    }
    return Buy(entry->record, entry->ownBid, amount, password);
}

bool CAuctionFrame::BuyBidItem(std::int32_t position, std::optional<std::int32_t> amount, const char* password)
{
    const AuctionBidEntry* entry = NetCli_AC::GetBidItem(position);
    return entry && Buy(entry->record, entry->ownBid, amount, password);
}

bool CAuctionFrame::Buy(const AuctionRecord& record, bool ownBid, std::optional<std::int32_t> amount,
                        const char* password)
{
    const std::int32_t price = amount ? std::min(*amount, record.buyoutPrice) : record.buyoutPrice;
    if (price != record.buyoutPrice) {
        if (ownBid) {
            Warn("SYS_AC_BID_HIGHER");
            return false;
        }
        if (price < static_cast<std::int64_t>(std::trunc(record.price * kBidStep))) {
            Warn("SYS_AC_BID_PERICES_TO_LOW");
            return false;
        }
    }
    const RoleDataEx& role = Role();
    switch (record.moneyKind) {
    case 0:
        if (role.GetMoney() < price) {
            Warn("SYS_AC_NOT_ENOUGH_MONEY");
            return false;
        }
        break;
    case 1:
        if (role.GetAccountMoney() < price) {
            Warn("SYS_AC_NOT_ENOUGH_RUNEMONEY");
            return false;
        }
        break;
    case 2:
        if (role.Store().Points < price) {
            Warn("SYS_AC_NOT_ENOUGH_BONUSMONEY");
            return false;
        }
        break;
    default: return false;
    }
    return NetCli_AC::SL_BuyItem(record.auctionId, price, record.moneyKind, password ? password : "");
}

bool CAuctionFrame::CreateAuctionItem(std::int32_t duration, std::int32_t price, std::int32_t moneyType,
                                      std::int32_t buyout)
{
    const ItemFieldStruct* item = item_window::NonEmpty(Role().GetBodyItem(m_sellItem));
    if (!item)
        return false;
    std::int32_t accountMoney = 0;
    if (moneyType == 2) {
        if ((NetCli_AC::GetAuctionFlags() & (NetCli_AC::kMoneyForAccountMoney | NetCli_AC::kItemsForAccountMoney)) ==
            0) {
            Warn("SYS_AUCTION_CREATE_MONEY_DISABLE");
            return false;
        }
        accountMoney = 1;
    }
    if (price < 1 || price > kAuctionNoBuyout) {
        Warn("SYS_AUCTION_CREATE_MONEY_ERROR");
        return false;
    }
    if (buyout < price)
        buyout = kAuctionNoBuyout;
    if (NetCli_AC::GetSellCount() >= kMaxOwnSales) {
        Warn("SYS_AC_CREATE_ITEM_MAXCOUNT");
        return false;
    }
    if ((item->ItemFlags & ItemFieldStruct::kTradable) == 0) {
        Warn("SYS_AC_CREATE_SOULBOUND");
        return false;
    }
    return NetCli_AC::SL_SellItem(m_sellItem, *item, price, buyout, DurationMinutes(duration), accountMoney);
}

bool CAuctionFrame::CreateAuctionMoney(std::int32_t duration, std::int32_t moneyKind, std::int32_t amount,
                                       std::int32_t price, std::int32_t moneyType, std::int32_t buyout)
{
    const std::int32_t kind = moneyKind == 2 ? 1 : 0;
    std::int32_t accountMoney = 0;
    if (moneyType == 2) {
        if ((NetCli_AC::GetAuctionFlags() & NetCli_AC::kMoneyForAccountMoney) == 0) {
            Warn("SYS_AUCTION_CREATE_MONEY_DISABLE");
            return false;
        }
        accountMoney = 1;
    }
    if (amount <= 0) {
        Warn("SYS_AUCTION_SELL_MONEY_ERROR");
        return false;
    }
    if (price <= 0) {
        Warn("SYS_AUCTION_CREATE_MONEY_ERROR");
        return false;
    }
    if (NetCli_AC::GetSellCount() >= kMaxOwnSales) {
        Warn("SYS_AC_CREATE_ITEM_MAXCOUNT");
        return false;
    }
    const char* password = g_pGameMain ? g_pGameMain->GetSecondPassword().c_str() : "";
    return NetCli_AC::SellMoney(kind, amount, price, buyout < price ? kAuctionNoBuyout : buyout,
                                DurationMinutes(duration), accountMoney, password);
}
