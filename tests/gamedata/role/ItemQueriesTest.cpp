#include "gamedata/role/ItemQueries.h"

#include "gamedata/database/ObjectDataClass.h"
#include "support/gamedata/GameDataFolder.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int32_t kSword = 210101;
constexpr std::int32_t kDagger = 210102;
constexpr std::int32_t kCap = 220101;
constexpr std::int32_t kBoots = 220102;
constexpr std::int32_t kRing = 220103;
constexpr std::int32_t kTalisman = 220104;
constexpr std::int32_t kArrows = 210103;
constexpr std::int32_t kOddArmor = 220105;
constexpr std::int32_t kHerb = 200101;
constexpr std::int16_t kRuneSlot = 7;

ItemFieldStruct Held(std::int32_t id, std::int32_t durability = 0)
{
    ItemFieldStruct item{};
    item.ObjID = id;
    item.Count = 1;
    item.DurableRate = 100;
    item.Durability = durability;
    return item;
}

class ItemQueries : public testing::Test {
protected:
    ItemQueries()
    {
        GameObjDbStructEx& sword = Equipment(ItemCategory::Weapon, kSword, "Short Sword");
        sword.Item.weaponPos = WeaponPosition::EitherHand;
        sword.Item.WeaponType = WeaponKind::Blade;
        sword.Item.AttackSpeed = 20;
        sword.Item.Ability.EqTypeValue[0] = 100;
        sword.Item.Ability.EqTypeValue[1] = 40;
        Equipment(ItemCategory::Weapon, kDagger).Item.weaponPos = WeaponPosition::OffHand;
        Equipment(ItemCategory::Weapon, kArrows).Item.weaponPos = WeaponPosition::Ammunition;

        GameObjDbStructEx& cap = Equipment(ItemCategory::Armor, kCap);
        cap.Item.ArmorPos = ArmorPosition::Head;
        cap.Item.ArmorType = ArmorKind::Leather;
        cap.Rare = 8;
        Equipment(ItemCategory::Armor, kBoots).Item.ArmorPos = ArmorPosition::Shoes;
        Equipment(ItemCategory::Armor, kRing).Item.ArmorPos = ArmorPosition::Ring;
        Equipment(ItemCategory::Armor, kTalisman).Item.ArmorPos = ArmorPosition::MagicTool;
        Equipment(ItemCategory::Armor, kOddArmor).Item.ArmorPos = static_cast<ArmorPosition>(14);

        data.AddItem(ItemCategory::Item, kHerb).Item.Volume = 5;
        data.AddItem(ItemCategory::Rune, kAbilityIdBase + kRuneSlot).Item.Volume = 2;
        data.AddItem(ItemCategory::Item, kAbilityIdBase + kRuneSlot + 1).Item.Volume = 5;

        data.SetConstant("FixArmorRate_Leather", 50);
        WeaponGrowthRow weapons{};
        weapons.Damage[1] = 10;
        weapons.MagicDamage[1] = 0.5f;
        data.SetRow(TableId::WeaponGrowth, 0, weapons);
    }

    GameObjDbStructEx& Equipment(ItemCategory itemClass, std::int32_t id, std::string_view name = {})
    {
        GameObjDbStructEx& record = data.AddItem(itemClass, id, name);
        record.Item.Durable = 50;
        record.Cost = 1000;
        return record;
    }

    void Install() { ASSERT_TRUE(folder.Install(data)); }

    GameDataFolder folder;
    sample::GameDataSet data = sample::MakeSampleGameData();
};

TEST(ItemField, NamesItsRunesAndInherentsAndSeesChanges)
{
    ItemFieldStruct item{};
    item.Rune[1] = 12;
    item.Inherent[5] = -3;
    EXPECT_EQ(item.GetRuneId(1), 500012);
    EXPECT_EQ(item.GetRuneId(2), 0);
    EXPECT_EQ(item.GetRuneId(4), 0);
    EXPECT_EQ(item.GetInherentId(5), 499997);
    EXPECT_EQ(item.GetInherentId(-1), 0);

    ItemFieldStruct other = item;
    other.Durability = 7; // not part of what a slot shows
    EXPECT_FALSE(item.DiffersFrom(other));
    other.ItemState = 1;
    EXPECT_TRUE(item.DiffersFrom(other));
    other = item;
    other.Serial2 = 1;
    EXPECT_TRUE(item.DiffersFrom(other));
}

TEST_F(ItemQueries, FitEquipmentSlotsByPosition)
{
    Install();
    const std::pair<std::int32_t, std::vector<int>> cases[] = {
        {kSword, {15, 16}}, {kDagger, {16}},           {kArrows, {9}},  {kCap, {0}}, {kBoots, {2}},
        {kRing, {11, 12}},  {kTalisman, {18, 19, 20}}, {kOddArmor, {}}, {kHerb, {}}, {12345, {}},
    };
    for (const auto& [id, slots] : cases) {
        const ItemFieldStruct item = Held(id);
        std::vector<int> fits;
        for (int slot = -1; slot <= 22; ++slot) {
            if (CanEquipAtSlot(slot, &item))
                fits.push_back(slot);
        }
        EXPECT_EQ(fits, slots) << id;
    }
    EXPECT_FALSE(CanEquipAtSlot(15, nullptr));
}

TEST_F(ItemQueries, PriceARepairFromTheMissingWholePoints)
{
    Install();
    struct Case {
        std::int32_t id;
        std::int32_t durability;
        std::int32_t cost;
    };
    // 50 points cost 1000: (5000 - 3000) * 1000 * 0.75 / 5000 = 300, and leather costs half of that.
    const Case cases[] = {
        {kSword, 3000, -300}, {kSword, 3050, -300}, {kCap, 3000, -150}, {kSword, 5000, 0},
        {kSword, 5100, 0},    {kTalisman, 0, 0},    {kHerb, 0, 0},      {12345, 0, 0},
    };
    for (const Case& c : cases) {
        const ItemFieldStruct item = Held(c.id, c.durability);
        ItemFieldStruct repaired{};
        EXPECT_EQ(GetRepairResult(&item, &repaired), c.cost) << c.id << " " << c.durability;
        EXPECT_EQ(repaired.Durability, c.cost != 0 ? 5000 : 0);
    }

    data.Object(kSword).Cost = 1;
    Install();
    const ItemFieldStruct worn = Held(kSword, 4900);
    EXPECT_EQ(GetRepairResult(&worn), -1) << "a repair always costs something";
    EXPECT_EQ(GetRepairResult(nullptr), 0);
}

TEST_F(ItemQueries, RefuseToDissolveWhatIsNotSingleUnlockedEquipment)
{
    data.Object(kDagger).MaxHeap = 2;
    Install();
    ItemFieldStruct sword = Held(kSword);
    EXPECT_FALSE(CheckItemDissolve(nullptr, &sword));
    sword.ItemFlags |= ItemFieldStruct::kLocked;
    EXPECT_TRUE(CheckItemDissolve(nullptr, &sword));
    for (const std::int32_t id : {kDagger, kArrows, kHerb, 12345}) {
        const ItemFieldStruct item = Held(id);
        EXPECT_TRUE(CheckItemDissolve(nullptr, &item)) << id;
    }
    EXPECT_TRUE(CheckItemDissolve(nullptr, nullptr));
}

TEST_F(ItemQueries, NameAndRuneVolume)
{
    Install();
    ItemFieldStruct sword = Held(kSword);
    char name[6];
    ASSERT_TRUE(GetItemName(&sword, name, sizeof name));
    EXPECT_STREQ(name, "Short");
    EXPECT_FALSE(GetItemName(&sword, nullptr, 6));
    const ItemFieldStruct missing = Held(12345);
    EXPECT_FALSE(GetItemName(&missing, name, sizeof name));

    sword.RefineHole = 3 << 5 | 4;
    sword.Rune[0] = kRuneSlot;
    sword.Rune[2] = kRuneSlot + 1; // not a rune, so it takes no room
    EXPECT_EQ(GetRuneVolumeUsed(&sword), 3 + 2);
    EXPECT_EQ(GetRuneVolumeUsed(nullptr), 0);
}

TEST_F(ItemQueries, ScaleByWear)
{
    Install();
    const GameObjDbStructEx& sword = *GameData().GetObj(kSword);
    const std::pair<std::int32_t, float> cases[] = {{5100, 1.2f}, {5000, 1.0f}, {2600, 1.0f},
                                                    {2500, 0.8f}, {1100, 0.8f}, {1000, 0.2f}};
    for (const auto& [durability, factor] : cases)
        EXPECT_EQ(GetDurabilityFactor(Held(kSword, durability), sword), factor) << durability;
}

TEST_F(ItemQueries, GrowWithPowerQuality)
{
    Install();
    std::array<float, 4> growth{};
    // Two steps: a = 0.95838 * 20 + a * 1.02 from 100, and b = 5 + b * 1.02 from 40.
    GetPowerQualityGrowth(GameData().GetObj(kSword), 1, growth);
    EXPECT_NEAR(growth[0], 42.758552f, 1e-3f);
    EXPECT_NEAR(growth[1], 11.716f, 1e-3f);
    EXPECT_EQ(growth[2], 0);
    EXPECT_EQ(growth[3], 0);

    growth.fill(9);
    GetPowerQualityGrowth(GameData().GetObj(kSword), 0, growth);
    EXPECT_THAT(growth, testing::Each(0.0f));
    growth.fill(9);
    GetPowerQualityGrowth(GameData().GetObj(kCap), 2, growth); // past the steps' table: no growth
    EXPECT_THAT(growth, testing::Each(0.0f));
    GetPowerQualityGrowth(nullptr, 3, growth);
    EXPECT_THAT(growth, testing::Each(0.0f));
}

TEST_F(ItemQueries, SetRunesOnlyWhereTheyFit)
{
    constexpr std::int16_t kArmorRune = 20;
    constexpr std::int16_t kWeaponRune = 21;
    constexpr std::int16_t kSameGroup = 22;
    ItemBody& forArmor = data.AddItem(ItemCategory::Rune, kAbilityIdBase + kArmorRune).Item;
    forArmor.AddOnPos.ArmorPos = 1 << 2; // shoes only
    forArmor.Volume = 1;
    forArmor.RuneGroup = 3;
    ItemBody& forWeapons = data.AddItem(ItemCategory::Rune, kAbilityIdBase + kWeaponRune).Item;
    forWeapons.AddOnPos.WeaponType = 1 << static_cast<int>(WeaponKind::Blade);
    forWeapons.AddOnPos.WeaponPos = EqTargetLimit::kMainHandOnly;
    forWeapons.Volume = 2;
    forWeapons.RuneGroup = 4;
    data.AddItem(ItemCategory::Rune, kAbilityIdBase + kSameGroup).Item.RuneGroup = 4;
    data.Object(kAbilityIdBase + kRuneSlot).Item.RuneGroup = 5;
    Install();

    const auto check = [](std::int16_t rune, std::int32_t target, int holes, std::array<std::int16_t, 4> set = {}) {
        ItemFieldStruct tool = Held(kAbilityIdBase + rune);
        ItemFieldStruct item = Held(target);
        item.RefineHole = static_cast<std::uint8_t>(holes << 5);
        std::copy(set.begin(), set.end(), item.Rune);
        return CheckAddRune(&tool, &item);
    };
    EXPECT_EQ(check(kArmorRune, kBoots, 1), 0);
    EXPECT_EQ(check(kArmorRune, kCap, 1), 5);
    EXPECT_EQ(check(kArmorRune, kSword, 1), 4) << "a blade rune that names no weapon type";
    EXPECT_EQ(check(kWeaponRune, kSword, 2), 4) << "main hand only, and the sword goes in either";
    EXPECT_EQ(check(kArmorRune, kBoots, 0), 3);
    EXPECT_EQ(check(kArmorRune, kHerb, 1), 6);
    EXPECT_EQ(check(kArmorRune, 12345, 1), 1);
    EXPECT_EQ(check(kRuneSlot + 1, kBoots, 1), 2) << "not a rune";
    EXPECT_EQ(check(kArmorRune, kBoots, 7, {kArmorRune, 0, 0, 0}), 7);
    EXPECT_EQ(check(kArmorRune, kBoots, 7, {kRuneSlot, kRuneSlot, kRuneSlot, kRuneSlot}), 8);
    EXPECT_EQ(check(kArmorRune, kBoots, 7, {kRuneSlot, 0, kSameGroup, 0}), 0);
}

TEST_F(ItemQueries, DigHolesUpToTheDrillsLimit)
{
    constexpr std::int32_t kDrill = 200102;
    GameObjDbStructEx& drill = data.AddItem(ItemCategory::Item, kDrill);
    drill.Item.UseType = ItemUse::DigHole;
    drill.Item.DigHoleType = 1;
    drill.Item.DigHoleMaxHoleCount = 3;
    drill.Item.TargetLimit = {-1, -1, -1, 0, 100, -1};
    data.Object(kDagger).Mode = GameObjDbStructEx::kModeNoHoleDigging;
    Install();

    const auto check = [](std::int32_t target, int holes, std::int16_t rune = 0) {
        ItemFieldStruct tool = Held(kDrill);
        ItemFieldStruct item = Held(target);
        item.RefineHole = static_cast<std::uint8_t>(holes << 5);
        item.Rune[0] = rune;
        return CheckDigHole(&tool, &item);
    };
    EXPECT_EQ(check(kSword, 0), 0);
    EXPECT_EQ(check(kSword, 2), 0);
    EXPECT_EQ(check(kSword, 3), 6);
    EXPECT_EQ(check(kSword, 1, kRuneSlot), 6) << "the rune takes two of the three";
    EXPECT_EQ(check(kDagger, 0), 1);
    EXPECT_EQ(check(kArrows, 0), 1);
    EXPECT_EQ(check(kHerb, 0), 1);
    EXPECT_EQ(check(kBoots, 0), 3);

    ItemFieldStruct sword = Held(kSword);
    ItemFieldStruct notADrill = Held(kHerb);
    EXPECT_EQ(CheckDigHole(&notADrill, &sword), 2);
    EXPECT_EQ(CheckDigHole(nullptr, &sword), 2);
    EXPECT_EQ(CheckDigHole(&notADrill, nullptr), 1);
}

TEST_F(ItemQueries, AnswerTheSimplerToolsByFlagsAndUse)
{
    constexpr std::int32_t kFirstTool = 200200;
    const auto addTool = [&](ItemUse use) {
        GameObjDbStructEx& tool = data.AddItem(ItemCategory::Item, kFirstTool + static_cast<int>(use));
        tool.Item.UseType = use;
        tool.Item.TargetLimit = {-1, -1, -1, 0, 100, -1};
    };
    for (const ItemUse use : {ItemUse::ClearBinding, ItemUse::ClearBindingEquip, ItemUse::ClearRune, ItemUse::Lock,
                              ItemUse::Unlock, ItemUse::Protect, ItemUse::RaiseDurableRate, ItemUse::SingleItemTool,
                              ItemUse::PkProtect, ItemUse::ClearInherent})
        addTool(use);
    data.Object(kDagger).MaxHeap = 5;
    data.Object(kCap).Mode = 1 << 1; // never dropped
    Install();

    using Check = int (*)(const ItemFieldStruct*, const ItemFieldStruct*);
    struct Case {
        Check check;
        ItemUse toolUse;
        std::int32_t target;
        void (*prepare)(ItemFieldStruct&);
        int result;
        const char* what;
    };
    const auto none = [](ItemFieldStruct&) {};
    const auto bound = [](ItemFieldStruct& item) { item.ItemFlags = 1; };
    const auto boundOnEquip = [](ItemFieldStruct& item) { item.ItemFlags = 2; };
    const auto locked = [](ItemFieldStruct& item) { item.ItemFlags = ItemFieldStruct::kLocked; };
    const auto stacksLocked = [](ItemFieldStruct& item) { item.ItemFlags = 1 << 7; };
    const auto protectedItem = [](ItemFieldStruct& item) { item.ItemFlags = 1 << 4; };
    const auto pkProtected = [](ItemFieldStruct& item) { item.ItemFlags2 = 1; };
    const auto withRune = [](ItemFieldStruct& item) { item.Rune[0] = 1; };
    const auto withInherent = [](ItemFieldStruct& item) { item.Inherent[0] = 1; };
    const auto raisable = [](ItemFieldStruct& item) { item.DurableLimit = 120; };
    const Case cases[] = {
        {CheckClearBinding, ItemUse::ClearBinding, kSword, none, 0, "equipment"},
        {CheckClearBinding, ItemUse::ClearBinding, kSword, bound, 2, "bound"},
        {CheckClearBinding, ItemUse::ClearBinding, kHerb, none, 1, "not equipment"},
        {CheckClearBindingEquip, ItemUse::ClearBindingEquip, kSword, boundOnEquip, 0, "bound on equipping"},
        {CheckClearBindingEquip, ItemUse::ClearBindingEquip, kSword, none, 3, "not bound"},
        {CheckClearBindingEquip, ItemUse::ClearBindingEquip, kSword, bound, 2, "bound"},
        {CheckClearRune, ItemUse::ClearRune, kSword, withRune, 0, "a rune"},
        {CheckClearRune, ItemUse::ClearRune, kSword, none, 1, "no rune"},
        {CheckClearRune, ItemUse::Lock, kSword, withRune, 2, "another tool"},
        {CheckClearRune, ItemUse::ClearRune, kHerb, withRune, 1, "not equipment"},
        {CheckLockItem, ItemUse::Lock, kSword, none, 0, "free"},
        {CheckLockItem, ItemUse::Lock, kSword, locked, 1, "locked already"},
        {CheckLockItem, ItemUse::Unlock, kSword, none, 2, "another tool"},
        {CheckLockItem, ItemUse::Lock, kDagger, none, 1, "a stack"},
        {CheckLockItem, ItemUse::Lock, kDagger, stacksLocked, 0, "a stack that may be locked"},
        {CheckUnlockItem, ItemUse::Unlock, kHerb, locked, 0, "locked, of any kind"},
        {CheckUnlockItem, ItemUse::Unlock, kSword, none, 1, "not locked"},
        {CheckUnlockItem, ItemUse::Lock, kSword, locked, 2, "another tool"},
        {CheckProtectItem, ItemUse::Protect, kSword, none, 0, "free"},
        {CheckProtectItem, ItemUse::Protect, kSword, protectedItem, 1, "protected already"},
        {CheckRaiseDurableRate, ItemUse::RaiseDurableRate, kSword, raisable, 0, "below its limit"},
        {CheckRaiseDurableRate, ItemUse::RaiseDurableRate, kSword, none, 1, "at its limit"},
        {CheckSingleItemTool, ItemUse::SingleItemTool, kSword, none, 0, "single"},
        {CheckSingleItemTool, ItemUse::SingleItemTool, kDagger, none, 1, "a stack"},
        {CheckSingleItemTool, ItemUse::Protect, kSword, none, 2, "another tool"},
        {CheckSingleItemTool, ItemUse::SingleItemTool, 12345, none, 1, "no record"},
        {CheckPkProtect, ItemUse::PkProtect, kSword, none, 0, "free"},
        {CheckPkProtect, ItemUse::PkProtect, kSword, pkProtected, 1, "protected already"},
        {CheckPkProtect, ItemUse::PkProtect, kCap, none, 1, "never dropped"},
        {CheckClearInherent, ItemUse::ClearInherent, kSword, withInherent, 0, "an inherent ability"},
        {CheckClearInherent, ItemUse::ClearInherent, kSword, none, 1, "none"},
    };
    for (const Case& c : cases) {
        const ItemFieldStruct tool = Held(kFirstTool + static_cast<int>(c.toolUse));
        ItemFieldStruct target = Held(c.target);
        c.prepare(target);
        EXPECT_EQ(c.check(&tool, &target), c.result) << c.what;
        EXPECT_EQ(c.check(&tool, nullptr), 1) << c.what;
    }

    const ItemFieldStruct tool = Held(kFirstTool + static_cast<int>(ItemUse::PkProtect));
    ItemFieldStruct sword = Held(kSword);
    EXPECT_EQ(RemovePkProtect(&tool, &sword), 1);
    sword.ItemFlags2 = 1 | 4;
    EXPECT_EQ(RemovePkProtect(&tool, &sword), 0);
    EXPECT_EQ(sword.ItemFlags2, 4);
    EXPECT_EQ(RemovePkProtect(&tool, nullptr), 1);
}

} // namespace
