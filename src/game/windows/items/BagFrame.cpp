#include "game/windows/items/BagFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/commerce/Shop.h"
#include "game/packets/housing/GuildHouses.h"
#include "game/packets/housing/Houses.h"
#include "game/packets/items/Item.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/role/RoleDataEx.h"

#include <algorithm>
#include <cstring>

using namespace item_window;

namespace {

CBagFrame* g_instance = nullptr;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

ItemFieldStruct* BodyItem(std::int32_t position)
{
    return Role().GetBodyItem(position);
}

/// The body item count, held to the bag's size.
std::int32_t BodyCount()
{
    return std::clamp(Role().Store().BodyCount, 0, CBagFrame::kPositionCount);
}

CItemClipboard* Cursor()
{
    return CItemClipboard::GetInstance();
}

bool CursorHolds(CursorKind kind, std::int32_t position)
{
    const CItemClipboard* cursor = Cursor();
    if (!cursor || cursor->GetKind() != kind)
        return false;
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    return info.position == position;
}

void ClearCursor()
{
    if (CItemClipboard* cursor = Cursor())
        cursor->Clear();
}

void SetCursorIcon(const ItemFieldStruct& item)
{
    if (CItemClipboard* cursor = Cursor())
        cursor->SetIconFile(IconOf(&item).c_str());
}

/// Whether bag page 0..5 may be used: the first two always, the rented ones while their rent has not run out.
bool IsPageUsable(std::int32_t page)
{
    return page >= 0 && page < CBagFrame::kPageCount &&
           Role().IsBodySlotOpen(CBagFrame::kFirstPagePosition + page * CBagFrame::kPageSize);
}

/// The cooldown of the item's object as the scripts get it: remaining, then total.
int PushCooldown(lua_State* lua, std::int32_t position)
{
    float total = 0.0f;
    float remaining = 0.0f;
    if (const ItemFieldStruct* item = NonEmpty(BodyItem(position)))
        Role().GetCooldown(item->ObjID, total, remaining);
    lua_pushnumber(lua, remaining);
    lua_pushnumber(lua, total);
    return 2;
}

} // namespace

CBagFrame::CBagFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBagFrame::~CBagFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBagFrame* CBagFrame::GetInstance()
{
    return g_instance;
}

// The bag

bool CBagFrame::PickupItem(std::int32_t position)
{
    ItemFieldStruct* item = NonEmpty(BodyItem(position));
    if (!item || !RecordOf(item))
        return false;
    item->PendingMark = CItemClipboard::kLockHeld;
    m_pickedPosition = position;
    SetCursorIcon(*item);
    if (CItemClipboard* cursor = Cursor())
        cursor->PickupBagItem(item->ObjID, position);
    return true;
}

void CBagFrame::LockItem(std::int32_t position)
{
    if (position == m_pickedPosition)
        m_pickedPosition = -1;
    if (ItemFieldStruct* item = BodyItem(position); item && item->PendingMark == 0)
        item->PendingMark = CItemClipboard::kLockHeld;
}

void CBagFrame::UnlockItem(std::int32_t position)
{
    if (ItemFieldStruct* item = BodyItem(position); item && item->PendingMark == CItemClipboard::kLockHeld)
        item->PendingMark = 0;
}

std::int32_t CBagFrame::FindItemPos(std::int32_t objectId) const
{
    RoleDataEx& role = Role();
    const std::int32_t count = BodyCount();
    for (std::int32_t position = 0; position < count; ++position) {
        if (position >= kFirstPagePosition + kFirstRentedPage * kPageSize && !role.IsBodySlotOpen(position))
            continue;
        if (const ItemFieldStruct* item = role.GetBodyItem(position); item && item->ObjID == objectId)
            return position;
    }
    return -1;
}

std::int32_t CBagFrame::FindItemByName(const char* name) const
{
    if (name == nullptr || *name == '\0')
        return -1;
    const std::int32_t count = BodyCount();
    for (std::int32_t position = 0; position < count; ++position)
        if (const ItemFieldStruct* item = NonEmpty(BodyItem(position)); item && NameOf(item) == name)
            return position;
    return -1;
}

std::int32_t CBagFrame::FindItemBySerial(std::int32_t a, std::int32_t b) const
{
    const std::int32_t count = BodyCount();
    for (std::int32_t position = 0; position < count; ++position)
        if (const ItemFieldStruct* item = NonEmpty(BodyItem(position));
            item && item->Serial2 == a && item->Serial1 == b)
            return position;
    return -1;
}

void CBagFrame::SendBagItemUpdate(std::int32_t position)
{
    lua_State* lua = GetLuaState();
    if (position == -1) {
        const std::int32_t count = BodyCount();
        for (std::int32_t each = 0; each < count; ++each)
            SendBagItemUpdate(each);
        SetGlobalNumber(lua, "arg1", 0);
        SendWorldEvent("BAG_ITEM_UPDATE");
        return;
    }
    // A server that names a place outside the bag changes nothing here.
    if (position < 0 || position >= kPositionCount)
        return;
    const ItemFieldStruct* item = BodyItem(position);
    m_lockCache[static_cast<std::size_t>(position)] = item ? item->PendingMark : 0;
    SetGlobalNumber(lua, "arg1", position + 1);
    SendWorldEvent("BAG_ITEM_UPDATE");
}

void CBagFrame::UpdateCurrencyCount()
{
    const std::int32_t currency = GameData().GetSysKeyValue("SYS_PRICETYPE_ICONID_03");
    std::int64_t sum = 0;
    for (std::int32_t position = 0; position < kPositionCount && currency != 0; ++position)
        if (const ItemFieldStruct* item = NonEmpty(BodyItem(position)); item && item->ObjID == currency)
            sum += PieceCount(*item);
    const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
    if (count == m_currencyCount)
        return;
    m_currencyCount = count;
    SendWorldEvent("PLAYER_MONEY");
}

void CBagFrame::UpdateCooldown()
{
    SendWorldEvent("BAG_UPDATE_COOLDOWN");
}

void CBagFrame::RaiseGiveNewItem()
{
    SendWorldEvent("GIVE_NEW_ITEM");
}

void CBagFrame::SortPage(std::int32_t page)
{
    if (page < 0 || page >= kPageCount || !IsPageUsable(page))
        return;
    std::uint8_t* order = Role().Store().ClientData + page * kPageSize;
    for (std::int32_t i = 0; i < kPageSize; ++i)
        order[i] = static_cast<std::uint8_t>(kFirstPagePosition + page * kPageSize + i);
    const ObjectDataClass& data = GameData();
    const auto recordAt = [&](std::int32_t entry) { return RecordOf(NonEmpty(BodyItem(order[entry]))); };
    for (std::int32_t i = 0; i < kPageSize; ++i) {
        const GameObjDbStructEx* first = recordAt(i);
        for (std::int32_t j = i + 1; j < kPageSize; ++j) {
            const GameObjDbStructEx* other = recordAt(j);
            if (data.CompareObjects(first, other) < 0) {
                std::swap(order[i], order[j]);
                first = other;
            }
        }
    }
    m_orderDirty = true;
}

void CBagFrame::ClickSlot(std::int32_t position)
{
    CItemClipboard* cursor = Cursor();
    CursorItemInfo held;
    const CursorKind kind = cursor ? cursor->GetKind() : CursorKind::Empty;
    if (cursor)
        cursor->GetItemInfo(held);
    ItemFieldStruct* item = BodyItem(position);
    if (kind == CursorKind::Bag && held.position == position) {
        if (item)
            item->PendingMark = 0;
        m_pickedPosition = -1;
        ClearCursor();
        return;
    }
    if (position == m_mergePosition) {
        if (item)
            item->PendingMark = CItemClipboard::kLockHeld;
        return;
    }
    if (!item || item->PendingMark != 0)
        return;
    if (!Role().IsBodySlotOpen(position)) {
        Warn("SYS_BAG_RENT_ERROR");
        return;
    }
    if (m_targetItemPosition >= 0) {
        ClickTargetItem(TargetKind::Bag, position);
        return;
    }
    if (const CStoreFrame* store = CStoreFrame::GetInstance(); store && store->IsRepairMode()) {
        switch (RoleDataEx::CheckItemRepair(nullptr, item, Role().GetMoney())) {
        case 0: NetCli_Shop::SL_RepairItem(position, 0); break;
        case 1: Warn("SYS_FIXEQ_DATA_ERROR"); break;
        case 2: Warn("SYS_FIXEQ_NOT_FIX"); break;
        case 3: Warn("SYS_FIXEQ_NOT_EQ"); break;
        case 4: Warn("SYS_FIXEQ_NOT_BREAK"); break;
        case 5: Warn("SYS_AC_NOT_ENOUGH_MONEY"); break;
        default: break;
        }
        return;
    }
    if (g_pGameMain && g_pGameMain->GetPendingActionData() != 0) {
        // An empty slot has nothing to dissolve: the warning ends the click.
        if (ItemFieldIsEmpty(*item)) {
            Warn("SYS_USEITEM_TARGET_ERROR");
            return;
        }
        g_pGameMain->BeginItemUse(2, -1, 0, position);
        return;
    }
    DropOnSlot(position);
}

void CBagFrame::DropOnSlot(std::int32_t position)
{
    CItemClipboard* cursor = Cursor();
    CursorItemInfo held;
    const CursorKind kind = cursor ? cursor->GetKind() : CursorKind::Empty;
    if (cursor)
        cursor->GetItemInfo(held);
    ItemFieldStruct* item = BodyItem(position);
    const bool intoGoods = position < kGoodsEnd;
    switch (kind) {
    case CursorKind::Empty: PickupItem(position); return;
    case CursorKind::Bag: {
        ItemFieldStruct* source = BodyItem(held.position);
        if (!source)
            break;
        if (intoGoods && held.position >= kGoodsEnd && !MayEnterAccountPlace(source)) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        if (!intoGoods && held.position < kGoodsEnd && !ItemFieldIsEmpty(*item) && !MayEnterAccountPlace(item)) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        m_pickedPosition = -1;
        source->PendingMark = CItemClipboard::kLockHeld;
        item->PendingMark = CItemClipboard::kLockHeld;
        if (!NetCli_Item::SL_MoveBagToBag(*source, held.position, *item, position)) {
            source->PendingMark = 0;
            item->PendingMark = 0;
        }
        break;
    }
    case CursorKind::BagSplit: {
        ItemFieldStruct* source = BodyItem(held.position);
        if (!source)
            break;
        if (intoGoods && held.position >= kGoodsEnd && !MayEnterAccountPlace(source)) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        source->PendingMark = CItemClipboard::kLockHeld;
        item->PendingMark = CItemClipboard::kLockHeld;
        if (!NetCli_Item::SL_SplitBodyItem(*source, held.position, held.extra1, position)) {
            source->PendingMark = 0;
            item->PendingMark = 0;
        }
        break;
    }
    case CursorKind::Bank: {
        ItemFieldStruct* bankItem = Role().GetBankItem(held.position);
        if (!bankItem)
            break;
        const bool fromAccountBank = held.position >= CBankFrame::kAccountFirst;
        if ((intoGoods && !MayEnterAccountPlace(bankItem)) ||
            (fromAccountBank && !ItemFieldIsEmpty(*item) && !MayEnterAccountPlace(item))) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        bankItem->PendingMark = 0;
        if (CBankFrame* bank = CBankFrame::GetInstance())
            bank->MoveItem(held.position, CBankFrame::Source::Bag, position, true, 0);
        break;
    }
    case CursorKind::Equip: {
        if (intoGoods && !MayEnterAccountPlace(Role().GetEqItem(held.position))) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        if (CCharacterFrame* character = CCharacterFrame::GetInstance())
            character->EquipItem(held.position, CCharacterFrame::Source::BodyBag, position, -1);
        break;
    }
    case CursorKind::Shop:
        // The purchase carries no bag position: the server finds the place, so there is nothing to check here.
        if (CStoreFrame* store = CStoreFrame::GetInstance())
            store->BuyItem(held.id, held.position, 1, false);
        break;
    case CursorKind::House: {
        CHousesFrame* house = CHousesFrame::GetInstance();
        const HouseItem* stored = house ? house->GetStorageItem(held.position, held.extra1) : nullptr;
        if (!stored)
            break;
        if (intoGoods && !MayEnterAccountPlace(&stored->Item)) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        if (ItemFieldIsEmpty(*item)) {
            NetCli_Houses::SL_SwapBodyHouseItem(position, held.extra1, held.position, 0);
            break;
        }
        // A full slot swaps: its item goes onto the house place that the held item came from.
        ClearCursor();
        if (PickupItem(position))
            house->DropBagItem(held.position, held.extra1, 0, 1);
        return;
    }
    case CursorKind::GuildBank:
        if (intoGoods) {
            Warn("SYS_GUILDHOUSE_TO_GOODS_FAILED");
            return;
        }
        NetCli_GuildHouses::SL_SwapGuildBankItem(position, held.position / 100, held.position % 100,
                                                 PG_GuildHouses_CtoL_SwapGuildBankItem::kBankToBag);
        break;
    case CursorKind::GuildFurniture:
        if (intoGoods) {
            Warn("SYS_HOUSE_TO_GOODS_FAILED");
            return;
        }
        NetCli_GuildHouses::SL_PlaceBagItem(position, held.position);
        break;
    case CursorKind::PetEgg:
        if (intoGoods) {
            Warn("SYS_PET_TO_GOODS_FAILED");
            return;
        }
        if (CPetFrame* pets = CPetFrame::GetInstance())
            pets->SwapPetItem(held.id, held.position, position, 0);
        break;
    default: break;
    }
    ClearCursor();
}

void CBagFrame::SplitItem(std::int32_t position, std::int32_t count)
{
    ItemFieldStruct* item = NonEmpty(BodyItem(position));
    if (!item || item->PendingMark != 0 || count <= 0 || count >= PieceCount(*item) || m_splitPosition >= 0) {
        Warn("SYS_SPLITBAG_DATA_ERROR");
        return;
    }
    m_splitPosition = position;
    m_splitCount = count;
    item->PendingMark = CItemClipboard::kLockHeld;
    SetCursorIcon(*item);
    if (CItemClipboard* cursor = Cursor())
        cursor->PickupBagItemEx(item->ObjID, position, count);
    SetGlobalNumber(GetLuaState(), "arg1", position);
    SendWorldEvent("BAG_ITEM_UPDATE");
}

// Frames and the world

void CBagFrame::Update(float seconds)
{
    RoleDataEx& role = Role();
    if (m_queueWait && m_queueTimer > 0.0f) {
        m_queueTimer -= seconds;
        if (m_queueTimer < 0.001f) {
            UnlockItem(m_queuePosition);
            m_queueWait = false;
            m_queueTimer = 0.0f;
            m_queuePosition = -1;
        }
    }
    if (m_pickedPosition >= 0) {
        ItemFieldStruct* item = role.GetBodyItem(m_pickedPosition);
        if (!item || item->PendingMark != CItemClipboard::kLockHeld) {
            m_pickedPosition = -1;
        } else if (!CursorHolds(CursorKind::Bag, m_pickedPosition)) {
            item->PendingMark = 0;
            m_pickedPosition = -1;
        }
    }
    if (m_splitPosition >= 0) {
        ItemFieldStruct* item = role.GetBodyItem(m_splitPosition);
        const bool held = item && item->PendingMark == CItemClipboard::kLockHeld;
        if (!held || !CursorHolds(CursorKind::BagSplit, m_splitPosition)) {
            if (held)
                item->PendingMark = 0;
            m_splitPosition = -1;
            m_splitCount = 0;
        }
    }
    UpdateGamble();
    const auto removed = std::erase_if(m_junk, [&](std::int32_t position) {
        ItemFieldStruct* item = role.GetBodyItem(position);
        return !item || ItemFieldIsEmpty(*item);
    });
    if (removed > 0)
        SendWorldEvent("GARBAGE_UPDATE");
    if (m_orderDirty) {
        m_orderDirty = false;
        SendBagItemUpdate(-1);
        NetCli_RoleValue::SL_SetClientData(role.Store().ClientData);
    }
    for (std::int32_t position = 0; position < kPositionCount; ++position) {
        const ItemFieldStruct* item = role.GetBodyItem(position);
        if (item && item->PendingMark != m_lockCache[static_cast<std::size_t>(position)])
            SendBagItemUpdate(position);
    }
}

void CBagFrame::OnLoadWorldUi()
{
    m_queueWait = false;
    m_queueTimer = 0.0f;
    m_orderDirty = false;
    // No place is reserved yet: 0 would name a goods slot.
    m_queuePosition = -1;
    m_splitPosition = -1;
    m_splitCount = 0;
    m_pickedPosition = -1;
    m_targetItemPosition = -1;
    m_mergePosition = -1;
    m_lockCache.fill(0);
    m_junk.clear();
    ResetGamble();
}

void CBagFrame::OnLeaveWorld()
{
    m_mergePosition = -1;
    m_queuePosition = -1;
    m_orderDirty = false;
    m_junk.clear();
    ForgetUnlock();
    NetCli_Item::SL_ItemMergeClose();
}

void CBagFrame::ClearPendingAll()
{
    m_queueWait = false;
    m_queueTimer = 0.0f;
    RoleDataEx& role = Role();
    for (std::int32_t position = 0; position < kPositionCount; ++position) {
        if (position == m_pickedPosition || position == m_targetItemPosition || position == m_groundTargetPosition ||
            position == m_mergePosition || std::find(m_junk.begin(), m_junk.end(), position) != m_junk.end())
            continue;
        if (ItemFieldStruct* item = role.GetBodyItem(position))
            item->PendingMark = 0;
    }
}

// Lua

void CBagFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"GetBagItemInfo", LuaGetBagItemInfo},
        {"GetBagPageLetTime", LuaGetBagPageLetTime},
        {"GetBagItemCooldown", LuaGetBagItemCooldown},
        {"GetBagCount", LuaGetBagCount},
        {"PickupBagItem", LuaPickupBagItem},
        {"CloseBag", LuaCloseBag},
        {"SplitBagItem", LuaSplitBagItem},
        {"RefreshBag", LuaRefreshBag},
        {"GetBagItemCount", LuaGetBagItemCount},
        {"GetBagItemLink", LuaGetBagItemLink},
        {"GetGoodsItemInfo", LuaGetGoodsItemInfo},
        {"GetGoodsItemCooldown", LuaGetBagItemCooldown},
        {"UseBagItem", LuaUseBagItem},
        {"UseItemByName", LuaUseItemByName},
        {"UnlockPendingItem", LuaUnlockPendingItem},
        {"CancelUnlockItem", LuaCancelUnlockItem},
        {"GetItemQueueInfo", LuaGetItemQueueInfo},
        {"ItemQueueAssignToBag", LuaItemQueueAssignToBag},
        {"CloseGarbageItems", LuaCloseGarbageItems},
        {"GetGarbageMaxItems", LuaGetGarbageMaxItems},
        {"GetGarbageItemInfo", LuaGetGarbageItemInfo},
        {"InsertGarbageItem", LuaInsertGarbageItem},
        {"RemoveGarbageItem", LuaRemoveGarbageItem},
        {"DeleteGarbageItems", LuaDeleteGarbageItems},
        {"IsMagicBoxEnable", LuaIsMagicBoxEnable},
        {"GetMagicBoxEnergy", LuaGetMagicBoxEnergy},
        {"GetMagicBoxPreviewResult", LuaGetMagicBoxPreviewResult},
        {"MagicBoxRequest", LuaMagicBoxRequest},
        {"MagicBoxCanDrawStone", LuaMagicBoxCanDrawStone},
        {"MagicBoxDrawStone", LuaMagicBoxDrawStone},
        {"IMF_GetCursorItem", LuaIMF_GetCursorItem},
        {"IMF_GetMargeItem", LuaIMF_GetMargeItem},
        {"IMF_RemoveMargeItem", LuaIMF_RemoveMargeItem},
        {"IMF_MargeItemClose", LuaIMF_MargeItemClose},
        {"IMF_MargeItemApply", LuaIMF_MargeItemApply},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
    RegisterGambleFunctions(lua);
}

int CBagFrame::LuaGetBagItemInfo(lua_State* lua)
{
    std::int32_t index = 0;
    const std::int32_t position = IntArgument(lua, 1, index) ? Role().GetBagOrder(index - 1) : -1;
    lua_pushnumber(lua, position < 0 ? -1 : position + 1);
    const ItemFieldStruct* item = position < 0 ? nullptr : NonEmpty(BodyItem(position));
    const GameObjDbStructEx* record = RecordOf(item);
    if (!record) {
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        lua_pushnumber(lua, 0);
        lua_pushboolean(lua, false);
        lua_pushnumber(lua, 0);
        return 6;
    }
    std::int32_t count = PieceCount(*item);
    if (g_instance && position == g_instance->m_splitPosition)
        count -= g_instance->m_splitCount;
    PushView(lua, IconFileOf(*item, record));
    PushView(lua, GetDisplayName(record));
    lua_pushnumber(lua, count);
    lua_pushboolean(lua, item->PendingMark != 0);
    lua_pushnumber(lua, GameData().GetItemQuality(record, item));
    return 6;
}

int CBagFrame::LuaGetBagPageLetTime(lua_State* lua)
{
    std::int32_t page = 0;
    if (!IntArgument(lua, 1, page) || page < 3 || page > kPageCount) {
        lua_pushboolean(lua, false);
        lua_pushnil(lua);
        return 2;
    }
    lua_pushboolean(lua, true);
    lua_pushnumber(lua, Role().Store().TimedCounter[page - 3]);
    return 2;
}

int CBagFrame::LuaGetBagItemCooldown(lua_State* lua)
{
    std::int32_t position = 0;
    if (!IntArgument(lua, 1, position)) {
        lua_pushnumber(lua, 0);
        lua_pushnumber(lua, 0);
        return 2;
    }
    return PushCooldown(lua, position - 1);
}

int CBagFrame::LuaGetBagCount(lua_State* lua)
{
    std::int32_t used = 0;
    std::int32_t capacity = 0;
    for (std::int32_t page = 0; page < kPageCount; ++page) {
        if (!IsPageUsable(page))
            continue;
        capacity += kPageSize;
        for (std::int32_t i = 0; i < kPageSize; ++i)
            if (NonEmpty(BodyItem(kFirstPagePosition + page * kPageSize + i)))
                ++used;
    }
    lua_pushnumber(lua, used);
    lua_pushnumber(lua, capacity);
    lua_pushnumber(lua, kPageCount * kPageSize);
    return 3;
}

int CBagFrame::LuaPickupBagItem(lua_State* lua)
{
    if (std::int32_t position = 0; g_instance && IntArgument(lua, 1, position))
        g_instance->ClickSlot(position - 1);
    return 0;
}

int CBagFrame::LuaCloseBag(lua_State* /*lua*/)
{
    if (CItemClipboard* cursor = Cursor();
        cursor && (cursor->GetKind() == CursorKind::Bag || cursor->GetKind() == CursorKind::BagSplit))
        cursor->Clear();
    return 0;
}

int CBagFrame::LuaSplitBagItem(lua_State* lua)
{
    std::int32_t position = 0;
    std::int32_t count = 0;
    if (g_instance && IntArgument(lua, 1, position) && IntArgument(lua, 2, count))
        g_instance->SplitItem(position - 1, count);
    return 0;
}

int CBagFrame::LuaRefreshBag(lua_State* lua)
{
    if (std::int32_t page = 0; g_instance && IntArgument(lua, 1, page))
        g_instance->SortPage(page - 1);
    return 0;
}

int CBagFrame::LuaGetBagItemCount(lua_State* lua)
{
    std::int32_t objectId = 0;
    std::int64_t pieces = 0;
    if (IntArgument(lua, 1, objectId) && objectId != 0)
        for (std::int32_t position = 0; position < kPositionCount; ++position)
            if (const ItemFieldStruct* item = NonEmpty(BodyItem(position)); item && item->ObjID == objectId)
                pieces += PieceCount(*item);
    lua_pushnumber(lua, static_cast<lua_Number>(pieces));
    return 1;
}

int CBagFrame::LuaGetBagItemLink(lua_State* lua)
{
    ItemFieldStruct* item = NonEmpty(BodyItem(ZeroBasedArgument(lua, 1)));
    if (!item)
        return 0;
    std::string link;
    const bool made =
        lua_toboolean(lua, 2) != 0 ? BuildItemIdLink(item->ImageObjID, link) : BuildItemLink(item, link, true);
    if (!made)
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int CBagFrame::LuaGetGoodsItemInfo(lua_State* lua)
{
    const ItemFieldStruct* item = NonEmpty(BodyItem(ZeroBasedArgument(lua, 1)));
    if (!item || !RecordOf(item)) {
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        lua_pushnumber(lua, 0);
        lua_pushboolean(lua, false);
        return 4;
    }
    PushIconNameCountLocked(lua, *item);
    return 4;
}
