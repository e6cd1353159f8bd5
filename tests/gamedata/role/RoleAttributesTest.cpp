#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int32_t kCap = 220101;
constexpr std::int32_t kOtherCap = 220102;
constexpr std::int32_t kArrows = 210103;
constexpr std::int32_t kSuit = 600001;

// Ability ids of the accumulators
constexpr std::int32_t kStr = 2;
constexpr std::int32_t kSta = 3;
constexpr std::int32_t kDamage16 = 16;

class RoleAttributes : public RoleFixture {
protected:
    RoleAttributes()
    {
        RuleTables& rules = GetRuleTables();
        rules.jobEquipmentSkills.fill(-1);
        RoleParameterRow& warrior = rules.classes[1][1];
        warrior[0] = 5;     // STR at level 1
        warrior[7] = 2;     // added each level
        warrior[14] = 0.1f; // and its growth
        rules.races[0][0] = 1;
        role->Store().Classes[1].Header.Level = 1;

        Armor(kCap, ArmorPosition::Head);
        Armor(kOtherCap, ArmorPosition::Head);
        GameObjDbStructEx& arrows = AddItem(ItemCategory::Weapon, kArrows, 100);
        arrows.Item.weaponPos = WeaponPosition::Ammunition;
        arrows.Item.WeaponType = WeaponKind::Arrow;
        Ability(arrows, 0, kDamage16, 5);
    }

    GameObjDbStructEx& Armor(std::int32_t id, ArmorPosition position)
    {
        GameObjDbStructEx& record = AddItem(ItemCategory::Armor, id);
        record.Item.ArmorPos = position;
        record.Item.ArmorType = ArmorKind::Clothes;
        record.Item.Durable = 50;
        Ability(record, 2, kStr, 10);
        return record;
    }

    static void Ability(GameObjDbStructEx& record, int entry, std::int32_t type, std::int32_t value)
    {
        record.Item.Ability.EqType[entry] = type;
        record.Item.Ability.EqTypeValue[entry] = value;
    }

    /// A worn item at full power and in good repair.
    void Wear(int slot, std::int32_t id, std::int32_t durability = 5000)
    {
        ItemFieldStruct item = Item(id);
        item.PowerQuality = 10;
        item.DurableRate = 100;
        item.Durability = durability;
        role->Base().EQ[slot] = item;
    }

    const AttributeValues& Values() const { return role->Attr().Values; }
};

TEST_F(RoleAttributes, CorrectsARoleThatNoTableKnows)
{
    role->Base().Job = 20;
    role->Base().SubJob = 1;
    role->Base().Race = 40;
    role->Base().Sex = 9;
    role->Store().Classes[1].Header.Level = 0;
    role->RecalculateAll();
    EXPECT_EQ(role->Base().Job, 1);
    EXPECT_EQ(role->Base().SubJob, -1) << "the same class as the main one";
    EXPECT_EQ(role->Base().Race, 0);
    EXPECT_EQ(role->Base().Sex, 0);
    EXPECT_EQ(role->GetLevel(), 1);
}

TEST_F(RoleAttributes, GrowsTheBaseAttributesLevelByLevel)
{
    struct Case {
        int level;
        float str;
    };
    // x = 5 + 1 at level 1, then x = 2 + 1.1 x.
    const Case cases[] = {{1, 6}, {2, 8.6f}, {3, 11.46f}};
    for (const Case& c : cases) {
        role->Store().Classes[1].Header.Level = c.level;
        role->RecalculateAll();
        EXPECT_FLOAT_EQ(Values().BaseAttribute[0], c.str) << c.level;
        EXPECT_FLOAT_EQ(Values().F(460), c.str) << "nothing else adds to it";
    }

    role->Base().SubJob = 2;
    GetRuleTables().classes[2][1][0] = 20;
    role->Store().Classes[2].Header.Level = 1;
    role->RecalculateAll();
    EXPECT_FLOAT_EQ(Values().BaseAttribute[0], 11.46f + 2.1f) << "a tenth of the secondary class's";
}

TEST_F(RoleAttributes, ComputesTheBaseOfAScratchRoleFromItsClassAndLevel)
{
    GetRuleTables().classes[1][0] = GetRuleTables().classes[1][1];
    RoleDataEx scratch;
    scratch.Head().Kind = RoleDataEx::kKindNPC;
    scratch.Base().Job = 1;
    scratch.Base().SubJob = -1;
    scratch.SetValue(6, 3);
    scratch.CalcBaseAttributes();
    EXPECT_FLOAT_EQ(scratch.Attr().Values.BaseAttribute[0], 11.46f);
}

TEST_F(RoleAttributes, AWornItemOfNoDurabilityAddsNothingButAmmunition)
{
    Wear(0, kCap, 0);
    Wear(9, kArrows, 0);
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kStr], 0);
    EXPECT_EQ(Values().F(518), 5) << "the arrows count";

    Wear(0, kCap);
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kStr], 10);
    EXPECT_FLOAT_EQ(Values().F(460), 16);
    EXPECT_EQ(role->GetValue(7070), 16) << "from the equipment alone";
    std::array<std::int32_t, 3> parts{};
    ASSERT_TRUE(role->GetAttributeParts(11, parts));
    EXPECT_THAT(parts, testing::ElementsAre(6, 0, 10));
    EXPECT_FALSE(role->GetAttributeParts(16, parts));
}

TEST_F(RoleAttributes, AnItemThatTheRoleCannotWearIsMarkedAndLeftOut)
{
    records[kCap]->LimitLv = 50;
    Wear(0, kCap);
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kStr], 0);
    EXPECT_EQ(role->Base().EQ[0].ItemState & 1, 1);
    role->Base().EQ[0].ItemFlags = 0x40; // worn without its level
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kStr], 10);
    EXPECT_EQ(role->Base().EQ[0].ItemState & 1, 0);
}

TEST_F(RoleAttributes, AnEmptyRangedSlotAttacksEvery40Tenths)
{
    role->RecalculateAll();
    EXPECT_EQ(Values().F(511), 40);
    EXPECT_EQ(Values().F(501), 40) << "nor has the off hand a weapon";
    EXPECT_EQ(Values().F(491), 30) << "the bare main hand";
    EXPECT_EQ(Values().F(492), 2) << "twice the level without a weapon's damage";
    EXPECT_EQ(Values().F(520), 50);
}

TEST_F(RoleAttributes, CountsTwoPiecesOfOneObjectOnceForTheirSuit)
{
    GameObjDbStructEx& suit = Add(ObjectKind::Suit, kSuit);
    suit.Suit.TotalCount = 3;
    suit.Suit.Bonuses[0].BaseType[0] = kSta;
    suit.Suit.Bonuses[0].BaseTypeValue[0] = 7;
    GameObjDbStructEx& ring = Armor(kCap + 10, ArmorPosition::Ring);
    ring.Item.SuitID = kSuit;
    GameObjDbStructEx& earring = Armor(kCap + 11, ArmorPosition::Earring);
    earring.Item.SuitID = kSuit;

    Wear(11, kCap + 10);
    Wear(12, kCap + 10);
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kSta], 0);
    Wear(13, kCap + 11);
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kSta], 7);
}

TEST_F(RoleAttributes, BuffsAddToTheCurrentValuesScaledByTheirLevel)
{
    GameObjDbStructEx& spell = Add(ObjectKind::Magic, 495001);
    spell.Magic.AssistType = -1;
    spell.Magic.MaxBuffLv = 10;
    spell.Magic.Ability.EqType[0] = kStr;
    spell.Magic.Ability.EqTypeValue[0] = 10;
    spell.Magic.Ability_SkillLVArg = 50;
    spell.Magic.Effect = 1 << 21;
    role->AddBuff(1, 495001, 2, false, 60);
    role->RecalculateAll();
    EXPECT_EQ(Values().R[kStr], 0);
    EXPECT_FLOAT_EQ(Values().S[kStr], 20) << "10 x (1 + 50 x 2 / 100)";
    EXPECT_FLOAT_EQ(Values().F(460), 26);
    EXPECT_NE(Values().Effect & (1u << 21), 0u);

    role->RemoveBuff(0);
    role->TickUpdate(true);
    EXPECT_EQ(Values().S[kStr], 0);
    EXPECT_EQ(Values().Effect & (1u << 21), 0u) << "what the buff granted goes with it";
}

TEST_F(RoleAttributes, ANonPlayerRoleTakesItsVitalsFromItsRecord)
{
    GameObjDbStructEx& wolf = Add(ObjectKind::NPC, 100001);
    wolf.NPC.MoveSpeed = 60;
    wolf.NPC.Ability.EqType[0] = 8; // health
    wolf.NPC.Ability.EqTypeValue[0] = 300;
    RoleDataEx npc;
    npc.Head().Kind = RoleDataEx::kKindNPC;
    npc.Base().ObjectID = 100001;
    npc.Base().Job = 1;
    npc.RecalculateAll();
    EXPECT_EQ(npc.Base().HP, 300);
    EXPECT_EQ(npc.Attr().Values.F(520), 30);
}

} // namespace
