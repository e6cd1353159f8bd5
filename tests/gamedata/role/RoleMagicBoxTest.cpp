#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"
#include "gamedata/database/SysKeyValueStruct.h"
#include "gamedata/role/ItemQueries.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int32_t kRune = 520001;
constexpr std::int32_t kNextRune = 520002;
constexpr std::int32_t kOtherRune = 520011;
constexpr std::int32_t kFusedRune = 520021;
constexpr std::int32_t kStone = 202000; ///< Tiers 0..2 of the fusion stones.
constexpr std::int32_t kSword = 210101;
constexpr std::int32_t kPowder = 200301;
constexpr std::int32_t kOre = 200401;
constexpr std::int32_t kIngot = 200402;

class RoleMagicBox : public RoleFixture {
protected:
    RoleMagicBox()
    {
        constants.MagicStoneStart = kStone;
        constants.MagicStoneCount = 3;
        RoleDataEx::Hooks().constants = [this] { return &constants; };
        RoleDataEx::Hooks().nextRune = [this](const GameObjDbStructEx* rune) -> const GameObjDbStructEx* {
            return rune && rune->GUID == kRune ? records[kNextRune].get() : nullptr;
        };
        RoleDataEx::Hooks().runePair = [this](const GameObjDbStructEx* a, const GameObjDbStructEx* b) {
            return a && b && a->GUID != b->GUID ? records[kFusedRune].get() : nullptr;
        };
        for (const std::int32_t id : {kRune, kNextRune, kOtherRune, kFusedRune})
            AddItem(ItemCategory::Rune, id, 99);
        for (std::int32_t tier = 0; tier < 3; ++tier)
            AddItem(ItemCategory::Item, kStone + tier, 99);
        GameObjDbStructEx& sword = AddItem(ItemCategory::Weapon, kSword);
        sword.Item.WeaponType = WeaponKind::Blade;
        sword.LimitLv = 21;
        sword.Rare = 2;
        AddItem(ItemCategory::Item, kPowder).Item.ItemType = ItemKind::PowerItem;
        AddItem(ItemCategory::Item, kOre, 99);
        AddItem(ItemCategory::Item, kIngot, 99);
    }

    void Put(std::initializer_list<ItemFieldStruct> items)
    {
        int slot = 0;
        for (const ItemFieldStruct& item : items)
            role->Store().Body[PlayerStore::kMagicBoxFirst + slot++] = item;
    }

    /// The product, or an id of 0 when there is none.
    ItemFieldStruct Predict()
    {
        ItemFieldStruct result = Item(1);
        const bool made = role->PredictBoxResult(result);
        EXPECT_EQ(made, result.ObjID != 0);
        return result;
    }

    SysKeyValueStruct constants;
};

TEST_F(RoleMagicBox, UpgradesRunesInFivesAndFusesEqualStacks)
{
    Put({Item(kRune, 10)});
    EXPECT_EQ(Predict().ObjID, kNextRune);
    EXPECT_EQ(Predict().Count, 2);
    Put({Item(kRune, 9)});
    EXPECT_EQ(Predict().ObjID, 0);
    Put({Item(kRune, 4), Item(kRune, 6)});
    EXPECT_EQ(Predict().Count, 2) << "stacks of one rune are added up";

    Put({Item(kRune, 3), Item(kOtherRune, 4)});
    EXPECT_EQ(Predict().ObjID, 0);
    Put({Item(kRune, 3), Item(kOtherRune, 3)});
    EXPECT_EQ(Predict().ObjID, kFusedRune);
    EXPECT_EQ(Predict().Count, 3);
    EXPECT_EQ(Predict().ItemFlags & ItemFieldStruct::kTradable, ItemFieldStruct::kTradable);
}

TEST_F(RoleMagicBox, RaisesThreeEqualStonesByATierButNotTheTopOne)
{
    Put({Item(kStone), Item(kStone), Item(kStone)});
    EXPECT_EQ(Predict().ObjID, kStone + 1);
    Put({Item(kStone + 2), Item(kStone + 2), Item(kStone + 2)});
    EXPECT_EQ(Predict().ObjID, 0);
    Put({Item(kStone), Item(kStone + 1), Item(kStone)});
    EXPECT_EQ(Predict().ObjID, 0);
}

TEST_F(RoleMagicBox, GivesEquipmentThePowerOfThreeStones)
{
    ItemFieldStruct sword = Item(kSword);
    sword.Serial1 = 77;
    sword.PowerQuality = 0xE3; // quality 7, power 3
    Put({sword, Item(kStone + 2), Item(kStone + 2), Item(kStone + 2)});
    const ItemFieldStruct product = Predict();
    EXPECT_EQ(product.ObjID, kSword);
    EXPECT_EQ(product.Serial1, 77) << "the same sword";
    EXPECT_EQ(product.PowerQuality, 0xE0 | 11) << "10 + tier 2 - level tier 1, quality kept";

    records[kSword]->Mode = GameObjDbStructEx::kModeNoPowerQuality;
    EXPECT_EQ(Predict().ObjID, 0);
}

TEST_F(RoleMagicBox, TurnsThePowerOfEquipmentIntoAStone)
{
    ItemFieldStruct sword = Item(kSword);
    sword.PowerQuality = 1 << 5; // quality 1: T[2 + 1] = 9, tier (9 x 3 / 2 + 20) / 20 = 1
    Put({sword, Item(kPowder)});
    EXPECT_EQ(Predict().ObjID, kStone + 1);
    Put({sword, Item(kPowder), Item(kPowder)});
    EXPECT_EQ(Predict().ObjID, 0) << "two power items";
}

TEST_F(RoleMagicBox, PredictsNothingForALockedOrUncombinableItem)
{
    ItemFieldStruct locked = Item(kRune, 10);
    locked.ItemFlags = ItemFieldStruct::kLocked;
    Put({Item(kStone), Item(kStone), Item(kStone), locked});
    EXPECT_EQ(Predict().ObjID, 0);
    Put({Item(kStone), Item(kStone), Item(kStone), Item(kRune, 5)});
    EXPECT_EQ(Predict().ObjID, 0) << "stones and runes do not mix";
    records[kStone]->Mode = GameObjDbStructEx::kModeNoCombining;
    Put({Item(kStone), Item(kStone), Item(kStone), {}});
    EXPECT_EQ(Predict().ObjID, 0);
}

TEST_F(RoleMagicBox, MakesARecipeInWholeMultiples)
{
    CombinationRow recipe{kIngot, 1, {kOre, kPowder}, {2, 1}};
    const CombinationRow normalised = NormaliseCombination(recipe);
    GetRuleTables().combinations[CombinationKey(normalised)].push_back(normalised);
    Put({Item(kOre, 4), Item(kPowder, 2)});
    EXPECT_EQ(Predict().ObjID, kIngot);
    EXPECT_EQ(Predict().Count, 2);
    Put({Item(kOre, 3), Item(kPowder, 1)});
    EXPECT_EQ(Predict().ObjID, 0);
}

// Where the game database has no recipe for the box, the server's recipes of the current group are asked, by the
// same key; one it sent matches in multiples as the database's do.
TEST_F(RoleMagicBox, AsksTheServersRecipesWhenTheDatabaseHasNone)
{
    std::vector<std::uint32_t> asked;
    RoleDataEx::Hooks().sentCombination = [&asked](std::uint32_t key, CombinationRow& row) {
        asked.push_back(key);
        row = {kIngot, 3, {kPowder, kOre}, {1, 2}};
        return true;
    };
    Put({Item(kOre, 4), Item(kPowder, 2)});
    const ItemFieldStruct made = Predict();
    EXPECT_EQ(made.ObjID, kIngot);
    EXPECT_EQ(made.Count, 6) << "twice the recipe's three";
    const CombinationRow reduced{0, 0, {kPowder, kOre}, {1, 2}};
    EXPECT_EQ(asked, std::vector<std::uint32_t>{CombinationKey(reduced)});

    Put({Item(kOre, 3), Item(kPowder, 1)});
    EXPECT_EQ(Predict().ObjID, 0) << "not a whole multiple";

    const CombinationRow own = NormaliseCombination({kSword, 1, {kOre, kPowder}, {2, 1}});
    GetRuleTables().combinations[CombinationKey(own)].push_back(own);
    asked.clear();
    Put({Item(kOre, 4), Item(kPowder, 2)});
    EXPECT_EQ(Predict().ObjID, kSword) << "the database's recipe comes first";
    EXPECT_THAT(asked, testing::IsEmpty());
}

class ItemOnItem : public RoleFixture {
protected:
    ItemOnItem()
    {
        GameObjDbStructEx& sword = AddItem(ItemCategory::Weapon, kSword);
        sword.Item.Durable = 50;
        sword.Cost = 1000;
        sword.LimitLv = 30;
        GameObjDbStructEx& hammer = AddItem(ItemCategory::Item, 200501);
        hammer.Item.UseType = ItemUse::Repair;
        hammer.Item.FixQuality = 50;
        GameObjDbStructEx& stone = AddItem(ItemCategory::Item, 200502);
        stone.Item.UseType = ItemUse::Refine;
        stone.Item.EqRefineEqMaxLv = 100;
        stone.Item.EqRefineMaxLv = 40;
        AddItem(ItemCategory::Item, 200503).Item.UseType = ItemUse::Dye;
        for (const std::int32_t tool : {200501, 200502, 200503})
            records[tool]->Item.TargetLimit = {-1, -1, -1, 0, 1000, -1};
    }

    static ItemFieldStruct Worn(std::int32_t durability)
    {
        ItemFieldStruct item = Item(kSword);
        item.DurableRate = 100;
        item.Durability = durability;
        return item;
    }
};

TEST_F(ItemOnItem, RepairsWhatIsBelowItsMaximum)
{
    const ItemFieldStruct hammer = Item(200501);
    struct Case {
        const ItemFieldStruct* tool;
        std::int32_t durability;
        std::int32_t money;
        int code;
    };
    const Case cases[] = {
        {nullptr, 5000, -1, 2},  {nullptr, 5001, -1, 4}, {nullptr, 4000, -1, 0}, {nullptr, 4000, 150, 0},
        {nullptr, 4000, 149, 5}, {&hammer, 2500, -1, 2}, {&hammer, 2000, -1, 0},
    };
    for (const Case& c : cases) {
        const ItemFieldStruct sword = Worn(c.durability);
        EXPECT_EQ(RoleDataEx::CheckItemRepair(c.tool, &sword, c.money), c.code) << c.durability << " " << c.money;
    }
    const ItemFieldStruct herb = Item(200503);
    EXPECT_EQ(RoleDataEx::CheckItemRepair(nullptr, &herb, -1), 3);
    const ItemFieldStruct missing = Item(999);
    EXPECT_EQ(RoleDataEx::CheckItemRepair(nullptr, &missing, -1), 1);
}

TEST_F(ItemOnItem, RefinesUpToTheLevelThatTheTableAllows)
{
    const ItemFieldStruct stone = Item(200502);
    ItemFieldStruct sword = Worn(5000);
    sword.RefineHole = 20;
    EXPECT_EQ(CheckRefine(&stone, &sword), 2);
    records[kSword]->Item.RefineTableID1 = 600100;
    EXPECT_EQ(CheckRefine(&stone, &sword), 0);
    sword.RefineHole = 39;
    EXPECT_EQ(CheckRefine(&stone, &sword), 0);
    sword.RefineHole = 31 | 0x20; // the highest level that five bits hold, and a hole
    EXPECT_EQ(CheckRefine(&stone, &sword), 0);
    sword.RefineHole = 5;
    records[200502]->Item.EqRefineEqMinLv = 31;
    EXPECT_EQ(CheckRefine(&stone, &sword), 6);
    records[kSword]->Mode = 1 << 23;
    EXPECT_EQ(CheckRefine(&stone, &sword), 9);
}

TEST_F(ItemOnItem, ChoosesTheCheckByTheToolAndNamesItsMessage)
{
    ItemFieldStruct sword = Worn(5000);
    const ItemFieldStruct hammer = Item(200501);
    ItemUseCheck check = CheckItemUse(&hammer, &sword);
    EXPECT_TRUE(check.checked);
    EXPECT_EQ(check.code, 4) << "the hammer mends to half of the maximum";
    EXPECT_STREQ(check.message, "SYS_FIXEQ_NOT_BREAK");

    const ItemFieldStruct dye = Item(200503);
    check = CheckItemUse(&dye, &sword);
    EXPECT_STREQ(check.message, "SYS_COLORING_ITEM_ERROR");
    records[kSword]->Mode = GameObjDbStructEx::kModeDyeable;
    EXPECT_EQ(CheckItemUse(&dye, &sword).code, 0);
    EXPECT_EQ(CheckItemUse(&dye, &sword).message, nullptr);
    records[kSword]->Mode = 0;
    records[kSword]->Item.ItemType = ItemKind::DyeableMount;
    EXPECT_EQ(CheckColoring(&dye, &sword), 1) << "no colours of its own yet";
    sword.Rune[0] = 7; // the last of the four words that hold its colours
    EXPECT_EQ(CheckColoring(&dye, &sword), 0);

    const ItemFieldStruct plain = Item(kSword);
    EXPECT_FALSE(CheckItemUse(&plain, &sword).checked) << "a sword is no tool";
}

} // namespace
