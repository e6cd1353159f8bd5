#include "game/windows/items/BagFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "gamedata/role/RoleDataEx.h"

#include <array>
#include <cstring>

using namespace item_window;

namespace {

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

bool SlotEmpty(std::int32_t slot)
{
    ItemFieldStruct* item = Role().GetEqItem(slot);
    return item == nullptr || ItemFieldIsEmpty(*item);
}

/// The equipment slot that using a weapon or armor wears it in; -1 for none. The suit window tests its own slots
/// and keeps no talisman.
std::int32_t EquipSlotFor(const GameObjDbStructEx& record, bool suit)
{
    if (IsWeapon(&record)) {
        switch (record.Item.weaponPos) {
        case WeaponPosition::MainHand:
        case WeaponPosition::EitherHand:
        case WeaponPosition::TwoHanded: return 15;
        case WeaponPosition::OffHand: return 16;
        case WeaponPosition::Ammunition: return 9;
        case WeaponPosition::Ranged: return 10;
        default: return -1;
        }
    }
    if (!IsArmor(&record))
        return -1;
    const auto position = static_cast<std::int32_t>(record.Item.ArmorPos);
    if (position >= 0 && position <= 8)
        return position;
    switch (position) {
    case 9: return suit ? -2 : (SlotEmpty(11) ? 11 : 12);
    case 10: return suit ? -3 : (SlotEmpty(13) ? 13 : 14);
    case 11: return 16;
    case 12:
        if (suit)
            return -1;
        for (const std::int32_t slot : {18, 19, 20})
            if (SlotEmpty(slot))
                return slot;
        return 18;
    case 13: return 21;
    default: return -1;
    }
}

/// The item-request record that the game main object keeps for a bag item stored in the bank, so that a refused
/// move can be tried again.
std::int32_t RecordBankAction(std::int32_t position, bool fromClick, const ItemFieldStruct& item)
{
    if (!g_pGameMain)
        return 0;
    std::array<std::uint8_t, 40> request{};
    const std::int32_t words[] = {1, 0, position, fromClick ? 1 : 0, item.ObjID, item.Serial2, item.Serial1};
    std::memcpy(request.data(), words, sizeof words);
    return g_pGameMain->AddItemRequest(request);
}

/// A place in the bank for the bag item: an account-shareable item first stacks in the account bank, then takes an
/// empty place there.
std::int32_t ChooseBankPosition(ItemFieldStruct& item, const GameObjDbStructEx* record)
{
    RoleDataEx& role = Role();
    if (record && (record->Mode & GameObjDbStructEx::kModeAccountShareable) != 0) {
        const std::int32_t heap = std::max(record->MaxHeap, 1);
        for (std::int32_t t = CBankFrame::kAccountFirst; t < CBankFrame::kPositionCount; ++t)
            if (const ItemFieldStruct* bank = role.GetBankItem(t);
                bank && bank->ObjID == item.ObjID && bank->Count + 1 <= heap)
                return t;
        for (std::int32_t t = CBankFrame::kAccountFirst; t < CBankFrame::kPositionCount; ++t)
            if (ItemFieldStruct* bank = role.GetBankItem(t); bank && ItemFieldIsEmpty(*bank))
                return t;
    }
    return role.FindBankSlot(&item, true, 0);
}

ItemFieldStruct* TargetItem(CBagFrame::TargetKind kind, std::int32_t target)
{
    switch (kind) {
    case CBagFrame::TargetKind::Bag: return Role().GetBodyItem(target);
    case CBagFrame::TargetKind::Equipment: return Role().GetEqItem(target);
    case CBagFrame::TargetKind::Bank: return Role().GetBankItem(target);
    default: return nullptr;
    }
}

enum class CheckAction { Proceed, Refuse, Unlock };

/// What the check of the tool on the target allows, after showing its messages.
CheckAction CheckToolOnTarget(const ItemFieldStruct& tool, const GameObjDbStructEx& record, ItemFieldStruct& target,
                              bool targetWorn)
{
    const ItemUseCheck check = CheckItemUse(&tool, &target, targetWorn);
    if (!check.checked)
        return CheckAction::Proceed;
    const auto show = [&] {
        if (check.message)
            Warn(check.message);
        if (check.secondMessage)
            Warn(check.secondMessage);
    };
    const ItemUse use = record.Item.UseType;
    if (IsRune(&record) || use == ItemUse::Refine || use == ItemUse::Repair || use == ItemUse::Dissolve ||
        use == ItemUse::Dye) {
        if (check.code == 0)
            return CheckAction::Proceed;
        show();
        return CheckAction::Refuse;
    }
    if (use == ItemUse::ClearBinding || use == ItemUse::ClearBindingEquip) {
        show();
        // A worn target and the codes past 3 refuse; codes 1 to 3 only warn.
        return check.code >= 0 && check.code <= 3 ? CheckAction::Proceed : CheckAction::Refuse;
    }
    if (check.message) {
        show();
        return CheckAction::Refuse;
    }
    return use == ItemUse::Unlock ? CheckAction::Unlock : CheckAction::Proceed;
}

/// Wipes the text in place before it is let go, so that no copy of the password stays in the freed buffer.
void Wipe(std::string& text)
{
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

} // namespace

bool CBagFrame::UseItem(std::int32_t position, bool fromClick)
{
    RoleDataEx& role = Role();
    ItemFieldStruct* item = NonEmpty(role.GetBodyItem(position));
    if (!item || item->PendingMark != 0)
        return false;
    const GameObjDbStructEx* record = RecordOf(item);
    if (fromClick) {
        bool handled = false;
        const bool result = UseInOpenWindow(position, *item, handled);
        if (handled)
            return result;
    }
    if (!record)
        return false;
    if (g_pGameMain) {
        if (const CRoleSprite* player = g_pGameMain->GetPlayerSprite(); player && player->GetMountId() != 0) {
            Warn("SYS_USE_ITEM_MOUNT_ERROR");
            return false;
        }
    }
    if (role.GetLevel() < record->LimitLv) {
        Warn("SYS_LIMIT_LEVEL");
        return false;
    }
    if (IsRecipe(record)) {
        if (g_pGameMain)
            g_pGameMain->UseItem(position, 0.0f, 0.0f, 0.0f);
        return true;
    }
    if (!IsItem(record))
        return false;
    switch (record->Item.ItemClass) {
    case ItemCategory::Weapon:
    case ItemCategory::Armor: return EquipByRecord(position, false);
    case ItemCategory::Card:
        if (role.HasCard(record->GUID)) {
            Warn("SYS_ITEM_CARD_ALREADY");
            return false;
        }
        if (g_pGameMain)
            g_pGameMain->UseItem(position, 0.0f, 0.0f, 0.0f);
        return true;
    case ItemCategory::Rune: return WaitForTargetItem(position, *item);
    default: break;
    }
    if (g_pGameMain && g_pGameMain->IsInputTakenByUI())
        return false;
    if (position >= kFirstPagePosition + kFirstRentedPage * kPageSize && !role.IsBagSlotUsable(position))
        return false;
    if (const std::int32_t clearItem = GameData().GetSysKeyValue("AttributeClearItemID");
        clearItem != 0 && item->ObjID == clearItem) {
        SendWorldEvent("OPEN_CLEARATTRIBSTONE_FRAME");
        return true;
    }
    if (record->Item.ItemType == ItemKind::PetEgg) {
        if (m_targetItemPosition >= 0)
            return false;
        item->PendingMark = kUseLock;
        m_targetItemPosition = position;
        CancelUseOnGround();
        SendWorldEvent("OPEN_PET_FRAME");
        return true;
    }
    const auto useAtOnce = [&] { return g_pGameMain != nullptr && g_pGameMain->UseItem(position, 0.0f, 0.0f, 0.0f); };
    switch (static_cast<std::int32_t>(record->Item.UseType)) {
    case 1: {
        if (record->Item.IncMagic_Onuse == 0)
            return false;
        const GameObjDbStructEx* magic = GameData().GetObj(record->Item.IncMagic_Onuse);
        if (!IsMagicCollect(magic))
            return useAtOnce();
        if ((magic->Mode & 0x400) != 0 && g_pGameMain && g_pGameMain->IsPlayerInWater()) {
            Warn("SYS_GAMEMSGEVENT_172");
            return false;
        }
        if (magic->MagicCollect.TargetType != 16)
            return useAtOnce();
        if (m_groundTargetPosition >= 0)
            return false;
        item->PendingMark = kUseLock;
        m_groundTargetPosition = position;
        if (g_pGameMain)
            g_pGameMain->ShowAreaMarker(static_cast<float>(magic->MagicCollect.AttackDistance),
                                        static_cast<float>(magic->MagicCollect.EffectRange) / 25.0f);
        return true;
    }
    case 2:
    case 9:
    case 10:
    case 20:
    case 21:
    case 22: return useAtOnce();
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 23:
    case 24:
    case 25: return WaitForTargetItem(position, *item);
    default: return false;
    }
}

bool CBagFrame::UseInOpenWindow(std::int32_t position, ItemFieldStruct& item, bool& handled)
{
    handled = true;
    if (CStoreFrame* store = CStoreFrame::GetInstance(); store && store->IsShopOpen() && position >= kGoodsEnd) {
        store->SellItem(position);
        return true;
    }
    if (CBankFrame* bank = CBankFrame::GetInstance(); bank && bank->IsOpen()) {
        const std::int32_t target = ChooseBankPosition(item, RecordOf(&item));
        if (target < 0) {
            Warn("SYS_BANKITEM_FULL");
            return true;
        }
        const std::int32_t request = RecordBankAction(position, true, item);
        if (bank->MoveItem(target, CBankFrame::Source::Bag, position, false, request))
            PlayInterfaceSound(kDropSound);
        return true;
    }
    if (CHousesFrame* house = CHousesFrame::GetInstance(); house && house->StoreBagItem(position)) {
        PlayInterfaceSound(kDropSound);
        return true;
    }
    if (CSuitSkillFrame* suits = CSuitSkillFrame::GetInstance(); suits && suits->IsOpen()) {
        // An open suit window takes the item into its suit position, and the use ends there in any case. Rings
        // and earrings go to the first of their two positions that is free.
        if (const GameObjDbStructEx* record = RecordOf(&item)) {
            std::int32_t slot = EquipSlotFor(*record, true);
            if (slot == -2)
                slot = suits->GetPlacedPiece(11) ? 12 : 11;
            else if (slot == -3)
                slot = suits->GetPlacedPiece(13) ? 14 : 13;
            if (slot >= 0)
                suits->PlacePiece(slot, CSuitSkillFrame::PieceSource::Bag, position);
        }
        return true;
    }
    handled = false;
    return false;
}

bool CBagFrame::EquipByRecord(std::int32_t position, bool suit)
{
    const GameObjDbStructEx* record = RecordOf(Role().GetBodyItem(position));
    if (!record)
        return false;
    const std::int32_t slot = EquipSlotFor(*record, suit);
    if (slot < 0)
        return false;
    CCharacterFrame* character = CCharacterFrame::GetInstance();
    if (!character)
        return false;
    character->EquipItem(slot, CCharacterFrame::Source::BodyBag, position, -1);
    return true;
}

bool CBagFrame::WaitForTargetItem(std::int32_t position, ItemFieldStruct& item)
{
    if (m_targetItemPosition >= 0)
        return false;
    item.PendingMark = kUseLock;
    m_targetItemPosition = position;
    CancelUseOnGround();
    return true;
}

bool CBagFrame::UseOnTargetItem(TargetKind kind, std::int32_t target)
{
    return UseSourceOnTarget(m_targetItemPosition >= 0 ? m_targetItemPosition : m_unlockSource, kind, target);
}

void CBagFrame::ClickTargetItem(TargetKind kind, std::int32_t target)
{
    if (!UseOnTargetItem(kind, target) && !m_castRefused)
        CancelUseOnItem();
}

bool CBagFrame::UseSourceOnTarget(std::int32_t source, TargetKind kind, std::int32_t target)
{
    m_castRefused = false;
    RoleDataEx& role = Role();
    ItemFieldStruct* tool = source >= 0 ? NonEmpty(role.GetBodyItem(source)) : nullptr;
    if (!tool)
        return false;
    const GameObjDbStructEx* toolRecord = RecordOf(tool);
    ItemFieldStruct* targetItem = TargetItem(kind, target);
    // A refusal of the unlock item ends its pending unlock, and the password goes with it.
    const auto refuse = [this, source] {
        if (m_unlockSource >= 0 && source == m_unlockSource)
            CancelPendingUnlock();
        return false;
    };
    if (!toolRecord || !targetItem || !RecordOf(NonEmpty(targetItem))) {
        Warn("SYS_USEITEM_TARGET_ERROR");
        return refuse();
    }
    const CheckAction action = CheckToolOnTarget(*tool, *toolRecord, *targetItem, kind == TargetKind::Equipment);
    if (action == CheckAction::Refuse)
        return refuse();
    if (action == CheckAction::Unlock) {
        tool->PendingMark = CItemClipboard::kLockHeld;
        if (m_unlockSource < 0) {
            m_unlockSource = source;
            m_unlockTargetKind = static_cast<std::int32_t>(kind);
            m_unlockTarget = target;
            SetGlobalNumber(GetLuaState(), "arg1", source);
            SendWorldEvent("UNLOCKED_ITEM_CONFIRM");
            m_targetItemPosition = -1;
            targetItem->PendingMark = CItemClipboard::kLockHeld;
            return true;
        }
    }
    if (toolRecord->Item.CastingTime > 0) {
        // The cast's end sends the request and reads the password then, so it stays until that one send.
        if (!g_pGameMain || !g_pGameMain->BeginItemUse(1, source, static_cast<std::int32_t>(kind), target)) {
            m_castRefused = true;
            return false;
        }
        targetItem->PendingMark = CItemClipboard::kLockHeld;
        if (source == m_targetItemPosition)
            m_targetItemPosition = -1;
        if (source == m_unlockSource) {
            m_unlockSource = -1;
            m_unlockTargetKind = -1;
            m_unlockTarget = -1;
        }
        return true;
    }
    // The password is the unlock item's own: no other tool's request carries it, and a use that ends forgets only
    // its own waiting state.
    const bool forUnlock = source == m_unlockSource;
    const char* text = forUnlock ? m_unlockText.c_str() : "";
    bool sent = false;
    switch (kind) {
    case TargetKind::Bag: sent = NetCli_Item::SL_UseItemToItem(*tool, source, *targetItem, target, text); break;
    case TargetKind::Equipment:
        sent = NetCli_Item::SL_UseItemToItemMode2(*tool, source, *targetItem, target, text);
        break;
    case TargetKind::Bank: sent = NetCli_Item::SL_UseItemToItemMode1(*tool, source, *targetItem, target, text); break;
    }
    if (source == m_targetItemPosition)
        m_targetItemPosition = -1;
    if (forUnlock)
        ForgetUnlock();
    if (!sent) {
        // No answer will come for a request that never left: the tool is free again.
        tool->PendingMark = 0;
        if (targetItem->PendingMark == CItemClipboard::kLockHeld)
            targetItem->PendingMark = 0;
        return false;
    }
    targetItem->PendingMark = CItemClipboard::kLockHeld;
    return true;
}

void CBagFrame::CancelUseOnItem()
{
    if (ItemFieldStruct* item = Role().GetBodyItem(m_targetItemPosition))
        item->PendingMark = 0;
    m_targetItemPosition = -1;
}

void CBagFrame::CancelUseOnGround()
{
    if (m_groundTargetPosition < 0)
        return;
    if (ItemFieldStruct* item = Role().GetBodyItem(m_groundTargetPosition))
        item->PendingMark = 0;
    m_groundTargetPosition = -1;
    if (g_pGameMain)
        g_pGameMain->HideAreaMarker();
}

bool CBagFrame::UnlockPendingItem(const char* text)
{
    if (m_unlockSource < 0)
        return false;
    Wipe(m_unlockText);
    if (text)
        m_unlockText = text;
    // The confirmation is for the unlock item, even when another item has come to wait for a target meanwhile.
    return UseSourceOnTarget(m_unlockSource, static_cast<TargetKind>(m_unlockTargetKind), m_unlockTarget);
}

void CBagFrame::CancelPendingUnlock()
{
    RoleDataEx& role = Role();
    if (ItemFieldStruct* item = role.GetBodyItem(m_unlockSource); item && m_unlockSource >= 0)
        item->PendingMark = 0;
    // The target is released where it lies: in the bag, the equipment or the bank.
    if (m_unlockTarget >= 0)
        if (ItemFieldStruct* item = TargetItem(static_cast<TargetKind>(m_unlockTargetKind), m_unlockTarget))
            item->PendingMark = 0;
    ForgetUnlock();
}

void CBagFrame::ClearPendingText()
{
    Wipe(m_unlockText);
}

void CBagFrame::ForgetUnlock()
{
    Wipe(m_unlockText);
    m_unlockSource = -1;
    m_unlockTargetKind = -1;
    m_unlockTarget = -1;
}

// Lua

int CBagFrame::LuaUseBagItem(lua_State* lua)
{
    if (std::int32_t position = 0; g_pGameMain && IntArgument(lua, 1, position))
        if (CBagFrame* bag = GetInstance())
            bag->UseItem(position - 1, true);
    return 0;
}

int CBagFrame::LuaUseItemByName(lua_State* lua)
{
    CBagFrame* bag = GetInstance();
    if (!bag || lua_type(lua, 1) != LUA_TSTRING)
        return 0;
    if (const std::int32_t position = bag->FindItemByName(lua_tostring(lua, 1)); position >= 0)
        bag->UseItem(position, false);
    return 0;
}

int CBagFrame::LuaUnlockPendingItem(lua_State* lua)
{
    if (CBagFrame* bag = GetInstance())
        bag->UnlockPendingItem(lua_type(lua, 1) == LUA_TSTRING ? lua_tostring(lua, 1) : nullptr);
    return 0;
}

int CBagFrame::LuaCancelUnlockItem(lua_State* /*lua*/)
{
    if (CBagFrame* bag = GetInstance())
        bag->CancelPendingUnlock();
    return 0;
}
