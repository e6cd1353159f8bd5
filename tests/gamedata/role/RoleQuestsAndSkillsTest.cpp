#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int32_t kQuest = 420010;
constexpr std::int32_t kHerb = 200101;
constexpr std::int32_t kWolf = 100001;
constexpr std::int32_t kSkill = 490001;
constexpr std::int32_t kPotion = 200102;

class RoleQuests : public RoleFixture {
protected:
    RoleQuests() : quest(Add(ObjectKind::QuestDetail, kQuest).QuestDetail)
    {
        AddItem(ItemCategory::Item, kHerb, 20);
        quest.iRequest_ItemID[0] = kHerb;
        quest.iRequest_ItemVal[0] = 3;
        quest.iRequest_KillID[1] = kWolf;
        quest.iRequest_KillVal[1] = 2;
    }

    const GameObjDbStructEx* Record() { return records[kQuest].get(); }

    QuestDetailBody& quest;
};

TEST_F(RoleQuests, KeepsALogOfThirtyAndMarksWhatIsDone)
{
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(role->AddQuest(kQuest + i), i);
    EXPECT_EQ(role->AddQuest(kQuest + 40), -1);
    EXPECT_EQ(role->FindQuestSlot(kQuest + 40), -1);

    role->CompleteQuest(kQuest + 50);
    EXPECT_FALSE(role->IsQuestDone(kQuest + 50)) << "not in the log";
    role->CompleteQuest(kQuest + 3);
    EXPECT_TRUE(role->IsQuestDone(kQuest + 3));
    EXPECT_EQ(role->FindQuestSlot(kQuest + 3), -1);
    EXPECT_EQ(role->AddQuest(kQuest + 40), 3) << "the freed entry";

    role->Store().QuestDone.SetFlag(0);
    EXPECT_TRUE(role->IsQuestDone(420000));
    EXPECT_FALSE(role->IsQuestDone(428192));
    EXPECT_FALSE(role->IsQuestDone(419999));
}

TEST_F(RoleQuests, HandsInOnlyWithTheItemsAndTheExactKills)
{
    const int slot = role->AddQuest(kQuest);
    role->Store().Body[70] = Item(kHerb, 2);
    role->Store().Bank[3] = Item(kHerb, 1);
    role->Store().QuestLog[slot].KillCount[1] = 2;
    EXPECT_EQ(role->CheckQuestItems(slot, kQuest, Record()), 0);

    role->Store().QuestLog[slot].KillCount[1] = 3;
    EXPECT_EQ(role->CheckQuestItems(slot, kQuest, Record()), 5) << "more kills than asked";
    role->Store().QuestLog[slot].KillCount[1] = 2;
    role->Store().Bank[3] = {};
    EXPECT_EQ(role->CheckQuestItems(slot, kQuest, Record()), 5);
    role->Store().Bank[3] = Item(kHerb, 1);

    quest.iRequest_SpecialCoin = 10;
    const std::pair<std::int32_t, int> coins[] = {{0, 5}, {2, 5}, {6, 5}, {3, 0}, {17, 0}};
    for (const auto& [type, code] : coins) {
        quest.iRequest_CoinType = type;
        EXPECT_EQ(role->CheckQuestItems(slot, kQuest, Record()), code) << "coin type " << type;
    }
    role->Store().Points = 10;
    quest.iRequest_CoinType = 2;
    EXPECT_EQ(role->CheckQuestItems(slot, kQuest, Record()), 0);
}

TEST_F(RoleQuests, AcceptsInTheLevelRangeThatTheQuestGives)
{
    quest.iCheck_LV = 50;
    struct Case {
        int level;
        int code;
    };
    // 50 less and more 45: from 5, with the level below it let in.
    const Case cases[] = {{3, 5}, {4, 0}, {50, 0}, {95, 0}, {96, 5}};
    for (const Case& c : cases) {
        role->Attr().Values.Level = c.level;
        EXPECT_EQ(role->CheckQuestAcceptRange(kQuest, Record()), c.code) << c.level;
    }
    quest.iCheck_LowerLV = 10;
    quest.iCheck_HigherLV = 20;
    role->Store().Classes[1].Header.Level = 25;
    EXPECT_EQ(role->CheckQuestAccept(kQuest, Record(), false), 5);
    EXPECT_EQ(role->CheckQuestAccept(kQuest, Record(), true), 0);
}

TEST_F(RoleQuests, ChecksTheConditionsInTheirOrder)
{
    quest.iControlType = 1;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 0);
    role->Store().QuestDoneToday.SetFlag(kQuest - 420000);
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 5) << "a daily quest done today";
    role->Store().QuestDoneToday.ClearFlag(kQuest - 420000);

    quest.iCheck_Sex = 2;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 5);
    role->Base().Sex = 1;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 0);

    quest.iCheck_RepGroup = 3;
    quest.iCheck_Rep = 100;
    role->Store().Reputation[2] = 99;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 5);
    role->Store().Reputation[2] = 100;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 0);

    quest.iQuestGroup = 4;
    role->Store().DailyQuestGroup[3] = 10;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 5);
    quest.iQuestGroup = 3;
    role->Store().DailyQuestGroup[2] = 10;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 0) << "group 3 has no limit";
    quest.iQuestGroup = 1;
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 5) << "no guild";

    quest.iQuestGroup = 0;
    quest.iCheck_ObjID[0] = kQuest + 1;
    Add(ObjectKind::QuestDetail, kQuest + 1);
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 5);
    role->Store().QuestDone.SetFlag(kQuest + 1 - 420000);
    EXPECT_EQ(role->CheckQuestCondition(kQuest, Record()), 0);
    EXPECT_EQ(role->CheckQuestCondition(kQuest, nullptr), 5);
}

class RoleSkills : public RoleFixture {
protected:
    RoleSkills() : skill(Add(ObjectKind::MagicCollect, kSkill).MagicCollect)
    {
        skill.ColdownClass = 1;
        skill.ColdownType = 7;
        skill.ColdownTime = 8;
        skill.ColdownTimeAllMagic = 2;
        AddItem(ItemCategory::Item, kPotion).Item.IncMagic_Onuse = kSkill;
    }

    MagicCollectBody& skill;
};

TEST_F(RoleSkills, ReportsTheLongerOfTheGlobalAndTheOwnCooldown)
{
    role->Base().Cooldown[0] = 15;
    role->Base().Cooldown[8] = 8;
    float total = 0;
    float remaining = 0;
    ASSERT_TRUE(role->GetCooldown(kSkill, total, remaining));
    EXPECT_EQ(total, 2);
    EXPECT_FLOAT_EQ(remaining, 1.5f);

    role->Base().Cooldown[0] = 0;
    ASSERT_TRUE(role->GetCooldown(kPotion, total, remaining)) << "an item stands for its spell";
    EXPECT_EQ(total, 8);
    EXPECT_FLOAT_EQ(remaining, 0.8f);
    EXPECT_FALSE(role->GetCooldown(kSkill + 1, total, remaining));

    skill.ColdownTime = 0;
    EXPECT_EQ(role->GetCooldownTime(records[kSkill].get()), 0);
    skill.Flag = 1 << 5;
    role->Attr().Values.F(511) = 25;
    EXPECT_FLOAT_EQ(role->GetCooldownTime(records[kPotion].get()), 2.5f);
}

TEST_F(RoleSkills, StartsCooldownsOnlyForCountersThatExist)
{
    EXPECT_FALSE(role->SetCooldown(2, 95, 30, 12));
    EXPECT_EQ(role->Base().Cooldown[0], 12) << "the global cooldown still starts";
    EXPECT_EQ(role->Base().RunningCooldownCount, 1);
    EXPECT_TRUE(role->SetCooldown(2, 14, 30, 0));
    EXPECT_EQ(role->Base().Cooldown[515], 30);
    EXPECT_FALSE(role->SetCooldown(3, 80, 30, 0));
    EXPECT_FALSE(role->SetCooldown(4, 0, 30, 0));
    EXPECT_TRUE(role->SetCooldown(4, 0, 0, 0)) << "nothing to start";
    EXPECT_FALSE(role->SetCooldown(1, -2, 30, 0));
}

TEST_F(RoleSkills, CapsSkillLevelsByTheLevelOfTheirClass)
{
    role->Attr().Values.Level = 30;
    role->Scratch().SkillList[4] = kSkill;
    role->Store().Classes[1].SkillLevel[4] = 35;
    EXPECT_EQ(role->GetSkillLevel(kSkill), 30);
    role->Store().Classes[1].SkillLevel[4] = 12;
    EXPECT_EQ(role->GetSkillLevel(kSkill), 12);

    role->Base().SubJob = 3;
    role->Attr().Values.SubLevel = 5;
    role->Scratch().SkillList[250 + 2] = kSkill + 1;
    role->Store().Classes[3].SkillLevel[202] = 9;
    EXPECT_EQ(role->GetSkillLevel(kSkill + 1), 5);
    EXPECT_EQ(role->GetSkillSlotLevel(252), 5);
    EXPECT_EQ(role->GetValue(2252), 5);
    EXPECT_EQ(role->GetSkillLevel(kSkill + 2), 0);
}

TEST_F(RoleSkills, LimitsCostReductionsToHalf)
{
    role->Attr().Values.S[33] = 70;
    role->Attr().Values.S[215] = 20;
    EXPECT_EQ(role->GetMPCostReduce(), 50);
    EXPECT_EQ(role->GetVigorCostReduce(), 20);
    role->Attr().Values.M[51] = 0.75f;
    EXPECT_EQ(role->GetCastTimeRate(), 0.75f);
}

TEST_F(RoleSkills, LetsARoleUseWhatItsClassSexAndSkillsAllow)
{
    GameObjDbStructEx& sword = AddItem(ItemCategory::Weapon, 210101);
    sword.Item.WeaponType = WeaponKind::Blade;
    sword.LimitVoc = 1 << 2;
    EXPECT_FALSE(role->CanUseItem(&sword, 15, false, 0)) << "class 1 is not allowed";
    sword.LimitVoc = 1 << 1;
    EXPECT_FALSE(role->CanUseItem(&sword, 15, false, 0)) << "no blade skill";
    role->Attr().Values.EquipmentSkill = 1 << 1;
    EXPECT_TRUE(role->CanUseItem(&sword, 15, false, 0));
    EXPECT_FALSE(role->CanUseItem(&sword, 16, false, 0)) << "no off-hand skill";
    sword.LimitLv = 11;
    EXPECT_FALSE(role->CanUseItem(&sword, 15, false, 0));
    EXPECT_TRUE(role->CanUseItem(&sword, 15, true, 0));
    sword.LimitSex = 1 << 1;
    EXPECT_FALSE(role->CanUseItem(&sword, 15, true, 0));

    GameObjDbStructEx& cape = AddItem(ItemCategory::Armor, 220101);
    cape.Item.ArmorPos = ArmorPosition::Back;
    cape.Item.ArmorType = ArmorKind::HeavyArmed;
    EXPECT_TRUE(role->HasEquipmentSkill(&cape, 5)) << "backs need no skill";
    cape.Item.ArmorPos = ArmorPosition::Head;
    EXPECT_FALSE(role->HasEquipmentSkill(&cape, 0));
    role->Attr().Values.EquipmentSkill |= 1 << 15;
    EXPECT_TRUE(role->HasEquipmentSkill(&cape, 0));
}

} // namespace
