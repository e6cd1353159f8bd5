#pragma once

#include <cstdint>

// The values of these enumerations come from files, so a field can also hold one that has no name here.

enum class ObjectKind : std::int32_t {
    Player = 0,
    NPC = 1,
    Item = 2,
    Magic = 3,
    Body = 4,
    AddPower = 5,
    QuestDetail = 7,
    Title = 8,
    KeyItem = 9,
    Recipe = 10,
    Mine = 11,
    Flag = 12,
    Image = 13,
    QuestNPC = 14,
    LearnMagic = 15,
    Shop = 16,
    Suit = 17,
    Camp = 19,
    Treasure = 20,
    MagicCollect = 21,
    EqRefineAbility = 22,
    Zone = 23,
    CreateRole = 24,
    Kind25 = 25,
    Phantom = 26,
};

/// An item's ItemClass.
enum class ItemCategory : std::int32_t { Item = 0, Weapon = 2, Armor = 3, Rune = 4, Card = 5 };

/// An item's ItemType.
enum class ItemKind : std::int32_t {
    Ordinary = 0,
    QuestItem = 1,
    MapLocation = 25,
    LotteryTicket = 27,
    PowerItem = 30,
    DyeableMount = 32,
    PetEgg = 38,
    PetFood = 41,
    Package = 42,
    TitleItem = 45,
};

/// An item's UseType.
enum class ItemUse : std::int32_t {
    None = 0,
    Cast = 1,
    Refine = 4,
    Repair = 5,
    Dissolve = 6,
    Dye = 7,
    ClearBinding = 8,
    DigHole = 11,
    ClearRune = 12,
    Lock = 13,
    Unlock = 14,
    Protect = 15,
    RaiseDurableRate = 16,
    SingleItemTool = 17,
    PkProtect = 18,
    RemovePkProtect = 19,
    Bundle = 20,
    ClearBindingEquip = 23,
    ClearInherent = 24,
};

/// A weapon's WeaponType.
enum class WeaponKind : std::int32_t {
    None = -1,
    Unarmed,
    Blade,
    Dagger,
    Wand,
    Axe,
    Bludgeon,
    Claymore,
    Staff,
    TwoHandedAxe,
    Hammer,
    Polearm,
    Bow,
    Crossbow,
    Gun,
    Arrow,
    Bullet,
    Thrown,
    FirstTool = 17,
    LastTool = 20,
};

enum class WeaponPosition : std::int32_t { MainHand, OffHand, EitherHand, TwoHanded, Ammunition, Ranged };

/// An armor's ArmorType.
enum class ArmorKind : std::int32_t { HeavyArmed, LightArmed, Leather, Clothes, Robe, Shield, Talisman };

enum class ArmorPosition : std::int32_t {
    Head,
    Gloves,
    Shoes,
    Clothes,
    Pants,
    Back,
    Belt,
    Shoulder,
    Necklace,
    Ring,
    Earring,
    OffHand,
    MagicTool,
    Ornament,
};

enum class MoneyKind : std::int32_t { Gold, Account, Bonus };

// Object ids are unique across all kinds. Some kinds are found by counting from a base.
inline constexpr std::int32_t kBodyPartIdBase = 2000;
inline constexpr std::int32_t kPhantomIdBase = 250000;
inline constexpr std::int32_t kQuestIdBase = 420000;
inline constexpr std::int32_t kAbilityIdBase = 500000; ///< Inherent abilities and runes.
inline constexpr std::int32_t kTitleIdBase = 530000;
inline constexpr std::int32_t kKeyItemIdBase = 540000;
inline constexpr std::int32_t kLearnMagicIdBase = 590000; ///< Plus the job.
inline constexpr std::int32_t kZoneIdBase = 750000;       ///< Plus the zone.
inline constexpr std::int32_t kCreateRoleIdBase = 760000;

/// `base + number` for a number from a file or a packet. 0, which no object has, when the sum does not fit.
constexpr std::int32_t ObjectIdFrom(std::int32_t base, std::int32_t number)
{
    const std::int64_t id = std::int64_t{base} + number;
    return id == static_cast<std::int32_t>(id) ? static_cast<std::int32_t>(id) : 0;
}
