#include "sample/gamedata/SampleGameData.h"

#include "util/Format.h"

namespace sample {
namespace {

// Ability types
constexpr std::int32_t kDefence = 13;
constexpr std::int32_t kMagicDefence = 14;
constexpr std::int32_t kDamage = 25;
constexpr std::int32_t kMagicDamage = 191;

// Equipment slots
constexpr int kClothesSlot = 3;
constexpr int kMainHandSlot = 15;

constexpr int kClassCount = 5;
constexpr std::int32_t kEveryRaceOrSex = -1;

/// Gives a record an image with an icon.
ImageBody& AddImage(GameDataSet& data, GameObjDbStructEx& record, std::string_view name)
{
    record.ImageID = ImageIdOf(record.GUID);
    ImageBody& image = data.Add(ObjectKind::Image, record.ImageID).Image;
    image.ActField.Assign(FormatText("interface\\icons\\%s", name));
    image.ModelSize = 100;
    image.Alpha = 255; // a byte: 255 is opaque
    image.LimitSex = kEveryRaceOrSex;
    return image;
}

void AddModel(GameDataSet& data, GameObjDbStructEx& record, std::string_view name)
{
    ImageBody& image = AddImage(data, record, name);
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
    const auto mayUse = [](WeaponKind weapon, ArmorKind armor) {
        return 1 << static_cast<int>(weapon) | 1 << (kFirstArmorBit + static_cast<int>(armor));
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
    info.Colors[info.ColorCount++] = {{}, ColorEntry::kSkin, {0xF0, 0xC8, 0xA0}, 0};
    info.Colors[info.ColorCount++] = {{}, ColorEntry::kHair, {0x50, 0x30, 0x10}, 0};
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
    ZoneBody& zone = data.Add(ObjectKind::Zone, id::kMeadow, "Quiet Meadow").Zone;
    zone.MapFile.Assign("wdb\\meadow.wdb");
    zone.MapID = zone.RevZoneID = kMeadowZone;

    const auto addMap = [&](std::string_view name, std::int32_t mapId, WorldMapType type) {
        WorldMapInfoStruct row{{}, {}, mapId, 1, type, -2000, 2000, 2000, -2000};
        row.WorldName.Assign("meadow");
        row.ZoneName.Assign(name);
        data.AddRow(TableId::WorldMap, row);
    };
    addMap("lowlands", 10000, WorldMapType::World);
    addMap("meadow", kMeadowZone, WorldMapType::Zone);
}

void AddCamps(GameDataSet& data)
{
    // Folk and beasts are foes that may attack each other; everyone else keeps the peace.
    CampBody& camps = data.Add(ObjectKind::Camp, id::kMeadowCamps, "Meadow camps").Camp;
    camps.CampRelation[camp::kFolk][camp::kBeasts] = 3;
    camps.CampRelation[camp::kBeasts][camp::kFolk] = 3;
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
}

GameObjDbStructEx& AddEquipment(GameDataSet& data, ItemCategory itemClass, std::int32_t id, std::string_view name)
{
    GameObjDbStructEx& record = data.AddItem(itemClass, id, name);
    record.Cost = 100;
    record.BuyUnit = record.LimitLv = 1;
    record.Item.Durable = 50;
    return record;
}

void AddWeapon(GameDataSet& data, std::int32_t id, std::string_view name, std::string_view model, WeaponKind type,
               WeaponPosition position, std::int32_t damage, std::int32_t magicDamage)
{
    GameObjDbStructEx& weapon = AddEquipment(data, ItemCategory::Weapon, id, name);
    AddModel(data, weapon, model);
    weapon.Item.WeaponType = type;
    weapon.Item.weaponPos = position;
    weapon.Item.AttackSpeed = weapon.Item.AttackRange = 20;
    weapon.Item.Ability = {{kDamage, kMagicDamage}, {damage, magicDamage}, 0, 0, 0};
}

void AddClothes(GameDataSet& data, std::int32_t id, std::string_view name, std::string_view icon, ArmorKind type,
                std::int32_t defence, std::int32_t magicDefence)
{
    GameObjDbStructEx& armor = AddEquipment(data, ItemCategory::Armor, id, name);
    armor.Item.ArmorType = type;
    armor.Item.ArmorPos = ArmorPosition::Clothes;
    armor.Item.Ability = {{kDefence, kMagicDefence}, {defence, magicDefence}, 0, 0, 0};
    ImageBody& image = AddImage(data, armor, icon);
    image.ArmorPos = ArmorPosition::Clothes;
    image.ArmorMainColor = 0x806040;
    image.ArmorOffColor = 0xD0C0A0;
}

void AddItems(GameDataSet& data)
{
    data.AddItem(ItemCategory::Item, id::kGold, "Gold");
    data.AddItem(ItemCategory::Item, id::kRunestones, "Runestones");
    data.AddItem(ItemCategory::Item, id::kTokens, "Tokens");

    GameObjDbStructEx& potion = data.AddItem(ItemCategory::Item, id::kHealingPotion, "Healing Potion");
    data.SetText(id::kHealingPotion, "note", "Restores a little health.");
    AddImage(data, potion, "potion");
    potion.MaxHeap = 99;
    potion.Cost = 10;
    potion.BuyUnit = 1;
    potion.Item.UseType = ItemUse::Cast;
    potion.Item.IncMagic_Onuse = id::kMend;

    GameObjDbStructEx& pelt = data.AddItem(ItemCategory::Item, id::kWolfPelt, "Wolf Pelt");
    AddImage(data, pelt, "pelt");
    pelt.MaxHeap = 20;
    pelt.Item.ItemType = ItemKind::QuestItem;

    AddWeapon(data, id::kShortSword, "Short Sword", "sword", WeaponKind::Blade, WeaponPosition::MainHand, 12, 0);
    AddWeapon(data, id::kOakStaff, "Oak Staff", "staff", WeaponKind::Staff, WeaponPosition::TwoHanded, 6, 14);
    AddClothes(data, id::kLeatherVest, "Leather Vest", "vest", ArmorKind::Leather, 20, 5);
    AddClothes(data, id::kLinenRobe, "Linen Robe", "robe", ArmorKind::Robe, 8, 18);

    ShopBody& shop = data.Add(ObjectKind::Shop, id::kElderShop).Shop;
    shop.BuyRate = shop.SellRate = 100;
    shop.SellItemID[0] = id::kHealingPotion;
    shop.SellItemID[1] = id::kShortSword;
}

MagicCollectBody& AddSkill(GameDataSet& data, std::int32_t id, std::int32_t effectId, std::string_view name,
                           std::string_view icon, float power)
{
    GameObjDbStructEx& skill = data.Add(ObjectKind::MagicCollect, id, name);
    AddImage(data, skill, icon);
    GameObjDbStructEx& effect = data.Add(ObjectKind::Magic, effectId, name);
    effect.ImageID = skill.ImageID;
    effect.Magic.Atk_DmgPower = power;

    MagicCollectBody& body = skill.MagicCollect;
    body.Spells[0].MagicBaseID = effectId;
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
    AddSkill(data, id::kSlash, id::kSlashEffect, "Slash", "slash", -15).AttackDistance = 50;
    MagicCollectBody& fireball = AddSkill(data, id::kFireball, id::kFireballEffect, "Fireball", "fireball", -25);
    fireball.AttackDistance = 200;
    fireball.SpellTime = 2;
    AddSkill(data, id::kMend, id::kMendEffect, "Mend", "mend", 30);

    // Each class has a skill of its own, and both learn to mend at level 2.
    constexpr std::uint8_t kFirstSpecialPosition = 200;
    for (const auto& [job, skill] : {std::pair(kWarriorClass, id::kSlash), std::pair(kMageClass, id::kFireball)}) {
        LearnMagicBody& list = data.Add(ObjectKind::LearnMagic, kLearnMagicIdBase + job).LearnMagic;
        list.SPMagicInfo[list.SPMagicCount++] = {skill, 1, 0, {}, {}, kFirstSpecialPosition, 0};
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
        {"SYS_GOLD", "Gold"},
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
        {"SYS_CREATEROLE_ROLE_EXIST", "That name is taken."},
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
        {"SYS_HEALTH", "health"},
        {"SYS_MANA", "mana"},
        {"TIPS_TEXT01", "Wolves hunt at the edge of the meadow."},
        {"TIPS_TEXT02", "Elder Maren sells potions."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

} // namespace

GameDataSet MakeSampleGameData()
{
    GameDataSet data;
    AddRoleTables(data);
    AddCharacterCreation(data);
    AddWorld(data);
    AddCamps(data);
    AddNpcs(data);
    AddItems(data);
    AddSkills(data);
    AddQuest(data);
    AddConstantsAndTexts(data);
    return data;
}

} // namespace sample
