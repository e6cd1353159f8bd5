#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"
#include "gamedata/schema/CampRelationTable.h"

#include <gmock/gmock.h>

namespace {

constexpr std::int32_t kShield = 495001;
constexpr std::int32_t kWeakWard = 495002;
constexpr std::int32_t kStrongWard = 495003;

class RoleBuffs : public RoleFixture {
protected:
    RoleBuffs()
    {
        MagicBody& shield = Add(ObjectKind::Magic, kShield).Magic;
        shield.MaxBuffLv = 5;
        shield.AssistType = -1;
        shield.MagicShield_Point = 100;
        shield.MagicShield_SkillLVArg = 50;
        for (const auto& [id, strength] : {std::pair{kWeakWard, 1}, std::pair{kStrongWard, 3}}) {
            MagicBody& ward = Add(ObjectKind::Magic, id).Magic;
            ward.AssistType = 7;
            ward.EffectLV = strength;
            ward.MaxBuffLv = 5;
        }
    }

    std::vector<std::int32_t> Spells() const
    {
        std::vector<std::int32_t> spells;
        for (int i = 0; i < role->Base().BuffCount; ++i)
            spells.push_back(role->Base().Buff[i].MagicID);
        return spells;
    }
};

TEST_F(RoleBuffs, RaisesTheLevelOfASpellAddedAgain)
{
    for (int expected = 0; expected <= 5; ++expected) {
        EXPECT_EQ(role->AddBuff(1, kShield, 0, false, 30), 30);
        ASSERT_EQ(role->Base().BuffCount, 1);
        EXPECT_EQ(role->Base().Buff[0].PowerLv, expected);
    }
    EXPECT_EQ(role->AddBuff(1, kShield, 0, false, 30), 30);
    EXPECT_EQ(role->Base().Buff[0].PowerLv, 5) << "the highest level";
    EXPECT_EQ(role->Base().Buff[0].Point, 350) << "(50 x 5 / 100 + 1) x 100";

    records[kShield]->Magic.EffectAddonType = 1;
    EXPECT_EQ(role->AddBuff(1, kShield, 0, false, 30), -1);
    EXPECT_EQ(role->AddBuff(1, kShield + 100, 0, false, 30), -1) << "no such spell";
}

TEST_F(RoleBuffs, LetsOnlyAStrongerSpellOfAGroupReplaceTheOld)
{
    role->AddBuff(1, kStrongWard, 0, false, 30);
    EXPECT_EQ(role->AddBuff(1, kWeakWard, 0, false, 30), -1);
    EXPECT_THAT(Spells(), testing::ElementsAre(kStrongWard));

    role->Base().BuffCount = 0;
    role->AddBuff(1, kWeakWard, 0, false, 30);
    role->AddBuff(1, kShield, 0, false, 30);
    EXPECT_EQ(role->AddBuff(1, kStrongWard, 0, false, 30), 30);
    EXPECT_THAT(Spells(), testing::ElementsAre(kShield, kStrongWard));

    records[kWeakWard]->Magic.EffectLV = 3;
    EXPECT_EQ(role->AddBuff(1, kWeakWard, 0, false, 30), 30) << "an equal one replaces";
    records[kStrongWard]->Magic.EffectAddonType = 1;
    EXPECT_EQ(role->AddBuff(1, kStrongWard, 0, false, 30), -1) << "but not when it may not stack";
}

TEST_F(RoleBuffs, PushesOutTheFirstAndStoresNoneOfNoTime)
{
    for (int i = 0; i < 50; ++i)
        Add(ObjectKind::Magic, 496000 + i).Magic.AssistType = -1;
    for (int i = 0; i < 50; ++i)
        role->AddBuff(1, 496000 + i, 0, false, 10);
    role->AddBuff(1, kShield, 0, false, 10);
    EXPECT_EQ(role->Base().BuffCount, 50);
    EXPECT_EQ(role->Base().Buff[0].MagicID, 496001);
    EXPECT_EQ(role->Base().Buff[49].MagicID, kShield);

    role->Base().BuffCount = 0;
    role->Attr().Changes.Flags = 0;
    EXPECT_EQ(role->AddBuff(1, kShield, 0, false, 0), 0);
    EXPECT_EQ(role->Base().BuffCount, 0);
    EXPECT_TRUE(role->Attr().Changes.Has(RoleUpdateEvent::kBuff));
}

TEST_F(RoleBuffs, RemovesBySpellAndByMaskAndTicksTheirTime)
{
    records[kWeakWard]->Magic.MagicClear = 0x4;
    role->AddBuff(1, kShield, 2, false, 30);
    role->AddBuff(1, kWeakWard, 0, false, 30);
    role->AddBuff(2, kShield + 100, 0, false, 30); // the list holds a spell that is gone
    role->Base().Buff[2].MagicID = kShield + 100;
    role->Base().BuffCount = 3;
    role->RemoveBuffsByMask(0);
    EXPECT_EQ(role->Base().BuffCount, 3);
    role->RemoveBuffsByMask(0x4);
    EXPECT_THAT(Spells(), testing::ElementsAre(kShield));

    role->TickBuffTimes();
    EXPECT_EQ(role->Base().Buff[0].Time, 29);
    EXPECT_EQ(role->GetBuffLevel(kShield), 2);
    EXPECT_FALSE(role->RemoveBuffBySpell(kShield, 5)) << "another caster";
    EXPECT_TRUE(role->RemoveBuffBySpell(kShield, -1));
    EXPECT_FALSE(role->RemoveBuff(0));
}

TEST_F(RoleBuffs, TakesTheTemporaryHateOfItsCasterWithIt)
{
    records[kShield]->Magic.TempHateCost = 30;
    HateEntry* entry = role->GetOrAddHateEntry(7, 70);
    entry->Hate = 5;
    entry->TempHate = 20;
    role->AddBuff(7, kShield, 0, false, 30);
    role->RemoveBuff(0);
    EXPECT_EQ(entry->TempHate, 0) << "never below 0";
    EXPECT_EQ(role->Attr().Hate.TopHate, 5);
}

/// Roles that find one another through the role lookup, as on a server.
class RoleHostility : public RoleFixture {
protected:
    RoleHostility()
    {
        RoleDataEx::Hooks().getRole = [this](std::int32_t id) -> RoleDataEx* {
            for (RoleDataEx* r : {static_cast<RoleDataEx*>(role.get()), &creature, &attacker, &other})
                if (r->GetRoleID() == id)
                    return r;
            return nullptr;
        };
        Prepare(*role, 1, RoleDataEx::kKindPlayer);
        Prepare(creature, 2, RoleDataEx::kKindNPC);
        Prepare(attacker, 3, RoleDataEx::kKindPlayer);
        Prepare(other, 4, RoleDataEx::kKindPlayer);
        creature.Base().RoleFlags |= RoleBaseBlock::kAggressive;
    }

    ~RoleHostility() override
    {
        for (int a = 0; a < CampRelationTable::kCampCount; ++a)
            for (int b = 0; b < CampRelationTable::kCampCount; ++b)
                CampRelationTable::Set(a, b, 0);
    }

    static void Prepare(RoleDataEx& r, std::int32_t id, std::int32_t kind)
    {
        r.Head().Kind = kind;
        r.Head().DBID = id * 10;
        r.Attr().RoleID = id;
        r.Attr().FurtherID = 0;
        r.Base().RoleFlags = RoleBaseBlock::kAttackable;
        r.Base().PvPGroupID = -1;
    }

    RoleDataEx creature;
    RoleDataEx attacker;
    RoleDataEx other;
};

TEST_F(RoleHostility, WithoutTheRoleLookupARoleOnlyKnowsItself)
{
    RoleDataEx::Hooks().getRole = [](std::int32_t) -> RoleDataEx* { return nullptr; };
    creature.Attr().OwnerID = 1;
    EXPECT_EQ(&RoleDataEx::TopOwner(creature), &creature);
    creature.AttackTarget(3);
    EXPECT_EQ(creature.Attr().TargetID, -1);
    EXPECT_EQ(creature.Attr().Hate.Count, 0);
}

TEST_F(RoleHostility, PlayersOfTheDefaultRuleFightAsTheCampTableSays)
{
    role->Attr().Camp = 1;
    attacker.Attr().Camp = 2;
    EXPECT_FALSE(role->CanAttack(attacker));
    CampRelationTable::Set(1, 2, 1);
    EXPECT_TRUE(role->CanAttack(attacker));
    role->Base().PvPGroupID = attacker.Base().PvPGroupID = 5;
    EXPECT_FALSE(role->CanAttack(attacker)) << "one group";
    role->Base().PvPGroupID = -1;
    attacker.Attr().Status |= AttributeBlock::kUntouchable;
    EXPECT_FALSE(role->CanAttack(attacker));
    EXPECT_TRUE(role->CanAttackRaw(attacker));
    attacker.Base().RoleFlags = 0;
    EXPECT_FALSE(role->CanAttackRaw(attacker));

    RoleDataEx::SetPkRuleMode(1);
    EXPECT_EQ(role->PkRelation(other), 1);
    RoleDataEx::SetPkRuleMode(3);
    role->Base().GuildID = other.Base().GuildID = 8;
    EXPECT_EQ(role->PkRelation(other), 2);
    EXPECT_EQ(role->PkRelation(creature), 0);
}

TEST_F(RoleHostility, ReusesTheEntryOfTheLeastHateForTheFiftyFirstAttacker)
{
    for (int i = 0; i < 50; ++i) {
        HateEntry* entry = creature.GetOrAddHateEntry(100 + i, 1000 + i);
        entry->Hate = static_cast<float>(10 + i);
    }
    creature.Attr().Hate.Entries[7].Hate = 3.9f;
    creature.Attr().Hate.Entries[9].Hate = 3.2f; // the same as 3.9 when truncated: the first wins
    HateEntry* reused = creature.GetOrAddHateEntry(500, 5000);
    EXPECT_EQ(reused, &creature.Attr().Hate.Entries[7]);
    EXPECT_EQ(reused->RoleID, 500);
    EXPECT_EQ(reused->Hate, 0);
    EXPECT_EQ(creature.FindHateEntry(500), reused);
}

TEST_F(RoleHostility, AFarAttackerNeedsMoreHateToTakeTheTarget)
{
    // The creature fights the role, which has 100 hate; the attacker's hate is scaled by 1.
    HateEntry* current = creature.GetOrAddHateEntry(1, 10);
    current->Hate = 100;
    creature.Attr().TargetID = 1;
    creature.Attr().Status |= AttributeBlock::kAttacking;
    struct Case {
        float distance;
        float hate;
        bool switches;
    };
    const Case cases[] = {{150, 125, false}, {150, 131, true}, {50, 105, false}, {50, 111, true}};
    for (const Case& c : cases) {
        creature.Attr().TargetID = 1;
        if (HateEntry* entry = creature.FindHateEntry(3))
            entry->Hate = 0;
        attacker.Base().X = c.distance;
        EXPECT_EQ(creature.AddHate(attacker, 0, c.hate), 1);
        EXPECT_EQ(creature.Attr().TargetID == 3, c.switches) << c.distance << " " << c.hate;
    }
    EXPECT_TRUE((creature.Attr().Status & AttributeBlock::kInCombat) != 0);
    EXPECT_EQ(creature.Attr().CombatTimer, 10);
}

TEST_F(RoleHostility, RefusesHateThatCannotBe)
{
    EXPECT_EQ(creature.AddHate(attacker, 0, 0), 0);
    EXPECT_EQ(creature.AddHate(creature, 0, 1), 0);
    attacker.Attr().FurtherID = -1;
    EXPECT_EQ(creature.AddHate(attacker, 5, 1), 0);
    attacker.Attr().FurtherID = 0;
    EXPECT_EQ(creature.AddHate(attacker, -5, 2), 1);
    EXPECT_EQ(creature.FindHateEntry(3)->Damage, 0) << "damage below 0 counts as 0";
}

TEST_F(RoleHostility, LeavingCombatForgetsTheHate)
{
    CampRelationTable::Set(0, 0, 1); // the creature may attack players
    creature.AddHatePoints(attacker, 40);
    EXPECT_EQ(creature.FindHateEntry(3)->TempHate, 40);
    EXPECT_EQ(creature.Attr().TargetID, 3) << "an aggressive creature attacks";
    EXPECT_EQ(creature.GetValueInt(7006), 3);
    creature.SetInCombat(false);
    EXPECT_EQ(creature.Attr().Hate.Count, 0);
    EXPECT_EQ(creature.GetTopHateEntry(), nullptr);
    EXPECT_EQ(creature.GetValueInt(7006), 0);
}

} // namespace
