#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

namespace {

template <class Field>
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, Field value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class Block>
std::unique_ptr<Block> FromBytes(const std::vector<std::uint8_t>& bytes)
{
    auto block = std::make_unique<Block>();
    std::memcpy(static_cast<void*>(block.get()), bytes.data(), sizeof(Block));
    return block;
}

TEST(RoleBlocks, ReadTheServersFieldsAtTheirOffsets)
{
    std::vector<std::uint8_t> base(sizeof(RoleBaseBlock));
    Put(base, 6, std::uint8_t{0x11});
    Put(base, 1244, std::int32_t{3});
    Put(base, 1248, std::int32_t{7});
    Put(base, 1252, std::int32_t{-1});
    Put(base, 1260, 512.5f);
    Put(base, 1280 + 68 * 15, std::int32_t{210101}); // the main hand
    Put(base, 2776, std::int32_t{530004});
    Put(base, 2904 + 28 * 2 + 4, std::int32_t{495001});
    Put(base, 4304, std::int32_t{3});
    Put(base, 4308 + 2, std::uint8_t{0x04}); // key-item bit 18
    Put(base, 6312, std::int32_t{77});
    Put(base, 6320 + 4 * 516, std::int32_t{45});
    Put(base, 9896, std::int32_t{1});
    const auto owned = FromBytes<RoleBaseBlock>(base);
    const RoleBaseBlock& role = *owned;
    EXPECT_EQ(role.RoleFlags, 0x11);
    EXPECT_EQ(role.Race, 3);
    EXPECT_EQ(role.Job, 7);
    EXPECT_EQ(role.SubJob, -1);
    EXPECT_EQ(role.HP, 512.5f);
    EXPECT_EQ(role.EQ[15].ObjID, 210101);
    EXPECT_EQ(role.TitleID, 530004);
    EXPECT_EQ(role.Buff[2].MagicID, 495001);
    EXPECT_EQ(role.BuffCount, 3);
    EXPECT_TRUE(role.KeyItems.GetFlag(18));
    EXPECT_EQ(role.GuildID, 77);
    EXPECT_EQ(role.Cooldown[516], 45);
    EXPECT_EQ(role.RunningCooldownCount, 1);

    std::vector<std::uint8_t> store(sizeof(PlayerStore));
    Put(store, 4 + 1060 * 2 + 28, std::int32_t{42});   // the level of class 2
    Put(store, 4 + 1060 * 2 + 60 + 4 * 201, 7.0f);     // its special skill 1
    Put(store, 17008 + 68 * 61 + 16, std::int32_t{9}); // the count in body slot 61
    Put(store, 33332, std::int32_t{123456});
    Put(store, 53752 + 1496 * 2 + 68 * 3, std::int32_t{5}); // set 3, slot 3
    Put(store, 61808 + 1, std::uint8_t{200});
    Put(store, 62064 + 12 * 4, std::int32_t{420017});
    Put(store, 62064 + 12 * 4 + 5 + 2, std::uint8_t{6});
    Put(store, 64732 + 4 * 10, std::int32_t{-1}); // bank page 1
    Put(store, 88500, std::int32_t{99});
    const auto ownedStore = FromBytes<PlayerStore>(store);
    const PlayerStore& player = *ownedStore;
    EXPECT_EQ(player.Classes[2].Header.Level, 42);
    EXPECT_EQ(player.Classes[2].SkillLevel[201], 7.0f);
    EXPECT_EQ(player.Body[61].Count, 9);
    EXPECT_EQ(player.Money, 123456);
    EXPECT_EQ(player.EQSets[2][3].ObjID, 5);
    EXPECT_EQ(player.ClientData[1], 200);
    EXPECT_EQ(player.QuestLog[4].QuestID, 420017);
    EXPECT_EQ(player.QuestLog[4].KillCount[2], 6);
    EXPECT_EQ(player.TimedCounter[10], -1);
    EXPECT_EQ(player.Currency76, 99);
}

class RoleData : public RoleFixture {
protected:
    RoleData()
    {
        RoleDataEx::Hooks().onChange = [this](RoleDataEx*, RoleUpdateEvent event) { events.push_back(event.Flags); };
    }

    std::vector<std::uint32_t> events;
};

TEST_F(RoleData, WidensTheChangeFlagsOnceASecondAndHandsThemToTheHook)
{
    struct Case {
        std::uint32_t set;
        std::uint32_t handed;
    };
    const Case cases[] = {
        {RoleUpdateEvent::kEquipment, RoleUpdateEvent::kEquipment | RoleUpdateEvent::kAbility},
        {RoleUpdateEvent::kJob, RoleUpdateEvent::kJob | RoleUpdateEvent::kRecalculate | (1u << 12) | (1u << 13)},
        {RoleUpdateEvent::kLevel, RoleUpdateEvent::kLevel | RoleUpdateEvent::kRecalculate | (1u << 12) | (1u << 13)},
        {RoleUpdateEvent::kExp, RoleUpdateEvent::kExp},
    };
    role->TickUpdate(true);
    EXPECT_THAT(events, testing::IsEmpty()) << "no flag, no call";
    for (const Case& c : cases) {
        events.clear();
        role->SetChanged(c.set);
        role->TickUpdate(true);
        EXPECT_THAT(events, testing::ElementsAre(c.handed));
        EXPECT_EQ(role->Attr().Changes.Flags, 0u);
    }
    EXPECT_NE(role->Scratch().Flags & ScratchBlock::kClassChanged, 0) << "a change of class is noted";
}

TEST_F(RoleData, APassedDeadlineStopsTheHousekeepingUntilItIsCleared)
{
    role->Store().PlayTimeQuota = 100;
    role->SetDeadline(0, "a reason");
    role->SetChanged(RoleUpdateEvent::kBag);
    role->TickUpdate();
    EXPECT_THAT(events, testing::IsEmpty());
    EXPECT_EQ(role->Store().PlayTimeQuota, 100);

    role->SetDeadline(-1, {});
    role->TickUpdate();
    EXPECT_THAT(events, testing::ElementsAre(RoleUpdateEvent::kBag));
    EXPECT_EQ(role->Store().PlayTimeQuota, 99);
}

TEST_F(RoleData, CountsCooldownsDownAndDropsThoseThatRunOutTogether)
{
    ASSERT_TRUE(role->SetCooldown(1, 4, 1, 3));
    ASSERT_TRUE(role->SetCooldown(3, 0, 1, 0));
    EXPECT_EQ(role->Base().RunningCooldownCount, 3);
    role->TickCooldowns();
    ASSERT_EQ(role->Base().RunningCooldownCount, 1);
    EXPECT_EQ(role->Base().RunningCooldown[0], 0) << "the global cooldown of 3 is left";
    EXPECT_EQ(role->Base().Cooldown[0], 2);
    role->TickCooldowns();
    role->TickCooldowns();
    EXPECT_EQ(role->Base().RunningCooldownCount, 0);
}

TEST_F(RoleData, WritesRoleValuesByTheirRules)
{
    struct Case {
        int id;
        double value;
        double reads;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {28, 300, 240, RoleUpdateEvent::kBag},
        {29, -5, 0, RoleUpdateEvent::kBank},
        {6, 10, 10, 0}, // the level that it has
        {6, 11, 11, RoleUpdateEvent::kLevel},
        {5, 30, 30, RoleUpdateEvent::kExp},
        {5, -20, 0, RoleUpdateEvent::kExp},
        {41, 40, 16, 0},
        {76, 25000, 20000, 0},
        {44, 150000, 99999, 0},
        {404, 17, 17, 0},
        {1205, 6, 6, 0},
        {11003, 1, 1, 0},
        {3150, 5, 0, 0}, // pet field 50 is no field
        {3113, 2.5, 2.5, 0},
        {24, 16, -1, 0}, // no such class
        {24, 4, 4, RoleUpdateEvent::kJob | RoleUpdateEvent::kRecalculate},
        {99999, 5, 0, 0},
    };
    for (const Case& c : cases) {
        role->Attr().Changes.Flags = 0;
        const std::int32_t subJobBefore = role->Base().SubJob;
        role->Base().SubJob = c.id == 24 ? -1 : subJobBefore;
        role->SetValue(c.id, c.value);
        EXPECT_EQ(role->GetValue(c.id), c.reads) << "role value " << c.id;
        EXPECT_EQ(role->Attr().Changes.Flags, c.flags) << "role value " << c.id;
    }
    EXPECT_EQ(role->Store().Classes[4].Header.Level, 1) << "a new secondary class starts at level 1";
    EXPECT_EQ(role->GetValue(7001), 1);
    EXPECT_EQ(role->GetValue(7000), 0);
}

TEST_F(RoleData, ReachesThePetsAndTheTimedCountersAtTheirOffsets)
{
    role->SetValue(3113, 2.5); // pet 1, field 13, a float
    role->SetValue(3507, 41);  // pet 5, field 7
    role->SetValue(1210, 6);   // the rent of bank page 1
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&role->Store());
    float pet = 0;
    std::memcpy(&pet, bytes + 75576 + 840 + 4 * 13, sizeof pet);
    EXPECT_EQ(pet, 2.5f);
    std::int32_t word = 0;
    std::memcpy(&word, bytes + 75576 + 840 * 5 + 4 * 7, sizeof word);
    EXPECT_EQ(word, 41);
    std::memcpy(&word, bytes + 64772, sizeof word);
    EXPECT_EQ(word, 6);
}

TEST(PlayerRole, StartsMarkedWithAFullQuotaAndOwnBlocks)
{
    auto player = std::make_unique<PlayerRoleObject>();
    PlayerRoleObject other;
    EXPECT_NE(&player->Store(), &other.Store());
    EXPECT_EQ(player->Head().Kind, -1);
    EXPECT_EQ(player->GetValueInt(39), 2592000);
    EXPECT_EQ(player->Scratch().Word1392, -1);
    std::int32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&player->Store()) + 82884 + 112 * 9, sizeof word);
    EXPECT_EQ(word, -1) << "the last page of looks shows every part";
    EXPECT_EQ(player->Store().CoolSuits[0].ShowFlags[0], 0xFF);
    EXPECT_EQ(player->Store().CoolSuits[9].Parts[8].ObjID, 0);
    std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&player->Base()), sizeof word);
    EXPECT_EQ(word, 1234567890);
    RoleDataEx npc;
    RoleDataEx another;
    EXPECT_EQ(&npc.Store(), &another.Store()) << "other roles share one store";
}

TEST_F(RoleData, ASkillValueFlagsOnlyAChangeOfItsWholePartAndCountsTheGain)
{
    role->SetValue(700, 10.9);
    role->Attr().Changes.Flags = 0;
    role->Attr().SkillGain[0] = 0;
    role->SetValue(700, 10.2);
    EXPECT_FLOAT_EQ(role->GetValueFloat(700), 10.2f);
    EXPECT_NEAR(role->GetValue(750), -0.7, 1e-5);
    EXPECT_EQ(role->Attr().Changes.Flags, 0u);
    role->SetValue(700, 11);
    EXPECT_EQ(role->Attr().Changes.Flags, RoleUpdateEvent::kSkillValue);
}

TEST_F(RoleData, AChangeOfClassReachesTheHookBeforeTheValueIsSet)
{
    role->SetValue(3, 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE((events[0] & RoleUpdateEvent::kJob) != 0);
    EXPECT_EQ(role->GetValueInt(3), 2);
}

TEST_F(RoleData, CooldownValuesJoinTheRunningList)
{
    role->SetValue(6003, 40);
    EXPECT_EQ(role->GetValueInt(6003), 40);
    ASSERT_EQ(role->Base().RunningCooldownCount, 1);
    EXPECT_EQ(role->Base().RunningCooldown[0], 3);
}

TEST_F(RoleData, TiersTheGoodEvilValue)
{
    struct Case {
        double value;
        std::uint8_t bits;
        int tier;
    };
    const Case cases[] = {{0, 0, 0},  {30, 0, 1},   {59, 0, 1},    {90, 0, 2},      {500, 0, 3},
                          {-1, 0, 0}, {-30, 0, -1}, {-150, 0, -3}, {200, 0x10, -4}, {-200, 0x08, 4}};
    for (const Case& c : cases) {
        role->SetValue(40, c.value);
        role->Base().StateBytes[0] = c.bits;
        EXPECT_EQ(role->GetValueTier(), c.tier) << c.value;
    }
}

TEST_F(RoleData, TakesASnapshotAsThePlayerAndHoldsItsCountsToTheirArrays)
{
    auto base = std::make_unique<RoleBaseBlock>();
    auto store = std::make_unique<PlayerStore>();
    base->Clear();
    base->Job = 20;
    base->SubJob = 20;
    base->Cooldown[5] = 3;
    base->RunningCooldownCount = 2;
    base->RunningCooldown[0] = 5;
    base->RunningCooldown[1] = 900; // names no counter
    base->BuffCount = 70;
    store->ClientData[0] = store->ClientData[1] = 77; // not an order
    store->Ledger[0] = 10;
    store->Ledger[29] = 5;
    store->LedgerCurrent = 1;
    std::uint8_t head[RoleHead::kWireSize] = {};
    head[0] = 1;
    head[8] = 9;
    role->ApplyBlock(*base, *store, head, sizeof head);

    EXPECT_TRUE(role->IsPlayer());
    EXPECT_EQ(role->Head().DBID, 9);
    EXPECT_EQ(role->Base().Job, 1);
    EXPECT_EQ(role->Base().SubJob, -1);
    EXPECT_EQ(role->Base().Cooldown[5], 30) << "seconds become tenths";
    EXPECT_EQ(role->Base().RunningCooldownCount, 1);
    EXPECT_EQ(role->Base().BuffCount, 50);
    EXPECT_EQ(role->GetBagOrder(1), 61);
    EXPECT_EQ(role->Scratch().AccountMoneyFigure, 16);
    EXPECT_EQ(role->Attr().Changes.Flags, RoleUpdateEvent::kAll);
}

} // namespace
