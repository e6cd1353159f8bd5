#include "gamedata/role/RoleDataEx.h"

#include "engine/core/Numeric.h"

#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/CampRelationTable.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

// These rules are shared with the servers. In the client the role lookup finds no other role, so they act on one
// role at a time.

namespace {

// Effect bits that buffs grant
constexpr std::uint32_t kNoHateOne = (1u << 2) | (1u << 3);
constexpr std::uint32_t kPkFree = 1u << 26;      ///< Of Effect.
constexpr std::uint32_t kPeaceful = 1u << 29;    ///< Of Effect.
constexpr std::uint32_t kHostileToAll = 1u << 5; ///< Of Effect1.
/// The NPC record flag that keeps a creature out of a fight with a role that is hostile to all.
constexpr std::int32_t kNpcModePeaceful = 1 << 19;

constexpr float kCombatTime = 10;
constexpr float kFarAttacker = 100;
constexpr int kOwnerChainLimit = 16;

bool Untouchable(const RoleDataEx& role)
{
    return (role.Attr().Status & AttributeBlock::kUntouchable) != 0;
}

bool HasEffect(const RoleDataEx& role, std::uint32_t bits)
{
    return (role.Attr().Values.Effect & bits) != 0;
}

bool HasEffect1(const RoleDataEx& role, std::uint32_t bits)
{
    return (role.Attr().Values.Effect1 & bits) != 0;
}

bool SameGroup(const RoleDataEx& a, const RoleDataEx& b)
{
    return a.GetPvPGroupID() != -1 && a.GetPvPGroupID() == b.GetPvPGroupID();
}

/// A role whose protector is a creature that does not fight may not be attacked.
bool IsShielded(const RoleDataEx& role)
{
    RoleDataEx* protector = RoleDataEx::Hooks().getRole(role.Attr().Value7057);
    return protector && !protector->IsPlayer() && (protector->Base().StateBytes[1] & 0x2) == 0;
}

/// Whether `p`, hostile to all, may attack `q`, unless `q` is a creature that keeps out of such fights.
bool HostileToAllMayAttack(const RoleDataEx& p, const RoleDataEx& q)
{
    if (!HasEffect1(p, kHostileToAll))
        return false;
    const GameObjDbStructEx* record = RoleDataEx::GetObj(q.Base().ObjectID);
    return !IsNPC(record) || (record->NPC.NpcMode & kNpcModePeaceful) == 0;
}

} // namespace

bool RoleDataEx::CanAttack(RoleDataEx& target)
{
    if (Untouchable(*this) || Untouchable(target))
        return false;
    return CanAttackRaw(target);
}

bool RoleDataEx::CanAttackRaw(RoleDataEx& target)
{
    RoleDataEx& p = TopOwner(*this);
    RoleDataEx& q = TopOwner(target);
    if (m_base.RoomID != target.m_base.RoomID || m_attr.FurtherID == -1 || target.m_attr.FurtherID == -1)
        return false;
    if (p.GetRoleID() == q.GetRoleID() || (target.m_base.RoleFlags & RoleBaseBlock::kAttackable) == 0)
        return false;
    if (IsShielded(target) || IsShielded(*this))
        return false;

    if (!p.IsPlayer() || !q.IsPlayer()) {
        if (SameGroup(p, q))
            return false;
        if (HostileToAllMayAttack(p, q) || HostileToAllMayAttack(q, p))
            return true;
    } else {
        if ((p.m_attr.Status & AttributeBlock::kStatus28) != 0 && (q.m_attr.Status & AttributeBlock::kStatus28) != 0 &&
            q.GetRoleID() == p.Scratch().TargetOfRule)
            return true;
        if (HasEffect(p, kPeaceful) || HasEffect(q, kPeaceful))
            return false;
        if (p.GetPvPGroupID() >= 0 && p.GetPvPGroupID() == q.GetPvPGroupID())
            return false;
        const bool pFree = HasEffect(p, kPkFree) || HasEffect1(p, kHostileToAll);
        const bool qFree = HasEffect(q, kPkFree) || HasEffect1(q, kHostileToAll);
        if (pFree && qFree)
            return true;
        if (q.m_attr.Camp != 0 && (pFree || (HasEffect1(q, kHostileToAll) && p.m_attr.Camp != 0)))
            return true;
        switch (p.PkRelation(q)) {
        case 1: return true;
        case 2: return false;
        default: break;
        }
    }
    return !SameGroup(p, q) && CampRelationTable::Get(p.m_attr.Camp, q.m_attr.Camp);
}

int RoleDataEx::PkRelation(RoleDataEx& other)
{
    if (!IsPlayer() || !other.IsPlayer())
        return 0;
    const bool sameGroup = GetPvPGroupID() >= 0 && GetPvPGroupID() == other.GetPvPGroupID();
    switch (GetRoleGlobals().pkRuleMode) {
    case 1: return 1;
    case 2: return sameGroup ? 2 : 1;
    case 3: return sameGroup || (GetGuildID() > 0 && GetGuildID() == other.GetGuildID()) ? 2 : 1;
    default: return 0;
    }
}

RoleDataEx& RoleDataEx::TopOwner(RoleDataEx& role)
{
    RoleDataEx* top = &role;
    for (int step = 0; step < kOwnerChainLimit; ++step) {
        RoleDataEx* owner = Hooks().getRole(top->GetOwnerID());
        if (!owner || owner == top)
            break;
        top = owner;
    }
    return *top;
}

HateEntry* RoleDataEx::GetOrAddHateEntry(std::int32_t roleId, std::int32_t dbId)
{
    HateList& list = m_attr.Hate;
    for (std::size_t i = 0; i < HateList::kCapacity; ++i) {
        HateEntry& entry = list.Entries[i];
        if (entry.RoleID == roleId)
            return &entry;
        if (entry.RoleID == -1) {
            entry = {dbId, roleId, 0, 0, 0, -1};
            list.Count = std::max<std::int32_t>(list.Count, static_cast<std::int32_t>(i + 1));
            return &entry;
        }
    }
    HateEntry* lowest = &list.Entries[0];
    for (HateEntry& entry : list.Entries)
        if (FloatToInt<std::int64_t>(entry.Total()) < FloatToInt<std::int64_t>(lowest->Total()))
            lowest = &entry;
    *lowest = {dbId, roleId, 0, 0, 0, -1};
    return lowest;
}

HateEntry* RoleDataEx::FindHateEntry(std::int32_t roleId)
{
    if (roleId == -1)
        return nullptr;
    for (HateEntry& entry : m_attr.Hate.Entries)
        if (entry.RoleID == roleId)
            return &entry;
    return nullptr;
}

void RoleDataEx::ClearHateList()
{
    for (HateEntry& entry : m_attr.Hate.Entries)
        entry = {-1, -1, 0, 0, 0, -1};
    m_attr.Hate.Count = 0;
}

const HateEntry* RoleDataEx::GetTopHateEntry() const
{
    std::map<std::int32_t, float> groupDamage;
    for (const HateEntry& entry : m_attr.Hate.Entries)
        if (entry.RoleID != -1 && entry.GroupID > 0)
            groupDamage[entry.GroupID] += entry.Damage;
    const HateEntry* top = nullptr;
    float best = -std::numeric_limits<float>::infinity();
    for (const HateEntry& entry : m_attr.Hate.Entries) {
        if (entry.RoleID == -1)
            continue;
        const float figure = entry.GroupID > 0 ? groupDamage[entry.GroupID] : entry.Damage;
        if (figure > best) {
            top = &entry;
            best = entry.Damage;
        }
    }
    return top;
}

void RoleDataEx::AddHatePoints(RoleDataEx& attacker, float points)
{
    if (&attacker == this || points == 0)
        return;
    HateEntry* entry = GetOrAddHateEntry(attacker.GetRoleID(), attacker.GetDBID());
    if (points == -1)
        points = m_attr.Hate.TopHate - entry->Hate + 10;
    entry->TempHate += points;
    if (!IsPlayer() && points > 0) {
        SetInCombat(true);
        attacker.SetInCombat(true);
        if ((m_base.RoleFlags & RoleBaseBlock::kAggressive) != 0 && (m_attr.Status & AttributeBlock::kAttacking) == 0)
            AttackTarget(attacker.GetRoleID());
        m_attr.Hate.TopHate = entry->Hate + entry->TempHate;
    }
}

int RoleDataEx::AddHate(RoleDataEx& attacker, float damage, float hate)
{
    if (Untouchable(*this) || Untouchable(attacker) || (attacker.m_base.RoleFlags & RoleBaseBlock::kAttackable) == 0 ||
        m_attr.FurtherID == -1 || attacker.m_attr.FurtherID == -1 || (damage == 0 && hate == 0) ||
        (&attacker == this && hate >= 1) || (hate == 1 && (m_attr.Values.Effect & kNoHateOne) == kNoHateOne))
        return 0;

    HateList& list = m_attr.Hate;
    if (attacker.IsPlayer() && list.FirstPlayerDBID == 0) {
        list.FirstPlayerGroupID = attacker.GetPvPGroupID();
        list.FirstPlayerDBID = attacker.GetDBID();
    }

    if (hate < 0) {
        if ((m_attr.Status & AttributeBlock::kInCombat) != 0) {
            if (RoleDataEx* target = Hooks().getRole(m_attr.TargetID); target && target != this)
                target->AddHate(attacker, 0, -hate / 4);
            for (const HateEntry& entry : list.Entries) {
                RoleDataEx* role = entry.RoleID != -1 ? Hooks().getRole(entry.RoleID) : nullptr;
                if (role && role != this && !role->IsPlayer())
                    role->AddHate(attacker, 0, -hate / 4);
            }
        }
        return 1;
    }

    HateEntry* entry = GetOrAddHateEntry(attacker.GetRoleID(), attacker.GetDBID());
    if ((m_base.RoleFlags & RoleBaseBlock::kAggressive) != 0 || IsPlayer()) {
        SetInCombat(true);
        attacker.SetInCombat(true);
    }
    m_attr.CombatTimer = attacker.m_attr.CombatTimer = static_cast<std::int32_t>(kCombatTime);

    damage = std::max(damage, 0.0f);
    entry->Hate += std::max(0.1f, (attacker.m_attr.Values.S[138] + 100) / 100) * hate;
    entry->Damage += damage;
    entry->GroupID = attacker.GetPvPGroupID();

    if (!IsPlayer()) {
        const bool aggressive = (m_base.RoleFlags & RoleBaseBlock::kAggressive) != 0;
        if (aggressive && (m_attr.Status & AttributeBlock::kAttacking) == 0)
            AttackTarget(attacker.GetRoleID());
        if (hate > 1) {
            const HateEntry* current = FindHateEntry(m_attr.TargetID);
            const float held = current ? current->Hate + current->TempHate : 0.0f;
            const float threshold = (Distance2D(attacker) >= kFarAttacker ? 1.3f : 1.1f) * held;
            const float total = entry->Hate + entry->TempHate;
            if (total > threshold && aggressive && !IsOwnersTarget(attacker)) {
                SetTarget(attacker.GetRoleID());
                list.TopHate = total;
            } else {
                list.TopHate = threshold;
            }
        }
    } else if (HateEntry* own = attacker.GetOrAddHateEntry(GetRoleID(), GetDBID())) {
        own->Hate += 1.0f;
    }

    if (RoleDataEx* owner = Hooks().getRole(attacker.GetOwnerID()); owner && owner != &attacker && owner != this)
        AddHate(*owner, damage, hate / 4 + 1);

    const bool usesOwnLevel = (attacker.m_base.StateBytes[0] & 0x20) != 0;
    list.MaxAttackerLevel = std::max(list.MaxAttackerLevel, usesOwnLevel ? GetLevel() : attacker.GetLevel());
    if (IsPlayer() && attacker.IsPlayer())
        attacker.m_attr.Hate.Flags |= 1;
    return 1;
}

void RoleDataEx::SetAttackTarget(RoleDataEx& attacker)
{
    if (!CanAttack(attacker))
        return;
    if (m_attr.TargetID == attacker.GetRoleID()) {
        m_attr.AttackCount = std::clamp(m_attr.AttackCount + 1, 1, 2);
    } else {
        m_attr.PrevTargetID = m_attr.TargetID;
        m_attr.TargetID = attacker.GetRoleID();
        m_attr.AttackCount = 1;
    }
    const bool wasAttacking = (m_attr.Status & AttributeBlock::kAttacking) != 0;
    if (!IsPlayer() && !wasAttacking) {
        m_attr.Status |= AttributeBlock::kAttacking;
        AddHate(attacker, 0, 1);
        HaltMove();
        return;
    }
    AddHate(attacker, 0, 1);
    m_attr.Status |= AttributeBlock::kAttacking;
}

void RoleDataEx::AttackTarget(std::int32_t roleId)
{
    if (RoleDataEx* target = Hooks().getRole(roleId); target && target != this)
        SetAttackTarget(*target);
}

void RoleDataEx::SetInCombat(bool inCombat)
{
    if (((m_attr.Status & AttributeBlock::kInCombat) != 0) == inCombat)
        return;
    if (inCombat) {
        m_attr.Status = (m_attr.Status | AttributeBlock::kInCombat) & ~AttributeBlock::kStatus25;
        m_scratch->Flags |= ScratchBlock::kEnteredCombat;
    } else {
        m_attr.Status &= ~AttributeBlock::kInCombat;
        ClearHateList();
        m_attr.LeftCombat = 1;
    }
}

void RoleDataEx::SetTarget(std::int32_t roleId)
{
    if (m_attr.TargetID == roleId)
        return;
    m_attr.PrevTargetID = m_attr.TargetID;
    m_attr.TargetID = roleId;
}

void RoleDataEx::HaltMove()
{
    constexpr float kStopSteps = 3;
    m_attr.StopX = m_base.X;
    m_attr.StopY = m_base.Y;
    m_attr.StopZ = m_base.Z;
    if (!IsPlayer()) {
        m_attr.StopX += m_attr.SpeedX * kStopSteps;
        m_attr.StopZ += m_attr.SpeedZ * kStopSteps;
    }
    m_attr.SpeedX = m_attr.SpeedZ = 0;
    Hooks().roleIdEvent(GetRoleID());
}

float RoleDataEx::Distance2D(const RoleDataEx& other) const
{
    return std::hypot(m_base.X - other.m_base.X, m_base.Z - other.m_base.Z);
}

bool RoleDataEx::IsOwnersTarget(const RoleDataEx& other) const
{
    const CastingSlot& slot = other.m_attr.CastingSlots[other.m_attr.ActiveCastingSlot == 1 ? 1 : 0];
    return slot.TargetID == GetRoleID() && GetOwnerID() == other.GetRoleID() && other.GetDBID() == m_attr.OwnerDBID;
}
