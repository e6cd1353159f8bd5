#include "game/windows/character/CharacterFrame.h"

#include "game/windows/character/CharacterFrameParts.h"
#include "game/windows/character/ModelDressing.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/commerce/Shop.h"
#include "game/packets/housing/Houses.h"
#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"
#include "game/shell/GameMain.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace {

CCharacterFrame* g_instance = nullptr;

constexpr std::int32_t kLockUsing = 4096;
/// The bag positions below this are the account bag's.
constexpr std::int32_t kAccountBagEnd = 50;
/// GetEquipBySlot counts the bag from here.
constexpr std::int32_t kBagIndexBase = 59;
/// An item whose top flag bit is set counts as one piece whatever its count.
constexpr std::uint8_t kCountsAsOne = 0x80;
/// Both bits: the item binds when worn and is not bound yet.
constexpr std::uint8_t kBindsWhenWorn = 0x03;
constexpr std::int32_t kKeyItemBase = 540000;
constexpr std::int32_t kKeyItemRange = 16000;

/// What each slot takes: a weapon position or an armour position, by a bit for each.
struct SlotRule {
    const char* picture;
    std::uint32_t weaponPositions;
    std::uint32_t armorPositions;
};

constexpr std::uint32_t Bit(int position)
{
    return 1u << position;
}

// clang-format off
constexpr SlotRule kSlots[CCharacterFrame::kSlotCount] = {
    {"interface\\CharacterFrame\\Equipment-HelmetSlot", 0, Bit(0)},
    {"interface\\CharacterFrame\\Equipment-GlovesSlot", 0, Bit(1)},
    {"interface\\CharacterFrame\\Equipment-FeetSlot", 0, Bit(2)},
    {"interface\\CharacterFrame\\Equipment-ChestSlot", 0, Bit(3)},
    {"interface\\CharacterFrame\\Equipment-LegsSlot", 0, Bit(4)},
    {"interface\\CharacterFrame\\Equipment-BackSlot", 0, Bit(5)},
    {"interface\\CharacterFrame\\Equipment-WaistSlot", 0, Bit(6)},
    {"interface\\CharacterFrame\\Equipment-ShoulderSlot", 0, Bit(7)},
    {"interface\\CharacterFrame\\Equipment-NecklaceSlot", 0, Bit(8)},
    {"interface\\CharacterFrame\\Equipment-AmmoSlot", Bit(4), 0},
    {"interface\\CharacterFrame\\Equipment-RangedSlot", Bit(5), 0},
    {"interface\\CharacterFrame\\Equipment-RingsSlot", 0, Bit(9)},
    {"interface\\CharacterFrame\\Equipment-RingsSlot", 0, Bit(9)},
    {"interface\\CharacterFrame\\Equipment-EarringsSlot", 0, Bit(10)},
    {"interface\\CharacterFrame\\Equipment-EarringsSlot", 0, Bit(10)},
    {"interface\\CharacterFrame\\Equipment-MainHandSlot", Bit(0) | Bit(2) | Bit(3), 0},
    {"interface\\CharacterFrame\\Equipment-SecondaryHandSlot", Bit(1) | Bit(2), Bit(11)},
    {"interface\\CharacterFrame\\Equipment-UtensilSlot", Bit(6), 0},
    {"interface\\CharacterFrame\\Equipment-TalismanSlot", 0, Bit(12)},
    {"interface\\CharacterFrame\\Equipment-TalismanSlot", 0, 0},
    {"interface\\CharacterFrame\\Equipment-TalismanSlot", 0, 0},
    {"interface\\CharacterFrame\\Equipment-AdornmentSlot", 0, Bit(13)},
};
// clang-format on

bool IsWornSlot(std::int32_t slot)
{
    return slot >= 0 && slot < CCharacterFrame::kSlotCount;
}

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

/// A worn item, never one of a stored set.
ItemFieldStruct* WornItem(std::int32_t slot)
{
    return IsWornSlot(slot) ? Role().GetEqItem(slot) : nullptr;
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

void SetArg1(lua_State* lua, std::int32_t value)
{
    if (!lua)
        return;
    lua_pushnumber(lua, value);
    lua_setglobal(lua, "arg1");
}

bool HasArgument(lua_State* lua, int argument)
{
    return lua_isnumber(lua, argument) != 0;
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

CCharacterFrame* Frame()
{
    return g_instance;
}

/// The show bit of an equipment part in the first looks page: parts 0..7 in its first flag byte, the adornment in
/// its third.
std::optional<std::pair<int, std::uint8_t>> ShowBit(std::int32_t part)
{
    if (part >= 0 && part <= 7)
        return std::pair{0, static_cast<std::uint8_t>(1u << part)};
    if (part == 21)
        return std::pair{2, std::uint8_t{1u << 5}};
    return std::nullopt;
}

int LuaGetEquipSlotInfo(lua_State* lua)
{
    const std::int32_t slot = UiLuaZeroBased(lua, 1);
    ItemFieldStruct* item = WornItem(slot);
    if (!item || ItemFieldIsEmpty(*item))
        return 0;
    lua_pushstring(lua, CCharacterFrame::GetSlotPicture(slot));
    return 1;
}

int LuaGetEquipBySlot(lua_State* lua)
{
    const std::int32_t bagIndex = IntArgument(lua, 1);
    const std::int32_t slot = UiLuaZeroBased(lua, 2);
    const std::int64_t position = std::int64_t{bagIndex} + kBagIndexBase;
    RoleDataEx& role = Role();
    ItemFieldStruct* item =
        position >= 0 && position < INT32_MAX ? role.GetBodyItem(static_cast<int>(position)) : nullptr;
    if (!item || ItemFieldIsEmpty(*item) || item->PendingMark != 0 || !CCharacterFrame::FitsSlot(slot, item->ObjID))
        return 0;
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    const bool unusable =
        !role.IsBodySlotOpen(static_cast<int>(position)) || !role.CanUseItem(record, slot, false, item->ObjID);
    const std::optional<std::string> icon = GetItemIconFile(item);
    if (icon)
        lua_pushstring(lua, icon->c_str());
    else
        lua_pushnil(lua);
    lua_pushnumber(lua, GameData().GetItemQuality(record, item));
    lua_pushnumber(lua, (item->ItemFlags & kCountsAsOne) != 0 ? 1 : item->Count);
    lua_pushboolean(lua, unusable);
    lua_pushnumber(lua, static_cast<double>(position + 1));
    return 5;
}

int LuaPickupEquipmentItem(lua_State* lua)
{
    if (Frame() && HasArgument(lua, 1))
        Frame()->ClickEquipmentSlot(IntArgument(lua, 1));
    return 0;
}

int LuaUseEquipmentItem(lua_State* lua)
{
    if (Frame() && HasArgument(lua, 1))
        Frame()->UseEquipment(IntArgument(lua, 1));
    return 0;
}

int LuaEquipItem(lua_State* lua)
{
    CCharacterFrame* frame = Frame();
    if (!frame || !HasArgument(lua, 1))
        return 0;
    const std::int32_t slot = UiLuaZeroBased(lua, 1);
    std::int32_t position = -1;
    if (HasArgument(lua, 2)) {
        position = UiLuaZeroBased(lua, 2);
    } else {
        position = Role().FindBodyBagSlot(nullptr, false, 1);
        if (position < 0) {
            Warn("WARRING_BACKPACK_FULL_CHANG_WEAP");
            return 0;
        }
    }
    frame->EquipItem(slot, CCharacterFrame::Source::BodyBag, position, -1);
    return 0;
}

int LuaEquipPendingItem(lua_State* lua)
{
    if (Frame() && HasArgument(lua, 1))
        Frame()->EquipPendingItem(IntArgument(lua, 1));
    return 0;
}

int LuaCancelPendingItem(lua_State* lua)
{
    if (Frame() && HasArgument(lua, 1))
        Frame()->CancelPendingItem(IntArgument(lua, 1));
    return 0;
}

int LuaGetEquipItemCooldown(lua_State* lua)
{
    float total = 0.0f;
    float remaining = 0.0f;
    ItemFieldStruct* item = HasArgument(lua, 1) ? WornItem(IntArgument(lua, 1)) : nullptr;
    if (item && !ItemFieldIsEmpty(*item) && !Role().GetCooldown(item->ObjID, total, remaining))
        total = remaining = 0.0f;
    lua_pushnumber(lua, remaining);
    lua_pushnumber(lua, total);
    return 2;
}

int LuaGetEquipItemShown(lua_State* lua)
{
    const auto bit = ShowBit(IntArgument(lua, 1));
    if (!bit)
        return 0;
    const CoolSuitRecord& suit = Role().Store().CoolSuits[0];
    lua_pushboolean(lua, (suit.ShowFlags[bit->first] & bit->second) != 0);
    return 1;
}

int LuaSetEquipItemShown(lua_State* lua)
{
    const auto bit = ShowBit(IntArgument(lua, 1));
    if (!bit)
        return 0;
    CoolSuitRecord& suit = Role().Store().CoolSuits[0];
    const bool shown = lua_toboolean(lua, 2) != 0;
    if (shown)
        suit.ShowFlags[bit->first] |= bit->second;
    else
        suit.ShowFlags[bit->first] &= static_cast<std::uint8_t>(~bit->second);
    if (Frame())
        Frame()->OnEquipShownChanged(static_cast<std::size_t>(bit->first), bit->second, shown);
    NetCli_Item::SL_SetCoolSuit(0, suit);
    return 0;
}

int LuaHasSecondEquipment(lua_State*)
{
    return 0;
}

int LuaSwapEquipmentItem(lua_State* lua)
{
    if (Frame())
        Frame()->SwapEquipmentSet(HasArgument(lua, 1) ? IntArgument(lua, 1) : 0);
    return 0;
}

int LuaGetEuipmentNumber(lua_State* lua)
{
    lua_pushnumber(lua, CCharacterFrame::GetWornSetNumber() + 1);
    return 1;
}

int LuaGetEquipSlotCount(lua_State* lua)
{
    lua_pushnumber(lua, CCharacterFrame::GetEquipSetCount());
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetEquipSlotInfo", LuaGetEquipSlotInfo},
    {"GetEquipBySlot", LuaGetEquipBySlot},
    {"PickupEquipmentItem", LuaPickupEquipmentItem},
    {"UseEquipmentItem", LuaUseEquipmentItem},
    {"EquipItem", LuaEquipItem},
    {"EquipPendingItem", LuaEquipPendingItem},
    {"CancelPendingItem", LuaCancelPendingItem},
    {"GetEquipItemCooldown", LuaGetEquipItemCooldown},
    {"GetEquipItemShown", LuaGetEquipItemShown},
    {"SetEquipItemShown", LuaSetEquipItemShown},
    {"HasSecondEquipment", LuaHasSecondEquipment},
    {"SwapEquipmentItem", LuaSwapEquipmentItem},
    {"GetEuipmentNumber", LuaGetEuipmentNumber},
    {"CharactFrame_GetEquipSlotCount", LuaGetEquipSlotCount},
};

} // namespace

CCharacterFrame::CCharacterFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CCharacterFrame::~CCharacterFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CCharacterFrame* CCharacterFrame::GetInstance()
{
    return g_instance;
}

void CCharacterFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
    RegisterCharacterValueFunctions(lua);
    RegisterWardrobeFunctions(lua);
    RegisterModelViewMethods(lua);
}

void CCharacterFrame::OnLoadWorldUi()
{
    m_swapPending = false;
}

void CCharacterFrame::OnGameServerConnected()
{
    m_swapPending = false;
    m_requestedSuitPage = -1;
    // A request of the last connection will not be answered on this one.
    m_titleRequestPending = false;
}

void CCharacterFrame::OnLeaveWorld()
{
    // What the player was asked about belongs to the world that is left.
    m_pendingEquips.clear();
    m_pickedSlot = -1;
    m_titleRequestPending = false;
    m_wardrobePending = {};
    m_suitEditValid = false;
}

void CCharacterFrame::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    if (type != kSetOrderDataType)
        return;
    // Only a record of the set order's own size is one; whatever came, the order is made whole again.
    if (data && size == m_setOrder.size())
        std::copy_n(data, m_setOrder.size(), m_setOrder.begin());
    NormalizeSetOrder();
}

// Slots

bool CCharacterFrame::FitsSlot(std::int32_t slot, std::int32_t objectId)
{
    if (!IsWornSlot(slot))
        return false;
    const GameObjDbStructEx* record = GameData().GetObj(objectId);
    const SlotRule& rule = kSlots[slot];
    if (IsWeapon(record)) {
        const auto position = static_cast<std::int32_t>(record->Item.weaponPos);
        return position >= 0 && position < 32 && (rule.weaponPositions & Bit(position)) != 0;
    }
    if (IsArmor(record)) {
        const auto position = static_cast<std::int32_t>(record->Item.ArmorPos);
        return position >= 0 && position < 32 && (rule.armorPositions & Bit(position)) != 0;
    }
    return false;
}

const char* CCharacterFrame::GetSlotPicture(std::int32_t slot)
{
    return IsWornSlot(slot) ? kSlots[slot].picture : nullptr;
}

std::int32_t CCharacterFrame::FindEquippedItem(std::int32_t serial1, std::int32_t serial2)
{
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        ItemFieldStruct* item = WornItem(slot);
        if (item && !ItemFieldIsEmpty(*item) && item->Serial2 == serial1 && item->Serial1 == serial2)
            return slot;
    }
    return -1;
}

// Equipping

void CCharacterFrame::EquipItem(std::int32_t slot, Source source, std::int32_t position, std::int32_t container)
{
    ItemFieldStruct* target = WornItem(slot);
    if (!target)
        return;
    RoleDataEx& role = Role();
    const bool targetEmpty = ItemFieldIsEmpty(*target);
    ItemFieldStruct* item = nullptr;
    switch (source) {
    case Source::BodyBag: {
        if (!role.IsBodySlotOpen(position)) {
            Warn("SYS_INACTIVE_BAG_FIELD");
            return;
        }
        const GameObjDbStructEx* worn = targetEmpty ? nullptr : GameData().GetObj(target->ObjID);
        if (!IsTalismanSlot(slot) && position < kAccountBagEnd && !targetEmpty &&
            !(worn && (worn->Mode & GameObjDbStructEx::kModeAccountShareable) != 0)) {
            Warn("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
            return;
        }
        item = role.GetBodyItem(position);
        break;
    }
    case Source::Bank: item = role.GetBankItem(position); break;
    case Source::Equipment:
        if (IsTalismanSlot(slot) && IsTalismanSlot(position)) {
            Warn("SYS_MAGICTOOL_NOT_CHANGE");
            return;
        }
        item = WornItem(position);
        break;
    case Source::HouseStorage: {
        CHousesFrame* house = CHousesFrame::GetInstance();
        HouseItem* stored = house ? house->GetStorageItem(container, position) : nullptr;
        if (!stored) {
            SendEquipRequest(slot, source, position, container);
            return;
        }
        item = &stored->Item;
        break;
    }
    }
    if (!item)
        return;
    const bool sourceEmpty = ItemFieldIsEmpty(*item);
    if (IsTalismanSlot(slot)) {
        if (!targetEmpty && sourceEmpty) {
            Warn("SYS_MAGICTOOL_NOT_CHANGE");
            return;
        }
        if (targetEmpty) {
            AskConfirmation(slot, source, position, container, item);
            return;
        }
    }
    if ((item->ItemFlags & kBindsWhenWorn) == kBindsWhenWorn) {
        AskConfirmation(slot, source, position, container, item);
        return;
    }
    SendEquipRequest(slot, source, position, container);
}

void CCharacterFrame::AskConfirmation(std::int32_t slot, Source source, std::int32_t position, std::int32_t container,
                                      const ItemFieldStruct* item)
{
    m_pendingEquips[slot] = {source, position, container, item->Serial1, item->Serial2};
    SetArg1(GetLuaState(), slot);
    SendWorldEvent(IsTalismanSlot(slot) ? "TALISMAN_BIND_CONFIRM" : "EQUIP_BIND_CONFIRM");
}

void CCharacterFrame::SendEquipRequest(std::int32_t slot, Source source, std::int32_t position, std::int32_t container)
{
    RoleDataEx& role = Role();
    switch (source) {
    case Source::BodyBag:
        if (ItemFieldStruct* item = role.GetBodyItem(position))
            NetCli_EQ::EquipFromBag(*item, position, slot);
        break;
    case Source::Bank:
        if (ItemFieldStruct* item = role.GetBankItem(position))
            NetCli_EQ::SL_SetEQ(*item, position, slot, 0);
        break;
    case Source::Equipment:
        if (ItemFieldStruct* item = WornItem(position))
            NetCli_EQ::SL_MoveEQ(*item, position, slot);
        break;
    case Source::HouseStorage: NetCli_Houses::SL_ExchangeEq(container, position, slot); break;
    }
    if (IsWornSlot(slot))
        if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
            events->PlaySound(kEquipSound, false, 0.0f, kChannel_Interface, 0);
}

void CCharacterFrame::EquipPendingItem(std::int32_t slot)
{
    const auto pending = m_pendingEquips.find(slot);
    if (pending == m_pendingEquips.end())
        return;
    const PendingEquip move = pending->second;
    m_pendingEquips.erase(pending);
    RoleDataEx& role = Role();
    ItemFieldStruct* item = nullptr;
    switch (move.source) {
    case Source::BodyBag: item = role.GetBodyItem(move.position); break;
    case Source::Bank: item = role.GetBankItem(move.position); break;
    case Source::Equipment: item = WornItem(move.position); break;
    case Source::HouseStorage: SendEquipRequest(slot, move.source, move.position, move.container); return;
    }
    // The answer names a place; only the item that was asked about may still be equipped from it.
    if (!item || item->Serial1 != move.serial1 || item->Serial2 != move.serial2)
        return;
    SendEquipRequest(slot, move.source, move.position, move.container);
}

void CCharacterFrame::CancelPendingItem(std::int32_t slot)
{
    m_pendingEquips.erase(slot);
}

// The cursor

bool CCharacterFrame::PickupEquipment(std::int32_t slot)
{
    ItemFieldStruct* item = WornItem(slot);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!item || ItemFieldIsEmpty(*item) || !GameData().GetObj(item->ObjID) || !cursor)
        return false;
    item->PendingMark = CItemClipboard::kLockHeld;
    const std::optional<std::string> icon = GetItemIconFile(item);
    cursor->SetIconFile(icon ? icon->c_str() : nullptr);
    cursor->PickupEquipItem(item->ObjID, slot);
    m_pickedSlot = slot;
    return true;
}

void CCharacterFrame::ClickEquipmentSlot(std::int32_t slot)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    if (cursor->GetKind() == CursorKind::Equip && held.position == slot) {
        cursor->Clear();
        return;
    }
    ItemFieldStruct* item = WornItem(slot);
    if (!item || item->PendingMark != 0)
        return;
    if (CBagFrame* bag = CBagFrame::GetInstance(); bag && bag->GetUseItemPosition() >= 0) {
        bag->ClickTargetItem(CBagFrame::TargetKind::Equipment, slot);
        return;
    }
    if (CStoreFrame* store = CStoreFrame::GetInstance(); store && store->IsRepairMode()) {
        static constexpr const char* kRepairWarnings[] = {nullptr,
                                                          "SYS_FIXEQ_DATA_ERROR",
                                                          "SYS_FIXEQ_NOT_FIX",
                                                          "SYS_FIXEQ_NOT_EQ",
                                                          "SYS_FIXEQ_NOT_BREAK",
                                                          "SYS_AC_NOT_ENOUGH_MONEY"};
        const int check = RoleDataEx::CheckItemRepair(nullptr, item, Role().GetMoney());
        if (check == 0)
            NetCli_Shop::SL_RepairItem(slot, kRepairEquipment);
        else if (check > 0 && check < static_cast<int>(std::size(kRepairWarnings)))
            Warn(kRepairWarnings[check]);
        return;
    }
    switch (cursor->GetKind()) {
    case CursorKind::Empty: PickupEquipment(slot); return;
    case CursorKind::Bag: EquipItem(slot, Source::BodyBag, held.position, -1); break;
    case CursorKind::Bank: EquipItem(slot, Source::Bank, held.position, -1); break;
    case CursorKind::Equip: EquipItem(slot, Source::Equipment, held.position, -1); break;
    case CursorKind::House: EquipItem(slot, Source::HouseStorage, held.position, held.extra1); break;
    default: break;
    }
    cursor->Clear();
}

bool CCharacterFrame::UseEquipment(std::int32_t slot)
{
    if (m_swapPending) {
        Warn("SYS_EQUIPMENT_SWAP_LOCKED");
        return false;
    }
    ItemFieldStruct* item = WornItem(slot);
    if (!item || ItemFieldIsEmpty(*item) || item->PendingMark != 0)
        return false;
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    if (!record)
        return false;
    const auto use = static_cast<std::int32_t>(record->Item.UseType);
    const bool usable =
        use == 2 || use == 20 || use == 21 || use == 22 || (use == 1 && record->Item.IncMagic_Onuse != 0);
    if (!usable)
        return false;
    CRoleSprite* target = g_pGameMain ? g_pGameMain->GetPlayerTarget() : nullptr;
    item->PendingMark = kLockUsing;
    if (!NetCli_Item::SL_UseEqItem(*item, slot, target ? target->GetId() : 0)) {
        item->PendingMark = 0;
        return false;
    }
    return true;
}

void CCharacterFrame::Update(float /*seconds*/)
{
    UpdateSuitPageRequest();
    if (m_pickedSlot < 0)
        return;
    ItemFieldStruct* item = WornItem(m_pickedSlot);
    if (!item) {
        m_pickedSlot = -1;
        return;
    }
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    CursorItemInfo held;
    if (cursor)
        cursor->GetItemInfo(held);
    const bool stillHeld = cursor && cursor->GetKind() == CursorKind::Equip && held.position == m_pickedSlot;
    if (item->PendingMark == CItemClipboard::kLockHeld && !stillHeld) {
        item->PendingMark = 0;
        m_pickedSlot = -1;
    }
}

// Equipment sets

std::int32_t CCharacterFrame::GetWornSetNumber()
{
    return Role().Store().ClientData[PlayerStore::kWornSetNumber];
}

std::int32_t CCharacterFrame::GetEquipSetCount()
{
    std::int32_t count = 0;
    for (int set = 1; set <= kSetCount; ++set) {
        const std::int32_t keyItem = GameData().GetSysKeyValue(FormatText("BackupEQSlot%d_KeyItemID", set));
        if (keyItem < 1 ||
            (keyItem - kKeyItemBase >= 0 && keyItem - kKeyItemBase < kKeyItemRange && Role().HasKeyItem(keyItem)))
            ++count;
    }
    return count;
}

void CCharacterFrame::NormalizeSetOrder()
{
    const std::int32_t worn = GetWornSetNumber();
    std::array<bool, kSetCount> seen{};
    bool valid = true;
    for (const std::uint8_t number : m_setOrder) {
        if (number >= kSetCount || number == worn || seen[number]) {
            valid = false;
            break;
        }
        seen[number] = true;
    }
    if (valid)
        return;
    std::size_t at = 0;
    for (std::uint8_t number = 0; number < kSetCount && at < m_setOrder.size(); ++number)
        if (number != worn)
            m_setOrder[at++] = number;
}

void CCharacterFrame::SwapEquipmentSet(std::int32_t number)
{
    // A number outside the sets would otherwise wear whatever the first stored place holds.
    if (m_swapPending || number < 0 || number >= kSetCount || number == GetWornSetNumber())
        return;
    const PlayerStore& store = Role().Store();
    const auto levelled = std::ranges::count_if(store.Classes, [](const auto& c) { return c.Header.Level > 0; });
    if (levelled <= 1) {
        Warn("SYS_SWAP_EQUIPMENT_ERROR");
        return;
    }
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!player)
        return;
    if (player->IsDead()) {
        Warn("SYS_SWAPEQ_ERROR_DEAD");
        return;
    }
    NormalizeSetOrder();
    const auto found = std::ranges::find(m_setOrder, static_cast<std::uint8_t>(number));
    if (found == m_setOrder.end())
        return;
    const auto position = static_cast<std::int32_t>(found - m_setOrder.begin());
    if (!NetCli_EQ::SL_SwapEquipmentSet(position))
        return;
    m_swapPosition = position;
    m_swapPending = true;
}

void CCharacterFrame::OnSwapEquipmentResult(bool success)
{
    m_swapPending = false;
    if (!success || m_swapPosition < 0 || m_swapPosition >= kStoredSetCount)
        return;
    PlayerStore& store = Role().Store();
    std::swap(store.ClientData[PlayerStore::kWornSetNumber], m_setOrder[static_cast<std::size_t>(m_swapPosition)]);
    SendSetOrder();
    NetCli_RoleValue::SL_SetClientData(store.ClientData);
    SendWorldEvent("SWAP_EQUIPMENT_SUCCESS");
}

void CCharacterFrame::SendSetOrder()
{
    SaveClientDataToServer(static_cast<std::int32_t>(kSetOrderDataType),
                           ByteView(m_setOrder.data(), m_setOrder.size()));
}
