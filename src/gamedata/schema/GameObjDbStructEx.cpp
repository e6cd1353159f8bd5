#include "gamedata/schema/GameObjDbStructEx.h"

#include "gamedata/database/ObjectDataClass.h"
#include "util/Format.h"

namespace {

constexpr std::uint32_t Bit(int number)
{
    return 1u << number;
}

bool HasBit(std::uint32_t mask, int number)
{
    return (mask & Bit(number)) != 0;
}

template <class Enum>
bool IsBetween(Enum value, Enum first, Enum last)
{
    return value >= first && value <= last;
}

bool ArmorFits(const ItemBody& armor, const EqTargetLimit& limit)
{
    const bool typeFits = !IsBetween(armor.ArmorType, ArmorKind::HeavyArmed, ArmorKind::Robe) ||
                          HasBit(limit.ArmorType, static_cast<int>(armor.ArmorType));
    switch (armor.ArmorPos) {
    case ArmorPosition::Head:
    case ArmorPosition::Gloves:
    case ArmorPosition::Shoes:
    case ArmorPosition::Clothes:
    case ArmorPosition::Pants: return typeFits && HasBit(limit.ArmorPos, static_cast<int>(armor.ArmorPos));
    case ArmorPosition::Belt: return typeFits && HasBit(limit.ArmorPos, 5);
    case ArmorPosition::Shoulder: return typeFits && HasBit(limit.ArmorPos, 6);
    case ArmorPosition::Back: return HasBit(limit.Other, 0);
    case ArmorPosition::Necklace: return HasBit(limit.Other, 1);
    case ArmorPosition::Ring: return HasBit(limit.Other, 2);
    case ArmorPosition::Earring: return HasBit(limit.Other, 3);
    case ArmorPosition::OffHand:
        if (armor.ArmorType == ArmorKind::Shield)
            return HasBit(limit.Other, 4);
        return armor.ArmorType != ArmorKind::Talisman || HasBit(limit.Other, 5);
    case ArmorPosition::MagicTool: return false;
    default: return true;
    }
}

bool WeaponFits(const ItemBody& weapon, const EqTargetLimit& limit)
{
    using enum WeaponPosition;
    const WeaponPosition hand = weapon.weaponPos;
    if (limit.WeaponPos == EqTargetLimit::kMainHandOnly && hand != MainHand && hand != EitherHand && hand != TwoHanded)
        return false;
    if (limit.WeaponPos == EqTargetLimit::kOffHandOnly && hand != OffHand && hand != EitherHand)
        return false;
    return !IsBetween(weapon.WeaponType, WeaponKind::Unarmed, WeaponKind::Gun) ||
           HasBit(limit.WeaponType, static_cast<int>(weapon.WeaponType));
}

bool IsWeaponTypeLearnt(WeaponKind type, std::uint32_t learntTypes)
{
    constexpr int kThrownBit = 14;
    switch (type) {
    case WeaponKind::None: return true;
    case WeaponKind::Arrow: return IsWeaponTypeLearnt(WeaponKind::Bow, learntTypes);
    case WeaponKind::Bullet: return IsWeaponTypeLearnt(WeaponKind::Gun, learntTypes);
    case WeaponKind::Thrown: return HasBit(learntTypes, kThrownBit);
    default:
        if (IsBetween(type, WeaponKind::Unarmed, WeaponKind::Gun))
            return HasBit(learntTypes, static_cast<int>(type));
        return IsBetween(type, WeaponKind::FirstTool, WeaponKind::LastTool);
    }
}

bool IsArmorTypeLearnt(const ItemBody& armor, std::uint32_t learntTypes)
{
    constexpr int kFirstArmorBit = 15;
    switch (armor.ArmorPos) {
    case ArmorPosition::Back:
    case ArmorPosition::Necklace:
    case ArmorPosition::Ring:
    case ArmorPosition::Earring:
    case ArmorPosition::MagicTool:
    case ArmorPosition::Ornament: return true;
    default:
        return IsBetween(armor.ArmorType, ArmorKind::HeavyArmed, ArmorKind::Talisman) &&
               HasBit(learntTypes, kFirstArmorBit + static_cast<int>(armor.ArmorType));
    }
}

std::string NameAfter(std::string_view prefixKey, std::int32_t subjectId)
{
    const ObjectDataClass& data = GameData();
    return std::string(data.GetString(prefixKey)) + data.GetString(FormatText("Sys%d_name", subjectId));
}

} // namespace

std::string_view GetRawName(const GameObjDbStructEx* record)
{
    return record ? record->Name.View() : "";
}

std::string GetDisplayName(const GameObjDbStructEx* record)
{
    if (IsRecipe(record))
        return NameAfter("SYS_RECIPE_TITLE", record->Recipe.Item1_Normal);
    if (IsCard(record))
        return NameAfter("SYS_CARD_TITLE", record->Item.CardOrgObjID);
    return std::string(GetRawName(record));
}

bool CanWearAt(const GameObjDbStructEx* target, const EqTargetLimit& limit, bool checkLevel)
{
    if (checkLevel && target && target->LimitLv >= limit.Level)
        return false;
    if (IsArmor(target))
        return ArmorFits(target->Item, limit);
    return !IsWeapon(target) || WeaponFits(target->Item, limit);
}

bool IsEquipTypeAllowed(const GameObjDbStructEx* record, std::uint32_t learntTypes)
{
    if (IsWeapon(record))
        return IsWeaponTypeLearnt(record->Item.WeaponType, learntTypes);
    return IsArmor(record) && IsArmorTypeLearnt(record->Item, learntTypes);
}

std::uint32_t& GetDefaultCreateMode(const GameObjDbStructEx* record, std::uint32_t& word)
{
    // Only the server knows what the bits mean.
    constexpr std::uint32_t kEveryObject = Bit(0) | Bit(1) | Bit(3) | Bit(5);
    constexpr std::uint32_t kNpc = Bit(16) | Bit(17) | Bit(18) | Bit(19) | Bit(20) | Bit(26);
    constexpr std::uint32_t kQuestNpc = Bit(17) | Bit(19);

    if (!record)
        return word;
    word = kEveryObject;
    if (IsNPC(record)) {
        const NpcBody& npc = record->NPC;
        word |= (HasBit(npc.NpcMode, 1) ? Bit(7) : 0) | (HasBit(npc.NpcMode, 3) ? 0 : Bit(8));
        word |= IsQuestNPC(record) ? kQuestNpc | (npc.iQuestMode == 1 ? Bit(24) : Bit(26)) : kNpc;
    }
    return word;
}
