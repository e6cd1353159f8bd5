#pragma once

#include "gamedata/schema/CharacterBodies.h"
#include "gamedata/schema/ItemBody.h"
#include "gamedata/schema/QuestAndTradeBodies.h"
#include "gamedata/schema/SkillBodies.h"
#include "gamedata/schema/WorldBodies.h"

#include <string>

/// What the database writes into the records of the three objects that stand for money.
struct MoneyMark {
    static constexpr std::int32_t kMoneyType = 12;

    std::int32_t Type;
    MoneyKind Kind;
    std::int32_t Value;
};

/// The definition of a game object of any kind, byte for byte as the data files hold it: a common header, and the
/// body that `Kind` chooses. Every record has the full size in memory, so reading the wrong body is harmless.
///
/// A numbered field of the data tools is an array here: their EqType1 is EqType[0].
struct GameObjDbStructEx {
    // Bits of an item's Mode
    static constexpr std::int32_t kModeAccountShareable = 1 << 2;
    static constexpr std::int32_t kModeSpecialSuit = 1 << 6;
    static constexpr std::int32_t kModeBound = 1 << 8; ///< It cannot be traded.
    static constexpr std::int32_t kModeDyeable = 1 << 12;
    static constexpr std::int32_t kModeUnique = 1 << 18;
    static constexpr std::int32_t kModeNoPowerQuality = 1 << 24;
    static constexpr std::int32_t kModeNoCombining = 1 << 25;
    static constexpr std::int32_t kModeNoHoleDigging = 1 << 26;

    std::int32_t GUID; ///< The object id.
    ObjectKind Kind;
    std::int32_t OutputLanguage; ///< A bit for each country id that may see the object.
    LocalText Name;
    LocalText Name_Plural;
    std::int32_t ImageID;
    std::int32_t reserved1;
    std::int32_t MaxHeap; ///< The most that one stack holds.
    LocalText Note;
    LocalText ShortNote;
    std::int32_t Mode;
    std::int32_t PricesType;
    std::int32_t SellType;
    std::int32_t Cost;
    std::int32_t BuyUnit;
    std::int32_t ReviveTime;
    std::int32_t Rare;
    float GenerateRate;
    float MaxWorldCount;
    std::int32_t LimitVoc; ///< A bit for each class that may use it; likewise for race and sex.
    std::int32_t LimitRace;
    std::int32_t LimitSex;
    std::int32_t LimitLv;
    std::int32_t LimitStr;
    std::int32_t LimitSta;
    std::int32_t LimitInt;
    std::int32_t LimitMnd;
    std::int32_t LimitAgi;
    std::int32_t LiveTimeType;
    std::int32_t LiveTime;
    MoneyMark Money;
    std::int32_t reserved2;
    std::int32_t SpecialMoneyCost;
    std::int32_t TagID; ///< The object is hidden in a country that disables this tag.

    union {
        std::uint8_t bodyBytes[20000];
        ItemBody Item;
        NpcBody NPC;
        CreateRoleBody CreateRole;
        BodyPartBody Body;
        ImageBody Image;
        MagicBody Magic;
        MagicCollectBody MagicCollect;
        LearnMagicBody LearnMagic;
        AddPowerBody AddPower;
        EqRefineAbilityBody EqRefineAbility;
        SuitBody Suit;
        TitleBody Title;
        PhantomBody Phantom;
        QuestDetailBody QuestDetail;
        KeyItemBody KeyItem;
        RecipeBody Recipe;
        ShopBody Shop;
        TreasureBody Treasure;
        MineBody Mine;
        ZoneBody Zone;
        CampBody Camp;
        Kind25Body Kind25;
    };
};
static_assert(sizeof(GameObjDbStructEx) == 20144 && offsetof(GameObjDbStructEx, bodyBytes) == 144);

// These take a pointer so that the result of a lookup can be passed as it is. The tests are false for null.

inline bool IsKind(const GameObjDbStructEx* record, ObjectKind kind)
{
    return record && record->Kind == kind;
}

inline bool IsNull(const GameObjDbStructEx* record)
{
    return record == nullptr;
}

inline bool IsNPC(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::NPC) || IsKind(record, ObjectKind::QuestNPC);
}

inline bool IsQuestNPC(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::QuestNPC);
}

inline bool IsQuestDetail(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::QuestDetail);
}

inline bool IsItem(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Item);
}

inline bool IsMagic(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Magic);
}

inline bool IsAddPower(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::AddPower);
}

inline bool IsTitle(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Title);
}

inline bool IsKeyItem(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::KeyItem);
}

inline bool IsRecipe(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Recipe);
}

inline bool IsImage(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Image);
}

inline bool IsLearnMagic(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::LearnMagic);
}

inline bool IsSuit(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Suit);
}

inline bool IsMagicCollect(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::MagicCollect);
}

inline bool IsZone(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Zone);
}

inline bool IsPhantom(const GameObjDbStructEx* record)
{
    return IsKind(record, ObjectKind::Phantom);
}

inline bool IsPlainItem(const GameObjDbStructEx* record)
{
    return IsItem(record) && record->Item.ItemClass == ItemCategory::Item;
}

inline bool IsWeapon(const GameObjDbStructEx* record)
{
    return IsItem(record) && record->Item.ItemClass == ItemCategory::Weapon;
}

inline bool IsArmor(const GameObjDbStructEx* record)
{
    return IsItem(record) && record->Item.ItemClass == ItemCategory::Armor;
}

inline bool IsRune(const GameObjDbStructEx* record)
{
    return IsItem(record) && record->Item.ItemClass == ItemCategory::Rune;
}

inline bool IsCard(const GameObjDbStructEx* record)
{
    return IsItem(record) && record->Item.ItemClass == ItemCategory::Card;
}

inline bool IsSeed(const GameObjDbStructEx* record)
{
    return IsPlainItem(record) && record->Item.Plant_Seed_Type != 0;
}

inline bool IsFlowerPot(const GameObjDbStructEx* record)
{
    return IsPlainItem(record) && record->Item.Plant_Pot_Mode != 0;
}

inline bool IsManure(const GameObjDbStructEx* record)
{
    return IsPlainItem(record) && record->Item.Plant_Manure_Type != 0;
}

/// Empty for null.
std::string_view GetRawName(const GameObjDbStructEx* record);

/// The name to show: a recipe or a card is called after its subject, with a prefix. Empty for null.
std::string GetDisplayName(const GameObjDbStructEx* record);

/// Whether a thing with this limit may be used on `target`. True when that is null or not equipment, unless its level
/// forbids it.
bool CanWearAt(const GameObjDbStructEx* target, const EqTargetLimit& limit, bool checkLevel);

/// Whether a role that has learnt these weapon and armor types may use the record. False for all but equipment.
bool IsEquipTypeAllowed(const GameObjDbStructEx* record, std::uint32_t learntTypes);

/// The mode word with which the GM tools have an object created. Null leaves `word` as it is.
std::uint32_t& GetDefaultCreateMode(const GameObjDbStructEx* record, std::uint32_t& word);
