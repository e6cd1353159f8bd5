#include "game/shell/GameMain.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"

#include <algorithm>
#include <climits>
#include <cstring>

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
        // PENDING(RoleDataEx::GetTitleSkill): the skill that the role's current title grants, when its name is the
        // name; otherwise the first of the role's extra skills whose name it is.
    }
    return CastSpell(choice != 0 ? choice : -1, target);
}

bool CGameMain::CastSpell(std::int32_t spellId, CRoleSprite* target)
{
    // PENDING(CTeleportBook::CancelCasting): a teleport being cast is cancelled.
    // PENDING(CGameControl::IsInputCaptured): unless the override byte is set, a world interface that captures the
    // input, or a locked control, refuses the cast.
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
        // PENDING(NetCli_Other::SL_ImplementAction): with the key item of the id, the implement action
        // spellId - 540000 goes to the server and the result is true.
        return false;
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
    // PENDING(RoleDataEx::HasSkillGrant): the role's other grants (a role-data object's skill, the extra skills, the
    // dual-class skill) also count as learned.
    if (index < 0 && !InRange(spellId, 540015, 540023)) {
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
    // PENDING(RoleDataEx::GetSkillRangeBonus): the role's range bonuses for `Flag` bits 0x20 and 0x40 add to the reach.
    const auto reach = static_cast<float>(magic.AttackDistance);
    if (GetMouseMoveEnable()) {
        if (target != nullptr && target != player && magic.TargetType != kGroundTarget) {
            // PENDING(CRoleSprite::GetModelRadius): the target's model radius adds to the range.
            const float range = reach;
            if (GetDistanceToSprite(target->GetId()) > range) {
                ClickMoveTo(target->GetPosition(), target, false);
                m_clickMove.arriveDistance =
                    range >= kShortRange ? range : std::max(target->GetInteractDistance(), kLeastApproach);
                return true;
            }
            StopClickMove();
            SyncPlayerMovement(false, false);
        }
        // PENDING(CSkalDev::GetTargetMarkerPosition): without a target, the same walk toward the ground marker.
    }
    const double now = GetClock();
    if (now >= m_combat.requestHoldUntil)
        m_combat.requestCount = 0;
    if (m_combat.requestCount > kRequestBurst && m_combat.requestHoldUntil > now + 0.01)
        return false;
    if (magic.TargetType == kGroundTarget) {
        // PENDING(CSkalDev::GetTargetMarkerPosition): without the ground marker the cast fails; with click-to-move on
        // the player turns toward it, SyncPlayerMovement (1, 0) runs and packet 611 (or 3206 for an extra skill, or
        // the action bar's point use for kind 4) goes with the marker's point.
        return false;
    }
    if (target == nullptr)
        return false;
    if (m_cursorActions.pendingActionKind == 5) {
        // PENDING(CActionFrame::UseItemOnTarget): the action bar's item use on target->GetId().
        return false;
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
        player->GetRootMount()->SetFacing((to - from).NormalizedOr(player->GetFacing()), true);
    SyncPlayerMovement(true, false);
    if ((magic.Mode & 0x40) != 0 && player->GetTarget() != nullptr)
        SetTargetedCast(spellId, m_combat.castSkillIndex);
    m_combat.castTarget = target;
    m_combat.castSpellId = spellId;
    // PENDING(NetCli_Magic::SL_BeginSpell): packet 600 with the player's id, target->GetId(), spellId and the skill
    // index (packet 3206 with the spell and target ids for a skill of the role's extra-skill list).
    ++m_combat.requestCount;
    m_combat.requestHoldUntil = now + kRequestHold;
    if ((magic.Mode & 0x04) == 0) {
        // PENDING(CGameMain::RefreshAfterCast): the post-cast refresh.
    }
    SetCursorAction(0, false);
    return true;
}
