#include "gamedata/role/RoleDataEx.h"

#include "engine/core/Numeric.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>

namespace {

// Bits of a spell's SettingFlag
constexpr std::int32_t kOwnCasterOnly = 1 << 13; ///< Buffs of other casters stand beside it.
constexpr std::int32_t kTimeOutSpells = 1 << 7;

constexpr std::int32_t kNoStacking = 1; ///< An EffectAddonType.
constexpr std::int32_t kScaledShield = 4;

int ClampedBuffCount(const RoleBaseBlock& base)
{
    return std::clamp<std::int32_t>(base.BuffCount, 0, RoleBaseBlock::kBuffCapacity);
}

} // namespace

void RoleDataEx::DeleteBuffEntry(int index)
{
    const int count = ClampedBuffCount(m_base);
    std::copy(m_base.Buff + index + 1, m_base.Buff + count, m_base.Buff + index);
    m_base.Buff[count - 1] = {};
    m_base.BuffCount = count - 1;
}

std::int32_t RoleDataEx::AddBuff(std::int32_t casterId, std::int32_t magicId, std::int32_t powerLevel, bool flag,
                                 std::int32_t seconds)
{
    const GameObjDbStructEx* record = GetObj(magicId);
    if (!IsMagic(record))
        return -1;
    const MagicBody& spell = record->Magic;
    const std::int32_t maxLevel =
        std::max(FloatToInt(spell.MaxBuffLv_SkillLVArg * static_cast<float>(powerLevel) / 100 +
                            static_cast<float>(spell.MaxBuffLv)),
                 powerLevel);

    std::int64_t bonus = 0;
    for (int i = 0; i < ClampedBuffCount(m_base); ++i) {
        const BuffEntry& entry = m_base.Buff[i];
        const GameObjDbStructEx* old = GetObj(entry.MagicID);
        if (IsMagic(old) && (old->Magic.SettingFlag & kOwnCasterOnly) != 0 && entry.OwnerID != casterId)
            continue;
        if (entry.MagicID == magicId) {
            if (spell.EffectAddonType == kNoStacking)
                return -1;
            bonus = std::int64_t{entry.PowerLv} + 1;
            RemoveBuff(i);
            break;
        }
        if (!IsMagic(old) || old->Magic.AssistType == -1 || old->Magic.AssistType != spell.AssistType)
            continue;
        if ((spell.EffectAddonType == kNoStacking && spell.EffectLV == old->Magic.EffectLV) ||
            spell.EffectLV < old->Magic.EffectLV)
            return -1;
        RemoveBuff(i);
        break;
    }
    if (ClampedBuffCount(m_base) >= static_cast<int>(RoleBaseBlock::kBuffCapacity))
        RemoveBuff(0);

    BuffEntry entry{};
    entry.OwnerID = casterId;
    entry.MagicID = magicId;
    entry.Time = seconds;
    entry.PowerLv = static_cast<std::int32_t>(std::min<std::int64_t>(powerLevel + bonus, maxLevel));
    entry.Flags = flag ? BuffEntry::kAddedFlag : 0;
    const float level = static_cast<float>(entry.PowerLv);
    entry.Point =
        FloatToInt((spell.MagicShield_SkillLVArg * level / 100 + 1) * static_cast<float>(spell.MagicShield_Point));
    if (spell.MagicShield_Type == kScaledShield) {
        const std::size_t kind = m_attr.Values.RowSelector == 1 ? 1 : 0;
        const float k14 = GetRuleTables().roleKinds[kind][14];
        entry.Point = FloatToInt((k14 * m_attr.Values.F(522) + 80) * static_cast<float>(entry.Point) / 100);
    }

    const int count = ClampedBuffCount(m_base);
    if (seconds != 0 && count < static_cast<int>(RoleBaseBlock::kBuffCapacity)) {
        m_base.Buff[count] = entry;
        m_base.BuffCount = count + 1;
    }
    SetChanged(RoleUpdateEvent::kBuff);
    return seconds;
}

bool RoleDataEx::RemoveBuff(int index)
{
    if (index < 0 || index >= ClampedBuffCount(m_base))
        return false;
    const BuffEntry entry = m_base.Buff[index];
    const GameObjDbStructEx* record = GetObj(entry.MagicID);
    if (IsMagic(record)) {
        const MagicBody& spell = record->Magic;
        const auto cast = [this, &entry](std::int32_t magicId) {
            MagicProcInfo info{};
            info.OwnerID = info.TargetID = GetRoleID();
            info.MagicID = magicId;
            info.MagicLv = entry.PowerLv;
            Hooks().buffCast(this, &info, entry.PowerLv);
        };
        if ((spell.SettingFlag & kTimeOutSpells) != 0) {
            if (spell.OnBuffTimeOutMagicID != 0)
                cast(spell.OnBuffTimeOutMagicID);
            if (spell.OnBuffTimeOutMagicIDEx != 0 && (entry.Flags & BuffEntry::kNoTimeOutSpell) == 0 && entry.Time == 0)
                cast(spell.OnBuffTimeOutMagicIDEx);
        }
        if (spell.TempHateCost != 0) {
            if (HateEntry* hate = FindHateEntry(entry.OwnerID)) {
                hate->TempHate = spell.TempHateCost == -1
                                     ? 0
                                     : std::max(hate->TempHate - static_cast<float>(spell.TempHateCost), 0.0f);
                m_attr.Hate.TopHate = hate->Hate + hate->TempHate;
            }
        }
    }
    // A time-out spell may have changed the list.
    if (index < ClampedBuffCount(m_base))
        DeleteBuffEntry(index);
    SetChanged(RoleUpdateEvent::kBuff);
    return true;
}

bool RoleDataEx::RemoveBuffBySpell(std::int32_t magicId, std::int32_t casterId)
{
    for (int i = 0; i < ClampedBuffCount(m_base); ++i) {
        const BuffEntry& entry = m_base.Buff[i];
        if (entry.MagicID == magicId && (casterId == -1 || entry.OwnerID == casterId))
            return RemoveBuff(i);
    }
    return false;
}

void RoleDataEx::RemoveBuffsByMask(std::uint32_t mask)
{
    if (mask == 0)
        return;
    for (int i = ClampedBuffCount(m_base); i-- > 0;) {
        if (i >= ClampedBuffCount(m_base))
            continue;
        const GameObjDbStructEx* record = GetObj(m_base.Buff[i].MagicID);
        if (!IsMagic(record) || (static_cast<std::uint32_t>(record->Magic.MagicClear) & mask) != 0)
            RemoveBuff(i);
    }
    if (m_attr.Changes.Has(RoleUpdateEvent::kBuff))
        TickUpdate(true);
}

void RoleDataEx::ProcessPendingBuffRemoval()
{
    const std::uint32_t mask = m_attr.PendingClearMask;
    m_attr.PendingClearMask = 0;
    RemoveBuffsByMask(mask);
}

void RoleDataEx::TickBuffTimes()
{
    for (int i = 0; i < ClampedBuffCount(m_base); ++i)
        CountDown(m_base.Buff[i].Time);
}

std::int32_t RoleDataEx::GetBuffLevel(std::int32_t magicId) const
{
    for (int i = 0; i < ClampedBuffCount(m_base); ++i)
        if (m_base.Buff[i].MagicID == magicId)
            return m_base.Buff[i].PowerLv;
    return 0;
}

bool RoleDataEx::RemoveBuffAt(int index)
{
    if (index < 0 || index >= ClampedBuffCount(m_base))
        return false;
    DeleteBuffEntry(index);
    return true;
}
