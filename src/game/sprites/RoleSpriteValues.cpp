#include "game/sprites/RoleSprite.h"

#include "game/sprites/SpriteSystem.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

/// Clamps a value to 0..maximum, and stores it with its event when it changed.
bool StoreClamped(std::int32_t& field, std::int32_t value, std::int32_t maximum)
{
    value = std::clamp(value, 0, std::max(maximum, 0));
    if (value == field)
        return false;
    field = value;
    return true;
}

/// The change that adding delta would make, at least 0 and at most the maximum.
std::int32_t ProposedChange(std::int32_t current, std::int32_t delta, std::int32_t maximum)
{
    const std::int64_t wanted = std::max<std::int64_t>(std::int64_t{current} + delta, 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(wanted, maximum) - current);
}

} // namespace

// ---- Class, level and the three values ---------------------------------------------------------------------------

void CRoleSprite::SetClass(std::int32_t mainClass, std::int32_t subClass)
{
    if (mainClass == m_mainClass && subClass == m_subClass)
        return;
    m_mainClass = mainClass;
    m_subClass = subClass;
    RaiseSpriteEvent(this, kEventClassChanged);
    MarkLabelDirty();
}

void CRoleSprite::SetLevel(std::int32_t mainLevel, std::int32_t subLevel)
{
    if (mainLevel == m_mainLevel && subLevel == m_subLevel)
        return;
    m_mainLevel = mainLevel;
    m_subLevel = subLevel;
    RaiseSpriteEvent(this, kEventLevel, mainLevel, subLevel);
}

void CRoleSprite::SetHP(std::int32_t value)
{
    const std::int32_t before = m_hp;
    if (!StoreClamped(m_hp, value, m_maxHp))
        return;
    m_previousHp = before;
    RaiseSpriteEvent(this, kEventHealth, m_hp);
}

void CRoleSprite::SetMaxHP(std::int32_t value)
{
    value = std::max(value, 0);
    if (value == m_maxHp)
        return;
    m_maxHp = value;
    SetHP(m_hp);
    RaiseSpriteEvent(this, kEventMaxHealth, m_maxHp);
}

void CRoleSprite::SetMP(std::int32_t value)
{
    if (StoreClamped(m_mp, value, m_maxMp))
        RaiseSpriteEvent(this, kEventMana, m_mp);
}

void CRoleSprite::SetMaxMP(std::int32_t value)
{
    value = std::max(value, 0);
    if (value == m_maxMp)
        return;
    m_maxMp = value;
    if (StoreClamped(m_mp, m_mp, m_maxMp))
        RaiseSpriteEvent(this, kEventMana, m_mp);
    RaiseSpriteEvent(this, kEventMaxMana, m_maxMp);
}

void CRoleSprite::SetSP(std::int32_t value)
{
    if (StoreClamped(m_sp, value, m_maxSp))
        RaiseSpriteEvent(this, kEventSkill, m_sp);
}

void CRoleSprite::SetMaxSP(std::int32_t value)
{
    value = std::max(value, 0);
    if (value == m_maxSp)
        return;
    m_maxSp = value;
    if (StoreClamped(m_sp, m_sp, m_maxSp))
        RaiseSpriteEvent(this, kEventSkill, m_sp);
    RaiseSpriteEvent(this, kEventMaxSkill, m_maxSp);
}

std::int32_t CRoleSprite::ChangeHP(std::int32_t delta, bool apply)
{
    if (!apply)
        return ProposedChange(m_hp, delta, m_maxHp);
    const std::int32_t before = m_hp;
    SetHP(m_hp + ProposedChange(m_hp, delta, m_maxHp));
    return m_hp - before;
}

std::int32_t CRoleSprite::ChangeMP(std::int32_t delta, bool apply)
{
    if (!apply)
        return ProposedChange(m_mp, delta, m_maxMp);
    const std::int32_t before = m_mp;
    SetMP(m_mp + ProposedChange(m_mp, delta, m_maxMp));
    return m_mp - before;
}

std::int32_t CRoleSprite::ChangeSP(std::int32_t delta, bool apply)
{
    if (!apply)
        return ProposedChange(m_sp, delta, m_maxSp);
    const std::int32_t before = m_sp;
    SetSP(m_sp + ProposedChange(m_sp, delta, m_maxSp));
    return m_sp - before;
}

void CRoleSprite::SetCastingTime(float castTime, float elapsed)
{
    if (castTime == m_castTime)
        return;
    m_castTime = castTime;
    m_castElapsed = elapsed;
    RaiseSpriteEvent(this, kEventCastingTime);
}

std::int32_t CRoleSprite::PowerTypeOf(std::int32_t classId)
{
    switch (classId) {
    case 1:
    case 10: return 2;
    case 2:
    case 9: return 3;
    case 3:
    case 11: return 4;
    default: return 1;
    }
}

// ---- Interaction ---------------------------------------------------------------------------------------------------

void CRoleSprite::SetInteraction(std::int32_t first, std::int32_t touchRange, std::int32_t replyRange)
{
    m_interaction = {first, touchRange, replyRange};
}

std::int32_t CRoleSprite::GetTouchRange() const
{
    return GetObjectClass() == 1 ? 0 : m_interaction[1];
}

std::int32_t CRoleSprite::GetReplyRange() const
{
    return GetObjectClass() == 1 ? 0 : m_interaction[2];
}

bool CRoleSprite::IsInteractive() const
{
    return m_interaction[1] != 0 || InRange(m_interactionKind, 2, 11);
}

float CRoleSprite::GetInteractDistance() const
{
    return std::max(m_interactRadius, 40.0f);
}

bool CRoleSprite::IsInInteractRange(float distance) const
{
    const bool attackable = (m_relationA & kRelAttackable) != 0;
    if (m_stateD & kStateShortRange)
        return distance < 18.0f;
    if (m_npcMark != 0 && attackable)
        return distance < std::max(m_interactRadius, 10.0f) + 10.0f;
    if (m_interaction[1] != 0)
        return distance < static_cast<float>(m_interaction[1]);
    if (attackable)
        return distance < std::max(m_interactRadius, 10.0f) + 10.0f;
    if (m_passengerCount >= m_seatCapacity)
        return InRange(m_interactionKind, 2, 17) && distance < std::max(m_interactRadius, 40.0f);
    return distance < 50.0f;
}

void CRoleSprite::SetSpawnValues(std::int32_t first, std::int32_t second)
{
    m_spawnValues = {first, second};
}

std::int32_t CRoleSprite::GetSpawnValue() const
{
    return GetObjectClass() == 1 ? 0 : m_spawnValues[0];
}

// ---- Target, master and pets ---------------------------------------------------------------------------------------

void CRoleSprite::SetTarget(CRoleSprite* target)
{
    if (target == m_target)
        return;
    CRoleSprite* const old = m_target;
    m_target = target;
    RaiseSpriteEvent(this, kEventTargetChanged, reinterpret_cast<std::intptr_t>(target),
                     reinterpret_cast<std::intptr_t>(old));
    if (!target && IsAttacking())
        SetAttacking(false);
}

void CRoleSprite::SetMaster(CRoleSprite* master, bool primary)
{
    SetFlag(m_stateE, kStatePrimaryPet, primary);
    if (primary && master && master->m_primaryFollower != this)
        master->m_primaryFollower = this;
    if (master != m_master) {
        if (m_master)
            m_master->RemoveFollower(this);
        m_master = master;
        if (primary)
            RaiseSpriteEvent(this, kEventPetChanged, reinterpret_cast<std::intptr_t>(master));
        if (master)
            master->m_followers.insert(this);
    }
    MarkLabelDirty();
}

void CRoleSprite::RemoveFollower(CRoleSprite* follower)
{
    m_followers.erase(follower);
    if (m_primaryFollower == follower)
        m_primaryFollower = nullptr;
}

CRoleSprite* CRoleSprite::GetPet() const
{
    return m_carrier ? m_carrier : m_primaryFollower;
}

const CRoleSprite& CRoleSprite::GetOwner() const
{
    // The server sets the masters, and nothing stops it from closing a loop: the climb stops at the first sprite
    // whose master it has already passed.
    const CRoleSprite* owner = this;
    std::unordered_set<const CRoleSprite*> seen{owner};
    while (owner->m_master && seen.insert(owner->m_master).second)
        owner = owner->m_master;
    return *owner;
}

// ---- Relations -----------------------------------------------------------------------------------------------------

float CRoleSprite::GetModelRadius() const
{
    const GameObjDbStructEx* image = ImageRecord();
    return image != nullptr && image->Image.BoundRadiusY > 0 ? static_cast<float>(image->Image.BoundRadiusY) : 0.0f;
}

void CRoleSprite::SetRelationBit(std::uint8_t& bits, std::uint8_t mask, bool on)
{
    SetFlag(bits, mask, on);
    MarkLabelDirty();
}

void CRoleSprite::SetServerMark(ServerMark mark, bool on)
{
    const auto before = m_serverMarks;
    m_serverMarks = static_cast<std::uint16_t>(on ? m_serverMarks | mark : m_serverMarks & ~mark);
    if (m_serverMarks != before)
        MarkLabelDirty();
}

void CRoleSprite::SetAttackable(bool on)
{
    SetRelationBit(m_relationA, kRelAttackable, on);
}

void CRoleSprite::SetPkHostile(bool on)
{
    SetRelationBit(m_relationA, kRelPkHostile, on);
}

void CRoleSprite::SetPkMark40(bool on)
{
    SetRelationBit(m_relationA, kRelPkMark40, on);
}

void CRoleSprite::SetPkMark80(bool on)
{
    SetRelationBit(m_relationA, kRelPkMark80, on);
}

void CRoleSprite::SetDuelOpponent(bool on)
{
    SetRelationBit(m_relationB, kRelDuelOpponent, on);
}

void CRoleSprite::SetHostileToAttack(bool on)
{
    SetRelationBit(m_relationB, kRelHostileToAttack, on);
}

void CRoleSprite::SetHostile(bool on)
{
    SetRelationBit(m_relationB, kRelHostile, on);
}

void CRoleSprite::SetRelationFlag08(bool on)
{
    SetRelationBit(m_relationB, kRelFlag08, on);
}

void CRoleSprite::SetRelationFlag10(bool on)
{
    SetRelationBit(m_relationB, kRelFlag10, on);
}

void CRoleSprite::SetAllyMark(bool on)
{
    SetRelationBit(m_stateD, kStateAllyMark, on);
}

void CRoleSprite::SetPartyMember(bool on)
{
    SetRelationBit(m_stateC, kStatePartyMember, on);
}

namespace {

constexpr std::uint8_t kAnyPkMark = CRoleSprite::kRelPkHostile | CRoleSprite::kRelPkMark40 | CRoleSprite::kRelPkMark80;

/// What both hostility tests ask beyond their own bit.
bool OutsideFriendsAndUnprotected(const CRoleSprite& owner)
{
    const bool friendly = (owner.GetStateBitsC() & CRoleSprite::kStatePartyMember) != 0 ||
                          (owner.GetStateBitsD() & CRoleSprite::kStateAllyMark) != 0;
    const bool battleZone = (owner.GetStateBitsE() & CRoleSprite::kStateBattleZone) != 0;
    return (battleZone || !friendly) && !owner.IsProtected();
}

} // namespace

bool CRoleSprite::CanAttack() const
{
    const CRoleSprite& owner = GetOwner();
    if (!(owner.m_relationA & kRelAttackable))
        return false;
    if (owner.m_relationB & kRelDuelOpponent)
        return true;
    return OutsideFriendsAndUnprotected(owner) &&
           ((owner.m_relationB & kRelHostileToAttack) != 0 || (owner.m_relationA & kAnyPkMark) != 0);
}

bool CRoleSprite::IsEnemy() const
{
    const CRoleSprite& owner = GetOwner();
    if (owner.m_relationB & kRelDuelOpponent)
        return true;
    return OutsideFriendsAndUnprotected(owner) &&
           ((owner.m_relationB & kRelHostile) != 0 || (owner.m_relationA & kAnyPkMark) != 0);
}

bool CRoleSprite::IsTargetable() const
{
    return (m_display & kDisplaySelectable) && (m_stateD & kStateTargetable) && GetEntity() &&
           !(m_stateF & kStateHidden) && !m_carrier && !IsCounterOn(kStealth) && !(m_stateC & kStateInvisible);
}
