#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/skills/ActionFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/EQ.h"
#include "game/packets/skills/Magic.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>

namespace {

constexpr std::int32_t kBasicAttack = 540000;
constexpr std::int32_t kQueuedSpecial = 540002;
constexpr std::int32_t kSpecialFirst = 540000;
constexpr std::int32_t kSpecialLast = 540198;
constexpr std::int32_t kCastInProgress = 3;
constexpr std::int32_t kGroundTarget = 16;
constexpr float kShortRange = 60.0f;
constexpr float kLeastApproach = 20.0f;
constexpr float kSteepestLine = 1.2f;
constexpr std::int32_t kRequestBurst = 4;
constexpr double kRequestHold = 1.0;
constexpr std::int32_t kMainHandSlot = 15;
constexpr std::int32_t kOffHandSlot = 16;

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

/// A skill's rank: the first value of its record's kind-specific body.
std::int32_t RankOf(const GameObjDbStructEx& record)
{
    std::int32_t rank = 0;
    std::memcpy(&rank, &record.MagicCollect, sizeof rank);
    return rank;
}

bool IsFriendlyTarget(std::int32_t targetType)
{
    return targetType == 1 || targetType == 4 || targetType == 7 || targetType == 9 || targetType == 11;
}

/// The index of the skill in the role's skill list, or -1.
std::int32_t SkillListIndex(const RoleDataEx& role, std::int32_t skillId)
{
    const auto& list = role.Scratch().SkillList;
    const auto* found = std::find(std::begin(list), std::end(list), skillId);
    return found == std::end(list) ? -1 : static_cast<std::int32_t>(found - std::begin(list));
}

/// Whether the role may use the skill: it is in the skill list, or among the skills that the worn equipment grants.
bool IsLearned(const RoleDataEx& role, std::int32_t skillId)
{
    return SkillListIndex(role, skillId) >= 0 || role.IsInIdList(skillId);
}

} // namespace

bool CGameMain::CastSpellByName(const char* name, std::int32_t rank, CRoleSprite* target)
{
    if (name == nullptr || *name == '\0')
        return false;
    const std::string_view wanted = name;
    std::int32_t choice = 0;
    std::int64_t bestRank = std::int64_t{INT_MIN} - 1;
    for (const std::int32_t id : CNetGlobal::GetPlayerRole().Scratch().SkillList) {
        const GameObjDbStructEx* record = CNetGlobal::GetObj(id);
        if (record == nullptr || GetDisplayName(record) != wanted)
            continue;
        const std::int32_t skillRank = RankOf(*record);
        if (skillRank == rank) {
            choice = id;
            break;
        }
        if (skillRank > bestRank) {
            bestRank = skillRank;
            choice = id;
        }
    }
    for (std::int32_t id = kSpecialFirst; id <= kSpecialLast; ++id) {
        const GameObjDbStructEx* record = GameData().GetObj(id);
        if (record != nullptr && GetDisplayName(record) == wanted) {
            choice = id;
            break;
        }
    }
    if (choice == 0) {
        const GameObjDbStructEx* title = CNetGlobal::GetObj(CNetGlobal::GetPlayerRole().Base().TitleID);
        if (IsTitle(title)) {
            const std::int32_t skill = title->Title.SkillID;
            if (const GameObjDbStructEx* record = CNetGlobal::GetObj(skill);
                record != nullptr && GetDisplayName(record) == wanted)
                choice = skill;
        }
    }
    if (choice == 0) {
        const PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
        const std::span granted(store.IdList,
                                static_cast<std::size_t>(std::clamp<std::int32_t>(
                                    store.IdListCount, 0, static_cast<std::int32_t>(std::size(store.IdList)))));
        for (const std::int32_t id : granted) {
            if (const GameObjDbStructEx* record = CNetGlobal::GetObj(id);
                record != nullptr && GetDisplayName(record) == wanted) {
                choice = id;
                break;
            }
        }
    }
    return CastSpell(choice != 0 ? choice : -1, target);
}

std::int32_t CGameMain::CheckSpellUsable(std::int32_t spellId, std::int32_t* needType, std::int32_t* needValue)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(spellId);
    if (spellId == kBasicAttack || record == nullptr)
        return 0;
    if (IsKeyItem(record)) {
        if (spellId == 540001 || InRange(spellId, 540190, 540199)) {
            // The action that the implement gives for spellId - 540000 is tested in place of the key item.
            const CActionFrame* actions = CActionFrame::GetInstance();
            const ImplementAction* action = actions ? actions->GetImplementAction(spellId - 540000) : nullptr;
            // A key item in its place is not looked into again, so that no two of them test each other for ever.
            if (action == nullptr || IsKeyItem(CNetGlobal::GetObj(action->actionId)))
                return 0;
            return CheckSpellUsable(action->actionId, needType, needValue);
        }
        if (spellId == kQueuedSpecial || spellId == 540003 || InRange(spellId, 540015, 540023))
            return 0;
    }
    if (!IsMagicCollect(record))
        return -1;
    const MagicCollectBody& magic = record->MagicCollect;
    if (magic.EffectType == 2)
        return -2;
    CRoleSprite* player = GetPlayerSprite();
    if (player != nullptr && player->GetCounter(CRoleSprite::kMarkF) > 0)
        return -18;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (!IsLearned(role, spellId))
        return -3;
    if (magic.LimitLv > role.GetLevel())
        return -19;
    if (const std::int32_t code = CheckSpellCosts(magic); code != 0)
        return code;
    CRoleSprite* target = player != nullptr ? player->GetTarget() : nullptr;
    const std::array<std::array<std::int32_t, 2>, 2> needs = {
        {{magic.NeedType1, magic.NeedValue1}, {magic.NeedType2, magic.NeedValue2}}};
    for (const auto& [type, value] : needs) {
        const std::int32_t code = CheckSpellNeed(type, value, target);
        if (code == 0)
            continue;
        if (needType != nullptr)
            *needType = type;
        if (needValue != nullptr)
            *needValue = value;
        return code;
    }
    if (float total = 0.0f, remaining = 0.0f; role.GetCooldown(spellId, total, remaining) && remaining > 0.0f)
        return -14;
    return CheckSpellRange(magic, target);
}

std::int32_t CGameMain::CheckSpellCosts(const MagicCollectBody& magic) const
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const RoleBaseBlock& base = role.Base();
    const auto reduced = [](std::int32_t value, float percent) {
        return static_cast<float>(value) * (100.0f - percent) / 100.0f;
    };
    // The special power that a cost type spends, by the power kind of the class that has it.
    const auto special = [&base](std::int32_t powerKind) -> const float* {
        if (CRoleSprite::PowerTypeOf(base.Job) == powerKind)
            return &base.SP;
        if (base.SubJob >= 0 && CRoleSprite::PowerTypeOf(base.SubJob) == powerKind)
            return &base.SubSP;
        return nullptr;
    };
    const std::array<std::array<std::int32_t, 2>, 2> costs = {
        {{magic.CostType, magic.CostValue}, {magic.CostType1, magic.CostValue1}}};
    for (const auto& [type, value] : costs) {
        if (value < 1)
            continue;
        switch (type) {
        case 1:
            if (static_cast<float>(value) >= base.HP)
                return -4;
            break;
        case 2:
            if (reduced(value, role.GetMPCostReduce()) > base.MP)
                return -5;
            break;
        case 5:
            if (const float* power = special(2); power != nullptr && reduced(value, role.GetFuryCostReduce()) > *power)
                return -6;
            break;
        case 6:
            if (const float* power = special(3); power != nullptr && reduced(value, role.GetVigorCostReduce()) > *power)
                return -7;
            break;
        case 7:
            if (const float* power = special(4);
                power != nullptr && reduced(value, role.GetConcentrationCostReduce()) > *power)
                return -8;
            break;
        case 9:
            if (role.CountBodyItem(value) < 1)
                return -13;
            break;
        default: break;
        }
    }
    return 0;
}

std::int32_t CGameMain::CheckSpellNeed(std::int32_t type, std::int32_t value, CRoleSprite* target) const
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    CRoleSprite* player = GetPlayerSprite();
    const auto hasBuff = [value](const CRoleSprite* sprite) {
        if (sprite == nullptr)
            return false;
        for (std::size_t index = 0; index < sprite->GetBuffCount(); ++index)
            if (sprite->GetBuff(index)->buffId == value)
                return true;
        return false;
    };
    const auto equipped = [&role](std::int32_t slot) {
        const ItemFieldStruct* item = role.GetEqItem(slot);
        return item != nullptr ? item->ObjID : 0;
    };
    switch (type) {
    case 1: return equipped(kMainHandSlot) == value || equipped(kOffHandSlot) == value ? 0 : -100;
    case 2: return role.CountBodyItem(value) > 0 ? 0 : -101;
    case 3:
        for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(RoleBaseBlock::kEqSlotCount); ++slot)
            if (equipped(slot) == value)
                return 0;
        return -102;
    case 4: return hasBuff(player) ? 0 : -103;
    case 5: return hasBuff(target) ? 0 : -136;
    case 6: return !hasBuff(player) ? 0 : -104;
    case 7: return !hasBuff(target) ? 0 : -137;
    case 22: return target == nullptr || GetDistanceToPlayer(target) >= static_cast<float>(value) ? 0 : -135;
    case 23: return !IsInCombat() ? 0 : -134;
    case 24: return IsInCombat() ? 0 : -133;
    case 32: return target == nullptr || !target->IsAttacking() ? 0 : -138;
    case 33: return target != nullptr && target->IsAttacking() ? 0 : -139;
    case 34:
    case 35: {
        const std::int32_t most = player != nullptr ? player->GetMaxHP() : 0;
        const float percent = most > 0 ? role.Base().HP * 100.0f / static_cast<float>(most) : 0.0f;
        if (type == 34)
            return percent >= static_cast<float>(value) ? 0 : -119;
        return percent <= static_cast<float>(value) ? 0 : -120;
    }
    default: return 0;
    }
}

std::int32_t CGameMain::CheckSpellRange(const MagicCollectBody& magic, CRoleSprite* target) const
{
    auto range = static_cast<float>(magic.AttackDistance);
    bool tested = false;
    switch (const std::int32_t type = magic.TargetType) {
    case 6:
    case 10:
    case 12:
        if (target != nullptr && target->IsDead())
            return -15;
        tested = target != nullptr;
        break;
    case 8: return target != nullptr && target->IsDead() ? -15 : 0;
    case 13:
    case 14:
    case 15:
        if (target == nullptr)
            return 0;
        if (!target->IsDead())
            return -15;
        tested = !target->CanAttack();
        break;
    default:
        if (InRange(type, 1, 5) || type == 7 || type == 9 || type == 11)
            tested = target != nullptr && !target->CanAttack();
        break;
    }
    if (!tested)
        return 0;
    range += target->GetModelRadius();
    return GetDistanceToPlayer(target) > range ? -16 : 0;
}

bool CGameMain::CastSpell(std::int32_t spellId, CRoleSprite* target)
{
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->CancelCast();
    CRoleSprite* player = GetPlayerSprite();
    const GameObjDbStructEx* record = CNetGlobal::GetObj(spellId);
    if (player == nullptr || record == nullptr)
        return false;
    if (target == nullptr)
        target = player->GetTarget();
    if (player->IsDead())
        return false;
    if (player->GetVehicle() != nullptr) {
        SendWarningMessage(GameData().GetString("SYS_CASTSPELL_IMPLEMENT_ERROR"));
        return false;
    }
    if (player->IsMounted()) {
        SendWarningMessage(GameData().GetString("SYS_CASTSPELL_MOUNT_ERROR"));
        return false;
    }
    if (spellId == 540001 || spellId == 540003 || InRange(spellId, 540190, 540199)) {
        // With the key item of the id, its implement action goes to the server.
        if (!CNetGlobal::GetPlayerRole().HasKeyItem(spellId))
            return false;
        NetCli_Other::SL_ImplementAction(spellId - 540000, 0);
        return true;
    }
    if (spellId == kBasicAttack) {
        if (!GetMouseMoveEnable())
            StartAttack(target);
        else if (target != nullptr)
            ClickMoveTo(target->GetPosition(), target, true);
        return true;
    }
    if (spellId == m_combat.targetedCast[0]) {
        ClearTargetedCast();
        return true;
    }
    if (m_cursorActions.pendingActionKind == kCastInProgress)
        return false;
    if (spellId == kQueuedSpecial) {
        if (m_combat.queuedSpecialId != 0)
            return false;
        m_combat.queuedSpecialId = spellId;
        return true;
    }
    if (!IsMagicCollect(record)) {
        SendWarningMessage(GameData().GetString("WARRING_SKILL_NOT_EXIST"));
        return false;
    }
    const MagicCollectBody& magic = record->MagicCollect;
    if (magic.EffectType == 2) {
        SendWarningMessage(GameData().GetString("WARRING_SKILL_PASSIVE"));
        return false;
    }
    const std::int32_t index = SkillListIndex(CNetGlobal::GetPlayerRole(), spellId);
    if (!IsLearned(CNetGlobal::GetPlayerRole(), spellId) && !InRange(spellId, 540015, 540023)) {
        SendWarningMessage(GameData().GetString("WARRING_SKILL_CLASS_WRONG"));
        return false;
    }
    m_combat.castSkillIndex = index;
    const std::int32_t action = player->GetActionState(CRoleSprite::kChannelMain);
    if (InRange(action, 6, 11) || InRange(action, 148, 150)) {
        SendWarningMessage(GameData().GetString("SYS_CASTSPELL_NEED_STAND"));
        return false;
    }
    m_cursorActions.pendingActionId = spellId;
    const std::int32_t targetType = magic.TargetType;
    if (targetType == 0) {
        CastSpellAt(player);
    } else if (targetType == kGroundTarget) {
        SetCursorAction(1, false);
    } else if (IsFriendlyTarget(targetType)) {
        const bool noFriend = target == nullptr || target->CanAttack();
        if (GetSelfCastEnable())
            CastSpellAt(noFriend ? player : target);
        else if (noFriend)
            SetCursorAction(2, true);
        else
            CastSpellAt(target);
    } else if (target != nullptr) {
        CastSpellAt(target);
    } else {
        SetCursorAction(2, true);
    }
    return true;
}

bool CGameMain::CastSpellAt(CRoleSprite* target)
{
    CRoleSprite* player = GetPlayerSprite();
    const std::int32_t spellId = m_cursorActions.pendingActionId;
    const GameObjDbStructEx* record = CNetGlobal::GetObj(spellId);
    if (m_cursorActions.pendingActionKind == kCastInProgress || spellId == 0 || player == nullptr ||
        !IsMagicCollect(record))
        return false;
    const MagicCollectBody& magic = record->MagicCollect;
    const auto reach = static_cast<float>(magic.AttackDistance);
    // A spell aimed at the ground goes where the area marker under the cursor stands; without one, to the point that
    // the player last clicked to walk to.
    CSkVector3 marker;
    const bool hasMarker =
        (magic.TargetType == kGroundTarget && GetAreaMarkerPosition(marker)) || GetTargetMarkerPosition(marker);
    const bool equipmentSkill = CNetGlobal::GetPlayerRole().IsInIdList(spellId);
    if (GetMouseMoveEnable()) {
        // Out of reach the player walks there first; the pending spell is cast on arrival.
        const auto approach = [this](const CSkVector3& point, float distance, float range, CRoleSprite* sprite) {
            if (distance <= range) {
                StopClickMove();
                SyncPlayerMovement(false, false);
                return false;
            }
            const float radius = sprite != nullptr ? sprite->GetInteractRadius() : 0.0f;
            const float arrive = range >= kShortRange ? range : std::max(radius, kLeastApproach);
            ClickMoveTo(point, sprite, false);
            m_clickMove.arriveDistance = arrive;
            return true;
        };
        if (target != nullptr && target != player && magic.TargetType != kGroundTarget) {
            if (approach(target->GetPosition(), GetDistanceToSprite(target->GetId()), reach + target->GetModelRadius(),
                         target))
                return true;
        } else if (hasMarker) {
            if (approach(marker, GetDistanceToPlayerPoint(marker), reach, nullptr))
                return true;
        }
    }
    const double now = GetClock();
    if (now >= m_combat.requestHoldUntil)
        m_combat.requestCount = 0;
    if (m_combat.requestCount > kRequestBurst && m_combat.requestHoldUntil > now + 0.01)
        return false;
    if (magic.TargetType == kGroundTarget) {
        if (!hasMarker)
            return false;
        if (GetMouseMoveEnable())
            TurnPlayerToward(marker);
        SyncPlayerMovement(true, false);
        if (m_cursorActions.pendingActionKind == 1 && equipmentSkill) {
            NetCli_EQ::SL_CastAtPosition(spellId, 0, marker.x, marker.y, marker.z);
        } else if (m_cursorActions.pendingActionKind == 1) {
            NetCli_Magic::SL_BeginSpellAtPos(GetPlayerGItemID(), marker.x, marker.y, marker.z, spellId,
                                             m_combat.castSkillIndex);
        } else if (CActionFrame* actions = CActionFrame::GetInstance();
                   actions != nullptr && m_cursorActions.pendingActionKind == 4) {
            actions->ApplyPendingAction(0, marker.x, marker.y, marker.z);
        }
        FinishCastRequest(magic, now);
        return true;
    }
    if (target == nullptr)
        return false;
    if (m_cursorActions.pendingActionKind == 5) {
        CActionFrame* actions = CActionFrame::GetInstance();
        return actions != nullptr && actions->ApplyPendingAction(target->GetId(), 0.0f, 0.0f, 0.0f);
    }
    const bool hostile = target->CanAttack();
    const std::int32_t type = magic.TargetType;
    if (((InRange(type, 1, 5) || type == 7 || type == 9 || type == 11) && hostile) ||
        ((type == 6 || type == 8) && !hostile)) {
        SendWarningMessage(GameData().GetString("SYS_CASTSPELL_TARGET_ERROR"));
        return false;
    }
    const CSkVector3 from = player->GetPosition();
    const CSkVector3 to = target->GetPosition();
    if (magic.CliCollisionType != 0 && type != 7 && target != player && (to - from).Magnitude() > 0.1f) {
        const float flat = CSkVector3{to.x - from.x, 0.0f, to.z - from.z}.Magnitude();
        if (std::abs(to.y - from.y) / (flat + 0.00001f) > kSteepestLine) {
            SendWarningMessage(GameData().GetString("SYS_CASTSPELL_TARGET_COLLISION"));
            return false;
        }
        const auto extra = static_cast<float>(magic.CliCollisionValue);
        CSkVector3 end = to;
        if (magic.CliCollisionType == 1)
            end = to + (to - from).NormalizedOr(CSkVector3{}) * extra;
        else if (magic.CliCollisionType == 2)
            end =
                to + CSkVector3{target->GetFacing().x, 0.0f, target->GetFacing().z}.NormalizedOr(CSkVector3{}) * extra;
        for (std::int32_t height = 6; height <= 16; ++height) {
            const CSkVector3 lift{0.0f, static_cast<float>(height), 0.0f};
            CSkVector3 hit;
            if (TestSegmentCollision(from + lift, end + lift, hit, true, 0, target->GetEntity())) {
                SendWarningMessage(GameData().GetString(
                    magic.CliCollisionType == 2 ? "SYS_CASTSPELL_MOVE_COLLISION" : "SYS_CASTSPELL_TARGET_COLLISION"));
                return false;
            }
        }
    }
    if (GetMouseMoveEnable() && target != player)
        TurnPlayerToward(to);
    SyncPlayerMovement(true, false);
    if ((magic.Mode & 0x40) != 0 && player->GetTarget() != nullptr)
        SetTargetedCast(spellId, m_combat.castSkillIndex);
    m_combat.castTarget = target;
    m_combat.castSpellId = spellId;
    if (equipmentSkill)
        NetCli_EQ::SL_CastAtPosition(spellId, target->GetId(), 0.0f, 0.0f, 0.0f);
    else
        NetCli_Magic::SL_BeginSpell(GetPlayerGItemID(), target->GetId(), spellId, m_combat.castSkillIndex);
    FinishCastRequest(magic, now);
    return true;
}

void CGameMain::FinishCastRequest(const MagicCollectBody& magic, double now)
{
    ++m_combat.requestCount;
    m_combat.requestHoldUntil = now + kRequestHold;
    if ((magic.Mode & 0x04) == 0) {
    }
    SetCursorAction(0, false);
}

void CGameMain::TurnPlayerToward(const CSkVector3& point)
{
    CRoleSprite* root = GetPlayerSprite()->GetRootMount();
    CSkVector3 toward = point - root->GetPosition();
    toward.y = 0.0f;
    root->SetFacing(toward.NormalizedOr(root->GetFacing()), true);
}

float CGameMain::GetDistanceToPlayerPoint(const CSkVector3& point) const
{
    CRoleSprite* player = GetPlayerSprite();
    return player != nullptr ? (point - player->GetRootMount()->GetPosition()).Magnitude() : 0.0f;
}
