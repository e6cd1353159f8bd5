#include "sample/gamedata/SampleGameData.h"

#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleCompanions.h"
#include "sample/gamedata/SampleHouse.h"
#include "sample/gamedata/SampleItemWindows.h"
#include "sample/gamedata/SampleMaps.h"
#include "sample/gamedata/SampleQuests.h"

#include "util/Format.h"

#include <array>
#include <tuple>

namespace sample {
namespace {

// Ability types
constexpr std::int32_t kDefence = 13;
constexpr std::int32_t kMagicDefence = 14;
constexpr std::int32_t kDamage = 25;
constexpr std::int32_t kMagicDamage = 191;
constexpr std::int32_t kStrength = 2;
constexpr std::int32_t kStamina = 3;
constexpr std::int32_t kWisdom = 6;

// Equipment slots
constexpr int kClothesSlot = 3;
constexpr int kMainHandSlot = 15;

constexpr int kClassCount = 5;
constexpr std::int32_t kEveryRaceOrSex = -1;

/// The merchant's reach of interaction, from the middle of his figure.
constexpr std::int32_t kMerchantReach = 50;

void AddModel(GameDataSet& data, GameObjDbStructEx& record, std::string_view name)
{
    ImageBody& image = AddIcon(data, record, name);
    image.ActWorld.Assign(FormatText("model\\sample\\%s.ros", name));
    image.BoundRadiusX = image.BoundRadiusY = 10;
    image.IsShowShadow = {true};
}

/// Strength, stamina, intelligence, mind, agility, health and mana.
using Stats = std::array<float, 7>;

RoleParameterRow ClassRow(const Stats& atFirstLevel, const Stats& perLevel)
{
    RoleParameterRow row{};
    std::copy(perLevel.begin(), perLevel.end(), std::copy(atFirstLevel.begin(), atFirstLevel.end(), row.begin()));
    return row;
}

/// The three rows of a role are added up, but for the damage factor, by which they multiply.
RoleParameterRow WithNeutralDamage(RoleParameterRow row = {})
{
    constexpr std::size_t kDamageFactor = 43;
    row[kDamageFactor] = 1;
    return row;
}

void AddRoleTables(GameDataSet& data)
{
    data.AddRow(TableId::Race, WithNeutralDamage());
    for (int sex = 0; sex < 2; ++sex)
        data.AddRow(TableId::Sex, WithNeutralDamage());

    // A table ends at its first gap, so the classes between have rows too. Each has one for NPCs and one for players.
    std::array<RoleParameterRow, kClassCount> classes{};
    classes[kWarriorClass] = ClassRow({20, 18, 8, 8, 12, 120, 0}, {3, 3, 1, 1, 2, 20, 0});
    classes[kMageClass] = ClassRow({8, 10, 22, 18, 10, 80, 120}, {1, 2, 3, 3, 1, 12, 18});
    for (const RoleParameterRow& row : classes) {
        data.AddRow(TableId::Class, WithNeutralDamage(row));
        data.AddRow(TableId::Class, WithNeutralDamage(row));
    }

    constexpr int kFirstArmorBit = 15;
    // Every class wears plain clothes, such as the helmet that each character starts in and the wardrobe's tunics.
    const auto mayUse = [](WeaponKind weapon, ArmorKind armor) {
        return 1 << static_cast<int>(weapon) | 1 << (kFirstArmorBit + static_cast<int>(armor)) |
               1 << (kFirstArmorBit + static_cast<int>(ArmorKind::Clothes));
    };
    std::array<std::int32_t, 32> equipmentSkills{};
    equipmentSkills[kWarriorClass] = mayUse(WeaponKind::Blade, ArmorKind::Leather);
    equipmentSkills[kMageClass] = mayUse(WeaponKind::Staff, ArmorKind::Robe);
    data.AddRow(TableId::JobEquipmentSkill, equipmentSkills);

    for (int level = 1; level <= kLevelCount; ++level) {
        LevelRow row{};
        row.BaseExp = row.PetExp = 100 * level * level;
        row.ExpRate = 1;
        row.SkillExp = 20 * level;
        row.QuestExp = 50 * level;
        row.QuestMoney = 10 * level;
        data.AddRow(TableId::Level, row);
    }
}

void AddCharacterCreation(GameDataSet& data)
{
    using ColorEntry = CreateRoleInfo::ColorEntry;
    CreateRoleInfo info{};
    for (const int job : {kWarriorClass, kMageClass})
        info.Classes[info.ClassCount++] = {{true}, job, 0, 0};
    // The first skin and hair colours are those of the account's characters; the rest are choices at creation.
    for (const auto& skin :
         {std::array<std::uint8_t, 3>{0xF0, 0xC8, 0xA0}, {0xD8, 0xA0, 0x78}, {0xA8, 0x70, 0x48}, {0x78, 0x4C, 0x30}})
        info.Colors[info.ColorCount++] = {{}, ColorEntry::kSkin, {skin[0], skin[1], skin[2]}, 0};
    for (const auto& hair :
         {std::array<std::uint8_t, 3>{0x50, 0x30, 0x10}, {0xE0, 0xC8, 0x80}, {0xB8, 0x48, 0x20}, {0x90, 0x90, 0x98}})
        info.Colors[info.ColorCount++] = {{}, ColorEntry::kHair, {hair[0], hair[1], hair[2]}, 0};
    data.AddRow(TableId::CreateRole, info);

    const auto addTemplate = [&](int job, std::int32_t weapon, std::int32_t clothes) {
        CreateRoleBody& role = data.Add(ObjectKind::CreateRole, kCreateRoleIdBase + job).CreateRole;
        role.Job = job;
        role.RaceLimit = 1;
        role.BornPosZoneID = kMeadowZone;
        role.EQ_ID[kMainHandSlot] = role.EQPreview_ID[kMainHandSlot] = weapon;
        role.EQ_ID[kClothesSlot] = role.EQPreview_ID[kClothesSlot] = clothes;
    };
    addTemplate(kWarriorClass, id::kShortSword, id::kLeatherVest);
    addTemplate(kMageClass, id::kOakStaff, id::kLinenRobe);
    // The action bar's defaults are read from these records in order, up to the first gap, so the classes that
    // cannot be chosen have empty ones that no race may take. A class's first starting item goes on its bar.
    for (const int job : {0, 2, 3})
        data.Add(ObjectKind::CreateRole, kCreateRoleIdBase + job).CreateRole.Job = job;
    for (const int job : {kWarriorClass, kMageClass}) {
        CreateRoleBody& role = data.Object(kCreateRoleIdBase + job).CreateRole;
        role.Item_ID[0] = id::kHealingPotion;
        role.Item_Count[0] = 5;
    }

    AddModel(data, data.Add(ObjectKind::Player, id::kManModel, "Human"), "man");
    AddModel(data, data.Add(ObjectKind::Player, id::kWomanModel, "Human"), "woman");

    constexpr std::int32_t kEverywhere = BodyPartBody::kOfferedAtCreation | BodyPartBody::kOfferedInShop;
    data.Add(ObjectKind::Body, id::kShortHair, "Short Hair").Body = {BodyPartBody::kHair, kEverywhere, kEveryRaceOrSex,
                                                                     kEveryRaceOrSex, 0};
    data.Add(ObjectKind::Body, id::kCalmFace, "Calm Face").Body = {BodyPartBody::kFace, kEverywhere, kEveryRaceOrSex,
                                                                   kEveryRaceOrSex, 0};
}

void AddWorld(GameDataSet& data)
{
    /// The side of the meadow's square of ground, from 0 in x and z.
    constexpr std::int32_t kWorldSide = 7680;
    ZoneBody& zone = data.Add(ObjectKind::Zone, id::kMeadow, "Quiet Meadow").Zone;
    zone.MapFile.Assign("wdb\\meadow.wdb");
    zone.MapID = zone.RevZoneID = kMeadowZone;

    // The maps name their world by the zone's world file, as the client compares them, and cover its ground.
    const auto addMap = [&](std::string_view name, std::int32_t mapId, WorldMapType type) {
        WorldMapInfoStruct row{{}, {}, mapId, 1, type, 0, kWorldSide, kWorldSide, 0};
        row.WorldName.Assign(zone.MapFile.View());
        row.ZoneName.Assign(name);
        data.AddRow(TableId::WorldMap, row);
    };
    addMap("lowlands", 10000, WorldMapType::World);
    // The zone's map by the name of the world's zone round the lake, whose villages have no maps of their own.
    addMap("Greenvale", kMeadowZone, WorldMapType::Zone);
}

void AddCamps(GameDataSet& data)
{
    // Folk and beasts are foes that may attack each other; everyone else keeps the peace.
    CampBody& camps = data.Add(ObjectKind::Camp, id::kMeadowCamps, "Meadow camps").Camp;
    camps.CampRelation[camp::kFolk][camp::kBeasts] = 3;
    camps.CampRelation[camp::kBeasts][camp::kFolk] = 3;
    // Sparring partners stand apart from the folk, so that a duel may be fought with them; only a duel lets a blow
    // land, as they do not seek a fight.
    camps.CampRelation[camp::kFolk][camp::kSparring] = 3;
    camps.CampRelation[camp::kSparring][camp::kFolk] = 3;
}

void AddFlagGroups(GameDataSet& data)
{
    data.Add(ObjectKind::Flag, id::kWolfTrailFlags, "Wolf trail");
    data.Add(ObjectKind::Flag, id::kGatePostFlags, "Gate posts");
}

void AddNpcs(GameDataSet& data)
{
    GameObjDbStructEx& wolf = data.Add(ObjectKind::NPC, id::kWolf, "Grey Wolf");
    data.SetText(id::kWolf, "name_plural", "Grey Wolves");
    AddModel(data, wolf, "wolf");
    wolf.NPC.Level = 2;
    wolf.NPC.MoveSpeed = 120;
    wolf.NPC.KillGroupID = 1;
    wolf.NPC.ZoneID = kMeadowZone;
    wolf.NPC.Drops[0] = {id::kWolfPelt, 50000};
    // Wolves look for prey, and so can be fought.
    wolf.NPC.SearchRange = 80;

    GameObjDbStructEx& greymaw = data.Add(ObjectKind::NPC, id::kGreymaw, "Greymaw");
    AddModel(data, greymaw, "wolf");
    greymaw.NPC.Level = 6;
    greymaw.NPC.MoveSpeed = 120;
    greymaw.NPC.ZoneID = kMeadowZone;
    greymaw.NPC.SearchRange = 80;

    GameObjDbStructEx& villager = data.Add(ObjectKind::NPC, id::kVillager, "Villager");
    AddModel(data, villager, "villager");
    villager.NPC.Level = 10;
    villager.NPC.MoveSpeed = 80;

    GameObjDbStructEx& elder = data.Add(ObjectKind::QuestNPC, id::kElder, "Elder Maren");
    data.SetText(id::kElder, "szquestnpctext", "Welcome to the meadow, traveller.");
    elder.ImageID = villager.ImageID;
    elder.NPC.iQuestNPCRefID = id::kVillager;
    elder.NPC.iQuestID[0] = id::kWolfQuest;
    elder.NPC.ZoneID = kMeadowZone;
    elder.NPC.X = 100;
    elder.NPC.Z = 50;

    // The ballista, an implement of one seat: who mans it drives it, and stands on its platform.
    GameObjDbStructEx& ballista = data.Add(ObjectKind::NPC, id::kBallista, "Siege Ballista");
    AddIcon(data, ballista, "ballista");
    ballista.NPC.Level = 10;
    ballista.NPC.ZoneID = kMeadowZone;
    ballista.NPC.CarryType = 1;
    ballista.NPC.CarryCount = 1;
    ballista.NPC.CheckCarryLuaPoint.Assign("p_top");

    // The merchant keeps the meadow's shop, the banker its bank and the account bag.
    for (const auto& [npcId, name] :
         {std::pair(id::kTrader, "Tobin the Trader"), std::pair(id::kBanker, "Banker Ilse")}) {
        GameObjDbStructEx& keeper = data.Add(ObjectKind::NPC, npcId, name);
        keeper.ImageID = villager.ImageID;
        keeper.NPC.Level = 10;
        keeper.NPC.ZoneID = kMeadowZone;
    }
    // The merchant serves the whole place of arrival, which lies a few steps further from him than the client's
    // least reach of talk: his figure's reach of interaction is wider than a villager's, its size as it was.
    GameObjDbStructEx& merchant = data.Object(id::kTrader);
    AddModel(data, merchant, "villager");
    data.Object(merchant.ImageID).Image.BoundRadiusX = kMerchantReach;
}

GameObjDbStructEx& AddEquipment(GameDataSet& data, ItemCategory itemClass, std::int32_t id, std::string_view name)
{
    GameObjDbStructEx& record = data.AddItem(itemClass, id, name);
    record.Cost = 100;
    record.BuyUnit = record.LimitLv = 1;
    record.Item.Durable = 50;
    return record;
}

GameObjDbStructEx& AddWeapon(GameDataSet& data, std::int32_t id, std::string_view name, std::string_view model,
                             WeaponKind type, WeaponPosition position, std::int32_t damage, std::int32_t magicDamage)
{
    GameObjDbStructEx& weapon = AddEquipment(data, ItemCategory::Weapon, id, name);
    AddModel(data, weapon, model);
    weapon.Item.WeaponType = type;
    weapon.Item.weaponPos = position;
    weapon.Item.AttackSpeed = weapon.Item.AttackRange = 20;
    weapon.Item.Ability = {{kDamage, kMagicDamage}, {damage, magicDamage}, 0, 0, 0};
    return weapon;
}

GameObjDbStructEx& AddClothes(GameDataSet& data, std::int32_t id, std::string_view name, std::string_view icon,
                              ArmorKind type, std::int32_t defence, std::int32_t magicDefence)
{
    GameObjDbStructEx& armor = AddEquipment(data, ItemCategory::Armor, id, name);
    armor.Item.ArmorType = type;
    armor.Item.ArmorPos = ArmorPosition::Clothes;
    armor.Item.Ability = {{kDefence, kMagicDefence}, {defence, magicDefence}, 0, 0, 0};
    ImageBody& image = AddIcon(data, armor, icon);
    image.ArmorPos = ArmorPosition::Clothes;
    image.ArmorMainColor = 0x806040;
    image.ArmorOffColor = 0xD0C0A0;
    return armor;
}

void AddItems(GameDataSet& data)
{
    // Gold lying on a corpse shows as coins.
    AddIcon(data, data.AddItem(ItemCategory::Item, id::kGold, "Gold"), "coins");
    AddIcon(data, data.AddItem(ItemCategory::Item, id::kBonusCoins, "Bonus Coins"), "coins");
    data.AddItem(ItemCategory::Item, id::kRunestones, "Runestones");
    data.AddItem(ItemCategory::Item, id::kTokens, "Tokens");

    GameObjDbStructEx& potion = data.AddItem(ItemCategory::Item, id::kHealingPotion, "Healing Potion");
    data.SetText(id::kHealingPotion, "note", "Restores a little health.");
    AddIcon(data, potion, "potion");
    potion.MaxHeap = 99;
    potion.Cost = 10;
    potion.BuyUnit = 1;
    potion.Item.UseType = ItemUse::Cast;
    potion.Item.IncMagic_Onuse = id::kMend;

    GameObjDbStructEx& pelt = data.AddItem(ItemCategory::Item, id::kWolfPelt, "Wolf Pelt");
    data.SetText(id::kWolfPelt, "name_plural", "Wolf Pelts");
    AddIcon(data, pelt, "pelt");
    pelt.MaxHeap = 20;
    pelt.Item.ItemType = ItemKind::QuestItem;

    GameObjDbStructEx& fang = data.AddItem(ItemCategory::Item, id::kWolfFang, "Wolf Fang");
    AddIcon(data, fang, "fang");
    fang.MaxHeap = 20;
    fang.Rare = 1;
    GameObjDbStructEx& charm = data.AddItem(ItemCategory::Item, id::kMoonCharm, "Moon Charm");
    data.SetText(id::kMoonCharm, "note", "A wolf's charm that glows by night.");
    AddIcon(data, charm, "charm");
    charm.Rare = 2;

    AddWeapon(data, id::kShortSword, "Short Sword", "sword", WeaponKind::Blade, WeaponPosition::MainHand, 12, 0)
        .Item.HoleBase = 1;
    AddWeapon(data, id::kOakStaff, "Oak Staff", "staff", WeaponKind::Staff, WeaponPosition::TwoHanded, 6, 14);
    // The vest and the breeches make the Traveller's Garb.
    AddClothes(data, id::kLeatherVest, "Leather Vest", "vest", ArmorKind::Leather, 20, 5).Item.SuitID =
        id::kTravellerSuit;
    AddClothes(data, id::kLinenRobe, "Linen Robe", "robe", ArmorKind::Robe, 8, 18);
    GameObjDbStructEx& breeches =
        AddEquipment(data, ItemCategory::Armor, id::kTravellerBreeches, "Traveller's Breeches");
    AddIcon(data, breeches, "breeches");
    breeches.Item.ArmorType = ArmorKind::Leather;
    breeches.Item.ArmorPos = ArmorPosition::Pants;
    breeches.Item.Ability = {{kDefence}, {8}, 0, 0, 0};
    breeches.Item.SuitID = id::kTravellerSuit;

    GameObjDbStructEx& shield = AddEquipment(data, ItemCategory::Armor, id::kRoundShield, "Round Shield");
    AddIcon(data, shield, "shield");
    shield.Item.ArmorType = ArmorKind::Shield;
    shield.Item.ArmorPos = ArmorPosition::OffHand;
    shield.Item.Ability = {{kDefence}, {12}, 0, 0, 0};
    const auto addTrinket = [&](std::int32_t itemId, std::string_view name, std::string_view icon,
                                ArmorPosition position, std::int32_t type, std::int32_t value) -> GameObjDbStructEx& {
        GameObjDbStructEx& trinket = AddEquipment(data, ItemCategory::Armor, itemId, name);
        AddIcon(data, trinket, icon);
        trinket.Item.ArmorType = ArmorKind::Talisman;
        trinket.Item.ArmorPos = position;
        trinket.Item.Ability = {{type}, {value}, 0, 0, 0};
        trinket.Cost = 60;
        return trinket;
    };
    addTrinket(id::kCopperRing, "Copper Ring", "ring", ArmorPosition::Ring, kStrength, 2);
    // Bound to its wearer once worn; the unique kind may be worn only once.
    addTrinket(id::kOathRing, "Oath Ring", "oathring", ArmorPosition::Ring, kWisdom, 3).Mode =
        GameObjDbStructEx::kModeUnique;
    addTrinket(id::kTalisman, "Talisman", "talisman", ArmorPosition::MagicTool, kWisdom, 4).Mode =
        GameObjDbStructEx::kModeAccountShareable;

    GameObjDbStructEx& stone = data.AddItem(ItemCategory::Item, id::kRefineStone, "Refine Stone");
    data.SetText(id::kRefineStone, "note", "Raises the refine level of a weapon or a piece of armour.");
    AddIcon(data, stone, "stone");
    stone.MaxHeap = 20;
    stone.Cost = 40;
    stone.Item.UseType = ItemUse::Refine;
    stone.Item.RefineTableID = id::kRefineLevels;
    for (std::int32_t level = 0; level < 5; ++level) {
        EqRefineAbilityBody& refine = data.Add(ObjectKind::EqRefineAbility, id::kRefineLevels + level).EqRefineAbility;
        refine.ExEqPowerRate = 4 * (level + 1);
    }

    GameObjDbStructEx& rune = data.AddItem(ItemCategory::Rune, id::kPowerRune, "Rune of Might");
    AddIcon(data, rune, "rune");
    rune.Cost = 80;
    rune.Item.Volume = 1;
    rune.Item.Level = 1;
    rune.Item.Ability = {{kStrength}, {3}, 0, 0, 0};

    constexpr std::tuple<std::int32_t, const char*, std::int32_t, std::int32_t> kAbilities[] = {
        {id::kStrengthAbility, "of Strength", kStrength, 3},
        {id::kStaminaAbility, "of Stamina", kStamina, 4},
        {id::kWisdomAbility, "of Wisdom", kWisdom, 2},
    };
    for (const auto& [abilityId, name, type, value] : kAbilities) {
        AddPowerBody& ability = data.Add(ObjectKind::AddPower, abilityId, name).AddPower;
        ability.Ability = {{type}, {value}, 0, 0, 0};
    }

    // The warden's hood and gloves: a suit whose runes teach its two skills, each once, for a fee.
    for (const auto& [pieceId, name, icon, position] :
         {std::tuple{+id::kWardenHood, "Warden's Hood", "hood", ArmorPosition::Head},
          std::tuple{+id::kWardenGloves, "Warden's Gloves", "gloves", ArmorPosition::Gloves}}) {
        GameObjDbStructEx& piece = AddEquipment(data, ItemCategory::Armor, pieceId, name);
        AddIcon(data, piece, icon);
        piece.Item.ArmorType = ArmorKind::Leather;
        piece.Item.ArmorPos = position;
        piece.Item.SuitID = id::kWardenSuit;
    }
    SuitBody& warden = data.Add(ObjectKind::Suit, id::kWardenSuit, "Warden's Garb").Suit;
    warden.TotalCount = 2;
    warden.SuitList[0] = id::kWardenHood;
    warden.SuitList[1] = id::kWardenGloves;
    warden.SuitISkillD[0] = id::kWardensMark;
    warden.SuitISkillD[1] = id::kWardensMend;
    warden.SuitSkillMoney = 50;

    SuitBody& suit = data.Add(ObjectKind::Suit, id::kTravellerSuit, "Traveller's Garb").Suit;
    suit.TotalCount = 2;
    // A vest and breeches, which are worn in places of their own, so that the suit can be whole.
    suit.SuitList[0] = id::kLeatherVest;
    suit.SuitList[1] = id::kTravellerBreeches;
    // Both pieces worn add five stamina: the tier's head names the kind, its block the amount that is added.
    suit.Bonuses[0] = {{kStamina}, {5}};
    suit.PieceAbility[0] = {{kStamina}, {5}, 0, 0, 0};

    // What a merchant buys from the player.
    constexpr std::int32_t kModeSellable = 0x200;
    for (const std::int32_t goods :
         {+id::kHealingPotion, +id::kWolfPelt, +id::kRefineStone, +id::kPowerRune, +id::kShortSword, +id::kOakStaff,
          +id::kLeatherVest, +id::kLinenRobe, +id::kRoundShield, +id::kCopperRing})
        data.Object(goods).Mode |= kModeSellable;

    ShopBody& shop = data.Add(ObjectKind::Shop, id::kElderShop).Shop;
    shop.BuyRate = 150;
    shop.SellRate = 100;
    shop.WeaponRepair = 1;
    shop.SellItemID[0] = id::kHealingPotion;
    shop.SellItemID[1] = id::kShortSword;
    // How many the merchant has of each when the player first comes.
    shop.SellItemMax[0] = 50;
    shop.SellItemMax[1] = 3;
}

MagicCollectBody& AddSkill(GameDataSet& data, std::int32_t id, std::int32_t effectId, std::string_view name,
                           std::string_view icon, float power, std::string_view note)
{
    GameObjDbStructEx& skill = data.Add(ObjectKind::MagicCollect, id, name);
    AddIcon(data, skill, icon);
    data.SetText(id, "shortnote", note);
    GameObjDbStructEx& effect = data.Add(ObjectKind::Magic, effectId, name);
    effect.ImageID = skill.ImageID;
    effect.Magic.Atk_DmgPower = power;
    // Its amount is a number of points, not a share.
    effect.Magic.AtkCalType = 1;

    MagicCollectBody& body = skill.MagicCollect;
    body.Spells[0].MagicBaseID = effectId;
    // A skill of the player's own, not one that a pet casts.
    body.PetSkillType = -1;
    body.MaxSkillLv = kLevelCount;
    body.ExpTableRate = 1;
    body.ColdownClass = 1;
    body.ColdownType = id - id::kSlash;
    body.ColdownTime = 3;
    body.ColdownTimeAllMagic = 1;
    return body;
}

void AddSkills(GameDataSet& data)
{
    // Slash and Fireball strike a foe; Mend is cast on oneself.
    constexpr std::int32_t kAtAFoe = 6;
    MagicCollectBody& slash =
        AddSkill(data, id::kSlash, id::kSlashEffect, "Slash", "slash", -15, "Deals (DMG0) damage.");
    slash.AttackDistance = 50;
    slash.TargetType = kAtAFoe;
    MagicCollectBody& fireball =
        AddSkill(data, id::kFireball, id::kFireballEffect, "Fireball", "fireball", -25, "Deals (DMG0) fire damage.");
    fireball.AttackDistance = 200;
    fireball.TargetType = kAtAFoe;
    fireball.SpellTime = 2;
    // Mend heals 30 at its first level and five more each level after it.
    MagicCollectBody& mend =
        AddSkill(data, id::kMend, id::kMendEffect, "Mend", "mend", 25,
                 "Heals (DMG0) health at once, and mends (Buff1-Dot) more every 3 seconds for (Buff1-Time) seconds.");
    mend.Spells[1].MagicBaseID = id::kMendingBuff;
    data.Object(id::kMendEffect).Magic.DmgPower_SkillLVArg = 20;
    // The Traveller's Garb's skill shakes the ground where it is aimed, striking every foe near the place.
    constexpr std::int32_t kAtAPlace = 16;
    MagicCollectBody& quake = AddSkill(data, id::kQuake, id::kQuakeEffect, "Quake", "quake", -20,
                                       "Shakes the ground where it is aimed: (DMG0) damage to each foe near it.");
    quake.TargetType = kAtAPlace;
    quake.AttackDistance = 300;
    quake.EffectRange = 40;
    data.Object(id::kTravellerSuit).Suit.SuitISkillD[0] = id::kQuake;

    // The cub's pounce, which the pet's bar offers while a cub is out: a skill of the pets' first kind that the
    // pet may also cast by itself.
    constexpr std::int32_t kCubSkills = 1;
    constexpr std::int32_t kModePetAutoCast = 1 << 6;
    MagicCollectBody& pounce = AddSkill(data, id::kPounce, id::kPounceEffect, "Pounce", "pounce", -8,
                                        "The pet leaps at a foe for (DMG0) damage.");
    pounce.PetSkillType = kCubSkills;
    pounce.AttackDistance = 200;
    pounce.TargetType = kAtAFoe;
    pounce.ColdownTime = 5;
    data.Object(id::kPounce).MagicCollect.Mode |= kModePetAutoCast;
    GameObjDbStructEx& call = data.Add(ObjectKind::Magic, id::kCubCall, "Call the Cub");
    AddIcon(data, call, "petegg");
    call.Magic.SCSkillType[0] = kCubSkills;
    call.Magic.SCSkillType[1] = call.Magic.SCSkillType[2] = -1;
    // The lake bolt, which only the lake's blessing grants, at a foe.
    MagicCollectBody& bolt = AddSkill(data, id::kLakeBolt, id::kLakeBoltEffect, "Lake Bolt", "lakebolt", -20,
                                      "Hurls the lake's water at a foe for (DMG0) damage.");
    bolt.AttackDistance = 200;
    bolt.TargetType = kAtAFoe;
    bolt.ColdownTime = 6;

    // The ballista's shots, which only its bar offers, each at a foe within the ballista's long reach.
    MagicCollectBody& ballistaBolt = AddSkill(data, id::kBallistaBolt, id::kBallistaBoltEffect, "Ballista Bolt",
                                              "ballistabolt", -30, "Looses a heavy bolt at a foe for (DMG0) damage.");
    ballistaBolt.AttackDistance = 300;
    ballistaBolt.TargetType = kAtAFoe;
    ballistaBolt.ColdownTime = 5;
    MagicCollectBody& firePot = AddSkill(data, id::kFirePot, id::kFirePotEffect, "Fire Pot", "firepot", -45,
                                         "Hurls a pot of burning pitch at a foe for (DMG0) damage.");
    firePot.AttackDistance = 300;
    firePot.TargetType = kAtAFoe;
    firePot.ColdownTime = 12;

    // The warden's suit skills, of the plate's first category, for any class from the first level.
    constexpr std::int32_t kPlateCategory = 49;
    const auto suitSkill = [&](std::int32_t skillId, std::int32_t effectId, std::string_view name,
                               std::string_view icon, float power, std::string_view note) -> MagicCollectBody& {
        MagicCollectBody& skill = AddSkill(data, skillId, effectId, name, icon, power, note);
        skill.NeedType1 = kPlateCategory;
        skill.NeedValue1 = 1;
        skill.LimitLv = 1;
        skill.OwnerJob = MagicCollectBody::kSeveralJobs;
        return skill;
    };
    MagicCollectBody& mark = suitSkill(id::kWardensMark, id::kWardensMarkEffect, "Warden's Mark", "wardenmark", -12,
                                       "Marks a foe with the warden's rune for (DMG0) damage.");
    mark.AttackDistance = 200;
    mark.TargetType = kAtAFoe;
    suitSkill(id::kWardensMend, id::kWardensMendEffect, "Warden's Mend", "wardenmend", 15,
              "The warden's rune heals (DMG0) health.");

    // The plain attack, which the skill book and the action bar offer first.
    AddIcon(data, data.Add(ObjectKind::KeyItem, kKeyItemIdBase, "Attack"), "sword");

    // The buffs, both shown in the buff lists: Mend's, which does good and may be given up, and the wolf's bleeding
    // bite, which harms.
    constexpr std::int32_t kBeneficial = 1 << 0;
    constexpr std::int32_t kShown = 1 << 1; // listed among the unit's buffs
    constexpr std::int32_t kBuffFunction = 1;
    const auto addBuff = [&](std::int32_t buffId, std::string_view name, std::string_view icon, float seconds,
                             std::int32_t flags, std::string_view note) {
        GameObjDbStructEx& buff = data.Add(ObjectKind::Magic, buffId, name);
        AddIcon(data, buff, icon);
        data.SetText(buffId, "shortnote", note);
        buff.Magic.MagicFunc = kBuffFunction;
        buff.Magic.EffectTime = seconds;
        buff.Magic.SettingFlag = flags;
        buff.Magic.AtkCalType = 1;
    };
    addBuff(id::kMendingBuff, "Mending", "mending", 30, kBeneficial | kShown, "Wounds close slowly.");
    // Mending closes wounds by 4 health every 3 seconds while it lasts. The client counts the ticks, and writes their
    // lines, only for a buff that is marked periodic.
    constexpr std::int32_t kPeriodic = 1 << 9; // of the extra settings
    MagicBody& mending = data.Object(id::kMendingBuff).Magic;
    mending.SettingFlagEx = kPeriodic;
    mending.DotType = 0;
    mending.DotTime = 3;
    mending.DotBase = 4;
    addBuff(id::kBleedBuff, "Bleed", "bleed", 10, kShown, "Bleeding from a wolf's bite.");
    // The lake's blessing grants the lake bolt on the extra bar while it lasts.
    constexpr std::int32_t kGrantsActions = 1 << 17;
    addBuff(id::kLakeBlessing, "Lake's Blessing", "lakeblessing", 60, kBeneficial | kShown | kGrantsActions,
            "The lake answers your call.");
    data.Object(id::kLakeBlessing).Magic.BuffSkill[0] = id::kLakeBolt;

    // The emotes, with the motions that play them and their icons; their names and lines are among the texts.
    constexpr std::tuple<std::int32_t, std::int32_t, const char*> kEmotes[] = {
        {1, 84, "emote_wave"},
        {2, 148, "emote_bow"},
        {3, 162, "emote_cheer"},
    };
    for (const auto& [emote, motion, icon] : kEmotes) {
        MotionRow row{emote, motion, {}};
        row.Icon.Assign(icon);
        data.AddRow(TableId::Motion, row);
    }

    // Each class has a skill of its own, and both learn to mend at level 2. A position counts within its own list:
    // the first special skill takes the role's place 200, the first normal one place 0.
    constexpr std::uint8_t kFirstSpecialPosition = 0;
    for (const auto& [job, skill] : {std::pair(kWarriorClass, id::kSlash), std::pair(kMageClass, id::kFireball)}) {
        LearnMagicBody& list = data.Add(ObjectKind::LearnMagic, kLearnMagicIdBase + job).LearnMagic;
        list.SPMagicInfo[list.SPMagicCount++] = {skill, 1, 0, {}, {}, kFirstSpecialPosition, 0};
        // The cub's pounce, which only the pet's page of the book and the pet's bar show.
        list.SPMagicInfo[list.SPMagicCount++] = {id::kPounce, 1, 0, {}, {}, kFirstSpecialPosition + 1, 0};
        list.NormalMagicInfo[list.NormalMagicCount++] = {id::kMend, 2, 0, {}, {}, 0, 0};
    }
}

void AddQuest(GameDataSet& data)
{
    QuestDetailBody& quest = data.Add(ObjectKind::QuestDetail, id::kWolfQuest, "Wolves at the Fence").QuestDetail;
    data.SetText(id::kWolfQuest, "szquest_desc", "Slay three wolves and bring two pelts to Elder Maren.");
    data.SetText(id::kWolfQuest, "szquest_accept_detail", "The wolves grow bold.\\nWill you help us?");
    data.SetText(id::kWolfQuest, "szquest_uncomplete_detail", "I can still hear them howl.");
    data.SetText(id::kWolfQuest, "szquest_complete_detail", "We shall sleep well tonight.");
    quest.iCheck_LV = quest.iCheck_LowerLV = 1;
    quest.iCheck_HigherLV = kLevelCount;
    quest.iRequest_KillID[0] = id::kWolf;
    quest.iRequest_KillVal[0] = 3;
    quest.iRequest_ItemID[0] = id::kWolfPelt;
    quest.iRequest_ItemVal[0] = 2;
    quest.iRequest_QuestID = quest.iQuestLinkNPC[0] = id::kElder;
    quest.iReward_Exp = quest.iReward_Money = 100;
    quest.iReward_ItemID[0] = id::kHealingPotion;
    quest.iReward_ItemVal[0] = 3;

    TitleBody& title = data.Add(ObjectKind::Title, id::kWolfHunterTitle, "Wolf Hunter").Title;
    title.Type = TitleBody::kKillCountType;
    title.KillCount_KillGroup = 1;
    title.KillCount_Count = 100;
}

void AddConstantsAndTexts(GameDataSet& data)
{
    data.SetConstant("Money_GoldObjID", id::kGold);
    data.SetConstant("Money_AccountObjID", id::kRunestones);
    data.SetConstant("Money_BonusObjID", id::kTokens);
    // A guild war of the first level: ten minutes to prepare, and a thousand gold from the guild's coffers.
    data.SetConstant("GuildPK_Time1", 10);
    data.SetConstant("GuildPK_Money1", 1000);
    for (const char* kind : {"HeavyArmed", "LightArmed", "Leather", "Clothes", "Robe", "Shield", "Other"})
        data.SetConstant(FormatText("FixArmorRate_%s", kind), 100);

    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_CLASSNAME_WARRIOR", "Warrior"},
        {"SYS_CLASSNAME_RANGER", "Ranger"},
        {"SYS_CLASSNAME_THIEF", "Thief"},
        {"SYS_CLASSNAME_MAGE", "Mage"},
        {"SYS_CLASSNAME_AUGUR", "Augur"},
        {"SYS_CLASSNAME_KNIGHT", "Knight"},
        {"SYS_CLASSNAME_WARDEN", "Warden"},
        {"SYS_CLASSNAME_DRUID", "Druid"},
        {"SYS_CLASSNAME_HEXBANE", "Hexbane"},
        {"SYS_CLASSNAME_REAVER", "Reaver"},
        {"SOCIAL_S_WORLD", "World %d"},
        {"SYS_GOLD", "Gold"},
        // The login bonus's answers.
        {"SYS_REQUEST_LOGIN_BONUS_OK", "You claimed your login reward."},
        {"SYS_REQUEST_LOGIN_BONUS_NOT_EXIST", "There is no such reward."},
        {"SYS_REQUEST_LOGIN_BONUS_REQUESTED", "You have claimed that reward already."},
        {"SYS_GAMEMSGEVENT_405", "Your bag is full."},
        {"SC_111491_DIALOG3", "The reward cannot be claimed now."},
        {"SYS_REQUEST_LOGIN_BONUS_EXPIRED", "That reward has expired."},
        {"SYS_REQUEST_LOGIN_BONUS_CONSTRAINED", "That reward is not ready yet."},
        {"SYS_MONEY_RUNE", "Runestones"},
        {"SYS_DAY", "days"},
        {"SYS_HOUR", "hours"},
        {"SYS_MINUTE", "minutes"},
        {"SYS_SECOND", "seconds"},
        {"SYS_RECIPE_TITLE", "Recipe:\\32"},
        {"SYS_CARD_TITLE", "Card:\\32"},
        {"SYS_WEAREQTYPE_13", "Defence"},
        {"SYS_WEAREQTYPE_14", "Magic Defence"},
        {"SYS_WEAREQTYPE_25", "Damage"},
        {"SYS_WEAREQTYPE_191", "Magic Damage"},
        // The login's words.
        {"SYS_LOGIN_GET_SERVER_LIST", "Fetching the realms..."},
        {"SYS_LOGIN_WAIT_DISCONNECT", "Closing the last connection. Please log in again."},
        {"SYS_LOGIN_VERSION_INCORRECT", "This client's version does not match the server's."},
        {"SYS_CONNECT_GAMESERVER", "Connecting to the realm..."},
        {"SYS_LOAD_CHARACTER_DATA", "Loading your characters..."},
        {"SYS_LOGIN_PASSWORLD_FAIL", "The account name or the password is wrong."},
        {"SYS_LOGIN_CONNECT_FAIL", "The realm cannot be reached."},
        {"SYS_LOGIN_ACCOUNT_FAIL", "The account is not known."},
        {"SYS_LOGIN_PROXY_FAIL", "The connection to the realm failed."},
        {"SYS_LOGIN_SWITCH_DISCONNECT", "The login server closed the connection."},
        {"SYS_LOGIN_PROXY_LOGIN_FAILED", "Entering the realm failed."},
        {"SYS_LOGIN_ACCOUNT_EXIST", "This account is logged in already."},
        {"SYS_LOGIN_UNKNOW_ERROR", "The login failed."},
        {"NetLogFailed_SrvDisconnect", "The connection to the realm was lost."},
        {"SYS_LOGIN_ROLEEXIST", "This character is in the world already."},
        {"SYS_SERVERLIST_FAIL_ACCOUNT", "The account name or the password is wrong."},
        {"SYS_SERVERLIST_FAIL_NOWORLD", "No realm is open."},
        {"SYS_SERVERLIST_FAIL_CONNECTFAILED", "The login server cannot be reached."},
        {"SYS_SERVERLIST_FAIL_UNKNOW", "The login failed."},
        {"SYS_SELECTROLE_SERVERSHUTDOWN", "The realm is shutting down."},
        {"SYS_SELECTROLE_PASSWORD_FAILED", "The second password is wrong."},
        {"SYS_LOGIN_WAITINGQUEUE", "The realm is full. Your place in the queue: %d"},
        {"SYS_CREATEROLE_ROLE_EXIST", "That name is taken."},
        {"SYS_PARALLE_ZONE_LOAD_FULL", "That zone is full: choose another one."},
        {"SYS_CREATEROLE_UNKNOW", "The character could not be made."},
        {"ENTER_WORLD_PROMPT", "Enter the world?"},
        // The fight's words.
        {"SYS_COMBAT_ATTACK_MISS", "[$SN] misses [$TN]."},
        {"SYS_COMBAT_ATTACK_DODGE", "[$TN] dodges the attack of [$SN]."},
        {"SYS_COMBAT_ATTACK_HALF", "[$SN] grazes [$TN] for [$VA]."},
        {"SYS_COMBAT_ATTACK_NORMAL", "[$SN] hits [$TN] for [$VA]."},
        {"SYS_COMBAT_ATTACK_DOUBLE", "[$SN] hits [$TN] hard for [$VA]."},
        {"SYS_COMBAT_DEATH", "You have died."},
        {"SYS_COMBAT_RESURRECTION", "You live again."},
        {"SYS_INCREASE_EXP", "You gain %d experience."},
        {"SYS_HEALTH", "health"},
        {"SYS_MANA", "mana"},
        // The items' words: the bag, the tooltips, loot, the store and the bank.
        {"SYS_GIVE_ITEM", "You receive <ITEM>."},
        {"SYS_GIVE_ITEMS", "You receive <ITEM> x<ITEMCOUNT>."},
        {"SYS_GIVE_MONEY_1", "You receive <MONEY>."},
        {"SYS_PAY_MONEY_1", "You pay <MONEY>."},
        {"SYS_DESTROY_ITEM", "%s is destroyed."},
        {"SYS_USE_ITEM", "You use %s."},
        {"SYS_ITEM_BROKEN", "%s is broken."},
        {"SYS_ITEM_BROKEN_WARNING", "%s is nearly broken."},
        {"SYS_WEAR_EQ_ERR1", "Your bag has no room for what you hold."},
        {"SYS_BAG_ENOUGH_CAPACITY", "Your bag is full."},
        {"SYS_INACTIVE_BAG_FIELD", "That bag page is not rented."},
        {"SYS_BOOTY_OPEN_FAILED", "There is nothing to loot."},
        {"SYS_BOOTY_PICKUP_FAILED", "You cannot take that."},
        {"SYS_SPLITBAG_DATA_ERROR", "That stack cannot be split so."},
        {"SYS_STORE_ITEMSTOCKS_EMPTY", "The merchant has no more of that."},
        {"SYS_STORE_ITEM_NOT_EXIST", "The merchant does not sell that."},
        {"SYS_REPAIR_EQ_SUCCESS", "Repaired."},
        {"SYS_REPAIR_EQ_FAILED", "That cannot be repaired."},
        {"SYS_REPAIR_ALLEQ_OK", "Everything you wear is repaired."},
        {"SYS_REPAIR_ALLEQ_FAILED", "Nothing was repaired."},
        {"SYS_REPAIR_COST", "Repair cost:\\32"},
        {"SYS_REPAIR_ALERT_MONEY", "You have not enough gold for the repair."},
        {"SYS_FIXEQ_NOT_BREAK", "That is not damaged."},
        {"SYS_FIXEQ_NOT_EQ", "Only equipment can be repaired."},
        {"SYS_FIXEQ_NOT_FIX", "That cannot be repaired."},
        {"SYS_FIXEQ_DATA_ERROR", "The repair failed."},
        {"SYS_CANNOT_MOVE_TO_ACCOUNTBAG", "That cannot go into the account bag."},
        {"SYS_CANNOT_MOVE_TO_ACCOUNTBAGK", "That cannot go into the account bag."},
        {"SYS_HOUSE_TO_GOODS_FAILED", "Guild house furniture cannot go among the goods."},
        {"SYS_GUILDHOUSE_TO_GOODS_FAILED", "Items of the guild bank cannot go among the goods."},
        {"SYS_BAG_RENT_ERROR", "That bag page cannot be rented."},
        {"SYS_BANK_RENT_ERROR", "That bank page cannot be rented."},
        {"SYS_HAS_UNIQUE_ITEM", "You have one of those already."},
        {"SYS_EQUIPMENT_SWAP_LOCKED", "Your equipment cannot be swapped now."},
        {"SYS_SWAP_EQUIPMENT_ERROR", "The equipment swap failed."},
        {"SYS_SWAPEQ_ERROR_DEAD", "The dead cannot change their gear."},
        {"SYS_SHOP_SHIFT_TIP", "Shift-click to buy more than one."},
        {"EQUIP_BIND_CONFIRM", "Equipping this binds it to you. Go on?"},
        {"SYS_ITEM_COST", "Sell price:\\32"},
        {"SYS_CANT_SELL", "Cannot be sold"},
        {"SYS_STACK", "Stack:\\32"},
        {"SYS_ITEM_DURABLE", "Durability"},
        {"SYS_POWER_MODIFY", "Power"},
        {"SYS_WEAPON_DMG", "Damage"},
        {"SYS_WEAPON_DPS", "DPS"},
        {"SYS_WEAPON_ATKSPEED", "Speed"},
        {"SYS_WEAPON_MDMG", "Magic Damage"},
        {"SYS_ARMOR_DEF", "Defence"},
        {"SYS_ARMOR_MDEF", "Magic Defence"},
        {"SYS_WEAPON_TYPE01", "Sword"},
        {"SYS_WEAPON_TYPE07", "Staff"},
        {"SYS_WEAPON_POS00", "Main Hand"},
        {"SYS_WEAPON_POS03", "Two-Handed"},
        {"SYS_ARMORTYPE_00", "Heavy Armour"},
        {"SYS_ARMORTYPE_01", "Light Armour"},
        {"SYS_ARMORTYPE_02", "Leather"},
        {"SYS_ARMORTYPE_03", "Cloth"},
        {"SYS_ARMORTYPE_04", "Robe"},
        {"SYS_ARMORTYPE_05", "Shield"},
        {"SYS_ARMORTYPE_06", "Accessory"},
        {"SYS_ARMORPOS_03", "Chest"},
        {"SYS_ARMORPOS_09", "Ring"},
        {"SYS_ARMORPOS_11", "Off Hand"},
        {"SYS_ARMORPOS_12", "Talisman"},
        // The rank of a piece of gear, counted from the level it asks for, and of a rune: not the level asked for.
        {"SYS_TOOLTIP_RUNE_LEVEL", "Rank %d"},
        {"TOOLTIP_LIMIT_TEXT", "Requires"},
        {"SYS_LEVEL", "Level"},
        {"NOW_EQUIP_MSG", "Currently equipped"},
        {"SYS_WEAREQTYPE_2", "Strength"},
        {"SYS_WEAREQTYPE_3", "Stamina"},
        {"SYS_WEAREQTYPE_5", "Agility"},
        {"SYS_WEAREQTYPE_6", "Wisdom"},
        {"SYS_ITEM_RUNE", "Rune slots"},
        {"SYS_PIECE", "pieces:"},
        {"SYS_ITEM_UNIQUE", "Unique"},
        {"SYS_UNIQUE", "Unique"},
        {"TOOLTIP_SOULBOUND_ALREADY", "Soulbound"},
        {"TOOLTIP_SOULBOUND_EQ", "Binds when equipped"},
        {"TOOLTIP_LOCKED_ITEM", "Locked"},
        {"SYS_ITEMTYPE_01", "Quest Item"},
        {"SYS_PRICETYPE_ICONID_03", "Tokens"},
        // The spells' words: the combat lines, the duel, the emotes and the skill tooltips.
        {"SYS_COMBAT_MAGIC_MISS", "[$SN]'s [$MN] misses [$TN]."},
        {"SYS_COMBAT_MAGIC_NORMAL", "[$SN]'s [$MN] hits [$TN] for [$VA] damage."},
        {"SYS_COMBAT_MAGIC_NORMAL_SELF", "[$SN]'s [$MN] hits [$SN] for [$VA] damage."},
        {"SYS_COMBAT_MAGIC_CRITIAL", "[$SN]'s [$MN] critically hits [$TN] for [$VA] damage."},
        {"SYS_COMBAT_MAGIC_CRITIAL_SELF", "[$SN]'s [$MN] critically hits [$SN] for [$VA] damage."},
        {"SYS_COMBAT_MAGIC_HEAL", "[$SN]'s [$MN] heals [$TN] for [$VA] [$AT]."},
        {"SYS_COMBAT_MAGIC_HEAL_SELF", "[$SN] is healed by [$MN] for [$VA] [$AT]."},
        {"SYS_COMBAT_MAGIC_HEAL_CRITIAL", "[$SN]'s [$MN] heals [$TN] greatly for [$VA] [$AT]."},
        {"SYS_COMBAT_MAGIC_HEAL_CRITIAL_SELF", "[$SN] is healed greatly by [$MN] for [$VA] [$AT]."},
        {"SYS_COMBAT_MAGIC_ABSORB", "[$TN] absorbs [$AB] of [$SN]'s [$MN]."},
        {"SYS_COMBAT_MAGIC_ABSORB_SELF", "[$SN] absorbs [$AB] of [$MN]."},
        {"SYS_COMBAT_MAGIC_ASSIST_HELP", "[$SN]'s [$MN] aids [$TN]."},
        {"SYS_COMBAT_MAGIC_ASSIST_HELP_SELF", "[$SN] gains [$MN]."},
        {"SYS_COMBAT_MAGIC_ASSIST_HARM", "[$TN] suffers [$SN]'s [$MN]."},
        {"SYS_COMBAT_MAGIC_ASSIST_HARM_SELF", "[$SN] suffers [$MN]."},
        {"SYS_COMBAT_MAGIC_NOEFFECT", "[$SN]'s [$MN] has no effect on [$TN]."},
        {"SYS_COMBAT_MAGIC_PARRY", "[$TN] parries [$SN]'s [$MN]."},
        {"SYS_COMBAT_MAGIC_SHIELD_BLOCK", "[$TN] blocks [$SN]'s [$MN] with a shield."},
        {"SYS_COMBAT_MAGIC_RESIST", "[$TN] resists [$SN]'s [$MN]."},
        {"SYS_COMBAT_MAGIC_DODGE", "[$TN] dodges [$SN]'s [$MN]."},
        {"SYS_YOU", "You"},
        {"SYS_DUEL_REQUEST", "%s challenges you to a duel."},
        {"SYS_DUEL_SEND_REQUEST", "You challenge %s to a duel."},
        {"SYS_DUEL_AGREE", "The duel with %s is agreed. It begins in three seconds."},
        {"SYS_DUEL_DISAGREE", "%s declines the duel."},
        {"SYS_DUEL_START", "The duel begins!"},
        {"SYS_DUEL_CANCEL", "gave up the duel."},
        {"SYS_DUEL_RESULT_WIN", "%s has defeated %s in a duel."},
        {"SYS_EXCHANGE_CLASS_SUCCESS", "The scribe writes down your classes."},
        {"SYS_SUITSKILL_LEARN_SUCCESS", "You have learned %s."},
        {"SYS_SUITSKILL_LEARN_FAILED1", "The suit is not whole."},
        {"SYS_SUITSKILL_LEARN_FAILED2", "You know that skill already."},
        {"SYS_SUITSKILL_LEARN_FAILED3", "You cannot pay for the runes."},
        {"SYS_SUITSKILL_LEARN_FAILED4", "The runes cannot be read now."},
        {"SYS_SUITSKILL_LEARN_FAILED5", "The runes cannot be read now."},
        {"SYS_SUITSKILL_CHECK_ERROR", "Choose a skill of the suit first."},
        {"SYS_SUITSKILL_POS_ERROR", "That piece does not go there."},
        {"SYS_SUITSKILL_NOT_SUIT", "That is no piece of a suit."},
        {"SYS_SUITSKILL_DIFFERENT_SUIT", "That piece belongs to another suit."},
        {"SYS_SUITSKILL_SAME_SUIT", "That piece is laid already."},
        {"SYS_SUITSKILL_ALREADY_SOUBLE", "That piece's runes were read already."},
        {"SYS_SUITSKILL_SKILL_FAILED1", "Not while fighting."},
        {"SYS_SUITSKILL_SKILL_FAILED2", "That place of the plate is locked."},
        {"SYS_SUITSKILL_SKILL_FAILED4", "That skill is on the plate already."},
        {"SYS_SUITSKILL_SKILL_FAILED5", "Your level is too low for that skill."},
        {"SYS_SUITSKILL_SKILL_FAILED6", "That skill belongs to another class."},
        {"SYS_SUITSKILL_PLATE_FAILED1", "That place of the plate is locked."},
        {"SYS_EXCHANGE_CLASS_RESULT", "Your classes now:"},
        {"SYS_EXCHANGE_CLASS_ERR_1", "Those classes cannot be written down."},
        {"SYS_DUEL_RESULT_DRAW", "The duel between %s and %s ends in a draw."},
        {"SYS_DUEL_ERROR_1", "You are already in a duel."},
        {"SYS_DUEL_ERROR_NOTEXIST", "There is nobody to duel."},
        {"SYS_DUEL_ERROR_DISTANCE", "%s is too far away to duel."},
        {"SYS_DUEL_ERROR_LEVEL", "%s is too far below your level to duel."},
        {"SYS_DUEL_ERR_INBATTLEGROUND", "No duels here."},
        {"SYS_DUEL_WARNING_1", "You are leaving the duel's area!"},
        {"SYS_EMOTE_COLDOWN", "Not so fast."},
        {"SYS_USE_NOT_EXIST", "That is no longer there."},
        {"WARRING_SKILL_LIST_WRONG", "Your skill list is out of date."},
        // The implement bar's refusals.
        {"SYS_CASTSPELL_NOTARGET_ERROR", "You have no target."},
        {"SYS_CASTSPELL_TARGET_ERROR", "That is not a target for this."},
        {"SYS_CASTSPELL_TARGET_NOT_IMPLEMENT", "That cannot be done to an implement."},
        {"SYS_GAMEMSGEVENT_101", "The target is out of range."},
        // The server's word on a swing at a target beyond the weapon's reach.
        {"SYS_GAMEMSGEVENT_050", "Your target is too far away."},
        {"SYS_MAGIC_LEVEL", "Level"},
        {"SYS_SKILL_NEED", "Requires"},
        {"SYS_TOOLTIP_MAGIC_NORMAL", "Skill"},
        {"SYS_TOOLTIP_MAGIC_CLASSONLY", "Class skill"},
        {"SYS_TOOLTIP_MAGIC_LIMITLV", "Requires level"},
        {"SYS_TOOLTIP_MAGIC_DISTANCE", "Range"},
        {"SYS_TOOLTIP_MAGIC_SPELL_TIME", "%.1f sec cast"},
        {"SYS_TOOLTIP_MAGIC_BLINK", "Instant"},
        {"SYS_TOOLTIP_MAGIC_COLDOWN_TIME", "Cooldown"},
        {"SYS_TOOLTIP_MAGIC_NEXT_POWER", "Next level:"},
        {"SYS_TOOLTIPS_BURN", "Costs"},
        {"SYS_TOOLTIPS_BURN_NONE", "No cost"},
        {"SYS_TOOLTIPS_BURN_HP", "%d health"},
        {"SYS_TOOLTIPS_BURN_MP", "%d mana"},
        {"SYS_TOOLTIPS_BURN_HP_PER", "%d%% of health"},
        {"SYS_TOOLTIPS_BURN_MP_PER", "%d%% of mana"},
        {"SYS_TOOLTIPS_BURN_FURY", "%d rage"},
        {"SYS_TOOLTIPS_BURN_FURY_ALL", "all rage"},
        {"SYS_TOOLTIPS_BURN_CONCENTRATION", "%d focus"},
        {"SYS_TOOLTIPS_BURN_CONCENTRATION_ALL", "all focus"},
        {"SYS_TOOLTIPS_BURN_VIGOR", "%d energy"},
        {"SYS_TOOLTIPS_BURN_VIGOR_ALL", "all energy"},
        {"EMOTE_1_NAME", "Wave"},
        {"EMOTE_1_TOKEN", "wave"},
        {"EMOTE_1_MSG1", "%s waves at %s."},
        {"EMOTE_1_MSG2", "%s waves."},
        {"EMOTE_2_NAME", "Bow"},
        {"EMOTE_2_TOKEN", "bow"},
        {"EMOTE_2_MSG1", "%s bows to %s."},
        {"EMOTE_2_MSG2", "%s bows."},
        {"EMOTE_3_NAME", "Cheer"},
        {"EMOTE_3_TOKEN", "cheer"},
        {"EMOTE_3_MSG1", "%s cheers at %s."},
        {"EMOTE_3_MSG2", "%s cheers."},
        {"SYS_ACCOUNTSTORE_TYPE_01", "Goods"},
        {"SYS_ACCOUNTSTORE_TYPE_01_01", "Potions"},
        {"SYS_ACCOUNTSTORE_TYPE_01_02", "Pelts"},
        {"SYS_ACCOUNTSTORE_TYPE_01_03", "Runes"},
        {"SYS_ACCOUNTSTORE_TYPE_02", "Arms"},
        {"SYS_ACCOUNTSTORE_TYPE_02_01", "Blades"},
        {"SYS_ACCOUNTSTORE_TYPE_02_02", "Armour"},
        {"SYS_ACCOUNTSTORE_TYPE_02_03", "Trinkets"},
        {"SYS_ACCOUNTSTORE_TYPE_03", "Specials"},
        {"SYS_ACCOUNT_BUY_SUCCEEDED", "Bought from the item mall"},
        {"SYS_ACCOUNT_ERR_1", "You have too few runestones."},
        {"SYS_ACCOUNT_ERR_2", "The item mall cannot sell that now."},
        {"SYS_ACCOUNT_ERR_3", "The item mall is closed for now."},
        {"SYS_ACCOUNT_ERR_5", "That is sold out."},
        {"SYS_ACCOUNT_ERR_6", "Your bag has no room for it."},
        {"SYS_ACCOUNT_ERR_7", "No one of that name can be found."},
        {"SYS_ACCOUNT_ERR_8", "A gift cannot go to that player."},
        {"SYS_ACCOUNT_ERR_9", "That cannot be given."},
        {"SYS_ACCOUNT_ERR1_1", "You have too few runestones."},
        {"SYS_ACCOUNT_ERR1_2", "You have too little bonus money."},
        {"SYS_ACCOUNT_ERR1_3", "You have too few tokens."},
        {"SYS_ITEMMALL_BAGFULL", "Your bag has no room for it."},
        {"IMF_BAGFULL_ITEMFAIL", "%d were not bought: your bag is full."},
        {"ITEMMALL_MAILNAME_ERROR", "You cannot send a gift to yourself."},
        {"IMF_STR_AMOUNT", "Amount"},
        {"IMF_STR_BONUS", "+%d bonus"},
        {"ITEMMALL_TEXT_7", "%d in stock, %d left"},
        {"ITEMMALL_TEXT_1", "On sale from %s"},
        {"ITEMMALL_TEXT_2", "%d left: %d of %d sold"},
        {"ITEMMALL_TEXT_3", "Offer number %d"},
        {"ITEMMALL_TEXT_4", "Comes with %d bonus points"},
        {"ITEMMALL_TEXT_5", "Until %s"},
        {"ITEMMALL_TEXT_6", "Ends %s%s left"},
        {"MERCHANT_ITEM_TIMER", "Lasts %s"},
        {"MERCHANT_ITEM_FUNCTION", "Use: "},
        {"ITEMMALL_QA", "Runestones buy the mall's goods. Find looks for a name; Recent lists what you bought; a gift "
                        "goes by mail to a friend."},
        {"SYS_RUNE_IN_OK", "%d runestones have come in."},
        {"SYS_RUNE_IN_NO", "No new runestones have come in."},
        {"ITEMEXCHANGE_OK", "The code was exchanged; look in your bag."},
        {"ITEMEXCHANGE_NOT_FIND", "There is no such code."},
        {"SYS_ITEM_NOT_FIND", "is not sold here."},
        {"DRAWRUNE_STR_ITEMQUEUEERROR", "Your bag has no room for a prize."},
        {"TIPS_TEXT01", "Wolves hunt at the edge of the meadow."},
        {"TIPS_TEXT02", "Elder Maren sells potions."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

/// The auctioneer, the lottery keeper, the ferryman and the salvager; the ticket that the keeper sells; the lottery's
/// rows for 1 to 20 chosen numbers, each with its count of five-number combinations and, by the matches of a draw, its
/// prizes of the three tiers (five, four and three numbers matched); the texts of both windows and the auction's item
/// types.
void AddAuctionAndLottery(GameDataSet& data)
{
    const std::int32_t looks = data.Object(id::kVillager).ImageID;
    for (const auto& [npcId, name, talk] : {std::tuple(id::kAuctioneer, "Auctioneer Brann", "AuctioneerTalk"),
                                            std::tuple(id::kLotteryKeeper, "Lottery Keeper", "LotteryTalk"),
                                            std::tuple(id::kFerryman, "Ferryman Odo", "FerrymanTalk"),
                                            std::tuple(id::kSalvager, "Salvager Hild", "SalvagerTalk")}) {
        GameObjDbStructEx& keeper = data.Add(ObjectKind::NPC, npcId, name);
        keeper.ImageID = looks;
        keeper.NPC.Level = 10;
        keeper.NPC.ZoneID = kMeadowZone;
        // They talk through the server, whose speak frame has their words and the options that open their windows:
        // without a talk of their own the client would open an empty one.
        keeper.NPC.szLuaScript.Assign(talk);
    }
    GameObjDbStructEx& ticket = data.AddItem(ItemCategory::Item, id::kLotteryTicket, "Lottery Ticket");
    ticket.Item.ItemType = ItemKind::LotteryTicket;
    ticket.Cost = 1;
    AddIcon(data, ticket, "ticket");

    const auto choose = [](std::int32_t n, std::int32_t k) {
        if (k < 0 || n < k)
            return 0;
        std::int64_t result = 1;
        for (std::int32_t i = 1; i <= k; ++i)
            result = result * (n - k + i) / i;
        return static_cast<std::int32_t>(result);
    };
    for (std::int32_t count = 1; count <= 20; ++count) {
        LotteryInfoRow row{};
        row.NumberCount = count;
        row.CombinationCount = choose(count, 5);
        for (std::int32_t matches = 0; matches <= 5; ++matches)
            for (std::int32_t tier = 0; tier < 3; ++tier)
                row.Prizes[matches][tier] = choose(matches, 5 - tier) * choose(count - matches, tier);
        data.SetRow(TableId::Lottery, count - 1, row);
    }

    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_AC_OPEN", "The auction house is open."},
        {"SYS_AC_CLOSE", "The auction house is closed."},
        {"SYS_AC_SEARCH_EMPTY", "No auction matches."},
        {"SYS_AC_BID_SUCCESS", "You bid on %s."},
        {"SYS_AC_BUYOUT_SUCCESS", "You bought %s."},
        {"SYS_AC_BID_FAILED", "Your bid was refused."},
        {"SYS_AC_BID_HIGHER", "You hold the highest bid already."},
        {"SYS_AC_BID_PERICES_TO_LOW", "A bid must beat the price by a twentieth."},
        {"SYS_AC_BID_SELF_ERROR", "That auction is your own."},
        {"SYS_AC_NOT_ENOUGH_MONEY", "You have not enough gold."},
        {"SYS_AC_NOT_ENOUGH_RUNEMONEY", "You have not enough runestones."},
        {"SYS_AC_NOT_ENOUGH_BONUSMONEY", "You have not enough tokens."},
        {"SYS_AC_CREATE_ITEM_SUCCESS", "%s is up for auction."},
        {"SYS_AC_CREATE_ITEM_FAILED", "%s cannot be put up for auction."},
        {"SYS_AC_CREATE_ITEM_MAXCOUNT", "You have as many auctions as you may."},
        {"SYS_AC_CREATE_SOULBOUND", "A bound item cannot be sold."},
        {"SYS_AC_CREATE_MONEY_SUCCESS", "Your gold is up for auction."},
        {"SYS_AC_CREATE_MONEY_ERR", "That gold cannot be put up for auction."},
        {"SYS_AUCTION_MONEY_TYPE_ERR", "That cannot be sold for that."},
        {"SYS_AC_CANCEL_SELL_ITEM", "You withdrew %s."},
        {"SYS_AC_SELL_SUCCESS", "Your %s was sold."},
        {"SYS_AC_BID_WINNER", "You won %s."},
        {"SYS_AC_EXCEED", "Another bid beats yours on %s."},
        {"SYS_AC_HISTORY_NONE", "No sales of that are known."},
        {"SYS_AUCTION_CREATE_MONEY_DISABLE", "This house takes no runestones for sales."},
        {"SYS_AUCTION_CREATE_MONEY_ERROR", "A price is 1 to 999999999."},
        {"SYS_AUCTION_SELL_MONEY_ERROR", "Offer some gold."},
        {"SYS_AUCTION_WAIT_NEXT", "Wait a moment for the next page."},
        {"AC_ITEMTYPENAME_0", "Weapons"},
        {"AC_ITEMTYPENAME_0_0", "Blades"},
        {"AC_ITEMTYPENAME_0_1", "Staves"},
        {"AC_ITEMTYPENAME_1", "Armour"},
        {"AC_ITEMTYPENAME_1_0", "Leather"},
        {"AC_ITEMTYPENAME_1_1", "Robes"},
        {"AC_ITEMTYPENAME_2", "Goods"},
        {"AC_ITEMTYPENAME_2_0", "Potions"},
        {"AC_ITEMTYPENAME_2_1", "Pelts"},
        {"SYS_LOTTERY_RUN", "Lottery %d is drawn: %d %d %d %d %d"},
        {"SYS_LOTTERY_DELETE", "You threw the ticket away."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

/// The post's mailbox, and the texts of the mail and trade windows.
void AddPostAndTrade(GameDataSet& data)
{
    GameObjDbStructEx& mailbox = data.Add(ObjectKind::NPC, id::kMailbox, "Mailbox");
    mailbox.NPC.Level = 1;
    mailbox.NPC.ZoneID = kMeadowZone;
    // It talks through the server, whose speak frame opens it.
    mailbox.NPC.szLuaScript.Assign("MailboxTalk");
    ImageBody& image = AddIcon(data, mailbox, "stone");
    image.ActWorld.Assign("model\\sample\\mailbox.ros");
    image.BoundRadiusX = image.BoundRadiusY = 6;

    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_SEND_MAIL_SUCCESS_LOG", "Your mail to %s was sent."},
        {"SYS_SENDMAIL_ERROR", "The mail could not be sent."},
        {"SYS_SENDMAIL_MONEY_ERROR", "You have not that much gold."},
        {"SYS_SENDMAIL_ITEM_ERROR", "That item cannot be sent."},
        {"SYS_SENDMAIL_TARGET_ERROR", "There is nobody of that name."},
        {"SYS_SENDMAIL_TARGET_MAILFULL", "Their mailbox is full."},
        {"SYS_SENDMAIL_OWNER_ERROR", "That item is not yours to send."},
        {"SYS_SENDMAIL_ACCOUNTMONEY_ERROR", "You have not that many runestones."},
        {"SYS_SENDMAIL_ITEMLOCK", "That item is in use."},
        {"SYS_MAIL_PASSWORD_ERROR", "The password is wrong."},
        {"SYS_SENDMAIL_SOULBOUND", "A bound item cannot be sent."},
        {"SYS_SENDMAIL_NO_GROUP", "Choose a group with members."},
        {"SYS_MAIL_NOT_ENOUGH_RUNEMONEY", "You have not enough runestones for so many mails."},
        {"SYS_MAILPAPER_DONT_RENT", "That paper is not yours to use."},
        {"SYS_MAILITEM_DONT_RENT", "Only one item can go with a mail."},
        {"SYSTEM_MAIL_ERROR1", "You cannot send a mail to yourself."},
        {"SYS_CANOT_DO_IT", "Wait: your last mail is on its way."},
        {"SYS_DELETE_MAIL_SUCCESS", "The mail was thrown away."},
        {"SYS_SEND_BACK", "Returned:"},
        {"SYS_UNREAD_MAIL", "You have %d unread mails (%d in all)."},
        {"SYS_NEW_MAIL", "You have new mail."},
        {"SYS_GOT_GIFT", "A present came by mail."},
        {"SYS_GAMEMSGEVENT_750", "Your bag has no room for the items."},
        {"SYS_TRADE_INVITE", "%s wants to trade with you."},
        {"SYS_TRADE_REQUESR", "You asked %s to trade."},
        {"SYS_TRADE_INVITE_AGREE", "You agreed to trade."},
        {"SYS_TRADE_INVITE_DISAGREE", "You declined the trade."},
        {"SYS_TRADE_REQUEST_CANCEL", "Nobody answered; the request was withdrawn."},
        {"SYS_TRADE_REQUEST_DISAGREE", "You did not answer; the trade was declined."},
        {"SYS_TRADE_TARGET_DISAGREE", "They declined the trade."},
        {"SYS_TRADE_TARGET_BUSY", "They are trading with someone else."},
        {"SYS_TRADE_UNINVITE", "They withdrew the request."},
        {"SYS_TRADE_REQUEST_ERROR", "You cannot trade with them."},
        {"SYS_TRADE_SUCCESS", "The trade is done."},
        {"SYS_TRADE_CANCEL", "The trade was called off."},
        {"SYS_TRADE_DISTANCE_ERROR", "You are too far away to trade."},
        {"SYS_TRADE_ERR_ENEMY", "You cannot trade with a foe."},
        {"SYS_TRADE_ERR_INBATTLEGROUND", "There is no trading on a battleground."},
        {"SYS_GAMEMSGEVENT_014", "The trade failed."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

void AddPartyAndFriends(GameDataSet& data)
{
    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_PARTY_INVITE_S", "You invited %s into your party."},
        {"SYS_PARTY_INVITE", "%s invites you into a party."},
        {"SYS_ADD_PARTY", "%s joins the party."},
        {"SYS_PARTY_UNINVITE", "%s leaves the party."},
        {"SYS_PARTY_JOIN", "You are in a party."},
        {"SYS_RAID_JOIN", "The party is a raid now."},
        {"SYS_JOIN_CHANNEL", "comes into the room."},
        {"SYS_LEAVE_CHANNEL", "leaves the room."},
        {"SYS_CHANNEL_LEADER", "%s owns the room."},
        {"SYS_CREATE_CHANNEL_FAILED", "The room %s can't be made: its name is taken, or it has no password."},
        {"SYS_JOIN_CHANNEL_FAILED", "You can't come into the room %s: the password is wrong, or it is locked."},
        // Whenever the player is out of his party: he left it, was put out, or it ended as its other member went.
        {"SYS_PARTY_LEAVE", "You are no longer in a party."},
        {"SYS_PARTY_DISBAND", "The party is disbanded."},
        {"SYS_LEADER_CHANGE", "%s leads the party now."},
        {"SYS_DECLINE_GROUP", "They declined the invitation."},
        {"SYS_WARNING_DEAD_ZONE", "The lake is out of the battle: turn back, or the battle ends for you."},
        {"SYS_DECLINE_GROUP_S", "You declined the invitation of %s."},
        {"SYS_DECLINE_JOIN", "You turned %s away."},
        {"SYS_DECLINE_JOIN_S", "They did not take you in."},
        {"SYS_PARTY_INVITE_BUSY", "They are answering another invitation."},
        {"SYS_ERR_PARTY_1", "Only the leader of the party may invite."},
        {"SYS_ERR_PARTY_2", "The party is full."},
        {"SYS_ERR_PARTY_4", "You cannot take anyone in now."},
        {"SYS_INVITE_ERR_NAME", "There is nobody of that name."},
        {"SYS_LOOT_FREEFORALL", "Loot: free for all."},
        {"SYS_LOOT_ALTERNATE", "Loot: in turn."},
        {"SYS_LOOT_MASTER_LOOTER", "Loot: %s hands it out."},
        {"SYS_PARTY_TREASURE", "The party's loot:"},
        {"SYS_NEED", "Need "},
        {"SYS_GREED", "Greed "},
        {"SYS_GIVE_UP", "Pass "},
        {"SYS_PARTY_GET_ITEM", "%s gets %s."},
        {"SYS_LOOT_ASSIGN_OFFLINE", "That member is off line."},
        {"SYS_HAS_UNIQUE_ITEM", "%s has one of those already."},
        {"SYS_INSTANCE_LEVEL_EASY", "Dungeons: easy."},
        {"SYS_INSTANCE_LEVEL_NORMAL", "Dungeons: normal."},
        {"SYS_INSTANCE_LEVEL_HARD", "Dungeons: hard."},
        {"SYS_ASK_PLAYER_INFO_FORMAT", "<player>: <race> <sex>, <voc>, in <map>"},
        {"SYS_ASK_PLAYER_INFO_VOC_FORMAT", "<voc> <lv>"},
        {"SYS_ASK_PLAYER_INFO_NOT_FIND", "Nobody of that name is on line."},
        {"SYS_RACE_1", "Human"},
        {"SYS_SEX_BOY", "man"},
        {"SYS_SEX_GIRL", "woman"},
        {"SYS_SOCIAL_FRIEND_ONLINE", "Your friend %s is on line."},
        {"SYS_SOCIAL_FRIEND_OFFLINE", "Your friend %s went off line."},
        {"SYS_SOCIAL_ADDFRIEND", "%s is on your friends list now."},
        {"SYS_REPORT_SPAM", "%s was reported for spam."},
        {"GUILD_MSG_ADDMEMBER", "%s joins the guild."},
        {"GUILD_MSG_MEMBERFULLORFAIL", "%s could not join the guild."},
        {"GUILD_MSG_NOTFIND", "Nobody named %s is here."},
        {"GUILD_MSG_PLAYERHAVEGUILD", "%s belongs to a guild already."},
        {"GUILD_MSG_PLAYER_SAYNO", "%s would rather not join the guild."},
        {"SYS_SOCIAL_RELATION_ACCEPTED", "<player> agreed to your request."},
        {"SYS_SOCIAL_RELATION_REFUSED", "<player> turned your request down."},
        {"SYS_PARALLEL_FAILED", "That channel is full."},
        {"SYS_PARALLEL_ID", "You are now in channel %d."},
        {"SYS_PARALLEL_ALREADY_ID", "You are in channel %d already."},
        {"SYS_GUILDWAR_DECLARE", "%s declared war on your guild; it begins in %s."},
        {"SYS_GUILDWAR_REMOVE_DECLARE", "The war with %s is over."},
        {"GUILDWAR_REGISTER_FAIL1", "No war zone has room for your guild now."},
        {"GUILDWAR_REGISTER_FAIL3", "The guild house war takes no registrations now."},
        {"C_GHW_MESSAGE_01", "Your guild is registered for the guild house war."},
        {"C_GHW_MESSAGE_02", "Your guild's registration was not taken; it is sent again."},
        {"SYS_GUILDWARSTATUS_PREPARE", "The guild house war is about to begin: make ready!"},
        {"SYS_GUILDWARSTATUS_BEGIN", "The guild house war has begun!"},
        {"BG_MSG_IN_INDEPENDENT_ZONE_NOT_ALLOW_ENTER", "The guild house war cannot be entered from here."},
        {"GUILD_NEWGUILD", "Founding the guild"},
        {"SUCCEEDED", "succeeded."},
        {"FAIL", "failed."},
        {"GUILD_HAVEDGUILD", "failed: you belong to a guild already."},
        {"GUILD_ERROR_MSG", "failed: a guild of that name exists."},
        {"GUILD_ERROR_MSG1", "failed: you lack the gold."},
        {"SYS_CREATEROLE_ERROR_SHORT", "The name is too short."},
        {"SYS_CREATEROLE_ERROR_LONG", "The name is too long."},
        {"SYS_CREATEROLE_ERROR_WRONGFUL", "The name is not allowed."},
        {"SYS_CREATEROLE_ERROR_STRING", "The name holds a word that is not allowed."},
        {"SYS_CREATEROLE_ONLYBASICLETTERS", "The name may hold only plain letters."},
        {"SYS_CREATEROLE_ENDLETTERERROR", "The name may not end so."},
        {"ASK_INVITE_TO_GUILD", "%s asks you to sign the petition of a new guild."},
        {"GUILD_MSG_GUILDREADY", "Enough have signed: the guild is founded."},
        {"GUILD_MSG_READY_FAIL", "The petition did not become a guild."},
        {"GUILD_MSG_LEDADER_CHANGE", "%s leads the guild now, after %s."},
        {"GUILD_STR_LEADERCHANGE", "%s no longer leads the guild."},
        {"GUILD_MSG_RANK_CHANGE", "%s is a %s now."},
        {"SYS_GUILD_RANK_LIST", "Leader,Officer,Veteran,Member,Novice,Rank 6,Rank 7,Rank 8,Rank 9,Rank 10"},
        {"SYS_GUILD_RENAME_OK", "Your guild has its new name."},
        {"SYS_GUILD_RENAME_USED", "Another guild has that name already."},
        {"SYS_GUILD_RENAME_FLAGERR", "Your guild cannot be renamed now."},
        {"SYS_GUILD_RENAME_NOTLEADER", "Only the guild's leader may rename it."},
        {"MSG_GUILDUPGRADE_LV2", "Your guild is of level 2: it takes more members."},
        {"MSG_GUILDUPGRADE_LV3", "Your guild is of level 3: it has its own board of quests."},
        {"MSG_GUILDUPGRADE_SUCCESS", "The guild rose to level %d!"},
        {"MSG_GUILDUPGRADE_FAIL", "The guild could not rise to level %d."},
        {"MSG_GUILDCONTRIBUTION_SUCCESS", "Your gift is in the guild's coffers."},
        {"MSG_GUILDCONTRIBUTION_NOGUILD", "You belong to no guild to give to."},
        {"SYS_SETGUILDFLAG_OK", "The guild's flag is changed."},
        {"SYS_SETGUILDFLAG_GUILDERROR", "You belong to no guild with a flag."},
        {"SYS_SETGUILDFLAG_LEADERERROR", "Only the guild's leader may change its flag."},
        {"SYS_SETGUILDFLAG_SCOREERROR", "The guild lacks the score for a new flag."},
        {"SYS_GUILDWAR_NO_GUILD", "You belong to no guild."},
        {"SYS_GUILDWAR_NOT_LEADER", "Only the guild's leader may declare war."},
        {"SYS_GUILDWAR_NOT_EXIST", "There is no guild of that name."},
        {"SYS_GUILDWAR_NOT_ENOUGH_MONEY", "Your guild lacks the gold for that war."},
        {"SYS_GUILDWAR_NOT_ENOUGH_POINT", "Your guild lacks the score for that war."},
        {"SYS_GUILDDECLARE_SUCCESS", "You declared war on %s; it begins in %s."},
        {"SYS_GUILDDECLARE_DATA_ERROR", "The declaration was not understood."},
        {"SYS_GUILDDECLARE_TIME_ERROR", "No war may be declared at this hour."},
        {"SYS_GUILDDECLARE_PREPAREERR", "Your guild has declared war on that guild already."},
        {"SYS_GUILDDECLARE_LEVEL_ERROR", "Your guild is of too low a level for that war."},
        {"SYS_GUILDDECLARE_TARGET_NOT_EXIST", "That guild is no more."},
        {"SYS_GUILDDECLARE_TARGET_LEVEL_ERROR", "That guild is of too low a level for that war."},
        {"SYS_GUILDWAR_DECLARE_READY", "The war with %s begins in %s."},
        {"CRYSTAL_NAME_01", "the Lake Crystal"},
        {"GUILD_MSG_GUILDFIGHT_AUCTIONEND", "The auction for %s is over: %s will fight %s for it."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

} // namespace

ImageBody& AddIcon(GameDataSet& data, GameObjDbStructEx& record, std::string_view icon)
{
    record.ImageID = ImageIdOf(record.GUID);
    ImageBody& image = data.Add(ObjectKind::Image, record.ImageID).Image;
    image.ActField.Assign(FormatText("interface\\icons\\%s", icon));
    image.ModelSize = 100;
    image.Alpha = 255; // a byte: 255 is opaque
    image.LimitSex = kEveryRaceOrSex;
    return image;
}

GameDataSet MakeSampleGameData()
{
    GameDataSet data;
    AddRoleTables(data);
    AddCharacterCreation(data);
    AddWorld(data);
    AddCamps(data);
    AddFlagGroups(data);
    AddNpcs(data);
    AddItems(data);
    AddSkills(data);
    AddQuest(data);
    AddConstantsAndTexts(data);
    AddCraftingData(data);
    AddAuctionAndLottery(data);
    AddPostAndTrade(data);
    AddMapsAndTravel(data);
    AddQuestsAndTalk(data);
    AddPartyAndFriends(data);
    AddCharacterLooks(data);
    AddCompanions(data);
    AddAppearanceShop(data);
    AddPlayerHouse(data);
    AddMeadowPlaces(data);
    AddItemWindowData(data);
    return data;
}

} // namespace sample
