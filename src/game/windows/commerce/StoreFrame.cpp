#include "game/windows/commerce/StoreFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Shop.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace {

CStoreFrame* g_instance = nullptr;
/// Shared by every store window: how many single-item purchases came quickly one after another.
std::int32_t g_floodCounter = 0;

const GameObjDbStructEx* ShopRecord(std::int32_t shopId)
{
    const GameObjDbStructEx* record = GameData().GetObj(shopId);
    return IsKind(record, ObjectKind::Shop) ? record : nullptr;
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

double Now()
{
    return g_pGameMain ? g_pGameMain->GetClock() : 0.0;
}

void PushOptionalText(lua_State* lua, const std::optional<std::string>& text)
{
    if (text)
        lua_pushstring(lua, text->c_str());
    else
        lua_pushnil(lua);
}

int PushNumbers(lua_State* lua, std::initializer_list<double> numbers)
{
    for (const double number : numbers)
        lua_pushnumber(lua, number);
    return static_cast<int>(numbers.size());
}

/// A 1-based script argument as an index from 0; -1 when it is missing.
std::int32_t IndexArgument(lua_State* lua, int argument)
{
    return UiLuaZeroBased(lua, argument);
}

CStoreFrame* Store()
{
    return g_instance;
}

int LuaGetStoreSellItemInfo(lua_State* lua)
{
    CStoreFrame* store = Store();
    if (!store || !store->IsShopOpen())
        return 0;
    const std::int32_t entry = IndexArgument(lua, 1);
    CStoreFrame::Price price;
    if (!store->GetEntryPrice(entry, price)) {
        lua_pushnil(lua);
        lua_pushnil(lua);
        return 2 + PushNumbers(lua, {0, 0, 0, 0, 0, 0, 0});
    }
    const GameObjDbStructEx* item = GameData().GetObj(store->GetEntryItemId(entry));
    PushOptionalText(lua, GetObjectIconFile(item, false));
    lua_pushstring(lua, GetDisplayName(item).c_str());
    return 2 + PushNumbers(lua, {static_cast<double>(price.price), static_cast<double>(price.type),
                                 static_cast<double>(store->GetEntryStock(entry)), static_cast<double>(price.buyUnit),
                                 static_cast<double>(item->MaxHeap), static_cast<double>(price.secondPrice),
                                 static_cast<double>(price.secondType)});
}

int LuaGetStoreSellItems(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(Store() ? Store()->GetEntryCount() : 0)});
}

int LuaGetStoreBuyBackItemInfo(lua_State* lua)
{
    if (!Store() || !Store()->IsShopOpen())
        return 0;
    BuybackEntry* entry = NetCli_Shop::GetBuybackItem(IndexArgument(lua, 1));
    if (!entry || ItemFieldIsEmpty(entry->Item))
        return 0;
    const GameObjDbStructEx* record = GameData().GetObj(entry->Item.ObjID);
    if (!record)
        return 0;
    PushOptionalText(lua, GetItemIconFile(&entry->Item));
    lua_pushstring(lua, GetDisplayName(record).c_str());
    return 2 + PushNumbers(lua, {static_cast<double>(entry->Price), static_cast<double>(entry->Item.Count), 0});
}

int LuaGetStoreBuyBackItems(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(NetCli_Shop::GetBuybackCount())});
}

int LuaPickupStoreSellItem(lua_State* lua)
{
    if (CStoreFrame* store = Store())
        store->ClickItem(CStoreFrame::kSaleList, IndexArgument(lua, 1));
    return 0;
}

int LuaPickupStoreBuyBackItem(lua_State* lua)
{
    if (CStoreFrame* store = Store())
        store->ClickItem(CStoreFrame::kBuybackList, IndexArgument(lua, 1));
    return 0;
}

int LuaStoreBuyItem(lua_State* lua)
{
    CStoreFrame* store = Store();
    if (!store)
        return 0;
    const bool explicitCount = lua_isnumber(lua, 2) != 0;
    const std::int32_t count = explicitCount ? UiLuaIntegerOr(lua, 2, 0) : 1;
    store->BuyItem(CStoreFrame::kSaleList, IndexArgument(lua, 1), count, explicitCount);
    return 0;
}

int LuaStoreBuyBackItem(lua_State* lua)
{
    if (CStoreFrame* store = Store())
        store->BuyItem(CStoreFrame::kBuybackList, IndexArgument(lua, 1), 1, false);
    return 0;
}

int LuaIsStoreCanFix(lua_State* lua)
{
    lua_pushboolean(lua, Store() && Store()->CanRepair());
    return 1;
}

int LuaGetEquipmentRepairMoney(lua_State* lua)
{
    const int position = lua_isnumber(lua, 1) ? UiLuaIntegerOr(lua, 1, 0) : -1;
    // Only the worn equipment: a position of a stored set is none of the window's.
    ItemFieldStruct* item = position >= 0 && position < 22 ? CNetGlobal::GetPlayerRole().GetEqItem(position) : nullptr;
    return PushNumbers(lua, {static_cast<double>(item ? GetRepairResult(item) : 0)});
}

int LuaGetEquipmentRepairAllMoney(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(CStoreFrame::GetRepairAllCost())});
}

int LuaClickRepairButton(lua_State*)
{
    if (CStoreFrame* store = Store(); store && store->CanRepair())
        store->SetRepairMode(true);
    return 0;
}

int LuaClickRepairAllButton(lua_State*)
{
    if (CStoreFrame* store = Store())
        store->RepairAll();
    return 0;
}

int LuaCloseStore(lua_State*)
{
    if (CStoreFrame* store = Store())
        store->CloseShop();
    return 0;
}

int LuaGetStoreSellItemLink(lua_State* lua)
{
    CStoreFrame* store = Store();
    std::string link;
    if (!store || !BuildItemIdLink(store->GetEntryItemId(IndexArgument(lua, 1)), link))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int LuaGetStoreBuyBackItemLink(lua_State* lua)
{
    BuybackEntry* entry = NetCli_Shop::GetBuybackItem(IndexArgument(lua, 1));
    std::string link;
    if (!entry || !BuildItemLink(&entry->Item, link, false))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetStoreSellItemInfo", LuaGetStoreSellItemInfo},
    {"GetStoreSellItems", LuaGetStoreSellItems},
    {"GetStoreBuyBackItemInfo", LuaGetStoreBuyBackItemInfo},
    {"GetStoreBuyBackItems", LuaGetStoreBuyBackItems},
    {"PickupStoreSellItem", LuaPickupStoreSellItem},
    {"PickupStoreBuyBackItem", LuaPickupStoreBuyBackItem},
    {"StoreBuyItem", LuaStoreBuyItem},
    {"StoreBuyBackItem", LuaStoreBuyBackItem},
    {"IsStoreCanFix", LuaIsStoreCanFix},
    {"GetEquipmentRepairMoney", LuaGetEquipmentRepairMoney},
    {"GetEquipmentRepairAllMoney", LuaGetEquipmentRepairAllMoney},
    {"ClickRepairButton", LuaClickRepairButton},
    {"ClickRepairAllButton", LuaClickRepairAllButton},
    {"CloseStore", LuaCloseStore},
    {"GetStoreSellItemLink", LuaGetStoreSellItemLink},
    {"GetStoreBuyBackItemLink", LuaGetStoreBuyBackItemLink},
};

} // namespace

CStoreFrame::CStoreFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CStoreFrame::~CStoreFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CStoreFrame* CStoreFrame::GetInstance()
{
    return g_instance;
}

void CStoreFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

// Opening and closing

void CStoreFrame::Open(std::int32_t npcId, std::int32_t shopId, const std::int32_t (&stock)[kMaxEntries])
{
    if (IsShopOpen()) {
        m_closeOnExit = false;
        SendWorldEvent("STORE_CLOSE");
    }
    const GameObjDbStructEx* shop = ShopRecord(shopId);
    if (!shop)
        return;
    // The scripts answer the close above with CloseStore; what is left of the old shop goes now.
    ClearShop();
    m_npc = npcId;
    m_shopId = shopId;
    m_closeOnExit = true;
    for (std::int32_t slot = 0; slot < kMaxEntries; ++slot) {
        if (shop->Shop.SellItemID[slot] == 0)
            continue;
        m_entrySlot[m_entryCount] = slot;
        m_entryStock[m_entryCount] = stock[slot];
        ++m_entryCount;
    }
    SendWorldEvent("STORE_OPEN");
}

void CStoreFrame::ClearShop()
{
    m_shopId = 0;
    m_npc = 0;
    m_entryCount = 0;
    m_entrySlot.fill(0);
    m_entryStock.fill(0);
    m_pendingItem = 0;
    m_pendingCount = 0;
    m_pendingEntry = -1;
}

void CStoreFrame::CloseShop()
{
    if (CItemClipboard* cursor = CItemClipboard::GetInstance(); cursor && cursor->GetKind() == CursorKind::Shop)
        cursor->Clear();
    m_repairMode = false;
    if (!IsShopOpen())
        return;
    // The player's last clicks would be lost otherwise.
    FlushBuy();
    const bool tellServer = m_closeOnExit;
    ClearShop();
    if (tellServer)
        NetCli_Shop::SL_CloseShop();
}

void CStoreFrame::Close()
{
    m_closeOnExit = true;
    SendWorldEvent("STORE_CLOSE");
}

void CStoreFrame::UpdateSellItems(std::int32_t shopSlot, std::int32_t stock)
{
    if (!IsShopOpen())
        return;
    for (std::int32_t entry = 0; entry < m_entryCount; ++entry) {
        if (m_entrySlot[entry] != shopSlot)
            continue;
        m_entryStock[entry] = stock;
        SendWorldEvent("UPDATE_STORE_SELL_ITEMS");
        return;
    }
}

void CStoreFrame::UpdateBuybackItems()
{
    SendWorldEvent("UPDATE_STORE_BUYBACK_ITEMS");
}

// Entries

std::int32_t CStoreFrame::GetEntrySlot(std::int32_t entry) const
{
    return IsShopOpen() && entry >= 0 && entry < m_entryCount ? m_entrySlot[entry] : 0;
}

std::int32_t CStoreFrame::GetEntryItemId(std::int32_t entry) const
{
    if (!IsShopOpen() || entry < 0 || entry >= m_entryCount)
        return 0;
    const GameObjDbStructEx* shop = ShopRecord(m_shopId);
    return shop ? shop->Shop.SellItemID[m_entrySlot[entry]] : 0;
}

std::int32_t CStoreFrame::GetEntryStock(std::int32_t entry) const
{
    return IsShopOpen() && entry >= 0 && entry < m_entryCount ? m_entryStock[entry] : 0;
}

bool CStoreFrame::CanRepair() const
{
    const GameObjDbStructEx* shop = IsShopOpen() ? ShopRecord(m_shopId) : nullptr;
    return shop && shop->Shop.WeaponRepair == 1;
}

bool CStoreFrame::GetEntryPrice(std::int32_t entry, Price& price) const
{
    price = {};
    const GameObjDbStructEx* shop = IsShopOpen() ? ShopRecord(m_shopId) : nullptr;
    const GameObjDbStructEx* item = GameData().GetObj(GetEntryItemId(entry));
    if (!shop || !item)
        return false;
    const std::int32_t slot = m_entrySlot[entry];
    const auto& cost = shop->Shop.SellCost[slot];
    const auto& type = shop->Shop.CostType[slot];
    if (cost[0] != 0) {
        price = {cost[0], type[0], cost[1], type[1], 0};
    } else if (cost[1] != 0) {
        price = {cost[1], type[1], 0, type[0], 0};
    } else if (item->PricesType > 0) {
        price = {item->SpecialMoneyCost, item->PricesType, 0, 0, 0};
    } else {
        price = {item->Cost, 0, 0, 0, 0};
    }
    price.price = price.price * shop->Shop.BuyRate / 100;
    price.secondPrice = price.secondPrice * shop->Shop.BuyRate / 100;
    if (item->BuyUnit >= 2) {
        price.price *= item->BuyUnit;
        price.secondPrice *= item->BuyUnit;
        price.buyUnit = item->BuyUnit;
    }
    return true;
}

// The cursor

void CStoreFrame::PickupSellItem(std::int32_t flag, std::int32_t entry)
{
    if (!IsShopOpen() || flag != 0)
        return;
    const GameObjDbStructEx* item = GameData().GetObj(GetEntryItemId(entry));
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!item || !cursor)
        return;
    cursor->SetIconByObject(item->ImageID);
    cursor->PickupShopItem(0, entry);
}

void CStoreFrame::ClickItem(std::int32_t list, std::int32_t entry)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!IsShopOpen() || !cursor)
        return;
    switch (cursor->GetKind()) {
    case CursorKind::Bag: {
        CursorItemInfo held;
        cursor->GetItemInfo(held);
        SellItem(held.position);
        cursor->Clear();
        return;
    }
    case CursorKind::Empty:
        if (list == kSaleList)
            PickupSellItem(0, entry);
        return;
    default: return;
    }
}

// Trade

void CStoreFrame::SellItem(std::int32_t bagPosition)
{
    ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(bagPosition);
    if (!item || ItemFieldIsEmpty(*item))
        return;
    // Locked until the server's answer; a request that never left leaves the item as it was.
    const std::int32_t previousMark = item->PendingMark;
    item->PendingMark = CItemClipboard::kLockHeld;
    if (!NetCli_Shop::SL_SellItem(bagPosition, *item)) {
        item->PendingMark = previousMark;
        return;
    }
    // The sale holds the lock now, not the cursor that may have brought the item: the bag window must not free it
    // when the cursor lets go.
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->LockItem(bagPosition);
}

void CStoreFrame::BuyItem(std::int32_t list, std::int32_t entry, std::int32_t count, bool explicitCount)
{
    if (!IsShopOpen())
        return;
    count = std::max(count, 1);
    if (list == kBuybackList) {
        if (BuybackEntry* bought = NetCli_Shop::GetBuybackItem(entry))
            NetCli_Shop::SL_BuyBackItem(*bought);
        return;
    }
    if (list != kSaleList)
        return;
    const std::int32_t itemId = GetEntryItemId(entry);
    if (itemId == 0) {
        Warn("SYS_STORE_ITEM_NOT_EXIST");
        return;
    }
    if (GetEntryStock(entry) < count) {
        Warn("SYS_STORE_ITEMSTOCKS_EMPTY");
        return;
    }
    if (!explicitCount) {
        const GameObjDbStructEx* item = GameData().GetObj(itemId);
        const std::int64_t units = std::int64_t{count} * std::max(item ? item->BuyUnit : 1, 1);
        count = static_cast<std::int32_t>(std::min<std::int64_t>(units, INT32_MAX));
    }
    QueueBuy(entry, itemId, count, explicitCount);
}

void CStoreFrame::QueueBuy(std::int32_t entry, std::int32_t itemId, std::int32_t count, bool explicitCount)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    if (!item)
        return;
    if (!explicitCount && item->MaxHeap <= 1) {
        if (Now() - m_lastSendTime > 1.0)
            g_floodCounter = std::max(g_floodCounter - 1, 0);
        else if (g_floodCounter > kFloodLimit)
            return;
        else
            ++g_floodCounter;
    }
    if (!explicitCount && entry == m_pendingEntry && std::int64_t{m_pendingCount} + count <= item->MaxHeap) {
        m_pendingCount += count;
        return;
    }
    // An explicit purchase must not drop one that is gathering either.
    FlushBuy();
    m_pendingEntry = entry;
    m_pendingItem = itemId;
    m_pendingCount = count;
    if (item->MaxHeap < 2 || explicitCount)
        FlushBuy();
}

void CStoreFrame::FlushBuy()
{
    if (m_pendingEntry >= 0 && m_pendingCount > 0) {
        NetCli_Shop::SL_BuyItem(m_pendingItem, m_pendingCount, m_pendingEntry);
        m_lastSendTime = Now();
    }
    m_pendingItem = 0;
    m_pendingCount = 0;
    m_pendingEntry = -1;
}

std::int32_t CStoreFrame::GetFloodCounter()
{
    return g_floodCounter;
}

void CStoreFrame::ResetFloodCounter()
{
    g_floodCounter = 0;
}

// Repair

std::int64_t CStoreFrame::GetRepairAllCost()
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    std::int64_t total = 0;
    for (int position = 0; position < 22; ++position)
        if (ItemFieldStruct* item = role.GetEqItem(position))
            total -= GetRepairResult(item);
    return total;
}

void CStoreFrame::RepairAll()
{
    if (!CanRepair())
        return;
    const std::int64_t cost = GetRepairAllCost();
    if (cost == 0) {
        Warn("SYS_REPAIR_ALLEQ_FAILED");
        return;
    }
    if (cost > CNetGlobal::GetPlayerRole().GetMoney()) {
        Warn("SYS_REPAIR_ALERT_MONEY");
        return;
    }
    NetCli_Shop::SL_RepairItem(kRepairAll, kRepairEquipment);
}

// Every frame

void CStoreFrame::Update(float /*seconds*/)
{
    if (!IsShopOpen())
        return;
    CRoleSprite* npc = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(m_npc) : nullptr;
    if (!npc || g_pGameMain->GetDistanceToPlayer(npc) > npc->GetModelRadius() + kExtraDistance)
        SendWorldEvent("STORE_CLOSE");
    if (m_pendingEntry >= 0 && m_pendingCount > 0 && Now() - m_lastSendTime > kGatherSeconds)
        FlushBuy();
}
