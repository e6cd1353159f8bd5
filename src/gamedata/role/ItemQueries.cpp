#include "gamedata/role/ItemQueries.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace {

const GameObjDbStructEx* RecordOf(const ItemFieldStruct* item)
{
    return item ? RoleDataEx::GetObj(item->ObjID) : nullptr;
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

bool HasBit(std::int32_t bits, std::int64_t bit)
{
    return bit >= 0 && bit < 32 && (static_cast<std::uint32_t>(bits) >> bit & 1) != 0;
}

bool RuneFitsWeapon(const EqTargetLimit& fits, const GameObjDbStructEx& weapon)
{
    switch (weapon.Item.weaponPos) {
    case WeaponPosition::MainHand:
        if (fits.WeaponPos == EqTargetLimit::kOffHandOnly)
            return false;
        break;
    case WeaponPosition::OffHand:
    case WeaponPosition::EitherHand:
        if (fits.WeaponPos == EqTargetLimit::kMainHandOnly)
            return false;
        break;
    case WeaponPosition::TwoHanded:
    case WeaponPosition::Ranged: break;
    default: return false;
    }
    const auto type = static_cast<std::int32_t>(weapon.Item.WeaponType);
    return type <= static_cast<std::int32_t>(WeaponKind::Gun) && HasBit(fits.WeaponType, type);
}

bool RuneFitsArmor(const EqTargetLimit& fits, const GameObjDbStructEx& armor)
{
    const auto position = static_cast<std::int32_t>(armor.Item.ArmorPos);
    switch (position) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: return HasBit(fits.ArmorPos, position);
    case 5: return HasBit(fits.Other, 0);
    case 6:
    case 7: return HasBit(fits.ArmorPos, position - 1);
    case 8:
    case 9:
    case 10: return HasBit(fits.Other, position - 7);
    case 11:
        return (armor.Item.ArmorType == ArmorKind::Shield && HasBit(fits.Other, 4)) ||
               (armor.Item.ArmorType == ArmorKind::Talisman && HasBit(fits.Other, 5));
    case 13: return HasBit(fits.Other, 6);
    default: return false;
    }
}

/// The holes of an item and the room that its runes take.
int HolesAndRunes(const ItemFieldStruct& item)
{
    return GetRuneVolumeUsed(&item);
}

bool IsJewellery(ArmorPosition position)
{
    return position == ArmorPosition::Necklace || position == ArmorPosition::Ring || position == ArmorPosition::Earring;
}

/// What the simpler checks share: the two records, and whether the target is equipment that the tool's limits fit.
struct ToolUse {
    ToolUse(const ItemFieldStruct* toolItem, const ItemFieldStruct* targetItem)
        : tool(RecordOf(toolItem)), target(RecordOf(targetItem)),
          fits(IsEquipment(target) && IsItem(tool) && CanWearAt(target, tool->Item.TargetLimit, true))
    {}

    /// 0 for a tool of this use, else 2.
    int ToolRule(ItemUse use) const { return IsItem(tool) && tool->Item.UseType == use ? 0 : 2; }

    const GameObjDbStructEx* tool;
    const GameObjDbStructEx* target;
    bool fits;
};

constexpr std::uint8_t kBound = 1 << 0;
constexpr std::uint8_t kBoundOnEquip = 1 << 1;
constexpr std::uint8_t kProtected = 1 << 4;
constexpr std::uint8_t kStacksLocked = 1 << 7;
constexpr std::uint8_t kPkProtected = 1 << 0;
constexpr std::int32_t kModeNeverDropped = 1 << 1;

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
        if (const GameObjDbStructEx* rune = RoleDataEx::GetObj(item->GetRuneId(slot)); IsRune(rune))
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

int CheckAddRune(const ItemFieldStruct* rune, const ItemFieldStruct* target)
{
    const GameObjDbStructEx* runeRecord = RecordOf(rune);
    const GameObjDbStructEx* targetRecord = RecordOf(target);
    if (!IsItem(targetRecord))
        return 1;
    if (!IsRune(runeRecord))
        return 2;
    if (targetRecord->MaxHeap > 1)
        return 6;
    const EqTargetLimit& fits = runeRecord->Item.AddOnPos;
    if (IsWeapon(targetRecord)) {
        if (!RuneFitsWeapon(fits, *targetRecord))
            return 4;
    } else if (!IsArmor(targetRecord)) {
        return 6;
    } else if (!RuneFitsArmor(fits, *targetRecord)) {
        return 5;
    }
    if ((target->RefineHole >> 5) < runeRecord->Item.Volume)
        return 3;
    bool hasRoom = false;
    for (int slot = 0; slot < 4; ++slot) {
        const GameObjDbStructEx* setRune = RoleDataEx::GetObj(target->GetRuneId(slot));
        if (IsRune(setRune) && setRune->Item.RuneGroup == runeRecord->Item.RuneGroup)
            return 7;
        hasRoom |= target->Rune[slot] == 0;
    }
    return hasRoom ? 0 : 8;
}

int CheckDigHole(const ItemFieldStruct* drill, const ItemFieldStruct* target)
{
    const GameObjDbStructEx* drillRecord = RecordOf(drill);
    const GameObjDbStructEx* targetRecord = RecordOf(target);
    if (!IsItem(targetRecord))
        return 1;
    if (!IsItem(drillRecord) || !CanWearAt(targetRecord, drillRecord->Item.TargetLimit, true) ||
        drillRecord->Item.UseType != ItemUse::DigHole)
        return 2;
    if ((targetRecord->Mode & GameObjDbStructEx::kModeNoHoleDigging) != 0 || !IsEquipment(targetRecord) ||
        (IsArmor(targetRecord) && targetRecord->Item.ArmorPos == ArmorPosition::MagicTool) ||
        (IsWeapon(targetRecord) && (targetRecord->Item.weaponPos == WeaponPosition::Ammunition ||
                                    static_cast<std::int32_t>(targetRecord->Item.weaponPos) == 6)) ||
        targetRecord->MaxHeap > 1)
        return 1;

    const ArmorPosition position = targetRecord->Item.ArmorPos;
    switch (drillRecord->Item.DigHoleType) {
    case 1:
        if (!IsWeapon(targetRecord))
            return 3;
        break;
    case 2:
        if (!IsArmor(targetRecord) || IsJewellery(position) || position == ArmorPosition::Ornament)
            return 4;
        break;
    case 3:
        if (!IsArmor(targetRecord) || !IsJewellery(position))
            return 7;
        break;
    case 4:
        if (!IsArmor(targetRecord) || position != ArmorPosition::Ornament)
            return 5;
        break;
    default: break;
    }
    const int used = HolesAndRunes(*target);
    return used < drillRecord->Item.DigHoleMaxHoleCount && used < 4 ? 0 : 6;
}

int CheckClearBinding(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const GameObjDbStructEx* toolRecord = RecordOf(tool);
    const GameObjDbStructEx* targetRecord = RecordOf(target);
    if (!toolRecord || !targetRecord || !CanWearAt(targetRecord, toolRecord->Item.TargetLimit, true))
        return 1;
    if ((target->ItemFlags & kBound) != 0)
        return 2;
    return IsEquipment(targetRecord) ? 0 : 1;
}

int CheckClearBindingEquip(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    if (!ToolUse(tool, target).fits)
        return 1;
    if ((target->ItemFlags & kBound) != 0)
        return 2;
    return (target->ItemFlags & kBoundOnEquip) != 0 ? 0 : 3;
}

int CheckClearRune(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const ToolUse use(tool, target);
    if (!IsEquipment(use.target))
        return 1;
    if (!use.fits || use.ToolRule(ItemUse::ClearRune) != 0)
        return 2;
    return target->Rune[0] != 0 ? 0 : 1;
}

int CheckLockItem(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const ToolUse use(tool, target);
    if (!use.fits || (use.target->MaxHeap > 1 && (target->ItemFlags & kStacksLocked) == 0) ||
        (target->ItemFlags & ItemFieldStruct::kLocked) != 0)
        return 1;
    return use.ToolRule(ItemUse::Lock);
}

int CheckUnlockItem(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    if (!target || (target->ItemFlags & ItemFieldStruct::kLocked) == 0)
        return 1;
    return ToolUse(tool, target).ToolRule(ItemUse::Unlock);
}

int CheckProtectItem(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const ToolUse use(tool, target);
    if (!use.fits || (target->ItemFlags & kProtected) != 0)
        return 1;
    return use.ToolRule(ItemUse::Protect);
}

int CheckRaiseDurableRate(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const ToolUse use(tool, target);
    if (!use.fits || target->DurableRate >= target->DurableLimit)
        return 1;
    return use.ToolRule(ItemUse::RaiseDurableRate);
}

int CheckSingleItemTool(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const ToolUse use(tool, target);
    if (!IsItem(use.target))
        return 1;
    if (use.ToolRule(ItemUse::SingleItemTool) != 0)
        return 2;
    return use.fits && use.target->MaxHeap == 1 ? 0 : 1;
}

int CheckPkProtect(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    const ToolUse use(tool, target);
    if (!use.fits || (target->ItemFlags2 & kPkProtected) != 0 || (use.target->Mode & kModeNeverDropped) != 0)
        return 1;
    return 0;
}

int RemovePkProtect(const ItemFieldStruct* tool, ItemFieldStruct* target)
{
    if (!ToolUse(tool, target).fits || (target->ItemFlags2 & kPkProtected) == 0)
        return 1;
    target->ItemFlags2 &= static_cast<std::uint8_t>(~kPkProtected);
    return 0;
}

int CheckClearInherent(const ItemFieldStruct* tool, const ItemFieldStruct* target)
{
    return ToolUse(tool, target).fits && target->Inherent[0] != 0 ? 0 : 1;
}

int RoleDataEx::CheckItemRepair(const ItemFieldStruct* tool, const ItemFieldStruct* item, std::int32_t money)
{
    constexpr int kDataError = 1;
    const GameObjDbStructEx* record = RecordOf(item);
    if (!record)
        return kDataError;
    const GameObjDbStructEx* toolRecord = RecordOf(tool);
    if (tool && (!toolRecord || !CanWearAt(record, toolRecord->Item.TargetLimit, true)))
        return kDataError;
    if (!IsItem(record))
        return kDataError;
    if (!IsEquipment(record))
        return 3;
    if ((IsWeapon(record) && record->Item.weaponPos == WeaponPosition::Ammunition) ||
        (IsArmor(record) && record->Item.ArmorPos == ArmorPosition::MagicTool))
        return 2;
    if (tool && !IsItem(toolRecord))
        return kDataError;
    const std::int64_t most =
        tool ? std::int64_t{item->DurableRate} * toolRecord->Item.FixQuality * record->Item.Durable / 100
             : std::int64_t{item->DurableRate} * record->Item.Durable;
    if (item->Durability == most)
        return 2;
    if (item->Durability > most)
        return 4;
    // Compared unsigned, so that -1, no limit, always has enough.
    const auto cost = static_cast<std::uint32_t>(-static_cast<std::int64_t>(GetRepairResult(item)));
    if (static_cast<std::uint32_t>(money) < cost)
        return 5;
    return 0;
}

int CheckRefine(const ItemFieldStruct* stone, const ItemFieldStruct* target)
{
    const GameObjDbStructEx* stoneRecord = RecordOf(stone);
    const GameObjDbStructEx* record = RecordOf(target);
    if (!stoneRecord || !record)
        return 1;
    constexpr std::int32_t kModeNoRefining = 1 << 23;
    if ((record->Mode & kModeNoRefining) != 0)
        return 9;
    if (!CanWearAt(record, stoneRecord->Item.TargetLimit, true) || !IsItem(stoneRecord) ||
        stoneRecord->Item.UseType != ItemUse::Refine)
        return 1;
    const int level = target->RefineHole & 0x1F;
    if (level >= (record->Item.RefineTableID1 != 0 ? 40 : 20))
        return 2;

    const auto position = static_cast<std::int32_t>(record->Item.ArmorPos);
    const ItemBody& rules = stoneRecord->Item;
    switch (rules.EqRefineType) {
    case 0:
        if (!IsWeapon(record) || record->Item.weaponPos == WeaponPosition::Ammunition ||
            static_cast<std::int32_t>(record->Item.weaponPos) == 6)
            return 3;
        break;
    case 1:
        if (!IsArmor(record) || !((position >= 0 && position <= 7) || position == 11))
            return 4;
        break;
    case 2:
        if (!IsArmor(record) || position < 8 || position > 10)
            return 5;
        break;
    case 3:
        if (!IsArmor(record) || position != 13)
            return 8;
        break;
    default: break;
    }
    if (record->LimitLv > rules.EqRefineEqMaxLv || level > rules.EqRefineMaxLv)
        return 7;
    if (record->LimitLv < rules.EqRefineEqMinLv || level < rules.EqRefineMinLv)
        return 6;
    return 0;
}

int CheckColoring(const ItemFieldStruct* dye, const ItemFieldStruct* target)
{
    const GameObjDbStructEx* dyeRecord = RecordOf(dye);
    const GameObjDbStructEx* record = RecordOf(target);
    if (!dyeRecord || !IsItem(record) || !CanWearAt(record, dyeRecord->Item.TargetLimit, true))
        return 1;
    if (record->Item.ItemType == ItemKind::DyeableMount) {
        // Such an item keeps its colours in the four words from byte 32, where others keep their abilities and runes.
        constexpr std::size_t kColoursAt = 32;
        std::uint8_t colours[16];
        std::memcpy(colours, reinterpret_cast<const std::uint8_t*>(target) + kColoursAt, sizeof colours);
        if (std::any_of(std::begin(colours), std::end(colours), [](std::uint8_t b) { return b != 0; }))
            return 0;
    }
    return (record->Mode & GameObjDbStructEx::kModeDyeable) == 0 ? 1 : 0;
}

namespace {

/// The messages of a check by its code; the last one stands for any code beyond the list.
struct CheckMessages {
    std::vector<const char*> byCode; ///< From code 1.
    const char* other = nullptr;
};

ItemUseCheck Result(int code, const CheckMessages& messages)
{
    ItemUseCheck result;
    result.checked = true;
    result.code = code;
    if (code != 0) {
        const auto index = static_cast<std::size_t>(code - 1);
        result.message = code > 0 && index < messages.byCode.size() && messages.byCode[index] ? messages.byCode[index]
                                                                                              : messages.other;
    }
    return result;
}

const CheckMessages kUseItemMessages{{"SYS_USEITEM_ERROR_TARGET", "SYS_USEITEM_ERROR_SOURCE"}};
const CheckMessages kBindingMessages{
    {"SYS_CLSSOULDBOUND_ITEM_ERR4", "SYS_CLSSOULDBOUND_ITEM_ERR1", "SYS_CLSSOULDBOUND_ITEM_ERR2"},
    "SYS_CLSSOULDBOUND_ITEM_ERR0"};

} // namespace

ItemUseCheck CheckItemUse(const ItemFieldStruct* tool, ItemFieldStruct* target, bool targetWorn)
{
    const GameObjDbStructEx* toolRecord = RecordOf(tool);
    if (IsRune(toolRecord))
        return Result(CheckAddRune(tool, target),
                      {{"SYS_ADDRUNE_TARGET_ERROR", "SYS_ADDRUNE_NOTRUNE", "SYS_ADDRUNE_VOLUME_NOT_ENOUGH",
                        "SYS_ADDRUNE_WEAPON_ERROR", "SYS_ADDRUNE_ARMOR_ERROR", nullptr, "SYS_ADDRUNE_RUNEDUPLICATE",
                        "SYS_ADDRUNE_RUNEFULL", "SYS_ADDRUNE_LEVELERROR"},
                       "SYS_ADDRUNE_UNKNOW"});
    if (!IsItem(toolRecord))
        return {};

    switch (toolRecord->Item.UseType) {
    case ItemUse::Refine:
        return Result(CheckRefine(tool, target),
                      {{"SYS_REFINE_DATA_ERROR", "SYS_REFINE_MAXLEVEL", "SYS_REFINE_NOTWEAPON", "SYS_REFINE_NOTARMOR",
                        "SYS_REFINE_NOTJEWELS", "SYS_REFINE_EXCEED_LEVEL", "SYS_REFINE_MAX_LEVEL",
                        "SYS_REFINE_NOTORNAMENT", "SYS_REFINE_DISABLE"},
                       "SYS_REFINE_UNKNOW"});
    case ItemUse::Repair:
        return Result(RoleDataEx::CheckItemRepair(tool, target, -1),
                      {{"SYS_FIXEQ_DATA_ERROR", "SYS_FIXEQ_NOT_FIX", "SYS_FIXEQ_NOT_EQ", "SYS_FIXEQ_NOT_BREAK"}});
    case ItemUse::Dissolve: return Result(CheckItemDissolve(tool, target) ? 1 : 0, {{}, "SYS_DISSOLUTION_ERROR"});
    case ItemUse::Dye: return Result(CheckColoring(tool, target), {{"SYS_COLORING_ITEM_ERROR"}});
    case ItemUse::ClearBinding:
    case ItemUse::ClearBindingEquip: {
        if (targetWorn) {
            ItemUseCheck worn = Result(-1, {{}, "SYS_CLSSOULDBOUND_ITEM_ERR3"});
            return worn;
        }
        const bool equip = toolRecord->Item.UseType == ItemUse::ClearBindingEquip;
        return Result(equip ? CheckClearBindingEquip(tool, target) : CheckClearBinding(tool, target), kBindingMessages);
    }
    case ItemUse::DigHole: {
        ItemUseCheck result =
            Result(CheckDigHole(tool, target), {{"SYS_HOLE_ERR01", "SYS_HOLE_ERR02", "SYS_HOLE_ERR03", "SYS_HOLE_ERR04",
                                                 "SYS_HOLE_ERR07", "SYS_HOLE_ERR06", "SYS_HOLE_ERR05"}});
        if (result.code == 5)
            result.secondMessage = "SYS_HOLE_ERR05";
        return result;
    }
    case ItemUse::ClearRune:
        return Result(CheckClearRune(tool, target), {{"SYS_CLEAR_RUNE_ERR01", "SYS_CLEAR_RUNE_ERR02"}});
    case ItemUse::Lock:
        return Result(CheckLockItem(tool, target), {{"SYS_LOCKITEM_ERROR_TARGET", "SYS_LOCKITEM_ERROR_SOURCE"}});
    case ItemUse::Unlock: {
        ItemUseCheck result = Result(CheckUnlockItem(tool, target), kUseItemMessages);
        if (result.code == 0)
            result.confirm = "UNLOCKED_ITEM_CONFIRM";
        return result;
    }
    case ItemUse::Protect: return Result(CheckProtectItem(tool, target), kUseItemMessages);
    case ItemUse::RaiseDurableRate: return Result(CheckRaiseDurableRate(tool, target), kUseItemMessages);
    case ItemUse::SingleItemTool: return Result(CheckSingleItemTool(tool, target), kUseItemMessages);
    case ItemUse::PkProtect: return Result(CheckPkProtect(tool, target), kUseItemMessages);
    case ItemUse::RemovePkProtect: return Result(RemovePkProtect(tool, target), kUseItemMessages);
    case ItemUse::ClearInherent: return Result(CheckClearInherent(tool, target), kUseItemMessages);
    default: return {};
    }
}
