#include "gamedata/schema/GameObjDbStructEx.h"

#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

namespace {

class Record : public testing::Test {
protected:
    GameObjDbStructEx* Weapon(int type, int position = 0)
    {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Weapon, 1);
        record.Item.WeaponType = WeaponKind{type};
        record.Item.weaponPos = WeaponPosition{position};
        return &record;
    }

    GameObjDbStructEx* Armor(int type, int position)
    {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Armor, 1);
        record.Item.ArmorType = ArmorKind{type};
        record.Item.ArmorPos = ArmorPosition{position};
        return &record;
    }

    sample::GameDataSet data;
};

TEST_F(Record, KindTestsLookAtTheKindBeforeTheBody)
{
    GameObjDbStructEx* weapon = Weapon(1);
    weapon->Item.Plant_Seed_Type = 1;
    EXPECT_FALSE(IsSeed(weapon));
    weapon->Item.ItemClass = ItemCategory::Item;
    EXPECT_TRUE(IsSeed(weapon));

    GameObjDbStructEx& npc = data.Add(ObjectKind::QuestNPC, 2);
    npc.NPC.Race = 2;
    EXPECT_TRUE(IsNPC(&npc));
    EXPECT_FALSE(IsWeapon(&npc));
    EXPECT_FALSE(IsNPC(nullptr) || IsManure(nullptr) || IsEquipTypeAllowed(nullptr, ~0u));
}

TEST_F(Record, ATargetLimitChoosesArmor)
{
    const struct {
        int type, position;
        int positionMask, typeMask, otherMask;
        bool fits;
    } cases[] = {
        {2, 3, 0x08, 0x04, 0, true}, {2, 3, 0x08, ~0x04, 0, false}, {2, 3, ~0x08, -1, -1, false},
        {9, 3, 0x08, 0, 0, true},    {0, 6, 0x20, 1, 0, true},      {0, 7, 0x40, 1, 0, true},
        {0, 5, 0, 0, 0x01, true},    {0, 5, -1, -1, ~0x01, false},  {0, 10, 0, 0, 0x08, true},
        {5, 11, 0, 0, 0x10, true},   {6, 11, -1, -1, ~0x20, false}, {0, 11, 0, 0, 0, true},
        {0, 12, -1, -1, -1, false},  {0, 13, 0, 0, 0, true},        {0, -7, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanWearAt(Armor(c.type, c.position), {c.positionMask, c.typeMask, 0, 0, 0, c.otherMask}, false),
                  c.fits)
            << "case " << &c - cases;
    }
}

TEST_F(Record, ATargetLimitChoosesWeaponsAndLevels)
{
    EXPECT_FALSE(CanWearAt(Weapon(2, 1), {0, 0, -1, 1, 0, 0}, false));
    EXPECT_TRUE(CanWearAt(Weapon(2, 1), {0, 0, 0x04, 2, 0, 0}, false));
    EXPECT_FALSE(CanWearAt(Weapon(6, 3), {0, 0, -1, 2, 0, 0}, false));
    EXPECT_FALSE(CanWearAt(Weapon(13, 5), {0, 0, ~0x2000, 0, 0, 0}, false));
    EXPECT_TRUE(CanWearAt(Weapon(14, 4), {}, false));
    EXPECT_TRUE(CanWearAt(nullptr, {}, true));

    GameObjDbStructEx* weapon = Weapon(1);
    weapon->LimitLv = 30;
    EXPECT_FALSE(CanWearAt(weapon, {0, 0, -1, 0, 30, 0}, true));
    EXPECT_TRUE(CanWearAt(weapon, {0, 0, -1, 0, 31, 0}, true));
}

TEST_F(Record, EachEquipmentTypeNeedsItsBit)
{
    for (const auto& [type, bit] : {std::pair(0, 0), {10, 10}, {11, 11}, {14, 11}, {12, 12}, {15, 13}, {16, 14}}) {
        EXPECT_TRUE(IsEquipTypeAllowed(Weapon(type), 1u << bit)) << type;
        EXPECT_FALSE(IsEquipTypeAllowed(Weapon(type), ~(1u << bit))) << type;
    }
    for (const int type : {-1, 17, 20})
        EXPECT_TRUE(IsEquipTypeAllowed(Weapon(type), 0));
    EXPECT_FALSE(IsEquipTypeAllowed(Weapon(21), ~0u));

    EXPECT_TRUE(IsEquipTypeAllowed(Armor(6, 11), 1u << 21));
    EXPECT_FALSE(IsEquipTypeAllowed(Armor(0, 3), ~(1u << 15)));
    EXPECT_FALSE(IsEquipTypeAllowed(Armor(7, 3), ~0u));
    EXPECT_TRUE(IsEquipTypeAllowed(Armor(7, 9), 0));
}

TEST_F(Record, TheCreateModeGoesByKind)
{
    std::uint32_t word = 7;
    EXPECT_EQ(GetDefaultCreateMode(nullptr, word), 7u);
    EXPECT_EQ(GetDefaultCreateMode(Weapon(1), word), 0x2Bu);

    GameObjDbStructEx& npc = data.Add(ObjectKind::NPC, 2);
    EXPECT_EQ(GetDefaultCreateMode(&npc, word), 0x041F012Bu);
    npc.Kind = ObjectKind::QuestNPC;
    npc.NPC.NpcMode = 0x0A;
    EXPECT_EQ(GetDefaultCreateMode(&npc, word), 0x040A00ABu);
    npc.NPC.iQuestMode = 1;
    EXPECT_EQ(GetDefaultCreateMode(&npc, word), 0x010A00ABu);
}

TEST_F(Record, RecipesAndCardsAreCalledAfterTheirSubjects)
{
    data = sample::MakeSampleGameData();
    data.Add(ObjectKind::Recipe, 1, "Unused").Recipe.Item1_Normal = sample::id::kShortSword;
    data.Add(ObjectKind::Recipe, 2).Recipe.Item1_Normal = 999;
    data.AddItem(ItemCategory::Card, 3).Item.CardOrgObjID = sample::id::kWolf;
    const GameDataFolder folder(data);

    EXPECT_EQ(GetDisplayName(GameData().GetObj(1)), "Recipe: Short Sword");
    EXPECT_EQ(GetRawName(GameData().GetObj(1)), "Unused");
    EXPECT_EQ(GetDisplayName(GameData().GetObj(2)), "Recipe: ");
    EXPECT_EQ(GetDisplayName(GameData().GetObj(3)), "Card: Grey Wolf");
    EXPECT_EQ(GetDisplayName(nullptr), "");
}

TEST(FieldTypes, WhatAFileLeavesInATextIsHarmless)
{
    LocalText::Intern("first");
    for (const std::uint32_t stale : {0u, 1u, 0x0012FF40u, 0xCDCDCDCDu})
        EXPECT_STREQ(ByteReader(BytesOf(stale)).Read<LocalText>().CStr(), "");
    EXPECT_EQ((CharArray<3>{{'a', 'b', 'c'}}.View()), "abc");
}

} // namespace
