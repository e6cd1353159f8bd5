// The pet, extra and implement bars, and the action that waits for a target or a ground point.

#include "game/windows/skills/ActionFrame.h"

#include "engine/core/Numeric.h"
#include "engine/math/Vector3.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/Other.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/skills/SkillBook.h"
#include "gamedata/role/RoleDataEx.h"

#include <algorithm>

namespace {

/// Bit 17 of a buff's SettingFlag: the buff grants the actions of its BuffSkill fields.
constexpr std::int32_t kBuffGrantsActions = 1 << 17;
/// Bit 6 of a skill's Mode: a pet may cast it by itself.
constexpr std::int32_t kModePetAutoCast = 1 << 6;
constexpr std::int32_t kCastModeGround = 4;
constexpr std::int32_t kCastModeTarget = 5;
constexpr std::int32_t kFirstPetSkill = 4;
// Pet commands
constexpr std::int32_t kCommandProtectOff = 6;
constexpr std::int32_t kCommandSkill = 8;
// Target kinds of an action
constexpr std::int32_t kTargetSelf = 0;
constexpr std::int32_t kTargetEnemy = 6;
constexpr std::int32_t kTargetAny = 8;
constexpr std::int32_t kTargetGround = 16;
constexpr std::int32_t kTargetImplement = 18;

const GameObjDbStructEx* Obj(std::int32_t id)
{
    return GameData().GetObj(id);
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

CRoleSprite* PlayerTarget()
{
    CRoleSprite* player = PlayerSprite();
    return player ? player->GetTarget() : nullptr;
}

std::int32_t PlayerId()
{
    return g_pGameMain ? g_pGameMain->GetPlayerGItemID() : 0;
}

std::int32_t AimValue()
{
    return g_pGameMain ? FloatToInt(g_pGameMain->GetArcHeight()) : 0;
}

bool InRange(CRoleSprite* target, const MagicCollectBody& magic)
{
    return g_pGameMain && g_pGameMain->GetDistanceToPlayer(target) <= static_cast<float>(magic.AttackDistance);
}

std::int32_t ShowTypeOf(const GameObjDbStructEx* action)
{
    const GameObjDbStructEx* image = action ? Obj(action->ImageID) : nullptr;
    return IsImage(image) ? image->Image.MagicShowType : 0;
}

} // namespace

// ---- the pet bar -----------------------------------------------------------------------------------------------

void CActionFrame::SetPetActions(std::int32_t summonSkillId)
{
    m_petActions = {};
    m_petActions[0].kind = PetAction::kStop;
    m_petActions[1].kind = PetAction::kFollow;
    m_petActions[2].kind = PetAction::kAttack;
    m_petActions[3].kind = PetAction::kProtect;
    std::vector<SkillBookEntry> skills;
    CollectSummonPetSkills(summonSkillId, skills);
    for (std::size_t i = 0; i < skills.size() && kFirstPetSkill + i < m_petActions.size(); ++i)
        m_petActions[kFirstPetSkill + i].kind = skills[i].skillId;
}

void CActionFrame::SetPetActionAutoCast(std::int32_t skillId, bool on)
{
    bool changed = false;
    for (PetAction& action : m_petActions) {
        if (action.kind == skillId && skillId > PetAction::kPoint && action.autoCast != on) {
            action.autoCast = on;
            changed = true;
        }
    }
    if (changed)
        SendWorldEvent("PET_ACTIONBAR_UPDATE");
}

void CActionFrame::StartPetActionCooldown(std::int32_t skillId)
{
    const GameObjDbStructEx* skill = Obj(skillId);
    for (PetAction& action : m_petActions) {
        if (action.kind != skillId || skillId <= PetAction::kPoint)
            continue;
        if (IsMagicCollect(skill))
            action.cooldown = static_cast<float>(skill->MagicCollect.ColdownTime);
        break;
    }
    SendWorldEvent("PET_ACTIONBAR_UPDATE_COOLDOWN");
}

const PetAction* CActionFrame::GetPetAction(std::int32_t index) const
{
    if (index < 0 || index >= kPetActionCount)
        return nullptr;
    return &m_petActions[static_cast<std::size_t>(index)];
}

void CActionFrame::UsePetAction(std::int32_t index, bool toggle)
{
    const PetAction* action = GetPetAction(index - 1);
    if (action == nullptr || g_pGameMain == nullptr)
        return;
    const std::int32_t pet = g_pGameMain->GetPetGItemID();
    CRoleSprite* target = g_pGameMain->GetPlayerTarget();
    const std::int32_t targetId = target ? target->GetId() : 0;
    const auto command = [&](std::int32_t code, std::int32_t skill) {
        NetCli_Magic::SL_PetCommand(pet, code, targetId, skill);
    };
    switch (action->kind) {
    case PetAction::kStop:
    case PetAction::kAttack:
        if (!toggle)
            command(action->kind, 0);
        break;
    case PetAction::kFollow:
    case PetAction::kStopAttack:
        if (!toggle) {
            command(PetAction::kStopAttack, 0);
            command(PetAction::kFollow, 0);
        }
        break;
    case PetAction::kProtect:
        // The game keeps bit 1 set while the pet does not protect.
        if (!toggle)
            command((g_pGameMain->GetPetBarModes() & 2) == 0 ? PetAction::kProtect : kCommandProtectOff, 0);
        break;
    case PetAction::kPoint: command(PetAction::kPoint, 0); break;
    default:
        if (action->kind <= PetAction::kPoint)
            break;
        if (!toggle) {
            command(kCommandSkill, action->kind);
        } else if (const GameObjDbStructEx* skill = Obj(action->kind);
                   IsMagicCollect(skill) && (skill->MagicCollect.Mode & kModePetAutoCast) != 0) {
            NetCli_Magic::SL_SetPetSkillAuto(pet, action->kind, !action->autoCast);
        }
        break;
    }
}

// ---- the extra bar ---------------------------------------------------------------------------------------------

void CActionFrame::RebuildExtraActions()
{
    std::vector<ExtraAction> actions;
    if (const CRoleSprite* player = PlayerSprite()) {
        for (std::size_t i = 0; i < player->GetBuffCount(); ++i) {
            const RoleBuff* buff = player->GetBuff(i);
            const GameObjDbStructEx* record = buff ? Obj(buff->buffId) : nullptr;
            if (!IsMagic(record) || (record->Magic.SettingFlag & kBuffGrantsActions) == 0)
                continue;
            for (const std::int32_t action : record->Magic.BuffSkill) {
                if (action != 0)
                    actions.push_back({buff->buffId, buff->casterId, action});
            }
        }
    }
    m_extraActions = std::move(actions);
    if (!m_extraActions.empty()) {
        SendWorldEvent("EXTRA_ACTIONBAR_SHOW");
        return;
    }
    SendWorldEvent("EXTRA_ACTIONBAR_HIDE");
    if (g_pGameMain && (g_pGameMain->GetPendingActionKind() == kCastModeGround ||
                        g_pGameMain->GetPendingActionKind() == kCastModeTarget))
        g_pGameMain->SetCursorAction(0, false);
    m_pending = {};
}

const ExtraAction* CActionFrame::GetExtraAction(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_extraActions.size())
        return nullptr;
    return &m_extraActions[static_cast<std::size_t>(index)];
}

void CActionFrame::SendExtraAction(const ExtraAction& action, std::int32_t targetGItemID, float x, float y, float z)
{
    NetCli_Magic::SL_ImplementAction(action.buffId, action.actionId, targetGItemID, x, y, z);
}

void CActionFrame::WaitForTarget(const ExtraAction& action, std::int32_t castMode)
{
    m_pending = {};
    m_pending.kind = PendingAction::kExtra;
    m_pending.extra = action;
    if (g_pGameMain)
        g_pGameMain->SetCursorAction(castMode, true);
}

void CActionFrame::UseExtraAction(std::int32_t index)
{
    const ExtraAction* found = GetExtraAction(index - 1);
    const GameObjDbStructEx* record = found ? Obj(found->actionId) : nullptr;
    if (!IsMagicCollect(record))
        return;
    const ExtraAction action = *found;
    CRoleSprite* target = PlayerTarget();
    const std::int32_t kind = record->MagicCollect.TargetType;
    bool atTarget = false;
    if (kind == kTargetSelf) {
        SendExtraAction(action, PlayerId(), 0.0f, 0.0f, 0.0f);
        return;
    }
    if (kind == 10 || kind == 12)
        return;
    if (kind == kTargetGround) {
        WaitForTarget(action, kCastModeGround);
        return;
    }
    if (kind == kTargetEnemy)
        atTarget = target && target->CanAttack();
    else if (kind == kTargetAny || kind > kTargetGround)
        atTarget = target != nullptr;
    else if (kind >= 13 && kind <= 15)
        atTarget = target && target->IsDead();
    else
        atTarget = target && !target->CanAttack();
    if (atTarget)
        SendExtraAction(action, target->GetId(), 0.0f, 0.0f, 0.0f);
    else
        WaitForTarget(action, kCastModeTarget);
}

const ExtraAction* CActionFrame::GetPendingExtraAction() const
{
    if (m_pending.kind != PendingAction::kExtra)
        return nullptr;
    const auto found = std::find(m_extraActions.begin(), m_extraActions.end(), m_pending.extra);
    return found != m_extraActions.end() ? &*found : nullptr;
}

bool CActionFrame::ApplyPendingAction(std::int32_t targetGItemID, float x, float y, float z)
{
    const PendingAction pending = m_pending;
    m_pending = {};
    if (pending.kind == PendingAction::kExtra) {
        // The bar may have been rebuilt since: only an action that is still on it is sent.
        if (std::find(m_extraActions.begin(), m_extraActions.end(), pending.extra) == m_extraActions.end())
            return false;
        SendExtraAction(pending.extra, targetGItemID, x, y, z);
        return true;
    }
    if (pending.kind == PendingAction::kImplement) {
        if (std::find(m_implementActions.begin(), m_implementActions.end(), pending.implement) ==
            m_implementActions.end())
            return false;
        NetCli_Other::SL_ImplementUse(targetGItemID, x, y, z, pending.implement, AimValue(), 0);
        return true;
    }
    return false;
}

// ---- the implement bar -----------------------------------------------------------------------------------------

void CActionFrame::AddImplementAction(std::int32_t implementId, std::int32_t actionId, std::int32_t value)
{
    const ImplementAction action{implementId, actionId, value};
    if (std::find(m_implementActions.begin(), m_implementActions.end(), action) == m_implementActions.end())
        m_implementActions.push_back(action);
    SendWorldEvent("IMPLEMENT_ACTIONBAR_UPDATE");
}

void CActionFrame::RemoveImplementAction(std::int32_t implementId, std::int32_t actionId, std::int32_t value)
{
    std::erase(m_implementActions, ImplementAction{implementId, actionId, value});
    SendWorldEvent("IMPLEMENT_ACTIONBAR_UPDATE");
}

void CActionFrame::ClearImplementActions()
{
    m_implementActions.clear();
    if (m_pending.kind == PendingAction::kImplement)
        m_pending = {};
}

const ImplementAction* CActionFrame::GetImplementAction(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_implementActions.size())
        return nullptr;
    return &m_implementActions[static_cast<std::size_t>(index)];
}

void CActionFrame::SendImplementAtTarget(const ImplementAction& action, std::int32_t targetGItemID,
                                         std::int32_t /*targetKind*/)
{
    CRoleSprite* target = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(targetGItemID) : nullptr;
    CRoleSprite* player = PlayerSprite();
    if (target == nullptr || player == nullptr)
        return;
    const CRoleSprite* vehicle = player->GetVehicle();
    const CSkVector3 from = vehicle ? vehicle->GetPosition() : target->GetPosition();
    const float seconds =
        g_pGameMain->GetProjectileFlightTime(from, target->GetPosition(), action.actionId, AimValue());
    NetCli_Other::SL_ImplementUse(targetGItemID, 0.0f, 0.0f, 0.0f, action, AimValue(),
                                  FloatToInt(static_cast<double>(seconds) * 1000.0));
}

void CActionFrame::UseImplementAction(std::int32_t index)
{
    CRoleSprite* player = PlayerSprite();
    if (index == kDismountButton) {
        if (player && player->GetVehicle())
            Net_Move::SL_DetachObjRequest(player->GetId(), player->GetVehicle()->GetId());
        return;
    }
    const ImplementAction* found = GetImplementAction(index == INT32_MIN ? -1 : index - 1);
    const GameObjDbStructEx* record = found ? Obj(found->actionId) : nullptr;
    if (!IsMagicCollect(record) || player == nullptr || g_pGameMain == nullptr)
        return;
    const ImplementAction action = *found;
    const MagicCollectBody& magic = record->MagicCollect;
    CRoleSprite* target = PlayerTarget();
    const std::int32_t kind = magic.TargetType;
    const auto warn = [](const char* key) { item_window::Warn(key); };
    if (kind == kTargetSelf) {
        NetCli_Other::SL_ImplementUse(action.implementId, 0.0f, 0.0f, 0.0f, action, 0, 0);
        return;
    }
    if (kind == 10 || (kind >= 12 && kind <= 15))
        return;
    if (kind == kTargetGround) {
        const bool running = ShowTypeOf(record) == 3 || ShowTypeOf(record) == 4;
        CSkVector3 marker;
        if (g_pGameMain->GetAreaMarkerPosition(marker)) {
            g_pGameMain->SetAimLineState(running ? 2 : 1, running ? 50 : 0);
            const CRoleSprite* vehicle = player->GetVehicle();
            const CSkVector3 from = vehicle ? vehicle->GetPosition() : player->GetPosition();
            const float seconds = g_pGameMain->GetProjectileFlightTime(from, marker, action.actionId, AimValue());
            NetCli_Other::SL_ImplementUse(0, marker.x, marker.y, marker.z, action, AimValue(),
                                          FloatToInt(static_cast<double>(seconds) * 1000.0));
        } else {
            g_pGameMain->BeginAimLine(running ? 2 : 1, player->GetVehicle());
        }
        return;
    }
    if (kind == kTargetImplement) {
        if (target == nullptr) {
            NetCli_Other::SL_ImplementUse(action.implementId, 0.0f, 0.0f, 0.0f, action, AimValue(), 0);
        } else if (target->IsDrivable() && !target->CanAttack()) {
            if (InRange(target, magic))
                SendImplementAtTarget(action, target->GetId(), kind);
            else
                warn("SYS_GAMEMSGEVENT_101");
        } else {
            warn("SYS_CASTSPELL_TARGET_ERROR");
        }
        return;
    }
    if (target == nullptr) {
        warn("SYS_CASTSPELL_NOTARGET_ERROR");
        return;
    }
    if (kind == kTargetEnemy) {
        if (!target->CanAttack())
            return warn("SYS_CASTSPELL_TARGET_ERROR");
    } else if (!(kind == kTargetAny || kind == 17 || kind > kTargetImplement)) {
        if (target->IsDrivable())
            return warn("SYS_CASTSPELL_TARGET_NOT_IMPLEMENT");
        if (target->CanAttack())
            return warn("SYS_CASTSPELL_TARGET_ERROR");
    }
    if (!InRange(target, magic))
        return warn("SYS_GAMEMSGEVENT_101");
    SendImplementAtTarget(action, target->GetId(), kind);
}
