#include "QuestFixture.h"

#include <gmock/gmock.h>

using namespace quest_ids;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class QuestMarksTest : public QuestFixture {
protected:
    QuestMarksTest()
    {
        monster.SetObject(sample::id::kWolf, true);
        patch.SetId(0x20005);
        patch.SetObject(kHerbPatch, true);
        patch.SetName("Herb Patch");
        patch.SetInteractionKind(CNetCli_Script_Child::kInteractQuestObject);
        game.Register(patch);
        villager.SetId(0x20006);
        villager.SetObject(sample::id::kVillager, true);
        villager.SetInteractionKind(CNetCli_Script_Child::kInteractNpc);
        game.Register(villager);
    }
    ~QuestMarksTest() override
    {
        game.Unregister(patch);
        game.Unregister(villager);
    }

    std::int32_t Mark(CRoleSprite& sprite) { return CNetCli_Script_Child::ComputeQuestMark(sprite); }

    TestSprite patch;
    TestSprite villager;
};

TEST_F(QuestMarksTest, MarksFollowWhatTheNpcOffersAndTakesBack)
{
    EXPECT_EQ(Mark(elder), 5);
    script->OnQuestMarkTick();
    EXPECT_EQ(elder.GetQuestMarker(), 5);
    EXPECT_EQ(elder.GetHighlightKind(), 1);

    // On both of its quests: the wolves are only in progress.
    Role().AddQuest(sample::id::kWolfQuest);
    const int slot = Role().AddQuest(kThinThePack);
    EXPECT_EQ(Mark(elder), 2);
    Entry(slot).KillCount[0] = 3;
    EXPECT_EQ(Mark(elder), 8);
    script->OnQuestMarkTick();
    EXPECT_EQ(elder.GetHighlightKind(), 3);

    // With nothing left to offer or take back, no mark.
    Role().CompleteQuest(kThinThePack);
    Role().DeleteQuest(sample::id::kWolfQuest);
    Role().Store().QuestDone.SetFlag(sample::id::kWolfQuest - 420000);
    EXPECT_EQ(Mark(elder), 0);
    elder.SetStateFlag20(true);
    Role().Store().QuestDone = {};
    EXPECT_EQ(Mark(elder), 0);
}

TEST_F(QuestMarksTest, APinkRepeatableHandInShowsThePinkMark)
{
    Role().AddQuest(kPinkHunt);
    EXPECT_EQ(Mark(villager), 7);
}

TEST_F(QuestMarksTest, AnOfferTooHighShowsTheGreyMarkOnlyWhenNear)
{
    Role().ActiveClass().Level = 0;
    Role().Attr().Values.Level = 0;
    // Level 0 is one below the quests' lowest level: near enough.
    EXPECT_EQ(Mark(elder), 1);
    Role().Attr().Values.Level = -5;
    EXPECT_EQ(Mark(elder), 0);
}

TEST_F(QuestMarksTest, AcceptedQuestsHighlightTheirTargetsAndAbandonedOnesClearThem)
{
    Deliver(Words({556, kThinThePack, 0, 0}));
    EXPECT_EQ(monster.GetHighlightKind(), 49);
    EXPECT_TRUE(CNetCli_Script_Child::IsQuestTargetObject(GameData().GetObj(sample::id::kWolf)));
    Deliver(Words({556, kHerbQuest, 1, 0}));
    EXPECT_EQ(patch.GetHighlightKind(), 50);
    Deliver(Words({558, kThinThePack, 0, 0}));
    EXPECT_EQ(monster.GetHighlightKind(), 0);
    EXPECT_FALSE(CNetCli_Script_Child::IsQuestTargetObject(GameData().GetObj(sample::id::kWolf)));
    EXPECT_EQ(patch.GetHighlightKind(), 50);
}

/// NPCs that offer the repeatable quests, alone or beside a plain one.
constexpr std::int32_t kRepeatGiver = 120010;
constexpr std::int32_t kPinkGiver = 120011;
constexpr std::int32_t kRepeatThenPlainGiver = 120012;
constexpr std::int32_t kPlainThenRepeatGiver = 120013;

sample::GameDataSet OfferData()
{
    sample::GameDataSet data = QuestData();
    const std::pair<std::int32_t, std::vector<std::int32_t>> givers[] = {
        {kRepeatGiver, {kDailyHunt}},
        {kPinkGiver, {kPinkHunt}},
        {kRepeatThenPlainGiver, {kDailyHunt, kThinThePack}},
        {kPlainThenRepeatGiver, {kThinThePack, kDailyHunt}},
    };
    for (const auto& [id, offers] : givers) {
        GameObjDbStructEx& npc = data.Add(ObjectKind::NPC, id, "Giver");
        npc.ImageID = data.Object(sample::id::kVillager).ImageID;
        for (std::size_t i = 0; i < offers.size(); ++i)
            npc.NPC.iQuestID[i] = offers[i];
    }
    return data;
}

class OfferMarksTest : public QuestFixture {
protected:
    OfferMarksTest() : QuestFixture({}, OfferData()) {}

    std::int32_t MarkOf(std::int32_t npcId)
    {
        TestSprite giver;
        EXPECT_TRUE(giver.SetObject(npcId, true));
        return CNetCli_Script_Child::ComputeQuestMark(giver);
    }
};

TEST_F(OfferMarksTest, RepeatableOffersShowTheBlueOrPinkMarkUnlessAPlainOfferStandsBeside)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {kRepeatGiver, 3},
        {kPinkGiver, 4},
        {kRepeatThenPlainGiver, 5},
        {kPlainThenRepeatGiver, 5},
    };
    for (const auto& [npc, mark] : cases)
        EXPECT_EQ(MarkOf(npc), mark) << npc;

    // A daily quest done today is neither offered nor near.
    Role().Store().QuestDoneToday.SetFlag(kDailyHunt - 420000);
    EXPECT_EQ(MarkOf(kRepeatGiver), 0);
}

TEST_F(QuestMarksTest, AQuestObjectIsUsedOnceWhileItsAnswerIsAwaited)
{
    Link();
    Role().AddQuest(kHerbQuest);
    EXPECT_EQ(CNetCli_Script_Child::FindQuestObjectSlot(kHerbPatch), 0);
    script->UseQuestObject(patch.GetId());
    script->UseQuestObject(patch.GetId());
    // 560 = 0x230 {slot 0, quest 420004 = 0x668A4, object 120001 = 0x1D4C1, the patch 0x20005}
    EXPECT_EQ(Sent(560), (std::vector<std::vector<std::uint8_t>>{{0x30, 0x02, 0,    0,    0,    0, 0,    0, 0xA4, 0x68,
                                                                  0x06, 0,    0xC1, 0xD4, 0x01, 0, 0x05, 0, 0x02, 0}}));
    EXPECT_EQ(script->GetRememberedQuestObject(), patch.GetId());
    EXPECT_THAT(Heard(), HasSubstr("CASTING_START|Herb Patch;"));

    Deliver(Words({562, -5, 0, 0}));
    EXPECT_EQ(script->GetRememberedQuestObject(), 0);
    EXPECT_THAT(Heard(), HasSubstr("Busy."));
    script->UseQuestObject(patch.GetId());
    EXPECT_EQ(Sent(560).size(), 2u);
    Deliver(Words({562, 1, 0, 0}));
    EXPECT_THAT(Heard(), HasSubstr("CASTING_STOP"));
    // Any other result is a failed gathering.
    script->UseQuestObject(patch.GetId());
    Deliver(Words({562, 0, 0, 0}));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Failed."));
    EXPECT_THAT(heard, HasSubstr("CASTING_FAILED"));
    EXPECT_THAT(heard, Not(HasSubstr("Busy.")));
    EXPECT_EQ(script->GetRememberedQuestObject(), 0);
}

TEST_F(QuestMarksTest, AnObjectWhoseItemIsHeldIsNotUsed)
{
    Link();
    Role().AddQuest(kHerbQuest);
    ItemFieldStruct herb{};
    herb.ObjID = kHerb;
    herb.Count = 1;
    Role().Store().BodyCount = 100;
    Role().SetBodyItem(herb, 60);
    EXPECT_EQ(CNetCli_Script_Child::FindQuestObjectSlot(kHerbPatch), -1);
    script->UseQuestObject(patch.GetId());
    EXPECT_TRUE(Sent(560).empty());
    EXPECT_EQ(script->GetRememberedQuestObject(), 0);
}

} // namespace

namespace {

TEST_F(QuestMarksTest, AnotherObjectNearTheRememberedOneIsUsedWhileTheFirstStaysRemembered)
{
    Link();
    Role().AddQuest(kHerbQuest);
    TestSprite second;
    second.SetId(0x20007);
    second.SetObject(kHerbPatch, true);
    second.SetName("Herb Patch");
    second.SetInteractionKind(CNetCli_Script_Child::kInteractQuestObject);
    game.Register(second);
    player.SetPosition({0.0f, 0.0f, 0.0f});
    patch.SetPosition({30.0f, 100.0f, 20.0f}); // 36 units away across the ground, whatever the height
    script->UseQuestObject(patch.GetId());
    script->UseQuestObject(second.GetId());
    EXPECT_EQ(Sent(560).size(), 2u);
    EXPECT_EQ(script->GetRememberedQuestObject(), patch.GetId());
    patch.SetPosition({41.0f, 0.0f, 0.0f});
    script->UseQuestObject(second.GetId());
    EXPECT_EQ(script->GetRememberedQuestObject(), second.GetId());
    game.Unregister(second);
}

} // namespace

namespace {

TEST_F(QuestMarksTest, AUseWhoseAnswerIsLostStopsBlockingItsObject)
{
    Link();
    Role().AddQuest(kHerbQuest);
    script->UseQuestObject(patch.GetId());
    link->clock.AdvanceMs(5000);
    script->UseQuestObject(patch.GetId());
    EXPECT_EQ(Sent(560).size(), 1u);
    link->clock.AdvanceMs(5000);
    script->UseQuestObject(patch.GetId());
    EXPECT_EQ(Sent(560).size(), 2u);
    script->OnLeaveWorld();
    EXPECT_EQ(script->GetRememberedQuestObject(), 0);
}

} // namespace
