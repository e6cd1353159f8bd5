#include "WorldFixture.h"

#include "StartManagers.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/packets/world/Other.h"
#include "game/windows/battleground/BattleGroundArenaScoreFrame.h"
#include "game/windows/battleground/BattleGroundRoomListFrame.h"
#include "game/windows/battleground/BattleGroundStatusFrame.h"
#include "game/windows/battleground/HorseRacingRankingFrame.h"
#include "game/windows/battleground/WorldBattleGround.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

BattleTeamMemberRecord Row(std::int32_t team, const char* name, std::array<std::int32_t, 4> scores = {})
{
    BattleTeamMemberRecord row{};
    row.team = team;
    std::strncpy(row.name, name, sizeof row.name - 1);
    for (int i = 0; i < 4; ++i)
        row.scores[i] = scores[static_cast<std::size_t>(i)];
    return row;
}

/// The score windows; a link where a test needs to see what they ask for.
class ScoreWindowsTest : public WorldFixture {
protected:
    ScoreWindowsTest()
        : WorldFixture(
              {&MakeInterfaceWindow<CBattleGroundStatusFrame>, &MakeInterfaceWindow<CBattleGroundArenaScoreFrame>,
               &MakeInterfaceWindow<CHorseRacingRankingFrame>, &MakeInterfaceWindow<CWorldBattleGround>,
               &MakeInterfaceWindow<CBattleGroundRoomListFrame>},
              "UPDATE_BATTLEGROUND_PLAYER_SCORE UPDATE_HORSE_RACING_RANKING WBG_FRAME_END_TIMEUPDATE "
              "WBG_FRAME_INFLUENCE_SCOREUPDATE WBG_FRAME__PRIZE_TIMEUPDATE "
              "UPDATE_CHAR_ARENA_SCORE_DETAIL_FRAME UPDATE_BATTLEGROUND_ROOM_LIST_FRAME HORSE_RACING_FINAL_RANKING")
    {
        status = CBattleGroundStatusFrame::GetInstance();
        arena = CBattleGroundArenaScoreFrame::GetInstance();
    }

    void Connect()
    {
        StartManagersOnce();
        link = std::make_unique<ZoneLink>();
        game.OnRoleSelected(77, "Hero");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
    }

    std::vector<std::string> ShownNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; const BattleTeamMemberRecord* row = status->GetScore(i); ++i)
            names.emplace_back(row->name);
        return names;
    }

    CBattleGroundStatusFrame* status = nullptr;
    CBattleGroundArenaScoreFrame* arena = nullptr;
    std::unique_ptr<ZoneLink> link;
};

TEST_F(ScoreWindowsTest, RowsAreCountedByTeamFilteredAndSortedByEachKey)
{
    const std::vector<BattleTeamMemberRecord> rows = {Row(1, "Cy", {3, 1, 0, 0}), Row(2, "Ann", {1, 3, 0, 0}),
                                                      Row(1, "Bo", {2, 2, 0, 0}), Row(0, "Dee", {0, 0, 9, 0}),
                                                      Row(9, "Eve", {0, 0, 0, 9})};
    status->SetScores(0, static_cast<std::int32_t>(rows.size()), rows.data());
    EXPECT_EQ(Heard(), "UPDATE_BATTLEGROUND_PLAYER_SCORE|nil;");
    EXPECT_THAT(ShownNames(), ElementsAre("Ann", "Bo", "Cy", "Dee", "Eve"));
    EXPECT_EQ(Call("GetBattleGroundTeamPlayerNum()"), "2 1 0 0 0 0 0 0") << "teams 0 and 9 count nowhere";

    struct Case {
        std::int32_t key;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{1, {"Cy", "Bo", "Ann"}}, Case{3, {"Cy", "Bo", "Ann"}}, Case{5, {"Ann", "Bo", "Cy"}},
                          Case{4, {"Cy", "Bo", "Ann"}}, Case{2, {"Ann", "Bo", "Cy"}}}) {
        status->SetSortKey(c.key);
        EXPECT_EQ(status->GetSortKey(), c.key);
        std::vector<std::string> names = ShownNames();
        names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n > "Cy"; }),
                    names.end());
        EXPECT_EQ(names, c.order) << c.key;
    }
    Heard();
    for (const std::int32_t refused : {2, 10, -1, INT32_MIN})
        status->SetSortKey(refused);
    EXPECT_EQ(status->GetSortKey(), 2);
    EXPECT_EQ(Heard(), "") << "the current key and keys outside 0..9 change nothing";

    Call("BattleGroundStatusFrameTabChange(1)");
    EXPECT_THAT(ShownNames(), ElementsAre("Bo", "Cy"));
    Call("BattleGroundStatusFrameTabChange(9)");
    EXPECT_THAT(ShownNames(), ElementsAre("Eve"));
    status->SetScores(0, -4, rows.data());
    EXPECT_EQ(status->GetScoreCount(), 0);
}

TEST_F(ScoreWindowsTest, TheThirdAndFourthScoresSortBothWays)
{
    const std::vector<BattleTeamMemberRecord> rows = {Row(1, "Ann", {0, 0, 2, 9}), Row(1, "Bo", {0, 0, 3, 7}),
                                                      Row(1, "Cy", {0, 0, 1, 8})};
    status->SetScores(0, static_cast<std::int32_t>(rows.size()), rows.data());
    struct Case {
        std::int32_t key;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{6, {"Cy", "Ann", "Bo"}}, Case{7, {"Bo", "Ann", "Cy"}}, Case{8, {"Bo", "Cy", "Ann"}},
                          Case{9, {"Ann", "Cy", "Bo"}}, Case{0, {"Ann", "Bo", "Cy"}}}) {
        status->SetSortKey(c.key);
        EXPECT_EQ(ShownNames(), c.order) << c.key;
    }
}

TEST_F(ScoreWindowsTest, AScoreRowIsReadInItsOrderOfValues)
{
    BattleTeamMemberRecord row = Row(3, "Ann", {11, 12, 13, 14});
    row.roleId = game.GetPlayerMemberId();
    row.values[0] = 4;
    row.values[3] = 7;
    row.extra[2] = 33;
    status->SetScores(0, 1, &row);
    EXPECT_EQ(Call("GetBattleGroundPlayerScoreInfo(0)"), "1 3 4 0 0 7 Ann 13 12 14 11 0 0 33");
    EXPECT_EQ(Call("select('#', GetBattleGroundPlayerScoreInfo(1))"), "0");
    EXPECT_EQ(Call("select('#', GetBattleGroundPlayerScoreInfo(-1))"), "0");
    EXPECT_EQ(Call("GetBattleGroundPlayerScoreInfoNum()"), "1");
}

TEST_F(ScoreWindowsTest, ArenaRecordsStartAsGivenAndRefuseIndexesOutsideTheFour)
{
    EXPECT_EQ(Call("GetArenaScoreWeekSimple(1)"), "1 1 10 6 4 10 0");
    EXPECT_EQ(Call("GetArenaScoreWeekSimple(3)"), "3 3 20 8 12 20 0");
    EXPECT_EQ(Call("select('#', GetArenaScoreWeekSimple(5))"), "0");
    EXPECT_EQ(Call("GetArenaScoreCareerTotal()"), "0 0 0 0");

    std::array<std::int32_t, 39> block{};
    block[6] = 5;
    block[8] = 40;
    const float value = 7.9f;
    std::memcpy(&block[1], &value, sizeof value);
    for (const std::int32_t index : {-1, 4, INT32_MIN})
        arena->SetArenaRecord(index, 9, block.data());
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(arena->GetRecord(i).value, 9) << i;
    arena->SetArenaRecord(1, 9, nullptr);
    EXPECT_EQ(arena->GetRecord(1).value, 0);

    arena->SetArenaRecord(1, 9, block.data());
    EXPECT_EQ(Call("GetArenaScoreCareerTotal()"), "5 0 1 0");
    EXPECT_EQ(Call("GetArenaScoreWeekSimple(2)"), "1 9 0 0 0 0 7");
    arena->SetArenaRecord(0, 9, block.data());
    EXPECT_EQ(Call("GetArenaScoreCareerTotal()"), "5 0 1 0") << "a record of kind 0 is left out";

    Call("ShowDetailArenaInfo(2)");
    EXPECT_EQ(Call("GetArenaMemberNum()"), "10") << "clamped to the ten members";
    Call("ShowDetailArenaInfo(0), ShowDetailArenaInfo(5)");
    EXPECT_EQ(arena->GetSelected().kind, 1);
    EXPECT_EQ(Call("select('#', GetArenaMemberInfo(11))"), "0");
    EXPECT_EQ(Call("select('#', GetArenaMemberInfo(1))"), "4");
    EXPECT_EQ(Call("SwitchArenaInfoTimeUint(), SwitchArenaInfoTimeUint(), GetArenaInfoTimeUint()"), "1 0 0");
}

TEST_F(ScoreWindowsTest, AnUnknownMemberNameShowsTheDetailAgainLater)
{
    Call("ShowDetailArenaInfo(1), GetArenaMemberInfo(1)");
    Heard();
    arena->Update(2.0f);
    EXPECT_EQ(Heard(), "");
    arena->Update(1.5f);
    EXPECT_EQ(Heard(), "UPDATE_CHAR_ARENA_SCORE_DETAIL_FRAME|nil;");
    arena->Update(5.0f);
    EXPECT_EQ(Heard(), "") << "once";

    // Once the cache knows the member, the name is shown and nothing is asked again.
    std::array<std::int32_t, 39> block{};
    block[6] = 2;
    block[8 + 1] = 4301;
    block[8 + 2] = 12;
    block[8 + 3] = 3;
    arena->SetArenaRecord(0, 1, block.data());
    NetCli_Other::OnRoleNameAnswer(4301, "Tamsin", true);
    Call("ShowDetailArenaInfo(1)");
    EXPECT_EQ(Call("GetArenaMemberInfo(1)"), "Tamsin 12 3 0");
    Heard();
    arena->Update(5.0f);
    EXPECT_EQ(Heard(), "");
}

TEST_F(ScoreWindowsTest, TheRaceRanksLanesAndPutsUnrankedOnesLast)
{
    StructBattleGroundValue value{};
    for (int lane = 0; lane < 8; ++lane)
        value.words[2 + lane] = 100 + lane;
    value.words[31 + 2] = 1;
    value.words[31 + 5] = 2;
    value.words[31 + 0] = -3;
    CHorseRacingRankingFrame* race = CHorseRacingRankingFrame::GetInstance();
    race->UpdateRanking(&value);
    EXPECT_EQ(Heard(), "UPDATE_HORSE_RACING_RANKING|nil;");
    ASSERT_THAT(race->GetRows(), SizeIs(8)) << "every lane, ridden or not";
    EXPECT_EQ(race->GetRows()[0].lane, 2);
    EXPECT_EQ(race->GetRows()[1].lane, 5);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(race->GetRows()[static_cast<std::size_t>(i)].rank, 255);
    EXPECT_EQ(Call("GetHorseRacingRankingTime(3)"), "102 105 100");
    EXPECT_EQ(Call("select('#', GetHorseRacingRanking(20))"), "8");
    EXPECT_EQ(Call("select('#', GetHorseRacingRankingScore(-2))"), "0");
    race->UpdateRanking(nullptr);
    EXPECT_EQ(Heard(), "");
}

TEST_F(ScoreWindowsTest, TheRaceNamesEachLaneByTheTeamOfAScoreRow)
{
    Connect();
    CNetCli_BattleGround_Child::Init();
    const std::string longName(40, 'L');
    const std::vector<BattleTeamMemberRecord> members = {Row(3, "Cy"), Row(0, longName.c_str()), Row(8, "Eve")};
    CNetCli_BattleGround_Child::GetInstance()->R_TeamMembers(0, members);
    StructBattleGroundValue value{};
    value.words[31 + 3] = 1;
    CHorseRacingRankingFrame* race = CHorseRacingRankingFrame::GetInstance();
    race->UpdateRanking(&value);
    EXPECT_EQ(Call("GetHorseRacingRanking(1)"), "Cy") << "lane 3 rides for team 3 and is ranked first";
    EXPECT_EQ(Call("GetHorseRacingIsPlayerInGame(8)"), "1 1 1 1 1 1 1 1");
    for (const CHorseRacingRankingFrame::Row& row : race->GetRows()) {
        if (row.lane == 0) {
            EXPECT_EQ(std::string(row.name), std::string(31, 'L')) << "team 0 names lane 0, cut to 31 characters";
        } else if (row.lane != 3) {
            EXPECT_STREQ(row.name, "") << "lane " << row.lane << " (team 8 names no lane)";
        }
    }
    Heard();
    race->FinalRanking(3);
    EXPECT_EQ(Heard(), "HORSE_RACING_FINAL_RANKING|3;");
    CNetCli_BattleGround::_Release();
}

TEST_F(ScoreWindowsTest, TheWorldBattleGroundKeepsItsThreeValuesByExactName)
{
    EXPECT_EQ(Call("WBG_GetRate()"), "-20");
    CWorldBattleGround* world = CWorldBattleGround::GetInstance();
    world->OnWorldEventInfo("SYS_WORLD_EVENT_END_TIMEX", 5);
    world->OnWorldEventInfo("sys_world_event_end_time", 5);
    EXPECT_EQ(Heard(), "");
    world->OnWorldEventInfo("SYS_WORLD_EVENT_INFLUENCE_SCORE", 40);
    world->OnWorldEventInfo("SYS_WORLD_EVENT_PRIZE_TIME", 7);
    world->OnWorldEventInfo("SYS_WORLD_EVENT_END_TIME", 9);
    EXPECT_EQ(Heard(), "WBG_FRAME_INFLUENCE_SCOREUPDATE|40;WBG_FRAME__PRIZE_TIMEUPDATE|7;WBG_FRAME_END_TIMEUPDATE|9;");
    EXPECT_EQ(Call("WBG_GetRate()"), "40");
}

TEST_F(ScoreWindowsTest, TheWorldBattleGroundAsksEveryThirtySeconds)
{
    Connect();
    CWorldBattleGround* world = CWorldBattleGround::GetInstance();
    world->Update(29.0f);
    EXPECT_THAT(link->Received(3016), IsEmpty());
    world->Update(1.0f);
    const auto asked = link->Received(3016);
    ASSERT_THAT(asked, SizeIs(3));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(asked[1].data() + 4)), "SYS_WORLD_EVENT_INFLUENCE_SCORE");
    Call("WBG_Open()");
    world->Update(29.0f);
    EXPECT_THAT(link->Received(3016), SizeIs(6)) << "opening does not restart the timer";
}

TEST_F(ScoreWindowsTest, TheStatusIsAskedForOnShowAndEveryFiveSecondsInABattleGround)
{
    Connect();
    Call("BattleGroundStatusFrameOnShow()");
    status->Update(10.0f);
    EXPECT_THAT(link->Received(2421), ElementsAre(Hex("75090000 4D000000"))) << "outside a battleground: once";
    game.SetZoneID(405);
    game.SetInBattleground(true);
    status->Update(4.0f);
    status->Update(1.0f);
    status->Update(4.9f);
    EXPECT_THAT(link->Received(2421), SizeIs(2));
}

TEST_F(ScoreWindowsTest, TheRoomListStartsWithTheAutomaticChoice)
{
    Connect();
    BattleGroundRoom rooms[2] = {{0, 3, "North"}, {0, 4, ""}};
    CBattleGroundRoomListFrame* list = CBattleGroundRoomListFrame::GetInstance();
    list->SetRoomList(405, rooms);
    EXPECT_EQ(Heard(), "UPDATE_BATTLEGROUND_ROOM_LIST_FRAME|nil;");
    EXPECT_EQ(Call("GetBattleGroundRoomNum()"), "3");
    EXPECT_EQ(Call("GetBattleGroundRoomName(1)"), "North");
    EXPECT_EQ(Call("select('#', GetBattleGroundRoomName(3))"), "0");
    Call("SelectBattleGroundRoom(1)");
    EXPECT_THAT(link->Received(2400), IsEmpty()) << "no target, no request";
    Target(&monster);
    Call("SelectBattleGroundRoom(1), SelectBattleGroundRoom(7)");
    const auto sent = link->Received(2400);
    ASSERT_THAT(sent, SizeIs(1));
    std::int32_t fields[4];
    std::memcpy(fields, sent[0].data() + 4, sizeof fields);
    EXPECT_THAT(fields, ElementsAre(monster.GetId(), 3, 0, 405));
}

} // namespace
