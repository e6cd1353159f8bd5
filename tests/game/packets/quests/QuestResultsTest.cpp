#include "QuestFixture.h"

#include "gamedata/database/TableRows.h"

#include <array>

#include <gmock/gmock.h>

using namespace quest_ids;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class QuestResultsTest : public QuestFixture {};

TEST_F(QuestResultsTest, TheQuestRequestsGoOutAsWorkedOutByHand)
{
    Link();
    EXPECT_TRUE(CNetCli_Script::SL_AcceptQuest(0x20001, kThinThePack));
    EXPECT_TRUE(CNetCli_Script::SL_CompleteQuest(0x20001, kThinThePack, 1));
    EXPECT_TRUE(CNetCli_Script::SL_DeleteQuest(4, kThinThePack));
    // Slot, quest, object id and GItemID: the sender takes the last two the other way round.
    EXPECT_TRUE(CNetCli_Script::SL_ClickQuestObj(2, kHerbQuest, 0x20005, kHerbPatch));

    using Bytes = std::vector<std::uint8_t>;
    // 550 = 0x226, 0x20001, 420002 = 0x668A2
    EXPECT_EQ(Sent(550), (std::vector<Bytes>{{0x26, 0x02, 0, 0, 0x01, 0, 0x02, 0, 0xA2, 0x68, 0x06, 0}}));
    EXPECT_EQ(Sent(551), (std::vector<Bytes>{{0x27, 0x02, 0, 0, 0x01, 0, 0x02, 0, 0xA2, 0x68, 0x06, 0, 1, 0, 0, 0}}));
    EXPECT_EQ(Sent(552), (std::vector<Bytes>{{0x28, 0x02, 0, 0, 4, 0, 0, 0, 0xA2, 0x68, 0x06, 0}}));
    // 560 = 0x230; 420004 = 0x668A4; 120001 = 0x1D4C1
    EXPECT_EQ(Sent(560), (std::vector<Bytes>{{0x30, 0x02, 0,    0,    2,    0, 0,    0, 0xA4, 0x68,
                                              0x06, 0,    0xC1, 0xD4, 0x01, 0, 0x05, 0, 0x02, 0}}));
}

TEST_F(QuestResultsTest, SendersReportWhenNothingWasSent)
{
    EXPECT_FALSE(CNetCli_Script::SL_AcceptQuest(0x20001, kThinThePack));
    EXPECT_FALSE(CNetCli_Script::SL_ChoiceOption(1));
    // The refused answer did not count as the frame's answer.
    EXPECT_FALSE(CNetCli_Script::IsAnswerSent());
}

TEST_F(QuestResultsTest, AnAcceptedQuestJoinsTheLogAndIsNamed)
{
    Deliver(Words({556, kThinThePack, 0, 0}));
    EXPECT_EQ(Entry(0).QuestID, kThinThePack);
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("RESET_QUESTBOOK|"));
    EXPECT_THAT(heard, HasSubstr("You accept Thin the Pack."));
    EXPECT_THAT(heard, HasSubstr("ADDNEW_QUESTBOOK|420002;"));
}

TEST_F(QuestResultsTest, AnAcceptedQuestInAnotherEntryThanTheServersStaysWhereTheClientPutIt)
{
    Deliver(Words({556, kThinThePack, 5, 0}));
    EXPECT_EQ(Entry(0).QuestID, kThinThePack);
    EXPECT_THAT(Heard(), Not(HasSubstr("ADDNEW_QUESTBOOK")));
}

TEST_F(QuestResultsTest, RefusedAndUnknownAcceptsChangeNothing)
{
    Deliver(Words({556, kThinThePack, 0, 3}));
    EXPECT_THAT(Heard(), HasSubstr("Your quest log is full."));
    Deliver(Words({556, 429999, 0, 0}));
    Deliver(Words({556, kThinThePack, 0, 7}));
    EXPECT_EQ(Entry(0).QuestID, 0);
}

TEST_F(QuestResultsTest, ACompletionTakesTheQuestOutAndSetsItsBit)
{
    Role().AddQuest(sample::id::kWolfQuest);
    Role().AddQuest(kThinThePack);
    // Quest, slot, result, NPC.
    Deliver(Words({557, kThinThePack, 1, 0, 0x20001}));
    EXPECT_EQ(Entry(1).QuestID, 0);
    EXPECT_EQ(Entry(0).QuestID, sample::id::kWolfQuest);
    EXPECT_TRUE(Role().IsQuestDone(kThinThePack));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Thin the Pack is finished."));
    EXPECT_THAT(heard, HasSubstr("RESET_QUESTTRACK"));
}

TEST_F(QuestResultsTest, AFailedCompletionChangesNothing)
{
    Role().AddQuest(kThinThePack);
    Deliver(Words({557, kThinThePack, 0, 4, 0x20001}));
    EXPECT_EQ(Entry(0).QuestID, kThinThePack);
    EXPECT_FALSE(Role().IsQuestDone(kThinThePack));
    EXPECT_THAT(Heard(), Not(HasSubstr("QUEST_COMPLETE")));
}

TEST_F(QuestResultsTest, DailyLimitRefusalsNameTheQuestOrItsGroupAndChangeNothing)
{
    Role().AddQuest(kDailyHunt);
    Role().AddQuest(kThinThePack);
    // Quest, slot, result, NPC: 9 is the daily quest's own limit, 11 its group's.
    Deliver(Words({557, kDailyHunt, 0, 9, 0x20001}));
    EXPECT_THAT(Heard(), HasSubstr("Daily Hunt is done for today."));
    Deliver(Words({557, kDailyHunt, 0, 11, 0x20001}));
    std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("No more Hunts today."));
    EXPECT_THAT(heard, Not(HasSubstr("done for today")));
    // A quest that is no daily quest and has no group names nothing for either code.
    Deliver(Words({557, kThinThePack, 1, 9, 0x20001}));
    Deliver(Words({557, kThinThePack, 1, 11, 0x20001}));
    heard = Heard();
    EXPECT_THAT(heard, Not(HasSubstr("today")));
    EXPECT_THAT(heard, Not(HasSubstr("QUEST_COMPLETE")));
    EXPECT_EQ(Entry(0).QuestID, kDailyHunt);
    EXPECT_EQ(Entry(1).QuestID, kThinThePack);
    EXPECT_EQ(Role().Store().DailyQuestGroup[1], 0);
    EXPECT_FALSE(Role().Store().QuestDoneToday.GetFlag(kDailyHunt - 420000));
}

TEST_F(QuestResultsTest, AThirdDailyHuntLeavesSevenAndSetsTheDailyBit)
{
    Role().Store().DailyQuestGroup[1] = 2;
    Role().AddQuest(kDailyHunt);
    Deliver(Words({557, kDailyHunt, 0, 0, 0x20001}));
    EXPECT_EQ(Role().Store().DailyQuestGroup[1], 3);
    EXPECT_TRUE(Role().Store().QuestDoneToday.GetFlag(kDailyHunt - 420000));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Daily Daily Hunt done."));
    EXPECT_THAT(heard, HasSubstr("Daily Hunt: 7 left of Hunts."));
}

constexpr std::int32_t kGuildHunt = 420006;

/// A repeatable quest of the guild group, and a guild level table whose level 2 allows five a day.
sample::GameDataSet GuildData()
{
    sample::GameDataSet data = QuestData();
    data.SetString("Q_GROUPNAME_01", "Guild Hunts");
    QuestDetailBody& guild = data.Add(ObjectKind::QuestDetail, kGuildHunt, "Guild Hunt").QuestDetail;
    guild.iCheck_LV = guild.iCheck_LowerLV = 1;
    guild.iCheck_HigherLV = 60;
    guild.iCheck_Loop = 1;
    guild.iQuestGroup = 1;
    for (const std::int32_t limit : {0, 3, 5}) {
        GuildLevelRow row{};
        row.DailyQuestLimit = limit;
        data.AddRow(TableId::GuildLevel, row);
    }
    return data;
}

class GuildQuestTest : public QuestFixture {
protected:
    GuildQuestTest() : QuestFixture({}, GuildData()) { saved = RoleDataEx::Hooks().guildLevel; }
    ~GuildQuestTest() override { RoleDataEx::Hooks().guildLevel = saved; }

    std::string HandIn(std::int32_t guildLevel, std::int32_t counter)
    {
        RoleDataEx::Hooks().guildLevel = [guildLevel] { return guildLevel; };
        Role().Store().DailyQuestGroup[0] = counter;
        Role().AddQuest(kGuildHunt);
        Deliver(Words({557, kGuildHunt, 0, 0, 0x20001}));
        EXPECT_EQ(Role().Store().DailyQuestGroup[0], counter + 1);
        return Heard();
    }

    std::function<std::int32_t()> saved;
};

TEST_F(GuildQuestTest, TheGuildGroupsLimitComesFromTheGuildLevelWhileTheCountShownIsOutOfTen)
{
    // Level 2 allows five: the first of the day leaves "9", as for every group.
    EXPECT_THAT(HandIn(2, 0), HasSubstr("Guild Hunt: 9 left of Guild Hunts."));
    EXPECT_THAT(HandIn(2, 4), HasSubstr("Guild Hunt: no more Guild Hunts today."));
    // Level 1 allows three.
    EXPECT_THAT(HandIn(1, 2), HasSubstr("no more Guild Hunts today."));
    EXPECT_THAT(HandIn(1, 1), HasSubstr("Guild Hunt: 8 left of Guild Hunts."));
    // Without a guild level, or beyond the table, none.
    for (const std::int32_t level : {0, 3})
        EXPECT_THAT(HandIn(level, 0), HasSubstr("no more Guild Hunts today.")) << level;
}

TEST_F(QuestResultsTest, PinkQuestsCountNothing)
{
    Role().AddQuest(kPinkHunt);
    Deliver(Words({557, kPinkHunt, 0, 0, 0x20001}));
    EXPECT_EQ(Role().Store().DailyQuestGroup[2], 0);
    EXPECT_THAT(Heard(), Not(HasSubstr("left of")));
}

TEST_F(QuestResultsTest, AnAbandonedQuestLeavesTheLog)
{
    Role().AddQuest(kThinThePack);
    // Quest, slot, result.
    Deliver(Words({558, kThinThePack, 0, 0}));
    EXPECT_EQ(Entry(0).QuestID, 0);
    EXPECT_THAT(Heard(), HasSubstr("You give up Thin the Pack."));
    Role().AddQuest(kThinThePack);
    Deliver(Words({558, kThinThePack, 0, 2}));
    EXPECT_EQ(Entry(0).QuestID, kThinThePack);
}

TEST_F(QuestResultsTest, KillsCountUpToTheRequirementAndPastIt)
{
    Role().AddQuest(kThinThePack);
    for (int kill = 1; kill <= 4; ++kill)
        Deliver(Words({563, 0, kThinThePack, sample::id::kWolf}));
    EXPECT_EQ(Entry(0).KillCount[0], 4);
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Thin the Pack: slay Grey Wolf 2/3;"));
    EXPECT_THAT(heard, HasSubstr("Thin the Pack: slay Grey Wolf 3/3(done)"));
    EXPECT_THAT(heard, HasSubstr("Thin the Pack: slay Grey Wolf 4/3;"));
    std::size_t raised = 0;
    for (std::size_t at = heard.find("QUEST_REQUEST_COMPLETE"); at != std::string::npos;
         at = heard.find("QUEST_REQUEST_COMPLETE", at + 1))
        ++raised;
    EXPECT_EQ(raised, 1u);
}

TEST_F(QuestResultsTest, KillsForAnotherEntryOrObjectCountNothing)
{
    Role().AddQuest(kThinThePack);
    // Slots at both ends of the log and beyond it.
    for (const std::int32_t slot : {-1, 1, 29, 30})
        Deliver(Words({563, slot, kThinThePack, sample::id::kWolf}));
    Deliver(Words({563, 0, kThinThePack, sample::id::kVillager}));
    EXPECT_EQ(Entry(0).KillCount[0], 0);
    EXPECT_THAT(Heard(), HasSubstr("SYS: OnQuestKillObjNotify() 欄位不符合"));
    // A kill notice too short for its record is dropped.
    Deliver(Words({563, 0, kThinThePack}));
    EXPECT_EQ(Entry(0).KillCount[0], 0);
}

TEST_F(QuestResultsTest, DoneBitsAndQuestStates)
{
    Deliver(Words({559, 5, 1}));
    Deliver(Words({559, 8192, 1}));
    EXPECT_TRUE(Role().Store().QuestDone.GetFlag(5));
    Deliver(Words({559, 5, 0}));
    EXPECT_FALSE(Role().Store().QuestDone.GetFlag(5));
    Deliver(Words({559, 6, 1}));
    Role().Store().QuestDoneToday.SetFlag(6);
    Deliver(Words({559, -1, 0}));
    EXPECT_FALSE(Role().Store().QuestDone.GetFlag(6));
    EXPECT_TRUE(Role().Store().QuestDoneToday.GetFlag(6));

    Role().AddQuest(kThinThePack);
    Deliver(Words({572, kThinThePack, -1}));
    EXPECT_EQ(Entry(0).State, 0xFF);
    EXPECT_THAT(Heard(), HasSubstr("EVENT_QUEST_FAILED|420002;"));
    EXPECT_EQ(Call("arg2"), "Thin the Pack");
    Deliver(Words({572, kDailyHunt, -1}));
    EXPECT_THAT(Heard(), Not(HasSubstr("EVENT_QUEST_FAILED")));
}

TEST_F(QuestResultsTest, TheDailyResetClearsTheDay)
{
    Role().Store().DailyQuestGroup[1] = 4;
    Role().Store().QuestDoneToday.SetFlag(3);
    Deliver(Words({582, 2}));
    EXPECT_EQ(Role().Store().DailyQuestGroup[1], 4);
    Deliver(Words({582, 1}));
    EXPECT_EQ(Role().Store().DailyQuestGroup[1], 0);
    EXPECT_FALSE(Role().Store().QuestDoneToday.GetFlag(3));
    EXPECT_THAT(Heard(), HasSubstr("A new day."));
}

} // namespace

namespace {

TEST(ScriptRecordsTest, QuestAnswersReadAsWorkedOutByHand)
{
    // 557 = 0x22D: quest 420002 = 0x668A2, slot 3, result 0, the NPC 0x20001.
    const std::vector<std::uint8_t> complete{0x2D, 0x02, 0, 0, 0xA2, 0x68, 0x06, 0, 3,    0,
                                             0,    0,    0, 0, 0,    0,    0x01, 0, 0x02, 0};
    const auto done = ReadPacket<PG_Script_LtoC_CompleteQuestResult>(ByteView(complete.data(), complete.size()));
    ASSERT_TRUE(done);
    EXPECT_EQ((std::array{done->npcGItemID, done->questSlot, done->questId, done->result}),
              (std::array{0x20001, 3, 420002, 0}));
    // 558 = 0x22E: quest 420002, slot 29, result 2.
    const std::vector<std::uint8_t> abandon{0x2E, 0x02, 0, 0, 0xA2, 0x68, 0x06, 0, 29, 0, 0, 0, 2, 0, 0, 0};
    const auto dropped = ReadPacket<PG_Script_LtoC_DeleteQuestResult>(ByteView(abandon.data(), abandon.size()));
    ASSERT_TRUE(dropped);
    EXPECT_EQ((std::array{dropped->questSlot, dropped->questId, dropped->result}), (std::array{29, 420002, 2}));
    // One byte short of its record, either is refused.
    EXPECT_FALSE(ReadPacket<PG_Script_LtoC_CompleteQuestResult>(ByteView(complete.data(), complete.size() - 1)));
    EXPECT_FALSE(ReadPacket<PG_Script_LtoC_DeleteQuestResult>(ByteView(abandon.data(), abandon.size() - 1)));
}

} // namespace
