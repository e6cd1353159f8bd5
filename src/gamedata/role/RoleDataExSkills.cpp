#include "gamedata/role/RoleDataEx.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::size_t kNormalSkills = 200;
constexpr std::size_t kSpecialSkills = 50;
constexpr std::size_t kFirstSpecialLevel = 200;
constexpr std::int32_t kPassiveEffect = 2;
constexpr float kTenth = 0.1f;
constexpr int kMaxCostReduce = 50;
/// Items that cast items are followed this far, so that a loop in the data ends.
constexpr int kCastChainLimit = 8;

// Where the cooldown classes start among the counters
constexpr int kGlobalCounter = 0;
constexpr std::array<int, 4> kCooldownBase = {0, 1, 501, 516};

// Bits of a skill's Flag
constexpr std::int32_t kRangedInterval = 1 << 5;
constexpr std::int32_t kAmmunitionInterval = 1 << 6;

// The equipment-skill mask
constexpr int kWeaponType16Bit = 14;
constexpr int kArmorType0Bit = 15;
constexpr int kOffHandWeaponBit = 22;
constexpr int kOffHandSlot = 16;

bool HasBit(std::int64_t bits, std::int64_t bit)
{
    return bit >= 0 && bit < 32 && (static_cast<std::uint32_t>(bits) >> bit & 1) != 0;
}

bool IsValidJob(std::int32_t job)
{
    return job >= 0 && job < static_cast<std::int32_t>(PlayerStore::kClassCount);
}

/// The counter of a cooldown class and type, -1 for none.
int CooldownIndex(std::int32_t cooldownClass, std::int32_t type)
{
    if (cooldownClass < 1 || cooldownClass > 3 || type < 0)
        return -1;
    const std::int64_t index = std::int64_t{kCooldownBase[static_cast<std::size_t>(cooldownClass)]} + type;
    return index < static_cast<std::int64_t>(RoleBaseBlock::kCooldownCount) ? static_cast<int>(index) : -1;
}

/// The special key items that stand for a spell, by their place among them; -1 for other ids.
int SpecialKeyItemIndex(std::int32_t id)
{
    if (id == 540001 || id == 540002)
        return id - 540001;
    if (id >= 540190 && id <= 540199)
        return id - 540190 + 2;
    return -1;
}

/// The skill that an object stands for when its cooldown is asked: an item's cast, a special key item's spell, or
/// the skill itself. Null when there is none.
const GameObjDbStructEx* CooldownSkill(std::int32_t id)
{
    const GameObjDbStructEx* record = RoleDataEx::GetObj(id);
    if (IsItem(record)) {
        const std::int32_t cast = record->Item.IncMagic_Onuse;
        return cast != 0 ? RoleDataEx::GetObj(cast) : nullptr;
    }
    if (const int index = SpecialKeyItemIndex(id); index >= 0 && IsKeyItem(record))
        return RoleDataEx::GetObj(RoleDataEx::Hooks().keyItemSpell(index));
    return record;
}

} // namespace

float RoleDataEx::GetSkillLevel(std::int32_t magicId) const
{
    const ScratchBlock& scratch = *m_scratch;
    const PlayerStore& store = *m_store;
    const auto level = static_cast<float>(GetLevel());
    const auto subLevel = static_cast<float>(GetSubLevel());
    const ClassBlock& main = store.Classes[std::clamp(m_base.Job, 0, 15)];

    for (std::size_t i = 0; i < kNormalSkills; ++i)
        if (scratch.SkillList[i] == magicId)
            return std::min(main.SkillLevel[i], level);
    for (std::size_t p = 0; p < kSpecialSkills; ++p)
        if (scratch.SkillList[kNormalSkills + p] == magicId)
            return std::min(main.SkillLevel[kFirstSpecialLevel + p], level);
    if (IsValidJob(m_base.SubJob)) {
        const ClassBlock& sub = store.Classes[m_base.SubJob];
        for (std::size_t p = 0; p < kSpecialSkills; ++p)
            if (scratch.SkillList[kNormalSkills + kSpecialSkills + p] == magicId)
                return std::min(sub.SkillLevel[kFirstSpecialLevel + p], subLevel);
    }
    if (const GameObjDbStructEx* title = GetObj(m_base.TitleID); IsTitle(title) && title->Title.SkillID == magicId)
        return static_cast<float>(title->Title.SkillLv);
    return 0;
}

float RoleDataEx::GetSkillSlotLevel(int index) const
{
    const PlayerStore& store = *m_store;
    if (index >= 0 && index < static_cast<int>(ClassBlock::kSkillCount))
        return std::min(store.Classes[std::clamp(m_base.Job, 0, 15)].SkillLevel[index], static_cast<float>(GetLevel()));
    if (index >= 250 && index < 300 && IsValidJob(m_base.SubJob))
        return std::min(store.Classes[m_base.SubJob].SkillLevel[index - 50], static_cast<float>(GetSubLevel()));
    return 0;
}

namespace {

/// The cooldown of an object among `counters`. The total of the skill's own cooldown comes from `ownTotal`.
bool CooldownOf(const std::int32_t* counters, std::int32_t id, float& total, float& remaining,
                const std::function<float(const GameObjDbStructEx&)>& ownTotal)
{
    const GameObjDbStructEx* skill = CooldownSkill(id);
    if (!IsMagicCollect(skill))
        return false;
    const MagicCollectBody& body = skill->MagicCollect;
    if (body.EffectType == kPassiveEffect) {
        total = remaining = 0;
        return true;
    }
    const int index = CooldownIndex(body.ColdownClass, body.ColdownType);
    const float own = index >= 0 ? static_cast<float>(counters[index]) * kTenth : 0.0f;
    const float global = static_cast<float>(counters[kGlobalCounter]) * kTenth;
    if (global > own) {
        total = static_cast<float>(body.ColdownTimeAllMagic);
        remaining = global;
    } else {
        total = ownTotal(*skill);
        remaining = own;
    }
    return true;
}

} // namespace

bool RoleDataEx::GetCooldownFromCounters(const std::int32_t* counters, std::int32_t id, float& total, float& remaining)
{
    return CooldownOf(counters, id, total, remaining, [](const GameObjDbStructEx& skill) {
        return static_cast<float>(skill.MagicCollect.ColdownTime);
    });
}

bool RoleDataEx::GetCooldown(std::int32_t id, float& total, float& remaining) const
{
    return CooldownOf(m_base.Cooldown, id, total, remaining,
                      [this](const GameObjDbStructEx& skill) { return GetCooldownTime(&skill); });
}

float RoleDataEx::GetCooldownTime(const GameObjDbStructEx* record) const
{
    for (int step = 0; step < kCastChainLimit && IsItem(record); ++step)
        record = GetObj(record->Item.IncMagic_Onuse);
    if (!IsMagicCollect(record))
        return 0;
    const MagicCollectBody& body = record->MagicCollect;
    if (body.ColdownTime > 0)
        return static_cast<float>(body.ColdownTime);
    float time = static_cast<float>(body.ColdownTime);
    if ((body.Flag & kRangedInterval) != 0)
        time += m_attr.Values.F(511) / 10;
    else if ((body.Flag & kAmmunitionInterval) != 0)
        time += m_attr.Values.F(517) / 10;
    return std::max(time, 0.0f);
}

bool RoleDataEx::SetCooldown(int cooldownClass, int type, std::int32_t value, std::int32_t globalValue)
{
    if (globalValue != 0) {
        m_base.Cooldown[kGlobalCounter] = globalValue;
        AddRunningCooldown(kGlobalCounter);
    }
    if (value == 0 || cooldownClass == 0)
        return true;
    const int index = CooldownIndex(cooldownClass, type);
    if (index < 0)
        return false;
    m_base.Cooldown[index] = value;
    AddRunningCooldown(index);
    return true;
}

bool RoleDataEx::CanUseItem(const GameObjDbStructEx* record, int slot, bool ignoreLevel, std::int32_t id)
{
    if (!record)
        return false;
    const std::int32_t sex = m_base.Sex;
    if (const GameObjDbStructEx* item = GetObj(id); IsItem(item)) {
        const GameObjDbStructEx* image = GetObj(item->ImageID);
        const std::int32_t limit = image ? image->LimitSex : -1;
        if (limit != -1 && limit != 0 && ((sex == 0 && !HasBit(limit, 0)) || (sex == 1 && !HasBit(limit, 1))))
            return true;
    }
    if (record->LimitVoc != -1 && !HasBit(record->LimitVoc, m_base.Job))
        return false;
    if (record->LimitSex != -1 &&
        ((sex == 0 && !HasBit(record->LimitSex, 0)) || (sex == 1 && !HasBit(record->LimitSex, 1))))
        return false;
    if (!IsPlayer())
        return true;
    const ClassHeader& active = ActiveClass();
    if (!ignoreLevel && GetLevel() < record->LimitLv)
        return false;
    if (active.STR < record->LimitStr || active.STA < record->LimitSta || active.INT < record->LimitInt ||
        active.MND < record->LimitMnd || active.AGI < record->LimitAgi)
        return false;
    return HasEquipmentSkill(record, slot);
}

bool RoleDataEx::CanWear(const GameObjDbStructEx* record, bool ignoreLevel) const
{
    return IsEquipTypeAllowed(record, m_attr.Values.EquipmentSkill) && CheckWearLimits(record, ignoreLevel);
}

bool RoleDataEx::CheckWearLimits(const GameObjDbStructEx* record, bool ignoreLevel) const
{
    if (!record)
        return false;
    if ((record->LimitVoc != -1 && !HasBit(record->LimitVoc, m_base.Job)) ||
        (record->LimitRace != -1 && !HasBit(record->LimitRace, m_base.Race)) ||
        (record->LimitSex != -1 && !HasBit(record->LimitSex, m_base.Sex)))
        return false;
    if (!ignoreLevel && GetLevel() < record->LimitLv)
        return false;
    const AttributeValues& v = m_attr.Values;
    return v.F(460) >= static_cast<float>(record->LimitStr) && v.F(461) >= static_cast<float>(record->LimitSta) &&
           v.F(463) >= static_cast<float>(record->LimitInt) && v.F(462) >= static_cast<float>(record->LimitMnd) &&
           v.F(464) >= static_cast<float>(record->LimitAgi);
}

bool RoleDataEx::HasEquipmentSkill(const GameObjDbStructEx* record, int slot) const
{
    if (!IsItem(record))
        return false;
    const std::uint32_t mask = m_attr.Values.EquipmentSkill;
    if (IsWeapon(record)) {
        if (slot == kOffHandSlot && !HasBit(mask, kOffHandWeaponBit))
            return false;
        const auto type = static_cast<std::int32_t>(record->Item.WeaponType);
        if (type >= 0 && type <= 13)
            return HasBit(mask, type);
        return type == 16 ? HasBit(mask, kWeaponType16Bit) : true;
    }
    if (IsArmor(record)) {
        switch (static_cast<std::int32_t>(record->Item.ArmorPos)) {
        case 5:
        case 8:
        case 9:
        case 10:
        case 12: return true;
        default: break;
        }
        const auto type = static_cast<std::int32_t>(record->Item.ArmorType);
        if (type == 0)
            return HasBit(mask, kArmorType0Bit);
        return type >= 1 && type <= 6 ? HasBit(mask, kArmorType0Bit + type) : true;
    }
    return true;
}

float RoleDataEx::GetMPCostReduce() const
{
    return std::min(m_attr.Values.S[33], static_cast<float>(kMaxCostReduce));
}

float RoleDataEx::GetFuryCostReduce() const
{
    return std::min(m_attr.Values.S[214], static_cast<float>(kMaxCostReduce));
}

float RoleDataEx::GetVigorCostReduce() const
{
    return std::min(m_attr.Values.S[215], static_cast<float>(kMaxCostReduce));
}

float RoleDataEx::GetConcentrationCostReduce() const
{
    return std::min(m_attr.Values.S[216], static_cast<float>(kMaxCostReduce));
}

float RoleDataEx::GetCastTimeRate() const
{
    return m_attr.Values.M[51];
}

void RoleDataEx::UpdateSkillValueCaps()
{
    constexpr int kFirstCapped = 15;
    float* skills = SkillValues();
    for (std::size_t k = 0; k < m_attr.SkillValueCap.size(); ++k) {
        const int type = kFirstCapped + static_cast<int>(k);
        float cap = 0;
        for (const GameObjDbStructEx* keyItem : GameData().GetLifeSkillKeyItems(type))
            if (keyItem && HasKeyItem(keyItem->GUID))
                cap = std::max(cap, static_cast<float>(keyItem->KeyItem.LifeSkillMaxLv));
        m_attr.SkillValueCap[k] = cap;
        float& value = skills[type];
        if (cap != 0 && value == 0) {
            value = 1;
            m_attr.SkillGain[static_cast<std::size_t>(type)] += 1;
        }
        if (value > cap) {
            value = cap;
            SetChanged(RoleUpdateEvent::kAbility);
        }
    }
}
