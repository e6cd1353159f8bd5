#include "sample/gamedata/CraftingData.h"

#include "sample/gamedata/SampleGameData.h"
#include "util/Format.h"

#include <string>
#include <tuple>
#include <utility>

namespace sample {
namespace {

using namespace craft_id;

// Ability types
constexpr std::int32_t kStrength = 2;
constexpr std::int32_t kStamina = 3;
constexpr std::int32_t kWisdom = 6;
constexpr std::int32_t kDefence = 13;
constexpr std::int32_t kDamage = 25;

constexpr std::int32_t kBlacksmith = 15;
constexpr std::int32_t kMining = 21;
constexpr std::int32_t kEveryRaceOrSex = -1;
constexpr std::int32_t kAnvilTool = 1;
constexpr std::int32_t kModeSellable = 0x200;

void AddFigure(GameDataSet& data, GameObjDbStructEx& record, std::string_view model, float radius)
{
    ImageBody& image = AddIcon(data, record, "stone");
    image.ActWorld.Assign(FormatText("model\\sample\\%s.ros", model));
    image.BoundRadiusX = image.BoundRadiusY = radius;
}

void AddObjects(GameDataSet& data)
{
    GameObjDbStructEx& vein = data.Add(ObjectKind::Mine, kCopperVein, "Copper Vein");
    vein.Mine.ItemType = 0;
    vein.Mine.LVLimit = 1;
    AddFigure(data, vein, "ore_vein", 5.0f);

    GameObjDbStructEx& anvil = data.Add(ObjectKind::NPC, kAnvil, "Anvil");
    anvil.NPC.QuestObjCraftMode = kAnvilTool;
    anvil.NPC.Level = 1;
    anvil.NPC.ZoneID = kMeadowZone;
    AddFigure(data, anvil, "anvil", 5.0f);

    const std::int32_t villagerImage = data.Object(id::kVillager).ImageID;
    for (const auto& [npcId, name] :
         {std::pair(+kRecipeSeller, "Garin the Smith"), std::pair(+kRuneExchanger, "Isolde of the Runes")}) {
        GameObjDbStructEx& keeper = data.Add(ObjectKind::NPC, npcId, name);
        keeper.ImageID = villagerImage;
        keeper.NPC.Level = 10;
        keeper.NPC.ZoneID = kMeadowZone;
        // They talk through the server, whose speak frame offers their windows: without a talk of their own the
        // client would open an empty one.
        keeper.NPC.szLuaScript.Assign(npcId == kRecipeSeller ? "SmithTalk" : "RuneTalk");
    }
}

void AddItems(GameDataSet& data)
{
    GameObjDbStructEx& ore = data.AddItem(ItemCategory::Item, kCopperOre, "Copper Ore");
    AddIcon(data, ore, "ore");
    ore.MaxHeap = 20;
    ore.Cost = 4;
    GameObjDbStructEx& ingot = data.AddItem(ItemCategory::Item, kCopperIngot, "Copper Ingot");
    AddIcon(data, ingot, "ingot");
    ingot.MaxHeap = 20;
    ingot.Cost = 12;
    ingot.Mode |= kModeSellable;
    GameObjDbStructEx& clearing = data.AddItem(ItemCategory::Item, kClearingStone, "Stone of Clearing");
    AddIcon(data, clearing, "stone");
    clearing.MaxHeap = 5;
    GameObjDbStructEx& stone = data.AddItem(ItemCategory::Item, kFusionStone, "Fusion Stone");
    AddIcon(data, stone, "talisman");

    GameObjDbStructEx& sword = data.AddItem(ItemCategory::Weapon, kEtchedSword, "Etched Sword");
    AddIcon(data, sword, "sword");
    sword.MaxHeap = 1;
    sword.Rare = 2;
    sword.LimitLv = 1;
    sword.Cost = 300;
    sword.Item.Durable = 50;
    sword.Item.WeaponType = WeaponKind::Blade;
    sword.Item.weaponPos = WeaponPosition::MainHand;
    // In tenths of a second, as the meadow's other weapons swing.
    sword.Item.AttackSpeed = sword.Item.AttackRange = 20;
    sword.Item.Ability = {{kDamage}, {12}, 0, 0, 0};

    for (int i = 0; i < kScaleMailCount; ++i) {
        GameObjDbStructEx& mail = data.AddItem(ItemCategory::Armor, kScaleMail + i, "Scale Mail");
        AddIcon(data, mail, "vest");
        mail.MaxHeap = 1;
        mail.Item.ArmorPos = ArmorPosition::Clothes;
        mail.Rare = 3;
        mail.LimitLv = 35;
        mail.Cost = 500;
        mail.Item.Durable = 50;
        mail.Item.Ability = {{kDefence}, {20 + i}, 0, 0, 0};
    }

    constexpr std::tuple<std::int32_t, const char*, std::int32_t, std::int32_t, std::int32_t> kRunes[] = {
        {kFrostRune, "Rune of Frost", kWisdom, 2, 150},
        {kEmberRune, "Rune of Embers", kStrength, 3, 200},
    };
    for (const auto& [runeId, name, type, value, cost] : kRunes) {
        GameObjDbStructEx& rune = data.AddItem(ItemCategory::Rune, runeId, name);
        AddIcon(data, rune, "rune");
        rune.Item.Volume = 1;
        rune.Item.Level = 1;
        rune.Item.DrawOutCost = cost;
        rune.Item.Ability = {{type}, {value}, 0, 0, 0};
    }

    constexpr std::tuple<const char*, std::int32_t, std::int32_t> kAttributes[] = {{"of the Bear", kStamina, 5},
                                                                                   {"of the Owl", kWisdom, 4},
                                                                                   {"of the Ox", kStrength, 5},
                                                                                   {"of Frailty", kStamina, -2}};
    for (int i = 0; i < kFusionAttributeCount; ++i) {
        const auto& [name, type, value] = kAttributes[i];
        AddPowerBody& attribute = data.Add(ObjectKind::AddPower, kFirstFusionAttribute + i, name).AddPower;
        attribute.Ability = {{type}, {value}, 0, 0, 0};
        attribute.StandardAbility_Lv = 1 + i;
        data.SetConstant(FormatText("MagicStoneExchange_Ability_%02d", i), kFirstFusionAttribute + i);
    }
    data.SetConstant("MagicStoneExchange_MoneyType1", 1);
    data.SetConstant("MagicStoneExchange_MoneyType2", 0);
    data.SetConstant("AttributeClearItemID", kClearingStone);
}

void AddRecipes(GameDataSet& data)
{
    const auto recipe = [&](std::int32_t id, std::int32_t key, std::string_view name,
                            std::int32_t product) -> RecipeBody& {
        GameObjDbStructEx& record = data.Add(ObjectKind::Recipe, id, name);
        AddIcon(data, record, "stone");
        RecipeBody& body = record.Recipe;
        body.Item1_Normal = product;
        body.RequestSkill = kBlacksmith;
        body.RequestSkillLV = 1;
        body.RequestKeyItemID = key;
        data.Add(ObjectKind::KeyItem, key, name);
        return body;
    };
    RecipeBody& smelt = recipe(kSmeltRecipe, kSmeltKey, "Recipe: Copper Ingot", kCopperIngot);
    smelt.Sources[0] = {kCopperOre, 2, 0};
    smelt.Type = 0;
    smelt.CraftFee = 10;
    RecipeBody& forge = recipe(kForgeRecipe, kForgeKey, "Recipe: Etched Sword", kEtchedSword);
    forge.Sources[0] = {kCopperIngot, 3, 0};
    forge.Type = 1;
    forge.Coldown = 60;
    forge.RequestCraftObjType = kAnvilTool;
    forge.LearnFee = 50;
    forge.Item1_Slot1Rate = 50;
    forge.Item1_Slot2Rate = 10;
}

void AddLicences(GameDataSet& data)
{
    for (const auto& [id, name, skill] : {std::tuple(+kSmithingLicence, "Smithing Licence", kBlacksmith),
                                          std::tuple(+kMiningLicence, "Mining Licence", kMining)}) {
        KeyItemBody& licence = data.Add(ObjectKind::KeyItem, id, name).KeyItem;
        licence.Type = KeyItemBody::kLifeSkillType;
        licence.LifeSkillType = skill;
        licence.LifeSkillLearnLv = 1;
        licence.LifeSkillMaxLv = 20;
    }
}

void AddTexts(GameDataSet& data)
{
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SYS_SKILLNAME_BLACKSMITH", "Blacksmithing"},
             {"SYS_SKILLNAME_CARPENTER", "Carpentry"},
             {"SYS_SKILLNAME_MAKEARMOR", "Armoursmithing"},
             {"SYS_SKILLNAME_TAILOR", "Tailoring"},
             {"SYS_SKILLNAME_COOK", "Cooking"},
             {"SYS_SKILLNAME_ALCHEMY", "Alchemy"},
             {"SYS_SKILLNAME_MINING", "Mining"},
             {"SYS_SKILLNAME_LUMBERING", "Woodcutting"},
             {"SYS_SKILLNAME_HERBLISM", "Herbalism"},
             {"SYS_SKILLNAME_FISHING", "Fishing"},
             {"SYS_GATHER_TIPS_MINE", "Mine"},
             {"SYS_GATHER_TIPS_WOOD", "Cut"},
             {"SYS_GATHER_TIPS_HERB", "Pick"},
             {"GATHER_MSG_NOSKILL", "You have not learned %s."},
             {"GATHER_MSG_SKILLTOOLOW", "Your %s is too low."},
             {"GATHER_MSG_OBJBUSY", "Someone else is working there."},
             {"GATHER_MSG_FAILED", "You found nothing."},
             {"BTI_MSG_NOTHEALTH", "You are too tired; rest first."},
             {"CRAFT_TYPELIST_ALL", "All recipes"},
             {"CRAFT_TYPELIST_01", "Bars"},
             {"CRAFT_TYPELIST_02", "Weapons"},
             {"CRAFT_STRING_REQTOOLS", "Needs %s nearby."},
             {"CRAFT_TOOLS_01", "an anvil"},
             {"CRAFT_STRING_NOMONEY", "Not enough money to craft."},
             {"CRAFT_STRING_NOREQITEM", "Not enough materials."},
             {"CRAFT_MSG_ERROR", "The craft went wrong."},
             {"CRAFT_MSG_FAILED", "You failed to make %s."},
             {"CRAFT_RUNEHOLES", "Rune holes: "},
             {"CRAFT_SWUNG_DASH", "~"},
             {"CRAFT_COMMA", ", "},
             {"CRAFT_DASHES", "----------------"},
             {"SYS_NOTLEARN_SKILL", "You have not learned that skill."},
             {"SYS_FORMULA_LEARNOK", "You learned %s."},
             {"SYS_FORMULA_LEARNED", "You already know %s."},
             {"SYS_FORMULA_NOMONEY", "Not enough money to learn that."},
             {"SYS_FORMULA_SKILLLOW", "Your skill is too low to learn that."},
             {"SYS_GAMEMSGEVENT_421", "That item is locked."},
             {"CASF_STR_CLEAROK", "The attribute was cleared."},
             {"CASF_STR_CLEARERROR", "The attribute could not be cleared."},
             {"DRAWRUNE_STR_OK", "The rune was drawn out."},
             {"DRAWRUNE_STR_DATAERROR", "That rune cannot be drawn."},
             {"DRAWRUNE_STR_MONEYERROR", "Not enough money to draw the rune."},
             {"DRAWRUNE_STR_RUNEERROR", "The rune is gone."},
             {"DRAWRUNE_STR_ITEMQUEUEERROR", "Your bag is full."},
             {"RUNE_EXCHANGE_FAILED_01", "That item cannot be exchanged."},
             {"RUNE_EXCHANGE_FAILED_02", "That item is on the plate already."},
             {"RUNE_EXCHANGE_FAILED_04", "The exchange failed."},
             {"RUNE_EXCHANGE_FAILED_05", "Not enough money for the exchange."},
             {"RUNE_EXCHANGE_FAILED_06", "Only items of levels 31 to 50 go with these."},
             {"RUNE_EXCHANGE_FAILED_08", "Put at least three items on the plate."},
             {"RUNE_EXCHANGE_FAILED_09", "Your bag is full."},
             {"RUNE_EXCHANGE_FAILED_10", "Drag a whole item from your bag."},
             {"RUNE_EXCHANGE_FAILED_11", "Only items of levels 81 to 100 go with these."},
             {"RUNE_EXCHANGE_FAILED_12", "Only items of levels 51 to 80 go with these."},
             {"RUNE_EXCHANGE_SUCCES_01", "The exchange is done."},
         })
        data.SetString(key, text);
}

} // namespace

void AddCraftingData(GameDataSet& data)
{
    AddObjects(data);
    AddItems(data);
    AddRecipes(data);
    AddLicences(data);
    AddTexts(data);
}

} // namespace sample
