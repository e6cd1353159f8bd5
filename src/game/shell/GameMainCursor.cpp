#include "game/shell/GameMain.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"

#include <array>
#include <string_view>

namespace {

constexpr std::int32_t kUseCastAction = 131;
constexpr std::int32_t kUseCastLoop = 132;
constexpr std::int32_t kUseCastEnd = 133;
constexpr std::int32_t kItemUseLock = 4096;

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
        if (const GameObjDbStructEx* magic = GameData().GetObj(m_cursorActions.pendingActionId);
            IsMagicCollect(magic)) {
            // PENDING(MagicCollectBody::AreaMarker): the area-target markers show the record's area marker value
            // with its area radius divided by 25 as the scale.
            static_cast<void>(magic);
        }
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
        // PENDING(RoleDataEx::IsItemNotRefinable): an item that may not be refined fails here too.
        if (item == nullptr || item->ObjID == 0) {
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
