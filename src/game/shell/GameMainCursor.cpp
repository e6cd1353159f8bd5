#include "game/shell/GameMain.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemClipboard.h"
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
constexpr float kLeastMovingCast = 0.1f; ///< seconds of casting that moving interrupts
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
    case 4:
        // PENDING(CActionFrame::GetSelectedEntry): the object id comes from the action bar's selected entry, and
        // nothing more happens without one; then as kind 1.
        [[fallthrough]];
    case 1:
        if (const GameObjDbStructEx* magic = GameData().GetObj(m_cursorActions.pendingActionId); IsMagicCollect(magic))
            ShowAreaMarker(static_cast<float>(magic->MagicCollect.AttackDistance),
                           static_cast<float>(magic->MagicCollect.EffectRange) / kAreaMarkerUnit);
        break;
    case 5:
        // PENDING(CActionFrame::GetSelectedEntry): the object id comes from the action bar's selected entry.
        break;
    default: break;
    }
}

bool CGameMain::CancelCursorAction()
{
    const std::int32_t kind = m_cursorActions.pendingActionKind;
    if (kind >= 1 && kind <= 5) {
        if (kind == 3) {
            // PENDING(NetCli_Magic::SL_CancelSpell): packet 627 to the local server.
        }
        if (kind >= 3) {
            // PENDING(CActionFrame::ClearPendingSelection): the action bar forgets its pending selection.
        }
        SetCursorAction(0, true);
        return true;
    }
    if (m_combat.casting && m_combat.castEndTime != 0.0) {
        m_combat.casting = false;
        m_combat.castEndTime = 0.0;
        // PENDING(NetCli_Magic::SL_CancelSpell): packet 627 to the local server.
        return true;
    }
    if (HasPendingItemUse()) {
        CancelItemUse();
        return true;
    }
    // PENDING(CTeleportBook::IsCasting): a teleport being cast is interrupted, and the result is true.
    // PENDING(CBagFrame::CancelUseOnItem): a bag item waiting for a target item, or (CancelUseOnGround) for a ground
    // target, is cancelled, and the result is true; else the shop window leaves its mode when it is in one (true).
    return false;
}

void CGameMain::CancelMovingCast()
{
    if (m_cursorActions.pendingActionKind != 3)
        return;
    const GameObjDbStructEx* record = GameData().GetObj(m_cursorActions.pendingActionId);
    if (!IsMagicCollect(record) || (record->MagicCollect.Flag & 0x01) == 0)
        return;
    const float castTime = record->MagicCollect.SpellTime * (CNetGlobal::GetPlayerRole().GetCastTimeRate() + 1.0f);
    if (castTime > kLeastMovingCast) {
        // PENDING(NetCli_Magic::SL_CancelSpell): packet 627 to the local server.
    }
}

void CGameMain::UpdateCursor()
{
    if (const CItemClipboard* clipboard = CItemClipboard::GetInstance();
        clipboard != nullptr && !clipboard->IsEmpty()) {
        SetCursor(kCursorItem, clipboard->GetIconFile().c_str());
        SetCursorAction(0, true);
        return;
    }
    // PENDING(CBagFrame::GetUseOnItemPosition): a bag item that waits for a target item shows the cursor of its use
    // (rune 4, pet egg 39, by its use kind 6, 8, 5, 7, 27, 28, 31, 32, 33 or 3); one that waits for a ground target
    // kind 2; the shop's repair mode kind 8 (CShopFrame). Without these windows the rules below decide.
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
    // PENDING(CHousesFrame::GetEditCursor): the house window or the guild-house window in its edit mode shows the
    // cursor of its own.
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
        // PENDING(CNetCli_Script::IsQuestObject): the point cursor unless one of the player's active quests needs the
        // object, which then shows the interact cursor by reach.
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
        // PENDING(NetCli_Item::SL_UseItemNotice): packet 859 with dissolve flag 0, item->ObjID and targetId.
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
        // PENDING(NetCli_Item::SL_UseItemNotice): packet 859 with dissolve flag 1, object id 0 and targetId.
        break;
    }
    case 3:
        // PENDING(CUI_PartnerFrame::GetPartnerObject): the partner of (first, second) gives its display name as the
        // effect, and packet 859 goes with flag 0, the partner's object id and targetId.
        break;
    default: break;
    }
    static_cast<void>(targetId);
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
            // PENDING(CBagFrame::SendBagItemUpdate): the bag window refreshes the slot use[1].
        }
        if (ItemFieldStruct* target = TargetItem(role, use[2], use[3]))
            target->PendingMark = 0;
    } else if (kind == 2) {
        if (ItemFieldStruct* item = role.GetBodyItem(use[3]))
            item->PendingMark = 0;
    }
    ClearItemUse();
    // PENDING(NetCli_Item::SL_CancelItemUse): packet 861 to the local server.
}

void CGameMain::CompleteItemUse()
{
    const auto& use = m_cursorActions.itemUse;
    const std::int32_t kind = use[0];
    if (kind < 1 || kind > 3)
        return;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (kind == 1) {
        const ItemFieldStruct* item = role.GetBodyItem(use[1]);
        if (item != nullptr && item->ObjID != 0) {
            if (use[2] == 3) {
                // PENDING(NetCli_Item::SL_UseItemOnSprite): packet 375 with the item record, use[1], the target's
                // object id (-1 without one) and a zero point.
            } else if (const ItemFieldStruct* target = TargetItem(role, use[2], use[3]);
                       target != nullptr && target->ObjID != 0) {
                // PENDING(NetCli_Item::SL_UseItemOnItem): packet 381 with both item records, their positions and the
                // bag window's pending text.
            }
        }
    } else if (kind == 2) {
        // PENDING(NetCli_Item::SL_DissolveItem): packet 386 with the record of the item in bag slot use[3].
    } else {
        // PENDING(CUI_PartnerFrame::CallPartner): the partner window calls the partner of (use[1], use[2]).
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
        const CSkVector3 point{x, y, z};
        // PENDING(CBagFrame::CancelUseOnGround): while the bag window has an item waiting for a ground target, the
        // point is the area marker's position when the device shows it, and that wait ends.
        const CRoleSprite* target = GetPlayerTarget();
        const std::int32_t targetId = target != nullptr ? target->GetId() : -1;
        // PENDING(NetCli_Item::SL_UseItemOnSprite): packet 375 with the item record, bagSlot, targetId and point.
        static_cast<void>(targetId);
        static_cast<void>(point);
        item->PendingMark = kItemUseLock;
        return true;
    }
    if (!BeginItemUse(1, bagSlot, 3, -1))
        return false;
    item->PendingMark = kItemUseLock;
    return true;
}
