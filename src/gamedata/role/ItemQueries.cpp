#include "gamedata/role/ItemQueries.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

const GameObjDbStructEx* RecordOf(const ItemFieldStruct* item)
{
    // PENDING(RoleDataEx::GetObj): ask the role data's object-lookup hook, which the client sets to this same lookup.
    return item ? GameData().GetObj(item->ObjID) : nullptr;
}

bool IsEquipment(const GameObjDbStructEx* record)
{
    return IsWeapon(record) || IsArmor(record);
}

bool FitsSlot(const GameObjDbStructEx& record, int slot)
{
    const auto either = [slot](int a, int b) { return slot == a || slot == b; };
    if (IsWeapon(&record)) {
        switch (record.Item.weaponPos) {
        case WeaponPosition::MainHand:
        case WeaponPosition::TwoHanded: return slot == 15;
        case WeaponPosition::OffHand: return slot == 16;
        case WeaponPosition::EitherHand: return either(15, 16);
        case WeaponPosition::Ammunition: return slot == 9;
        case WeaponPosition::Ranged: return slot == 10;
        }
        return false;
    }
    const auto position = static_cast<std::int32_t>(record.Item.ArmorPos);
    if (position >= 0 && position <= static_cast<std::int32_t>(ArmorPosition::Necklace))
        return slot == position;
    switch (record.Item.ArmorPos) {
    case ArmorPosition::Ring: return either(11, 12);
    case ArmorPosition::Earring: return either(13, 14);
    case ArmorPosition::OffHand: return slot == 16;
    case ArmorPosition::MagicTool: return slot >= 18 && slot <= 20;
    case ArmorPosition::Ornament: return slot == 21;
    default: return false;
    }
}

/// The growth steps that quality adds on top of the rarity, which can be negative beyond the table.
int GrowthSteps(int rare, int quality)
{
    constexpr std::array<int, 10> kSteps = {0, 2, 5, 9, 12, 15, 20, 24, 28, 35};
    const auto step = [&](std::int64_t index) { return ValueOr(EntryAt(kSteps, index)); };
    return step(std::int64_t{quality} + rare) - step(rare);
}

} // namespace

bool GetItemName(const ItemFieldStruct* item, char* buffer, std::size_t size)
{
    const GameObjDbStructEx* record = RecordOf(item);
    if (!record || !buffer || size == 0)
        return false;
    const std::string name = GetDisplayName(record);
    const std::size_t length = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return true;
}

int GetRuneVolumeUsed(const ItemFieldStruct* item)
{
    if (!item)
        return 0;
    int volume = item->RefineHole >> 5;
    for (int slot = 0; slot < 4; ++slot) {
        if (const GameObjDbStructEx* rune = GameData().GetObj(item->GetRuneId(slot)); IsRune(rune))
            volume += rune->Item.Volume;
    }
    return volume;
}

bool CanEquipAtSlot(int slot, const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = RecordOf(item);
    return IsEquipment(record) && FitsSlot(*record, slot);
}

std::int32_t GetRepairResult(const ItemFieldStruct* item, ItemFieldStruct* repaired)
{
    const GameObjDbStructEx* record = RecordOf(item);
    if (!record || record->MaxHeap < 1 || !IsEquipment(record))
        return 0;
    double factor = 1.0;
    if (IsArmor(record)) {
        if (record->Item.ArmorPos == ArmorPosition::MagicTool)
            return 0;
        const auto type = std::clamp<std::int32_t>(static_cast<std::int32_t>(record->Item.ArmorType), 0,
                                                   static_cast<std::int32_t>(ArmorKind::Talisman));
        factor = GetRuleTables().armorRepairRates[static_cast<std::size_t>(type)];
    }
    const std::int64_t durable = record->Item.Durable;
    const std::int64_t most = std::int64_t{item->DurableRate} * durable;
    if (item->Durability >= most || durable <= 0)
        return 0;
    const std::int64_t missing = most - std::int64_t{item->Durability} / 100 * 100;
    auto cost = static_cast<std::int64_t>(static_cast<double>(missing) * record->Cost * factor * -0.75 /
                                          (static_cast<double>(durable) * 100));
    if (cost >= 0)
        cost = -1;
    if (repaired) {
        *repaired = *item;
        repaired->Durability = static_cast<std::int32_t>(most);
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(cost, INT32_MIN));
}

bool CheckItemDissolve(const ItemFieldStruct* /*tool*/, const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = RecordOf(item);
    return !IsEquipment(record) || record->MaxHeap != 1 || (item->ItemFlags & ItemFieldStruct::kLocked) != 0 ||
           (IsWeapon(record) && record->Item.weaponPos == WeaponPosition::Ammunition);
}

float GetDurabilityFactor(const ItemFieldStruct& item, const GameObjDbStructEx& record)
{
    const std::int64_t most = std::int64_t{item.DurableRate} * record.Item.Durable / 100;
    const std::int64_t current = item.Durability / 100;
    if (current >= 101 || current > most)
        return 1.2f;
    if (current > most / 2.0)
        return 1.0f;
    if (current <= most / 5.0)
        return 0.2f;
    return 0.8f;
}

void GetPowerQualityGrowth(const GameObjDbStructEx* record, int quality, std::array<float, 4>& growth)
{
    growth = {};
    if (!IsEquipment(record))
        return;
    const int steps = GrowthSteps(record->Rare, quality);
    const RuleTables& rules = GetRuleTables();
    const AbilityBlock& ability = record->Item.Ability;
    const auto grow = [steps](float start, float add, float& out) {
        float value = start;
        for (int step = 0; step < steps; ++step)
            value = add + value * 1.02f;
        out = value - start;
    };

    if (IsArmor(record)) {
        const auto type = static_cast<std::int32_t>(record->Item.ArmorType);
        auto position = static_cast<std::int64_t>(record->Item.ArmorPos);
        if (type == static_cast<std::int32_t>(ArmorKind::Shield) ||
            type == static_cast<std::int32_t>(ArmorKind::Talisman))
            position = static_cast<std::int64_t>(ArmorPosition::OffHand);
        else if (type < 0 || type > static_cast<std::int32_t>(ArmorKind::Robe))
            return;
        const auto* defence = EntryAt(std::span(rules.armorGrowth.Defence), position);
        const auto* magicDefence = EntryAt(std::span(rules.armorGrowth.MagicDefence), position);
        const float high = defence ? (*defence)[static_cast<std::size_t>(type)] : 0;
        const float low = magicDefence ? (*magicDefence)[static_cast<std::size_t>(type)] : 0;
        grow(static_cast<float>(ability.EqTypeValue[0]), high * 0.1f, growth[2]);
        grow(static_cast<float>(ability.EqTypeValue[1]), low * 0.1f, growth[3]);
        return;
    }
    if (record->Item.weaponPos == WeaponPosition::Ammunition)
        return;
    const auto type = static_cast<std::int64_t>(record->Item.WeaponType);
    const float high = ValueOr(EntryAt(std::span(rules.weaponGrowth.Damage), type)) * 0.095838f;
    const float magic = ValueOr(EntryAt(std::span(rules.weaponGrowth.MagicDamage), type)) * 10;
    grow(static_cast<float>(ability.EqTypeValue[0]), high * static_cast<float>(record->Item.AttackSpeed), growth[0]);
    grow(static_cast<float>(ability.EqTypeValue[1]), magic, growth[1]);
}
