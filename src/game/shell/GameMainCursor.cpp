#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/skills/ActionFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/packets/quests/Script.h"
#include "game/packets/skills/Magic.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

constexpr std::int32_t kUseCastAction = 131;
constexpr std::int32_t kUseCastLoop = 132;
constexpr std::int32_t kUseCastEnd = 133;
constexpr std::int32_t kItemUseLock = 4096;
constexpr float kAreaMarkerUnit = 25.0f; ///< the area radius at which the area marker has its own size
constexpr float kLeastCast = 0.1f;       ///< seconds of casting below which a cast is not interrupted
constexpr float kSeatReach = 50.0f;
constexpr float kFurnitureSeatReach = 20.0f;

// Cursor kinds
constexpr std::uint32_t kCursorItem = 1;
constexpr std::uint32_t kCursorPoint = 2;
constexpr std::uint32_t kCursorRune = 4;
constexpr std::uint32_t kCursorDissolve = 5;
constexpr std::uint32_t kCursorEnhance = 6;
constexpr std::uint32_t kCursorRepair = 8;
constexpr std::uint32_t kCursorCastPhysical = 9;
constexpr std::uint32_t kCursorCastMagic = 10;
constexpr std::uint32_t kCursorAttack = 12;
constexpr std::uint32_t kCursorInteract = 13;
constexpr std::uint32_t kCursorSpeak = 15;
constexpr std::uint32_t kCursorMine = 17;
constexpr std::uint32_t kCursorHerb = 19;
constexpr std::uint32_t kCursorFell = 21;
constexpr std::uint32_t kCursorShop = 25;
constexpr std::uint32_t kCursorPickup = 34;
constexpr std::uint32_t kCursorHyperlink = 35;
constexpr std::uint32_t kCursorCannotInspect = 38;
constexpr std::uint32_t kCursorSit = 40;
constexpr std::uint32_t kCursorCannotSit = 41;
constexpr std::uint32_t kCursorSoundOn = 42;
constexpr std::uint32_t kCursorSoundOff = 43;
constexpr std::uint32_t kCursorImplement = 44;
constexpr std::uint32_t kCursorCannotImplement = 45;

/// The cursors that show whether an object is in reach: the kind in reach, and the one out of it.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 13> kReachPairs = {{
    {8, 47},
    {11, 36},
    {12, 46},
    {13, 14},
    {15, 16},
    {17, 18},
    {19, 20},
    {25, 26},
    {27, 28},
    {37, 38},
    {40, 41},
    {42, 43},
    {44, 45},
}};

/// The kind that an object's own cursor shows at this reach, or nothing when it is shown as it is.
std::uint32_t ByReach(std::uint32_t kind, bool inReach)
{
    for (const auto& [near, far] : kReachPairs)
        if (kind == near || kind == far)
            return inReach ? near : far;
    return inReach ? kCursorInteract : kCursorInteract + 1;
}

/// The kind of a pair that follows each other: the first in reach, the second out of it.
std::uint32_t Reach(std::uint32_t near, bool inReach)
{
    return inReach ? near : near + 1;
}

bool IsShownAsItIs(std::uint32_t kind)
{
    switch (kind) {
    case 6:
    case 7:
    case 9:
    case 10:
    case 30:
    case 32:
    case 34:
    case 35: return true;
    default: return false;
    }
}

/// The cursor of a spell that waits for its target: magic for the kinds of target that magic has.
std::uint32_t SpellCursor(const GameObjDbStructEx* record)
{
    if (!IsMagicCollect(record))
        return kCursorCastPhysical;
    switch (record->MagicCollect.TargetType) {
    case 4:
    case 5:
    case 7:
    case 8:
    case 9: return kCursorCastMagic;
    default: return kCursorCastPhysical;
    }
}

/// The cursor images by kind; kinds past the end have none.
constexpr std::array<std::string_view, 48> kCursorFiles = {
    "",
    "Interface\\Cursor\\Item",
    "Interface\\Cursor\\Point",
    "Interface\\Cursor\\Point2",
    "Interface\\Cursor\\rune",
    "Interface\\Cursor\\Dissolution",
    "Interface\\Cursor\\Enhance",
    "Interface\\Cursor\\Brush",
    "Interface\\Cursor\\repair",
    "Interface\\Cursor\\Cast_phy",
    "Interface\\Cursor\\Cast_magic",
    "Interface\\Cursor\\mail",
    "Interface\\Cursor\\attack",
    "Interface\\Cursor\\interact",
    "Interface\\Cursor\\unableinteract",
    "Interface\\Cursor\\speak",
    "Interface\\Cursor\\unablespeak",
    "Interface\\Cursor\\mine",
    "Interface\\Cursor\\unablemine",
    "Interface\\Cursor\\herb",
    "Interface\\Cursor\\unableherb",
    "Interface\\Cursor\\fell",
    "Interface\\Cursor\\unablefell",
    "Interface\\Cursor\\fishing",
    "Interface\\Cursor\\unablefishing",
    "Interface\\Cursor\\shop",
    "Interface\\Cursor\\unableshop",
    "Interface\\Cursor\\picklock",
    "Interface\\Cursor\\unablepicklock",
    "Interface\\Cursor\\FurnitureMove",
    "Interface\\Cursor\\FurnitureRorare",
    "Interface\\Cursor\\restore",
    "Interface\\Cursor\\Protect",
    "Interface\\Cursor\\IgonreLevel",
    "Interface\\Cursor\\Pickup",
    "Interface\\Cursor\\Hyperlink",
    "Interface\\Cursor\\unablemail",
    "Interface\\Cursor\\inspect",
    "Interface\\Cursor\\unableinspect",
    "Interface\\Cursor\\egg",
    "Interface\\Cursor\\sit",
    "Interface\\Cursor\\unablesit",
    "Interface\\Cursor\\opensound",
    "Interface\\Cursor\\closesound",
    "Interface\\Cursor\\Implement",
    "Interface\\Cursor\\Implement",
    "Interface\\Cursor\\unableattack",
    "Interface\\Cursor\\unablerepair",
};

/// The key of the hand effect that an item use shows, or nothing.
const char* HandEffectKey(const GameObjDbStructEx& record)
{
    if (!IsItem(&record))
        return nullptr;
    if (record.Item.ItemClass == ItemCategory::Rune)
        return "FX_NAME_ADDRUNE_HAND";
    switch (record.Item.UseType) {
    case ItemUse::Refine: return "FX_NAME_RUSHLEVEL_HAND";
    case ItemUse::Dissolve:
    case ItemUse::ClearBinding:
    case ItemUse::ClearBindingEquip: return "FX_NAME_DESOULBOUND_HAND";
    case ItemUse::DigHole: return "FX_NAME_ADDRUNEHOLE_HAND";
    default: return nullptr;
    }
}

/// The item where an item use finds its target: bag, equipment or bank.
ItemFieldStruct* TargetItem(RoleDataEx& role, std::int32_t place, std::int32_t position)
{
    switch (place) {
    case 0: return role.GetBodyItem(position);
    case 1: return role.GetEqItem(position);
    case 2: return role.GetBankItem(position);
    default: return nullptr;
    }
}

constexpr std::uint32_t kCursorPetEgg = 39;

/// The cursor of a bag item that waits for a target item: by its class, its type or its use; 0 for none.
std::uint32_t TargetItemCursor(const GameObjDbStructEx* record)
{
    if (IsRune(record))
        return kCursorRune;
    if (!IsItem(record))
        return 0;
    if (record->Item.ItemType == ItemKind::PetEgg)
        return kCursorPetEgg;
    switch (static_cast<std::int32_t>(record->Item.UseType)) {
    case 4:
    case 8:
    case 11:
    case 12:
    case 23:
    case 25: return kCursorEnhance;
    case 5: return kCursorRepair;
    case 6: return kCursorDissolve;
    case 7: return 7;
    case 13: return 27;
    case 14: return 28;
    case 15: return 31;
    case 16: return 32;
    case 17: return 33;
    case 18:
    case 19:
    case 24: return 3;
    default: return 0;
    }
}

} // namespace

std::string_view CursorFileOf(std::uint32_t kind)
{
    return kind < kCursorFiles.size() ? kCursorFiles[kind] : std::string_view{};
}

// ---- the cursor ----------------------------------------------------------------------------------------------------

void CGameMain::SetCursor(std::uint32_t kind, const char* icon)
{
    if (static_cast<std::int32_t>(kind) == m_cursorActions.kind && kind != 1)
        return;
    const std::string_view iconText = icon != nullptr ? icon : "";
    if (kind == 1 && static_cast<std::int32_t>(kind) == m_cursorActions.kind && iconText == m_cursorActions.data)
        return;
    const std::string_view file = CursorFileOf(kind);
    m_cursorActions.kind = static_cast<std::int32_t>(kind);
    m_cursorActions.data = iconText;
    if (iconText.empty()) {
        SetCursorImage(file);
        ClearCursorOverlay();
    } else {
        SetCursorImage(iconText);
        SetCursorOverlay(file);
    }
}

void CGameMain::SetCursorAction(std::int32_t kind, bool force)
{
    if (kind == m_cursorActions.pendingActionKind && !force)
        return;
    HideAreaMarker();
    m_cursorActions.pendingActionKind = kind;
    switch (kind) {
    case 0:
        m_cursorActions.pendingActionId = 0;
        m_cursorActions.pendingActionIndex = -1;
        m_cursorActions.pendingActionData = 0;
        break;
    case 4: {
        const CActionFrame* actions = CActionFrame::GetInstance();
        const ExtraAction* selected = actions ? actions->GetPendingExtraAction() : nullptr;
        if (selected == nullptr)
            break;
        m_cursorActions.pendingActionId = selected->actionId;
        [[fallthrough]];
    }
    case 1:
        if (const GameObjDbStructEx* magic = GameData().GetObj(m_cursorActions.pendingActionId); IsMagicCollect(magic))
            ShowAreaMarker(static_cast<float>(magic->MagicCollect.AttackDistance),
                           static_cast<float>(magic->MagicCollect.EffectRange) / kAreaMarkerUnit);
        break;
    case 5:
        if (const CActionFrame* actions = CActionFrame::GetInstance())
            if (const ExtraAction* selected = actions->GetPendingExtraAction())
                m_cursorActions.pendingActionId = selected->actionId;
        break;
    default: break;
    }
}

bool CGameMain::CancelCursorAction()
{
    const std::int32_t kind = m_cursorActions.pendingActionKind;
    if (kind >= 1 && kind <= 5) {
        if (kind == 3)
            NetCli_Magic::SL_CancelSpell();
        if (CActionFrame* actions = CActionFrame::GetInstance(); actions && kind >= 3)
            actions->ClearPendingAction();
        SetCursorAction(0, true);
        return true;
    }
    if (m_combat.casting && m_combat.castEndTime != 0.0) {
        m_combat.casting = false;
        m_combat.castEndTime = 0.0;
        NetCli_Magic::SL_CancelSpell();
        return true;
    }
    if (HasPendingItemUse()) {
        CancelItemUse();
        return true;
    }
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance(); book && book->CancelCast())
        return true;
    if (CBagFrame* bag = CBagFrame::GetInstance()) {
        if (bag->GetUseItemPosition() >= 0) {
            bag->CancelUseOnItem();
            return true;
        }
        if (bag->GetGroundTargetPosition() >= 0) {
            bag->CancelUseOnGround();
            return true;
        }
    }
    if (CStoreFrame* store = CStoreFrame::GetInstance(); store != nullptr && store->IsRepairMode()) {
        store->SetRepairMode(false);
        return true;
    }
    if (CPetFrame* pets = CPetFrame::GetInstance(); pets != nullptr && pets->IsSummoning()) {
        pets->CancelSummon();
        return true;
    }
    return false;
}

void CGameMain::CancelMovingCast()
{
    if (m_cursorActions.pendingActionKind != 3)
        return;
    const GameObjDbStructEx* record = GameData().GetObj(m_cursorActions.pendingActionId);
    if (IsMagicCollect(record) && (record->MagicCollect.Flag & 0x01) != 0)
        InterruptCasting();
}

void CGameMain::InterruptCasting()
{
    if (m_cursorActions.pendingActionKind != 3)
        return;
    const GameObjDbStructEx* record = GameData().GetObj(m_cursorActions.pendingActionId);
    if (!IsMagicCollect(record))
        return;
    const float castTime = record->MagicCollect.SpellTime * (CNetGlobal::GetPlayerRole().GetCastTimeRate() + 1.0f);
    if (castTime > kLeastCast)
        NetCli_Magic::SL_CancelSpell();
}

void CGameMain::UpdateCursor()
{
    if (const CItemClipboard* clipboard = CItemClipboard::GetInstance();
        clipboard != nullptr && !clipboard->IsEmpty()) {
        SetCursor(kCursorItem, clipboard->GetIconFile().c_str());
        SetCursorAction(0, true);
        return;
    }
    if (const CBagFrame* bag = CBagFrame::GetInstance()) {
        if (const std::int32_t waiting = bag->GetUseItemPosition(); waiting >= 0) {
            const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(waiting);
            if (item == nullptr || item->ObjID == 0)
                return;
            const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
            const std::uint32_t cursor = TargetItemCursor(record);
            if (cursor != 0)
                SetCursor(cursor);
            if (cursor == 0 || cursor == kCursorPetEgg)
                SetCursorAction(0, true);
            return;
        }
        if (bag->GetGroundTargetPosition() >= 0) {
            SetCursor(kCursorPoint);
            return;
        }
    }
    if (const CStoreFrame* store = CStoreFrame::GetInstance(); store != nullptr && store->IsRepairMode()) {
        SetCursor(kCursorRepair);
        return;
    }
    if (m_cursorActions.pendingActionData != 0) {
        SetCursor(kCursorDissolve);
        return;
    }
    const std::int32_t action = m_cursorActions.pendingActionKind;
    if (action == 4 || action == 5) {
        SetCursor(kCursorCastMagic);
        return;
    }
    if (action == 1 || action == 2) {
        SetCursor(SpellCursor(GameData().GetObj(m_cursorActions.pendingActionId)));
        return;
    }
    std::int32_t editCursor = 0;
    const CHousesFrame* house = CHousesFrame::GetInstance();
    const CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance();
    if ((house && house->GetEditCursor(editCursor)) || (guildHouse && guildHouse->GetEditCursor(editCursor))) {
        SetCursor(editCursor);
        return;
    }
    CRoleSprite* sprite = GetMouseOverSprite();
    if (sprite == nullptr) {
        SetCursor(m_cursorActions.hyperlinkCursor ? kCursorHyperlink : kCursorPoint);
        return;
    }
    CRoleSprite* player = GetPlayerSprite();
    if (player != nullptr && player->GetVehicle() != nullptr) {
        SetCursor(kCursorPoint);
        return;
    }
    if (sprite->IsLootable()) {
        SetCursor(kCursorPickup);
        return;
    }
    if (sprite->IsAttackFirst() && sprite->CanAttack()) {
        SetCursor(kCursorAttack);
        return;
    }
    if (sprite->IsNoInspect()) {
        SetCursor(kCursorCannotInspect);
        return;
    }
    const float distance = GetDistanceToPlayer(sprite);
    const auto touchRange = static_cast<float>(sprite->GetTouchRange());
    if (const auto own = static_cast<std::uint32_t>(sprite->GetCursorKind());
        own != 0 && sprite->GetObjectClass() != kObjectClass_Player) {
        SetCursor(IsShownAsItIs(own) ? own : ByReach(own, distance <= touchRange));
        return;
    }
    const std::int32_t kind = sprite->GetInteractionKind();
    if (touchRange != 0.0f) {
        const bool talks = !(kind == 2 || kind == 4 || kind == 5 || kind == 18);
        SetCursor(Reach(talks ? kCursorSpeak : kCursorInteract, distance <= touchRange));
        return;
    }
    if (sprite->CanAttack()) {
        SetCursor(kCursorAttack);
        return;
    }
    if (sprite->GetSeatCapacity() > sprite->GetPassengerCount()) {
        SetCursor(distance <= kSeatReach ? kCursorImplement : kCursorCannotImplement);
        return;
    }
    const bool inReach = distance <= sprite->GetInteractDistance();
    switch (kind) {
    case 2:
    case 4: SetCursor(Reach(kCursorSpeak, inReach)); break;
    case 5:
        // The point cursor, unless one of the player's quests needs the object.
        if (CNetCli_Script_Child::FindQuestObjectSlot(sprite->GetObject()) >= 0)
            SetCursor(Reach(kCursorInteract, inReach));
        else
            SetCursor(kCursorPoint);
        break;
    case 6: SetCursor(Reach(kCursorMine, inReach)); break;
    case 7: SetCursor(Reach(kCursorHerb, inReach)); break;
    case 8: SetCursor(Reach(kCursorFell, inReach)); break;
    case 10: SetCursor(Reach(kCursorShop, inReach)); break;
    case 13: SetCursor(Reach(kCursorInteract, inReach)); break;
    case 14: {
        const std::int32_t main = sprite->GetActionState(CRoleSprite::kChannelMain);
        SetCursor(main == 145 || main == 146 ? kCursorSoundOff : kCursorSoundOn);
        break;
    }
    case 15:
    case 16: SetCursor(kCursorSpeak); break;
    case 17: SetCursor(kCursorInteract); break;
    case 18: break;
    default: {
        float seatDistance = 0.0f;
        if (player != nullptr && FindFurnitureSeat(sprite->GetEntity(), &seatDistance))
            SetCursor(seatDistance <= kFurnitureSeatReach ? kCursorSit : kCursorCannotSit);
        else
            SetCursor(kCursorPoint);
        break;
    }
    }
}

// ---- item use with a target ----------------------------------------------------------------------------------------

bool CGameMain::BeginItemUse(std::int32_t kind, std::int32_t first, std::int32_t second, std::int32_t third)
{
    if (HasPendingItemUse())
        return false;
    CRoleSprite* player = GetPlayerSprite();
    const CRoleSprite* target = player != nullptr ? player->GetTarget() : nullptr;
    const std::int32_t targetId = target != nullptr ? target->GetId() : -1;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    std::string effect;
    switch (kind) {
    case 0: return false;
    case 1: {
        const ItemFieldStruct* item = role.GetBodyItem(first);
        if (item == nullptr || item->ObjID == 0)
            return false;
        if (const GameObjDbStructEx* record = GameData().GetObj(item->ObjID))
            if (const char* key = HandEffectKey(*record))
                effect = GameData().GetString(key);
        NetCli_Other::SL_ItemCastingRequest(false, item->ObjID, targetId);
        break;
    }
    case 2: {
        ClearPendingActionData();
        ItemFieldStruct* item = role.GetBodyItem(third);
        if (item == nullptr || item->ObjID == 0 || CheckItemDissolve(nullptr, item)) {
            SendWarningMessage(GameData().GetString("SYS_DISSOLUTION_ERROR"));
            return false;
        }
        item->PendingMark = kItemUseLock;
        effect = GameData().GetString("FX_NAME_DISSOLUTION_HAND");
        NetCli_Other::SL_ItemCastingRequest(true, 0, targetId);
        break;
    }
    case 3: {
        const GameObjDbStructEx* partner = CUI_PartnerFrame::GetPartnerObject(first, second);
        if (partner == nullptr)
            return false;
        effect = GetDisplayName(partner);
        NetCli_Other::SL_ItemCastingRequest(false, partner->GUID, targetId);
        break;
    }
    default: break;
    }
    bool handEffects = false;
    if (player != nullptr) {
        player->PlayAction(kUseCastAction, CRoleSprite::kChannelAuto, true);
        if (!effect.empty()) {
            player->ClearAttachedEffects();
            player->AttachEffect(effect, "p_left_hand", 0, 1.0f);
            player->AttachEffect(effect, "p_right_hand", 0, 1.0f);
            handEffects = true;
        }
    }
    m_cursorActions.itemUse = {kind, first, second, third, kUseCastAction, handEffects ? 1 : 0};
    return true;
}

void CGameMain::CancelItemUse()
{
    const auto& use = m_cursorActions.itemUse;
    const std::int32_t kind = use[0];
    if (kind < 1 || kind > 3)
        return;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (kind == 1) {
        if (ItemFieldStruct* item = role.GetBodyItem(use[1])) {
            item->PendingMark = 0;
            if (CBagFrame* bag = CBagFrame::GetInstance()) {
                bag->SendBagItemUpdate(use[1]);
                // A password waiting for this use is not needed any more.
                bag->ClearPendingText();
            }
        }
        if (ItemFieldStruct* target = TargetItem(role, use[2], use[3]))
            target->PendingMark = 0;
    } else if (kind == 2) {
        if (ItemFieldStruct* item = role.GetBodyItem(use[3]))
            item->PendingMark = 0;
    }
    ClearItemUse();
    NetCli_Other::SL_ItemCastingCancel();
}

void CGameMain::CompleteItemUse()
{
    const auto& use = m_cursorActions.itemUse;
    const std::int32_t kind = use[0];
    if (kind < 1 || kind > 3)
        return;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (kind == 1) {
        ItemFieldStruct* item = role.GetBodyItem(use[1]);
        if (item != nullptr && item->ObjID != 0) {
            if (use[2] == 3) {
                const CRoleSprite* target = GetPlayerTarget();
                if (NetCli_Item::SL_UseItem(*item, use[1], target != nullptr ? target->GetId() : -1))
                    item->PendingMark = kItemUseLock;
            } else if (const ItemFieldStruct* target = TargetItem(role, use[2], use[3]);
                       target != nullptr && target->ObjID != 0) {
                CBagFrame* bag = CBagFrame::GetInstance();
                const char* text = bag != nullptr ? bag->GetPendingText().c_str() : "";
                // The place of the target item chooses the request: the bag, the equipment or the bank.
                switch (use[2]) {
                case 0: NetCli_Item::SL_UseItemToItem(*item, use[1], *target, use[3], text); break;
                case 1: NetCli_Item::SL_UseItemToItemMode2(*item, use[1], *target, use[3], text); break;
                default: NetCli_Item::SL_UseItemToItemMode1(*item, use[1], *target, use[3], text); break;
                }
                // The password goes with this one request only.
                if (bag != nullptr)
                    bag->ClearPendingText();
            }
        }
    } else if (kind == 2) {
        if (const ItemFieldStruct* item = role.GetBodyItem(use[3]); item != nullptr && item->ObjID != 0)
            NetCli_Item::SL_DissolveItem(*item, use[3]);
    } else {
        if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
            partners->SendCallPartner(use[1], use[2]);
    }
    ClearItemUse();
}

std::int32_t CGameMain::ClearItemUse()
{
    auto& use = m_cursorActions.itemUse;
    if (CRoleSprite* player = GetPlayerSprite()) {
        if (use[4] == kUseCastAction || use[4] == kUseCastLoop)
            player->PlayAction(kUseCastEnd);
        if (use[5] != 0)
            player->EndAttachedEffects();
    }
    use = {0, -1, -1, -1, 0, 0};
    return -1;
}

bool CGameMain::UseItem(std::int32_t bagSlot, float x, float y, float z)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    ItemFieldStruct* item = role.GetBodyItem(bagSlot);
    const GameObjDbStructEx* record = item != nullptr && item->ObjID != 0 ? GameData().GetObj(item->ObjID) : nullptr;
    if (record == nullptr)
        return false;
    if (IsRecipe(record)) {
        const std::int32_t keyItem = record->Recipe.RequestKeyItemID;
        if (keyItem == 0 || role.HasKeyItem(keyItem)) {
            SendChatSystemMessage(GameData().GetString("WARRING_FORMULA_ALREADY_LEARN"));
            return false;
        }
    } else if (!IsItem(record)) {
        return false;
    } else if (record->Item.CastingTime < 1) {
        CSkVector3 point{x, y, z};
        bool groundUse = false;
        if (CBagFrame* bag = CBagFrame::GetInstance(); bag != nullptr && bag->GetGroundTargetPosition() == bagSlot) {
            GetAreaMarkerPosition(point);
            bag->EndGroundTarget();
            HideAreaMarker();
            groundUse = true;
        }
        const CRoleSprite* target = GetPlayerTarget();
        const std::int32_t targetId = target != nullptr ? target->GetId() : -1;
        if (!NetCli_Item::SL_UseItem(*item, bagSlot, targetId, point.x, point.y, point.z)) {
            // The item held for its ground point is free again: no answer will come.
            if (groundUse)
                item->PendingMark = 0;
            return false;
        }
        item->PendingMark = kItemUseLock;
        return true;
    }
    if (!BeginItemUse(1, bagSlot, 3, -1))
        return false;
    item->PendingMark = kItemUseLock;
    return true;
}
