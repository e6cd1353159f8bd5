#include "gamedata/role/RoleDataEx.h"

#include "engine/core/Numeric.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <map>

// A role's attributes are sums and products of ability blocks: ability ids 0..229 index the accumulators. The
// equipment stage collects what the role wears and has learnt in R and Q, the buff stage copies them to S and M and
// adds the buffs, and the finals are formulas over both and the tables of the game database.

namespace {

constexpr int kJobCount = 16;
constexpr int kRaceCount = 16;
constexpr int kSexCount = 5;
constexpr int kMaxLevel = 200;
constexpr int kStatCount = 7;
constexpr std::int32_t kPassiveEffect = 2;
constexpr std::size_t kPlaceCount = ScratchBlock::kSkillListCount;
constexpr std::size_t kNormalPlaces = 200;
constexpr std::size_t kSpecialPlaces = 50;
constexpr float kTitleBonusPerTitle = 5;
constexpr float kPlayerMoveBase = 100;
constexpr int kSuitMinPieces = 2;
constexpr int kSuitMaxPieces = 10;
constexpr int kListPasses = 3;

// Equipment slots with accumulators of their own
constexpr int kAmmunitionSlot = 9;
constexpr int kRangedSlot = 10;
constexpr int kMainHandSlot = 15;
constexpr int kOffHandSlot = 16;
constexpr int kOffHandWeaponBit = 22;

constexpr std::uint32_t kEffectMoveSpeed = 1u << 21;

const RuleTables& Rules()
{
    return GetRuleTables();
}

const RoleParameterRow& KindRow(const AttributeValues& values)
{
    return Rules().roleKinds[values.RowSelector == 1 ? 1 : 0];
}

/// B[i] of the table values: 31..130 the main sums, 131..230 the secondary ones.
float TableValue(const AttributeValues& values, int i)
{
    if (i >= 31 && i <= 130)
        return values.MainTable[static_cast<std::size_t>(i - 31)];
    if (i >= 131 && i <= 230)
        return values.SubTable[static_cast<std::size_t>(i - 131)];
    return 0;
}

void MultiplyBy(float& multiplier, float y)
{
    multiplier *= 1 + y / 100;
}

bool HasBit(std::uint32_t bits, int bit)
{
    return bit >= 0 && bit < 32 && (bits >> bit & 1) != 0;
}

/// The weapon types that a hand's type-specific ids name, 0..10.
bool IsMeleeType(std::int32_t type)
{
    return type >= 0 && type <= 10;
}

/// A multiplier of a type-specific range of ids: `first` + the weapon type, for melee weapon types only.
float ForMeleeType(const AttributeValues& v, int first, std::int32_t type)
{
    return IsMeleeType(type) ? v.M[static_cast<std::size_t>(first + type)] : 1.0f;
}

/// The multiplier of a ranged weapon type 11..13, from three consecutive ids.
float ForRangedType(const AttributeValues& v, int first, std::int32_t type)
{
    return type >= 11 && type <= 13 ? v.M[static_cast<std::size_t>(first + type - 11)] : 1.0f;
}

/// The start values, steps and growth of one stat through the levels, from one class row.
float StatByLevel(const RoleParameterRow& job, const RoleParameterRow& race, const RoleParameterRow& sex, int stat,
                  int level)
{
    const auto at = [&](int column) {
        const auto c = static_cast<std::size_t>(column);
        return job[c] + race[c] + sex[c];
    };
    float x = at(stat);
    const float u = at(7 + stat);
    const float v = 1 + at(14 + stat);
    for (int l = 2; l <= std::min(level, kMaxLevel); ++l)
        x = u + v * x;
    return x;
}

AbilityBlock BonusBlock(const SuitBonus& bonus)
{
    AbilityBlock block{};
    for (std::size_t i = 0; i < std::size(bonus.BaseType); ++i) {
        block.EqType[i] = bonus.BaseType[i];
        block.EqTypeValue[i] = bonus.BaseTypeValue[i];
    }
    return block;
}

} // namespace

void RoleDataEx::RecalculateAll()
{
    RoleBaseBlock& base = m_base;
    if (base.Race < 0 || base.Race >= kRaceCount)
        base.Race = 0;
    if (base.Job < 0 || base.Job >= kJobCount)
        base.Job = 1;
    if (base.Sex < 0 || base.Sex >= kSexCount)
        base.Sex = 0;
    if (base.SubJob < 0 || base.SubJob >= kJobCount || base.SubJob == base.Job)
        base.SubJob = -1;
    ClassHeader& active = ActiveClass();
    active.Level = std::clamp(active.Level, 1, kMaxLevel);

    AttributeValues& v = m_attr.Values;
    v.Race = base.Race;
    v.Sex = base.Sex;
    v.Job = base.Job;
    v.SubJob = base.SubJob;
    v.Level = active.Level;
    v.RowSelector = IsPlayer() ? 1 : 0;
    if (base.SubJob < 0)
        v.SubLevel = 0;
    else if (IsPlayer())
        v.SubLevel = std::clamp(m_store->Classes[base.SubJob].Header.Level, 0, v.Level);
    else
        v.SubLevel = v.Level;

    const RuleTables& rules = Rules();
    const auto& race = rules.races[static_cast<std::size_t>(base.Race)];
    const auto& sex = rules.sexes[static_cast<std::size_t>(base.Sex)];
    const auto& job = rules.classes[static_cast<std::size_t>(base.Job)][static_cast<std::size_t>(v.RowSelector)];
    for (std::size_t i = 0; i < AttributeValues::kTableCount; ++i) {
        v.MainTable[i] = job[i] + race[i] + sex[i];
        v.SubTable[i] = 0;
    }
    constexpr std::size_t kProductColumn = 43;
    v.MainTable[kProductColumn] = job[kProductColumn] * race[kProductColumn] * sex[kProductColumn];
    if (base.SubJob >= 0) {
        const auto& sub = rules.classes[static_cast<std::size_t>(base.SubJob)][static_cast<std::size_t>(v.RowSelector)];
        for (std::size_t i = 0; i < AttributeValues::kTableCount; ++i)
            v.SubTable[i] = sub[i] + race[i] + sex[i];
    }

    if (IsPlayer()) {
        BuildSkillLists();
        BuildPassiveList();
        BuildCastSlotSkills();
    }
    CalcBaseAttributes();
    UpdateSkillValueCaps();
    const GameObjDbStructEx* record = GetObj(base.ObjectID);
    v.MoveBase = IsPlayer() ? kPlayerMoveBase
                            : static_cast<float>(IsKind(record, ObjectKind::NPC) || IsKind(record, ObjectKind::QuestNPC)
                                                     ? record->NPC.MoveSpeed
                                                     : 0);
    // The standard value of a skill at a level is its column of the skill base row; the skills beyond its columns
    // have no standard and are capped only by what the role holds.
    const auto* skillRow = EntryAt(rules.skillBase, std::int64_t{v.Level} - 1);
    const float* skills = SkillValues();
    for (std::size_t k = 0; k < v.StandardSkillValue.size(); ++k)
        v.StandardSkillValue[k] = skillRow && k < skillRow->size() ? (*skillRow)[k] : skills[k];

    ApplyEquipmentStage();
    ApplyBuffStage();
    ComputeFinals();
    m_attr.FirstBuild = false;
    if (!IsPlayer()) {
        base.HP = v.F(466);
        base.MP = v.F(467);
    }
}

void RoleDataEx::CalcBaseAttributes()
{
    const RuleTables& rules = Rules();
    AttributeValues& v = m_attr.Values;
    // The levels as the full recompute takes them, so that a role of which only the classes and levels were set
    // gets the same values.
    v.Level = std::clamp(ActiveClass().Level, 1, kMaxLevel);
    if (m_base.SubJob < 0 || m_base.SubJob >= kJobCount)
        v.SubLevel = 0;
    else
        v.SubLevel = IsPlayer() ? std::clamp(m_store->Classes[m_base.SubJob].Header.Level, 0, v.Level) : v.Level;
    const auto row = static_cast<std::size_t>(IsPlayer() ? 1 : 0);
    const auto& race = rules.races[static_cast<std::size_t>(std::clamp(m_base.Race, 0, kRaceCount - 1))];
    const auto& sex = rules.sexes[static_cast<std::size_t>(std::clamp(m_base.Sex, 0, kSexCount - 1))];
    const auto& job = rules.classes[static_cast<std::size_t>(std::clamp(m_base.Job, 0, kJobCount - 1))][row];
    const bool hasSub = m_base.SubJob >= 0 && m_base.SubJob < kJobCount;
    for (int s = 0; s < kStatCount; ++s) {
        float x = StatByLevel(job, race, sex, s, v.Level);
        if (hasSub)
            x +=
                StatByLevel(rules.classes[static_cast<std::size_t>(m_base.SubJob)][row], race, sex, s, v.SubLevel) / 10;
        v.BaseAttribute[static_cast<std::size_t>(s)] = x;
    }
}

void RoleDataEx::BuildSkillLists()
{
    ScratchBlock& scratch = *m_scratch;
    std::fill(std::begin(scratch.SkillList), std::end(scratch.SkillList), 0);
    std::array<float, kPlaceCount> placeLevel{};

    const std::int32_t learnBase = GetRoleGlobals().learnMagicBase;
    const GameObjDbStructEx* main = GetObj(learnBase + m_base.Job);
    const bool hasSub = m_base.SubJob >= 0 && m_base.SubJob < kJobCount;
    const GameObjDbStructEx* sub = hasSub ? GetObj(learnBase + m_base.SubJob) : nullptr;
    const ClassBlock& mainClass = m_store->Classes[std::clamp(m_base.Job, 0, kJobCount - 1)];

    struct List {
        std::span<const LearnMagicEntry> entries;
        std::size_t first;    ///< Its first place.
        std::size_t capacity; ///< Its places.
        const ClassBlock* levels;
        std::size_t firstLevel;
        std::int32_t classLevel;
    };
    std::vector<List> lists;
    if (IsLearnMagic(main)) {
        lists.push_back({main->LearnMagic.NormalSkills(), 0, kNormalPlaces, &mainClass, 0, GetLevel()});
        lists.push_back(
            {main->LearnMagic.SpecialSkills(), kNormalPlaces, kSpecialPlaces, &mainClass, kNormalPlaces, GetLevel()});
    }
    if (IsLearnMagic(sub))
        lists.push_back({sub->LearnMagic.SpecialSkills(), kNormalPlaces + kSpecialPlaces, kSpecialPlaces,
                         &m_store->Classes[m_base.SubJob], kNormalPlaces, GetSubLevel()});

    const auto placedAt = [&](std::int32_t magicId, std::uint8_t level) {
        for (std::size_t p = 0; p < kPlaceCount; ++p)
            if (scratch.SkillList[p] == magicId)
                return placeLevel[p] >= level;
        return false;
    };
    // Three passes, so that a skill that one pass unlocks can unlock another in the next.
    for (int pass = 0; pass < kListPasses; ++pass) {
        for (const List& list : lists) {
            for (const LearnMagicEntry& entry : list.entries) {
                if (entry.Position >= list.capacity || !GetObj(entry.MagicID) || list.classLevel < entry.Level ||
                    (entry.KeyItemID != 0 && !HasKeyItem(entry.KeyItemID)))
                    continue;
                bool ready = true;
                for (std::size_t r = 0; r < std::size(entry.RequiredMagicID); ++r)
                    if (entry.RequiredMagicID[r] != 0 &&
                        !placedAt(entry.RequiredMagicID[r], entry.RequiredMagicLevel[r]))
                        ready = false;
                if (!ready)
                    continue;
                const std::size_t place = list.first + entry.Position;
                scratch.SkillList[place] = entry.MagicID;
                placeLevel[place] = list.levels->SkillLevel[list.firstLevel + entry.Position];
            }
        }
    }
}

void RoleDataEx::BuildPassiveList()
{
    ScratchBlock& scratch = *m_scratch;
    scratch.PassiveCount = 0;
    for (std::size_t p = 0; p < kPlaceCount; ++p) {
        const GameObjDbStructEx* collection = GetObj(scratch.SkillList[p]);
        if (scratch.SkillList[p] == 0 || !IsMagicCollect(collection) ||
            collection->MagicCollect.EffectType != kPassiveEffect)
            continue;
        const float level = GetSkillSlotLevel(static_cast<int>(p));
        for (const SkillSpell& spell : collection->MagicCollect.Spells) {
            if (scratch.PassiveCount >= static_cast<std::int32_t>(ScratchBlock::kPassiveCapacity))
                return;
            if (!IsMagic(GetObj(spell.MagicBaseID)))
                continue;
            scratch.PassiveSkill[scratch.PassiveCount] = spell.MagicBaseID;
            scratch.PassiveLevel[scratch.PassiveCount] = level;
            ++scratch.PassiveCount;
        }
    }
}

void RoleDataEx::BuildCastSlotSkills()
{
    for (CastingSlot& slot : m_attr.CastingSlots) {
        const GameObjDbStructEx* summoner = GetObj(slot.ObjID);
        if (!summoner)
            continue;
        slot.SkillCount = 0;
        std::fill(std::begin(slot.Skills), std::end(slot.Skills), CastingSlot::Skill{});
        for (std::size_t p = 0; p < kPlaceCount && slot.SkillCount < static_cast<int>(CastingSlot::kSkillCapacity);
             ++p) {
            const GameObjDbStructEx* skill = GetObj(m_scratch->SkillList[p]);
            if (m_scratch->SkillList[p] == 0 || !IsMagicCollect(skill))
                continue;
            const auto& types = summoner->Magic.SCSkillType;
            if (std::find(std::begin(types), std::end(types), skill->MagicCollect.PetSkillType) == std::end(types))
                continue;
            slot.Skills[slot.SkillCount++] = {m_scratch->SkillList[p], GetSkillSlotLevel(static_cast<int>(p)), 0};
        }
    }
}

void RoleDataEx::ResetEquipmentStage()
{
    AttributeValues& v = m_attr.Values;
    v.R.fill(0);
    v.Q.fill(1);
    v.MainHand = {0, 30, 20};
    v.OffHand = {-1, 30, 20};
    v.RangedWeapon = {-1, 40, 0};
    v.Ammunition = {-1, 40, 0};
    // The sums start at 0; the multipliers at 1, so that a hand that no ability names keeps its speed and damage.
    v.A15 = v.A16 = {0, 0, 0, 1, 1, {}};
    v.A10 = v.A9 = {0, 0, 0, 0, 1};
    v.ArmorSum.fill(0);
    v.EquipmentOnAttack[0] = v.EquipmentOnAttack[1] = {};
    v.Effect = v.Effect1 = 0;
    v.S = v.R;
    v.M = v.Q;
}

void RoleDataEx::ApplyEquipmentStage()
{
    ResetEquipmentStage();
    AttributeValues& v = m_attr.Values;
    if (!IsPlayer()) {
        ApplyObjectAbility(GetObj(m_base.ObjectID), -1, 1.0f, 0);
    } else {
        v.TitleBonus = static_cast<float>(m_store->TitleCount) * kTitleBonusPerTitle;
        ApplyObjectAbility(GetObj(m_base.TitleID), -1, 1.0f, 0);
        const ScratchBlock& scratch = *m_scratch;
        for (std::int32_t i = 0; i < std::clamp<std::int32_t>(scratch.PassiveCount, 0, ScratchBlock::kPassiveCapacity);
             ++i)
            ApplyBuff(scratch.PassiveSkill[i], scratch.PassiveLevel[i]);
        ApplyEquipmentPass();
        constexpr std::int32_t kCardIdBase = 770000;
        for (std::int32_t bit = 0; bit < static_cast<std::int32_t>(BitFlags2048::kBitCount); ++bit) {
            if (!m_store->Cards.GetFlag(bit))
                continue;
            const GameObjDbStructEx* card = GetObj(kCardIdBase + bit);
            if (IsItem(card))
                ApplyObjectAbility(GetObj(card->Item.CardAddpower), -1, 1.0f, 0);
        }
    }
    v.EquipmentEffect = v.Effect;
    v.EquipmentEffect1 = v.Effect1;
}

void RoleDataEx::ApplyEquipmentPass()
{
    AttributeValues& v = m_attr.Values;
    std::uint32_t mask = static_cast<std::uint32_t>(
        Rules().jobEquipmentSkills[static_cast<std::size_t>(std::clamp(m_base.Job, 0, kJobCount - 1))]);
    for (int k = 0; k < 16; ++k)
        if (v.S[static_cast<std::size_t>(84 + k)] > 0)
            mask |= 1u << k;
    for (int k = 0; k < 7; ++k)
        if (v.S[static_cast<std::size_t>(100 + k)] > 0)
            mask |= 1u << (16 + k);
    v.EquipmentSkill = mask;

    std::vector<std::pair<std::int32_t, int>> suits; // suit id, worn pieces
    std::vector<std::int32_t> counted;
    for (int slot = 0; slot < static_cast<int>(RoleBaseBlock::kEqSlotCount); ++slot) {
        ItemFieldStruct& item = m_base.EQ[slot];
        if (ItemFieldIsEmpty(item))
            continue;
        const GameObjDbStructEx* record = GetObj(item.ObjID);
        if (!record)
            continue;
        if (IsWeapon(record) && slot == kOffHandSlot && !HasBit(mask, kOffHandWeaponBit)) {
            item.ItemState |= 1;
            continue;
        }
        if (!CanWear(record, (item.ItemFlags & 0x40) != 0)) {
            item.ItemState |= 1;
            continue;
        }
        item.ItemState &= ~1;
        if ((item.ItemFlags & 0x3) == 0x3)
            item.ItemFlags &= ~1;
        ApplyEquipItem(item, slot);
        const std::int32_t suit = IsItem(record) ? record->Item.SuitID : 0;
        if (suit != 0 && std::find(counted.begin(), counted.end(), item.ObjID) == counted.end()) {
            counted.push_back(item.ObjID);
            auto found = std::find_if(suits.begin(), suits.end(), [suit](const auto& s) { return s.first == suit; });
            if (found == suits.end())
                suits.emplace_back(suit, 1);
            else
                ++found->second;
        }
    }
    ApplySuits(suits);
}

void RoleDataEx::ApplySuits(std::span<const std::pair<std::int32_t, int>> suits)
{
    for (const auto& [id, pieces] : suits) {
        const GameObjDbStructEx* suit = GetObj(id);
        if (!IsSuit(suit) || pieces < kSuitMinPieces || pieces > kSuitMaxPieces)
            continue;
        const int counted = std::min(pieces, suit->Suit.TotalCount);
        if (counted < kSuitMinPieces)
            continue;
        const auto tier = static_cast<std::size_t>(counted - kSuitMinPieces);
        ApplyAbilityBlock(BonusBlock(suit->Suit.Bonuses[tier]), -1, -1, 1.0f);
        ApplyAbilityBlock(suit->Suit.PieceAbility[tier], -1, -1, 1.0f);
    }
}

void RoleDataEx::ApplyEquipItem(ItemFieldStruct& item, int slot)
{
    if (item.Durability <= 0 && slot != kAmmunitionSlot)
        return;
    const GameObjDbStructEx* record = GetObj(item.ObjID);
    if (!IsItem(record))
        return;
    const float power = static_cast<float>(item.PowerQuality & 0x1F) / 10 * GetDurabilityFactor(item, *record);
    const int quality = item.GetPowerQuality();
    AttributeValues& v = m_attr.Values;
    const bool weapon = IsWeapon(record);
    const int abilitySlot = weapon ? slot : -1;
    if (!ApplyObjectAbility(record, abilitySlot, power, quality))
        return;
    if (weapon) {
        const WeaponSlotState state{static_cast<std::int32_t>(record->Item.WeaponType),
                                    static_cast<float>(record->Item.AttackSpeed),
                                    static_cast<float>(record->Item.AttackRange)};
        switch (slot) {
        case kOffHandSlot: v.OffHand = state; break;
        case kMainHandSlot: v.MainHand = state; break;
        case kRangedSlot: v.RangedWeapon = state; break;
        case kAmmunitionSlot: v.Ammunition = state; break;
        default: break;
        }
    }
    ApplyRefine(item, *record, abilitySlot, power);
    for (int i = 0; i < 6; ++i)
        if (const std::int32_t id = item.GetInherentId(i); id != 0)
            ApplyObjectAbility(GetObj(id), abilitySlot, 1.0f, 0);
    for (int i = 0; i < 4; ++i)
        if (const std::int32_t id = item.GetRuneId(i); id != 0)
            ApplyObjectAbility(GetObj(id), abilitySlot, 1.0f, 0);
}

void RoleDataEx::ApplyRefine(const ItemFieldStruct& item, const GameObjDbStructEx& record, int slot, float power)
{
    (void)power; // a refine step adds its own amounts, whatever the wear
    const int level = item.RefineHole & 0x1F;
    std::int64_t refineId = 0;
    if (level >= 1 && level <= 20)
        refineId = std::int64_t{record.Item.RefineTableID} + level - 1;
    else if (level >= 21 && level <= 40)
        refineId = std::int64_t{record.Item.RefineTableID1} + level - 21;
    if (refineId == 0 || refineId != static_cast<std::int32_t>(refineId))
        return;
    const GameObjDbStructEx* step = GetObj(static_cast<std::int32_t>(refineId));
    if (!step)
        return;
    ApplyObjectAbility(step, slot, 1.0f, 0);
    if (step->Kind != ObjectKind::EqRefineAbility || step->EqRefineAbility.ExEqPowerRate == 0)
        return;

    // A percentage of the item's own damage or defence, with what its power quality adds.
    std::array<float, 4> growth{};
    GetPowerQualityGrowth(&record, item.GetPowerQuality(), growth);
    AbilityBlock block = record.Item.Ability;
    const float share = static_cast<float>(step->EqRefineAbility.ExEqPowerRate) / 100;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        float value = 0;
        switch (block.EqType[i]) {
        case 25: value = static_cast<float>(block.EqTypeValue[i]) + growth[0]; break;
        case 191: value = static_cast<float>(block.EqTypeValue[i]) + growth[1]; break;
        case 13: value = static_cast<float>(block.EqTypeValue[i]) + growth[2]; break;
        case 14: value = static_cast<float>(block.EqTypeValue[i]) + growth[3]; break;
        default: break;
        }
        block.EqTypeValue[i] = FloatToInt(value * share);
    }
    ApplyAbilityBlock(block, IsArmor(&record) ? static_cast<int>(record.Item.ArmorType) : -1, slot, 1.0f);
}

bool RoleDataEx::ApplyObjectAbility(const GameObjDbStructEx* record, int slot, float power, int quality)
{
    if (!record)
        return false;
    AttributeValues& v = m_attr.Values;
    switch (record->Kind) {
    case ObjectKind::NPC:
    case ObjectKind::QuestNPC:
        ApplyAbilityBlock(record->NPC.Ability, -1, slot, power);
        ApplyAbilityBlock(record->NPC.ExAbility, -1, slot, power);
        return true;
    case ObjectKind::Item: {
        AbilityBlock block = record->Item.Ability;
        std::array<float, 4> growth{};
        int armorType = -1;
        if (IsArmor(record)) {
            GetPowerQualityGrowth(record, quality, growth);
            block.EqTypeValue[0] = FloatToInt(static_cast<float>(block.EqTypeValue[0]) + growth[2]);
            block.EqTypeValue[1] = FloatToInt(static_cast<float>(block.EqTypeValue[1]) + growth[3]);
            armorType = static_cast<int>(record->Item.ArmorType);
        } else if (IsWeapon(record)) {
            if (record->Item.weaponPos == WeaponPosition::Ammunition) {
                power = 1.0f;
            } else {
                GetPowerQualityGrowth(record, quality, growth);
                block.EqTypeValue[0] = FloatToInt(static_cast<float>(block.EqTypeValue[0]) + growth[0]);
                block.EqTypeValue[1] = FloatToInt(static_cast<float>(block.EqTypeValue[1]) + growth[1]);
            }
        }
        ApplyAbilityBlock(block, armorType, slot, power);
        return true;
    }
    case ObjectKind::Magic:
        v.Effect |= static_cast<std::uint32_t>(record->Magic.Effect);
        v.Effect1 |= static_cast<std::uint32_t>(record->Magic.Effect1);
        ApplyAbilityBlock(record->Magic.Ability, -1, slot, power);
        return true;
    case ObjectKind::AddPower: ApplyAbilityBlock(record->AddPower.Ability, -1, slot, power); return true;
    case ObjectKind::Title: ApplyAbilityBlock(record->Title.Ability, -1, slot, power); return true;
    case ObjectKind::MagicCollect:
        if (record->MagicCollect.EffectType != kPassiveEffect)
            return false;
        for (const SkillSpell& spell : record->MagicCollect.Spells)
            if (const GameObjDbStructEx* magic = GetObj(spell.MagicBaseID); IsMagic(magic))
                ApplyObjectAbility(magic, slot, power, quality);
        return true;
    case ObjectKind::EqRefineAbility: {
        // A refine step's own on-attack spell does not count.
        AbilityBlock block = record->EqRefineAbility.Ability;
        block.EqTypeOnAttackMagicRate = block.EqTypeOnAttackMagicRank = block.EqTypeOnAttackMagicID = 0;
        ApplyAbilityBlock(block, -1, slot, power);
        return true;
    }
    default: return false;
    }
}

void RoleDataEx::ApplyOnAttack(OnAttackSpell& best, const AbilityBlock& block)
{
    if (block.EqTypeOnAttackMagicID != 0 && block.EqTypeOnAttackMagicRank >= best.Rank)
        best = {block.EqTypeOnAttackMagicRate, block.EqTypeOnAttackMagicRank, block.EqTypeOnAttackMagicID};
}

void RoleDataEx::ApplyAbilityBlock(const AbilityBlock& block, int armorType, int slot, float power)
{
    AttributeValues& v = m_attr.Values;
    const auto toAll = [&v](int type, float y) {
        v.R[static_cast<std::size_t>(type)] += y;
        MultiplyBy(v.Q[static_cast<std::size_t>(type)], y);
    };
    if (slot == kMainHandSlot || slot == kOffHandSlot)
        ApplyOnAttack(v.EquipmentOnAttack[slot == kOffHandSlot ? 1 : 0], block);
    else if (slot != kRangedSlot && slot != kAmmunitionSlot)
        for (OnAttackSpell& best : v.EquipmentOnAttack)
            ApplyOnAttack(best, block);

    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        int type = block.EqType[i];
        if (type < 0 || type >= AttributeValues::kAbilityCount)
            type = 0;
        const float y = static_cast<float>(block.EqTypeValue[i]) * power;

        if (slot == kMainHandSlot || slot == kOffHandSlot) {
            HandAccumulators& hand = slot == kMainHandSlot ? v.A15 : v.A16;
            // Each hand's type-specific ids are compared with the weapon of that hand.
            const std::int32_t weaponType = slot == kMainHandSlot ? v.MainHand.Type : v.OffHand.Type;
            if (type == 16)
                hand.Sum16 += y;
            else if (type == 18)
                hand.Sum18 += y;
            else if (type == 25)
                hand.Sum25 += y;
            else if (type == 23 || type == 72)
                MultiplyBy(hand.Mul23, y);
            else if (type == 56)
                MultiplyBy(hand.Mul56, y);
            else if (type >= 57 && type <= 67) {
                if (weaponType == type - 57)
                    MultiplyBy(hand.Mul56, y);
            } else if (type >= 73 && type <= 83) {
                if (weaponType == type - 73)
                    MultiplyBy(hand.Mul23, y);
            } else if (type >= 184 && type <= 189) {
                hand.Extra[static_cast<std::size_t>(type - 184)] += y;
                if (slot == kOffHandSlot)
                    toAll(type, y);
            } else {
                toAll(type, y);
            }
        } else if (slot == kRangedSlot) {
            switch (type) {
            case 16: v.A10.Sum16 += y; break;
            case 18: v.A10.Sum18 += y; break;
            case 25: v.A10.Sum25 += y; break;
            case 151: v.A10.Sum151 += y; break;
            case 23: MultiplyBy(v.A10.Mul, y); break;
            default: toAll(type, y); break;
            }
        } else if (slot == kAmmunitionSlot) {
            switch (type) {
            case 16: v.A9.Sum16 += y; break;
            case 18: v.A9.Sum18 += y; break;
            case 151: v.A9.Sum151 += y; break;
            case 25:
                v.A9.Sum25 += y;
                v.A10.Sum25 += y;
                break;
            case 68: MultiplyBy(v.A9.Mul, y); break;
            default: toAll(type, y); break;
            }
        } else if (type == 13 && armorType >= 0 && armorType < AttributeValues::kArmorTypeCount) {
            v.ArmorSum[static_cast<std::size_t>(armorType)] += y;
        } else {
            toAll(type, y);
        }
    }
}

void RoleDataEx::AddCurrentAbility(const AbilityBlock& block, float factor)
{
    AttributeValues& v = m_attr.Values;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        int type = block.EqType[i];
        if (type < 0 || type >= AttributeValues::kAbilityCount)
            type = 0;
        const float y = static_cast<float>(block.EqTypeValue[i]) * factor;
        v.S[static_cast<std::size_t>(type)] += y;
        MultiplyBy(v.M[static_cast<std::size_t>(type)], y);
    }
    for (OnAttackSpell& best : v.OnAttack)
        ApplyOnAttack(best, block);
}

void RoleDataEx::ApplyBuff(std::int32_t magicId, float level)
{
    const GameObjDbStructEx* record = GetObj(magicId);
    if (!IsMagic(record))
        return;
    AttributeValues& v = m_attr.Values;
    v.Effect |= static_cast<std::uint32_t>(record->Magic.Effect);
    v.Effect1 |= static_cast<std::uint32_t>(record->Magic.Effect1);
    AddCurrentAbility(record->Magic.Ability, 1 + record->Magic.Ability_SkillLVArg * level / 100);
}

void RoleDataEx::ApplyBuffStage()
{
    AttributeValues& v = m_attr.Values;
    v.S = v.R;
    v.M = v.Q;
    v.OnAttack[0] = v.OnAttack[1] = {};
    v.Effect = v.EquipmentEffect;
    v.Effect1 = v.EquipmentEffect1;
    for (std::int32_t i = 0; i < std::clamp<std::int32_t>(m_base.BuffCount, 0, RoleBaseBlock::kBuffCapacity); ++i)
        ApplyBuff(m_base.Buff[i].MagicID, static_cast<float>(m_base.Buff[i].PowerLv));
    if (!IsPlayer())
        return;
    if (m_store->AbilityTitlePercent > 0)
        for (const std::int32_t id : m_store->AbilityTitles)
            if (const GameObjDbStructEx* title = GetObj(id); IsTitle(title))
                AddCurrentAbility(title->Title.Ability, 1);
    const ScratchBlock& scratch = *m_scratch;
    for (std::int32_t i = 0; i < std::clamp<std::int32_t>(scratch.PassiveCount, 0, ScratchBlock::kPassiveCapacity); ++i)
        ApplyBuff(scratch.PassiveSkill[i], scratch.PassiveLevel[i]);
}

void RoleDataEx::ComputeFinals()
{
    ComputeFinals(m_attr.Values);
}

void RoleDataEx::ComputeFinals(AttributeValues& v) const
{
    const RoleParameterRow& k = KindRow(v);
    const auto K = [&k](std::size_t i) { return k[i]; };
    const auto B = [&v](int i) { return TableValue(v, i); };
    const auto& S = v.S;
    const auto& M = v.M;
    const ClassHeader& points = ActiveClass();
    const auto stat = [&](std::int32_t classPoints, std::size_t base, std::size_t sum, std::size_t mul) {
        return std::max(0.0f,
                        (static_cast<float>(classPoints) + v.BaseAttribute[base] + S[sum] + S[7]) * M[mul] * M[166]);
    };
    auto& F = v.Final;
    F.fill(0);
    const auto set = [&v](int id, float value) { v.F(id) = value; };
    const auto f = [&v](int id) { return v.F(id); };

    set(460, stat(points.STR, 0, 2, 161));
    set(461, stat(points.STA, 1, 3, 162));
    set(463, stat(points.INT, 2, 4, 163));
    set(462, stat(points.MND, 3, 5, 164));
    set(464, stat(points.AGI, 4, 6, 165));
    set(466, std::max(1.0f, (v.TitleBonus + v.BaseAttribute[5] + f(460) * B(52) + f(461) * B(53) + S[8]) * M[167]));
    set(467, v.NoPowerMaxima ? 0.0f
                             : std::max(0.0f, (f(463) * B(54) + v.BaseAttribute[6] + f(462) * B(55) + S[9]) * M[168]));
    set(468, v.NoPowerMaxima ? 0.0f : B(73));
    set(469, v.NoPowerMaxima ? 0.0f : B(173));
    set(470, std::max(1.0f, (f(463) * B(57) + f(460) * B(56) + f(464) * B(58) + S[12]) * M[134]));
    const auto& arm = v.ArmorSum;
    set(471, std::max(1.0f, (M[38] * arm[0] + M[39] * arm[1] + M[40] * arm[2] + M[41] * arm[3] + M[42] * arm[4] +
                             M[43] * arm[5] + arm[6] + arm[7] + f(461) * B(59) + S[13]) *
                                M[135]));
    set(472, std::max(1.0f, (B(65) * f(462) + S[14]) * M[170]));
    set(473, std::max(1.0f, M[171] * (S[15] + B(64) * f(463))));
    set(474, K(22) * f(464) + S[16]);
    set(475, K(23) * f(464) + S[17]);
    set(476, K(26) * f(462) + S[195]);
    set(477, K(28) * f(462) + S[196] + K(27) * f(464));
    set(478, std::max(1.0f, K(7) + S[18]));
    set(479, std::max(0.5f, S[19] / 100 + K(8)));
    set(480, std::max(0.5f, K(9) + S[20]));
    set(481, std::max(1.0f, S[21] / 100 + K(10)));
    set(482, std::max(0.0f, S[22]));
    set(483, std::max(0.0f, S[172]));
    set(484, S[194]);
    set(485, S[193]);
    set(486, S[182]);
    set(487, S[183]);
    set(488, std::max(0.0f, B(62) * f(461) + B(60) + S[10]));
    set(489, std::max(0.0f, B(63) * f(462) + B(61) + S[11]));
    set(521, std::max(0.0f, M[173] * B(74) * (S[25] + (K(0) != 0 ? f(470) / K(0) : 0.0f))));
    set(522, std::max(0.0f, M[192] * (S[191] + (K(1) != 0 ? f(473) / K(1) : 0.0f))));

    set(490, std::max(1.0f, f(478) + v.A15.Sum18));
    set(500, std::max(1.0f, f(478) + v.A16.Sum18));
    const std::int32_t mainType = v.MainHand.Type;
    const std::int32_t offType = v.OffHand.Type;
    const std::int32_t rangedType = v.RangedWeapon.Type;
    set(491, std::max(5.0f, v.MainHand.Speed * M[23] * v.A15.Mul23 * M[72] * ForMeleeType(v, 73, mainType)));
    set(501, offType == -1
                 ? 40.0f
                 : std::max(5.0f, v.OffHand.Speed * M[23] * v.A16.Mul23 * M[72] * ForMeleeType(v, 73, offType)));
    const float mainDamage = v.A15.Sum25 == 0 ? static_cast<float>(v.Level) * 2 : v.A15.Sum25;
    set(492, std::max(1.0f, (f(521) + mainDamage) * M[56] * v.A15.Mul56 * M[173] * ForMeleeType(v, 57, mainType)));
    set(502, std::max(0.0f, (f(521) + v.A16.Sum25) * M[37] * v.A16.Mul56 * M[56] * M[173] *
                                ForMeleeType(v, 57, offType) * K(6)));
    set(493, v.A15.Sum16 + f(474));
    set(503, (f(474) + v.A16.Sum16 + S[36]) * K(5));

    set(510, v.A10.Sum18 + S[18]);
    set(513, v.A10.Sum16 + S[16]);
    set(514, v.A10.Sum151 + S[151]);
    set(511,
        rangedType == -1 ? 40.0f : v.RangedWeapon.Speed * M[23] * v.A10.Mul * M[68] * ForRangedType(v, 69, rangedType));
    set(512, std::max(0.0f, v.A10.Sum25 * M[52] * v.A10.Mul * M[173] * ForRangedType(v, 53, rangedType) + f(521)));
    set(515, std::max(0.0f, M[52] * v.A9.Mul * M[173] * (v.A9.Sum25 + f(521))));
    set(516, v.A9.Sum18 + S[18]);
    set(518, v.A9.Sum16 + S[16]);
    set(519, v.A9.Sum151 + S[151]);
    set(517, rangedType == -1 ? v.Ammunition.Speed * M[23] * v.A9.Mul * M[68] : 40.0f);
    const float speedFactor = (v.Effect & kEffectMoveSpeed) != 0 ? M[169] : M[24];
    set(520, std::max(5.0f, speedFactor * 50 * v.MoveBase / 100));
    v.MaxMoveSpeed = std::max(v.MaxMoveSpeed, f(520));

    float byClass = 0;
    switch (v.Job) {
    case 1:
    case 10: byClass = M[139]; break;
    case 2:
    case 9: byClass = M[140]; break;
    case 3:
    case 11: byClass = M[141]; break;
    default: break;
    }
    set(523, std::max(0.0f, byClass));
    const bool subUsesIt = (v.SubJob >= 1 && v.SubJob <= 3) || (v.SubJob >= 9 && v.SubJob <= 11);
    set(524, subUsesIt && M[141] >= 0 ? M[141] : 0.0f);
    set(525, std::max(0.0f, M[44]));
    set(526, M[142] - 1);
    set(527, M[143] - 1);
    set(528, S[146] > 0 ? S[146] : 0.0f);
    set(529, static_cast<float>(v.EquipmentSkill));
    for (int i = 0; i < 6; ++i) {
        set(530 + i, S[static_cast<std::size_t>(27 + i)] + S[26] + v.ResistanceBase[static_cast<std::size_t>(i)]);
        set(536 + i, M[static_cast<std::size_t>(221 + i)] * M[220]);
    }

    const float* skills = SkillValues();
    for (int i = 0; i <= 26; ++i)
        set(542 + i, std::min(v.StandardSkillValue[static_cast<std::size_t>(i)], skills[i]));
    for (int i = 0; i <= 20; ++i)
        v.F(542 + i) += S[static_cast<std::size_t>(107 + i)];
    v.F(563) += S[154];
    v.F(564) += S[152];
    v.F(565) += S[153];
    v.F(566) += S[155];

    for (int i = 0; i < 6; ++i) {
        set(494 + i, S[static_cast<std::size_t>(184 + i)] + v.A15.Extra[static_cast<std::size_t>(i)]);
        set(504 + i, S[static_cast<std::size_t>(184 + i)] + v.A16.Extra[static_cast<std::size_t>(i)]);
    }
}

float RoleDataEx::GetEquipmentAttribute(int index) const
{
    if (index < 0 || index > 4)
        return 0;
    const AttributeValues& v = m_attr.Values;
    const ClassHeader& active = ActiveClass();
    const std::int32_t points[] = {active.STR, active.STA, active.INT, active.MND, active.AGI};
    const auto i = static_cast<std::size_t>(index);
    return std::max(0.0f, (static_cast<float>(points[i]) + v.BaseAttribute[i] + v.R[2 + i] + v.R[7]) * v.Q[161 + i] *
                              v.Q[166]);
}

bool RoleDataEx::GetAttributeParts(int attribute, std::array<std::int32_t, 3>& parts) const
{
    if (attribute < 11 || attribute > 15)
        return false;
    constexpr int kFinalOf[] = {460, 461, 463, 462, 464};
    const auto i = static_cast<std::size_t>(attribute - 11);
    const ClassHeader& active = ActiveClass();
    const std::int32_t points[] = {active.STR, active.STA, active.INT, active.MND, active.AGI};
    const float base = m_attr.Values.BaseAttribute[i];
    const auto assigned = static_cast<float>(points[i]);
    const float rest = m_attr.Values.F(kFinalOf[i]) - base - assigned;
    parts = {FloatToInt(base + 0.1f), FloatToInt(assigned + 0.1f), FloatToInt(rest + 0.1f)};
    return true;
}

std::array<float, 2> RoleDataEx::GetWeaponDps() const
{
    const AttributeValues& v = m_attr.Values;
    // Without a weapon a hand has no speed, and its damage per second is none rather than infinite.
    const auto perSecond = [](float damage, float speed) { return speed > 0 ? damage / speed * 10 : 0.0f; };
    return {perSecond(v.F(492), v.F(491)), perSecond(v.F(502), v.F(501))};
}

namespace {

/// A rating against an opponent of `level` as a chance: the rating over the level's divisor of the experience table.
float RatingChance(float rating, std::int32_t level)
{
    const std::int32_t divisor = ValueOr(EntryAt(Rules().levels.column18, std::int64_t{level} - 1));
    if (divisor <= 0)
        return 0.0f;
    return std::clamp(rating / static_cast<float>(divisor), 0.0f, 1.0f);
}

} // namespace

float RoleDataEx::GetCriticalRate(float value, std::int32_t level) const
{
    return RatingChance(value, level);
}

float RoleDataEx::GetParryRate(std::int32_t level) const
{
    return RatingChance(m_attr.Values.F(482), level);
}

float RoleDataEx::GetShieldBlockRate(std::int32_t level) const
{
    return RatingChance(m_attr.Values.F(483), level);
}

LevelRow RoleDataEx::GetLevelRow() const
{
    const LevelTable& levels = Rules().levels;
    const std::int64_t index = std::int64_t{GetLevel()} - 1;
    LevelRow row{};
    row.BaseExp = ValueOr(EntryAt(levels.exp, index));
    row.SkillExp = ValueOr(EntryAt(levels.SkillExpTable, index));
    row.column3 = ValueOr(EntryAt(levels.column3, index));
    row.column4 = ValueOr(EntryAt(levels.column4, index));
    row.QuestExp = ValueOr(EntryAt(levels.questExp, index));
    row.QuestMoney = ValueOr(EntryAt(levels.questMoney, index));
    row.ExpRate = ValueOr(EntryAt(levels.expRate, index));
    row.column8 = ValueOr(EntryAt(levels.column8, index));
    row.PetExp = ValueOr(EntryAt(levels.petExp, index));
    row.column16 = ValueOr(EntryAt(levels.column16, index + 1)); // this column starts one entry earlier
    row.column17 = ValueOr(EntryAt(levels.column17, index));
    row.column18 = ValueOr(EntryAt(levels.column18, index));
    row.column19 = ValueOr(EntryAt(levels.column19, index));
    row.column20 = ValueOr(EntryAt(levels.column20, index));
    return row;
}
