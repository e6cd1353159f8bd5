#include "sample/gamedata/SampleItemWindows.h"

#include "gamedata/database/TableRows.h"
#include "sample/gamedata/SampleGameData.h"

#include <tuple>

namespace sample {
namespace {

// Ability types
constexpr std::int32_t kStrength = 2;
constexpr std::int32_t kStamina = 3;
constexpr std::int32_t kWisdom = 6;
constexpr std::int32_t kAgility = 5;
constexpr std::int32_t kDamage = 25;

void AddBagThings(GameDataSet& data)
{
    GameObjDbStructEx& scrap = data.AddItem(ItemCategory::Item, item_id::kMapScrap, "Scrap of an Old Map");
    data.SetText(item_id::kMapScrap, "note", "The Elder would know where it leads.");
    AddIcon(data, scrap, "mapscrap");
    scrap.Item.ItemType = ItemKind::QuestItem;

    // Kept with the account's goods; drinking it waits as long as a potion does.
    GameObjDbStructEx& tonic = data.AddItem(ItemCategory::Item, item_id::kWaystoneTonic, "Waystone Tonic");
    data.SetText(item_id::kWaystoneTonic, "note", "Mends like a potion; every character of the account may drink it.");
    AddIcon(data, tonic, "tonic");
    tonic.MaxHeap = 20;
    tonic.Mode = GameObjDbStructEx::kModeAccountShareable;
    tonic.Item.UseType = ItemUse::Cast;
    tonic.Item.IncMagic_Onuse = id::kMend;
}

void AddMagicBox(GameDataSet& data)
{
    AddIcon(data, data.Add(ObjectKind::KeyItem, item_id::kMagicBoxKey, "Key of the Magic Box"), "book");
    data.SetConstant("MagicBoxOpenKeyItemID", item_id::kMagicBoxKey);
    GameObjDbStructEx& shard = data.AddItem(ItemCategory::Item, item_id::kEmberShard, "Ember Shard");
    data.SetText(item_id::kEmberShard, "note", "Three of them make a crystal in the magic box.");
    AddIcon(data, shard, "embershard");
    shard.MaxHeap = 20;
    GameObjDbStructEx& crystal = data.AddItem(ItemCategory::Item, item_id::kEmberCrystal, "Ember Crystal");
    AddIcon(data, crystal, "embercrystal");
    crystal.MaxHeap = 20;
    crystal.Rare = 2;
    CombinationRow recipe{};
    recipe.ProductID = item_id::kEmberCrystal;
    recipe.ProductCount = 1;
    recipe.MaterialID[0] = item_id::kEmberShard;
    recipe.MaterialCount[0] = 3;
    data.AddRow(TableId::Combination, recipe);

    GameObjDbStructEx& scroll = data.AddItem(ItemCategory::Item, item_id::kDrawingScroll, "Scroll of Drawing");
    data.SetText(item_id::kDrawingScroll, "note", "In the magic box, draws an ability out of the gear beside it.");
    AddIcon(data, scroll, "title_scroll");
    scroll.MaxHeap = 20;
    data.SetConstant("AttributeDrawOffItemID", item_id::kDrawingScroll);
    GameObjDbStructEx& stone = data.AddItem(ItemCategory::Item, item_id::kAbilityStone, "Ability Stone");
    data.SetText(item_id::kAbilityStone, "note", "Holds an ability drawn out of gear.");
    AddIcon(data, stone, "abilitystone");
}

void AddMergeStone(GameDataSet& data)
{
    // A use that the server answers: it opens the merge window on the stone.
    constexpr auto kServerUse = static_cast<ItemUse>(2);
    GameObjDbStructEx& stone = data.AddItem(ItemCategory::Item, item_id::kMergeStone, "Stone of Merging");
    data.SetText(item_id::kMergeStone, "note", "Lets a piece of gear take on the looks of another of its place.");
    AddIcon(data, stone, "mergestone");
    stone.MaxHeap = 20;
    stone.Item.UseType = kServerUse;
}

void AddGamble(GameDataSet& data)
{
    GameObjDbStructEx& blade = data.AddItem(ItemCategory::Weapon, item_id::kRunedBlade, "Runed Blade");
    AddIcon(data, blade, "runedblade");
    blade.Rare = 1;
    blade.LimitLv = 1;
    blade.Item.WeaponType = WeaponKind::Blade;
    blade.Item.weaponPos = WeaponPosition::MainHand;
    blade.Item.Ability = {{kDamage}, {10}, 0, 0, 0};
    blade.Item.Durable = 50;
    blade.Item.AttackSpeed = blade.Item.AttackRange = 20;
    blade.Cost = 100;
    blade.BuyUnit = 1;

    GameObjDbStructEx& stone = data.AddItem(ItemCategory::Item, item_id::kLockStone, "Lock Stone");
    data.SetText(item_id::kLockStone, "note", "Keeps one ability of a piece of gear through a gamble.");
    AddIcon(data, stone, "lockstone");
    stone.MaxHeap = 20;

    // The wheel's abilities: the three that gear carries already and six more, each with its icon and level.
    constexpr std::tuple<std::int32_t, const char*, const char*, std::int32_t, std::int32_t, std::int32_t>
        kAbilities[] = {
            {item_id::kAgilityAbility, "of Agility II", "ability_agility", kAgility, 4, 2},
            {item_id::kVigourAbility, "of Vigour III", "ability_vigour", kStamina, 6, 3},
            {item_id::kFoxAbility, "of the Fox I", "ability_fox", kAgility, 2, 1},
            {item_id::kBearAbility, "of the Bear IV", "ability_bear", kStrength, 8, 4},
            {item_id::kOwlAbility, "of the Owl II", "ability_owl", kWisdom, 4, 2},
            {item_id::kHawkAbility, "of the Hawk V", "ability_hawk", kAgility, 10, 5},
        };
    TreasureBody& wheel = data.Add(ObjectKind::Treasure, item_id::kGambleTreasure).Treasure;
    for (const auto& [abilityId, name, icon, type, value, level] : kAbilities) {
        GameObjDbStructEx& record = data.Add(ObjectKind::AddPower, abilityId, name);
        AddIcon(data, record, icon);
        record.AddPower.Ability = {{type}, {value}, 0, 0, 0};
        record.AddPower.StandardAbility_Lv = level;
    }
    for (const std::int32_t ability : {+id::kStrengthAbility, +item_id::kAgilityAbility, +id::kStaminaAbility,
                                       +item_id::kVigourAbility, +id::kWisdomAbility, +item_id::kFoxAbility,
                                       +item_id::kBearAbility, +item_id::kOwlAbility, +item_id::kHawkAbility})
        wheel.Items[wheel.ItemCount++] = {ability, 1, 1};
    // The gear's own abilities have icons too, so that the wheel can show them.
    for (const std::int32_t ability : {+id::kStrengthAbility, +id::kStaminaAbility, +id::kWisdomAbility}) {
        AddIcon(data, data.Object(ability), "ability_gear");
        data.Object(ability).AddPower.StandardAbility_Lv = 1;
    }
    data.AddRow(TableId::Gamble, GambleRow{item_id::kGambleTreasure, {}});

    data.SetConstant("GamebleItemState_LockItemID", item_id::kLockStone);
    // A roll of the blade costs 100 gold, and 50 once rolled, as the zone asks; the abilities' levels add nothing.
    data.SetConstant("GamebleItemState_RareArg", 30);
    data.SetConstant("GamebleItemState_LvArg", 10);
    data.SetConstant("GamebleItemState_Discount", 50);
}

void AddTexts(GameDataSet& data)
{
    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"SYS_GARBAGE_FULL", "The junk list is full."},
        {"SYS_GARBAGE_ERROR_QUESTITEM", "A quest's item cannot go on the junk list."},
        {"SYS_MAGICBOX_ERROR", "The magic box can make nothing of that."},
        {"SYS_MAGICBOX_ITEM_LOCKED", "An item in the magic box is in use."},
        {"SYS_ITEM_MARGE_SUCCEED", "The looks are merged."},
        {"SYS_ITEM_MARGE_FAIL", "The looks could not be merged."},
        {"SYS_ITEM_MARGE_ERRORMSG", "Only an item of the bag can be merged."},
        {"MSG_ITEMMARGE_WRONGTHING", "That cannot be merged."},
        {"SYS_GAMBLE_FAIL1", "Only an item of the bag can be placed here."},
        {"SYS_GAMBLE_FAIL2", "Only gear with four abilities or more can be gambled."},
        {"SYS_GAMBLE_FAIL3", "At most three abilities can be kept."},
        {"SYS_GAMBLE_FAIL4", "You have too few lock stones."},
        {"SYS_GAMBLE_FAIL5", "You have too little gold."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

} // namespace

void AddItemWindowData(GameDataSet& data)
{
    AddBagThings(data);
    AddMagicBox(data);
    AddMergeStone(data);
    AddGamble(data);
    AddTexts(data);
}

} // namespace sample
