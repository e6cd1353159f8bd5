#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/battleground/BattleGround.h"
#include "game/packets/login/Login.h"
#include "game/packets/login/LoginPackets.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Guild.h"
#include "game/packets/social/GuildPackets.h"
#include "game/packets/social/Party.h"
#include "game/windows/battleground/BattleGroundArenaScoreFrame.h"
#include "game/windows/battleground/BattleGroundOptionButtonFrame.h"
#include "game/windows/battleground/BattleGroundQueueFrame.h"
#include "game/windows/battleground/BattleGroundScoreFrames.h"
#include "game/windows/battleground/BattleGroundStatusFrame.h"
#include "game/windows/battleground/HorseRacingRankingFrame.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/ObjectKinds.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"
#include "util/Format.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::int32_t kArena = 405;

template <class Record>
ByteBuffer RecordBytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return ByteBuffer(bytes, bytes + sizeof record);
}

sample::GameDataSet BattleData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Add(ObjectKind::Zone, kZoneIdBase + kArena, "arena").Zone.IsAllowTeamJoin.value = 1;
    data.SetString("ZONE_ARENA", "Arena");
    data.SetString("BG_PALYER_ENTER_QUEUE", "Queued for %s.");
    data.SetString("BG_PLAYER_LEAVE_QUEUE", "Left %s.");
    data.SetString("BG_MSG_LOST_ENTER_BG_RIGHT", "Lost %s.");
    data.SetString("BG_MSG_LEAVE_EVENT_ZONE_GROUP", "Event %s.");
    data.SetString("BG_MSG_JOINQUEUE_RESULT_WAITENTERBG", "Wait for %s.");
    data.SetString("BG_MSG_IN_INDEPENDENT_ZONE_NOT_ALLOW_ENTER", "Independent.");
    data.SetString("BG_MSG_YOU_ARE_DEAD_NOT_ALLOW_ENTER", "Dead.");
    data.SetString("BG_DLG_ASK_ENTER_BG_ROOM", "Enter %s?");
    data.SetString("BG_MSG_JOINQUEUE_RESULT_INBG", "In a battleground.");
    data.SetString("BG_MSG_JOINQUEUE_RESULT_INQUEUE", "Queued already for %s.");
    data.SetString("BG_MSG_TEAM_CHECK", "Team check for %s.");
    data.SetString("BG_DLG_HIDE_TICKET", "Hide");
    data.SetString("BG_DLG_CANCEL_JOIN_ROOM", "Cancel");
    return data;
}

/// The battleground module with its windows, over a link that reads back what it sends.
class BattleGroundTest : public WorldFixture {
protected:
    BattleGroundTest()
        : WorldFixture(
              {&MakeInterfaceWindow<CBattleGroundOptionButtonFrame>, &MakeInterfaceWindow<CBattleGroundQueueFrame>,
               &MakeInterfaceWindow<CBattleGroundStatusFrame>, &MakeInterfaceWindow<CBattleGroundScoreFrame>,
               &MakeInterfaceWindow<CBattleGroundBloodStatusFrame>, &MakeInterfaceWindow<CBattleGroundArenaScoreFrame>,
               &MakeInterfaceWindow<CHorseRacingRankingFrame>, &MakeInterfaceWindow<CWorldMapFrame>,
               &MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>},
              "SYSTEM_MESSAGE OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG "
              "GOT_BATTLE_GROUND_QUEUE_RESULT ON_BATTLEGROUND_CLOSE HORSE_RACING_FINAL_RANKING "
              "UPDATE_BATTLEGROUND_PLAYER_SCORE UPDATE_BATTLEGROUND_CAMP_SCORE START_FLASH_BG_OPTION_BUTTON "
              "UPDATE_QUEUE_FRAME_INFO CLEAR_ALL_QUEUE_STATUS STOP_FLASH_BG_OPTION_BUTTON "
              "UPDATE_BATTLEGROUND_TOWER_IVAR",
              BattleData())
    {
        StartManagersOnce();
        CNetCli_BattleGround_Child::Init();
        link = std::make_unique<ZoneLink>();
        link->clock.AdvanceMs(100000);
        game.OnRoleSelected(77, "Hero");
        game.SetZoneID(1);
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
    }
    ~BattleGroundTest() override
    {
        link.reset();
        CNetCli_BattleGround::ClearList();
        CNetCli_BattleGround::_Release();
    }

    static void Deliver(const ByteBuffer& packet)
    {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet);
    }
    static void Invite(std::int32_t key, std::int32_t offerMs = 30000)
    {
        auto invite = NewPacket<PG_BattleGround_LtoC_EnterInvite>();
        invite.zoneKey = key;
        invite.room1 = 1;
        invite.room2 = 2;
        invite.offerMs = offerMs;
        Deliver(RecordBytes(invite));
    }
    static void QueueStatus(std::int32_t key, std::int32_t position, std::int32_t timeValue)
    {
        auto status = NewPacket<PG_BattleGround_LtoC_QueueStatus>();
        status.zoneKey = key;
        status.position = position;
        status.timeValue = timeValue;
        Deliver(RecordBytes(status));
    }
    static ByteBuffer TeamMembers(std::int32_t count, std::initializer_list<std::pair<std::int32_t, const char*>> rows)
    {
        ByteBuffer packet = RecordBytes(NewPacket<PG_BattleGround_LtoC_TeamMembers>());
        std::memcpy(packet.data() + 4, &count, 4);
        for (const auto& [team, name] : rows) {
            BattleTeamMemberRecord row{};
            row.team = team;
            std::strncpy(row.name, name, sizeof row.name - 1);
            const ByteBuffer bytes = RecordBytes(row);
            packet.insert(packet.end(), bytes.begin(), bytes.end());
        }
        return packet;
    }
    void EnterBattleGround(std::int32_t zone)
    {
        game.SetZoneID(zone);
        game.SetInBattleground(true);
    }
    static std::int32_t State(std::int32_t key)
    {
        const BattleGroundQueueEntry* entry = CNetCli_BattleGround::FindQueueEntry(key);
        return entry ? entry->state : 0;
    }
    /// The names of the events heard since the last call, each with ";".
    std::string Events()
    {
        std::string names;
        const std::string heard = Heard();
        for (std::size_t at = 0; at < heard.size();) {
            const std::size_t end = heard.find(';', at);
            names += heard.substr(at, heard.find('|', at) - at) + ";";
            at = end == std::string::npos ? heard.size() : end + 1;
        }
        return names;
    }
    void Tick(float seconds = CBattleGroundOptionButtonFrame::kUpdateSeconds)
    {
        CBattleGroundOptionButtonFrame::GetInstance()->Update(seconds);
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(BattleGroundTest, JoiningAndEnteringSendTheirRecords)
{
    Call("JoinBattleGround(405)");
    // 2400: no target, room 0, team -1, zone 405, four reserved bytes and an empty team block of 144 bytes.
    EXPECT_THAT(link->Received(2400),
                ElementsAre(Hex("60090000 00000000 00000000 FFFFFFFF 95010000 00000000" + std::string(288, '0'))));

    Invite(kArena);
    EXPECT_EQ(State(kArena), BattleGroundQueueEntry::kInvited);
    EXPECT_EQ(Heard(), "OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG|Enter Arena 1?;");
    Call("EnterBattleGround(405)");
    // 2409: the zone and both values of the invitation.
    EXPECT_THAT(link->Received(2409), ElementsAre(Hex("69090000 95010000 01000000 02000000")));
    EXPECT_EQ(State(kArena), BattleGroundQueueEntry::kEntering);
    Call("EnterBattleGround(405)");
    EXPECT_THAT(link->Received(2409), SizeIs(1)) << "entering asks once";
}

TEST_F(BattleGroundTest, AnEnterRequestThatCannotGoOutLeavesTheEntryOpen)
{
    Invite(kArena);
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    EXPECT_FALSE(CNetCli_BattleGround::EnterBattleGroundRequest(kArena));
    EXPECT_EQ(State(kArena), BattleGroundQueueEntry::kInvited) << "not marked entering: a later try must be possible";
    CNetGlobal::SetZoneServerId(ZoneLink::kZone);
    EXPECT_TRUE(CNetCli_BattleGround::EnterBattleGroundRequest(kArena));
    EXPECT_EQ(State(kArena), BattleGroundQueueEntry::kEntering);
}

TEST_F(BattleGroundTest, EnteringIsRefusedFromAnIndependentZoneBeforeDeathAndCombat)
{
    Invite(kArena);
    Heard();
    player.SetDead(true);
    for (const auto& [zone, heard] : {std::pair{101, "SYSTEM_MESSAGE|Independent.;"},
                                      {1100, "SYSTEM_MESSAGE|Dead.;"},
                                      {1101, "SYSTEM_MESSAGE|Independent.;"}}) {
        game.SetZoneID(zone);
        EXPECT_FALSE(CNetCli_BattleGround::EnterBattleGroundRequest(kArena)) << zone;
        EXPECT_EQ(Heard(), heard) << zone;
    }
    player.SetDead(false);
    game.SetZoneID(100);
    EXPECT_TRUE(CNetCli_BattleGround::EnterBattleGroundRequest(kArena)) << "zone number 100 is not independent";
}

TEST_F(BattleGroundTest, QueueReportsMakeAnEntryEstimateTheWaitAndAreAnswered)
{
    QueueStatus(kArena, 10, 100);
    EXPECT_EQ(State(kArena), BattleGroundQueueEntry::kQueued);
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Queued for Arena.;");
    QueueStatus(kArena, 6, 140);
    EXPECT_EQ(CNetCli_BattleGround::FindQueueEntry(kArena)->estimatedWait, 60) << "10 per place, 6 places left";
    QueueStatus(kArena, 6, 150);
    EXPECT_EQ(CNetCli_BattleGround::FindQueueEntry(kArena)->estimatedWait, 0) << "no progress, no estimate";
    // 2432 echoes the server that reported, with the player's DBID.
    EXPECT_THAT(link->Received(2432), ElementsAre(Hex("80090000 07000000 4D000000"), Hex("80090000 07000000 4D000000"),
                                                  Hex("80090000 07000000 4D000000")));
    EXPECT_EQ(Call("GetBattleGroundQueueStatusNum()"), "1");
    EXPECT_EQ(Call("(function() local a, b, c, d = GetBattleGroundQueueStatus(0) return a, b, c, d end)()"),
              "1 405 0 0");
    EXPECT_EQ(Call("GetBattleGroundQueueStatus(405)"), "0 0 0 0 0") << "past the last entry";
}

TEST_F(BattleGroundTest, JoinResultsAndLostRightsFollowTheZoneNumber)
{
    auto result = NewPacket<PG_BattleGround_LtoC_JoinResult>();
    result.zoneKey = 350;
    result.room1 = 3;
    result.result = 4;
    Deliver(RecordBytes(result));
    EXPECT_EQ(State(350), BattleGroundQueueEntry::kInvited);
    result.zoneKey = kArena;
    Deliver(RecordBytes(result));
    EXPECT_EQ(State(kArena), 0);
    Heard();

    auto lost = NewPacket<PG_BattleGround_LtoC_LostEnterRight>();
    lost.zoneKey = kArena;
    Deliver(RecordBytes(lost));
    EXPECT_EQ(Heard(), "") << "no entry, nothing";
    QueueStatus(kArena, 1, 1);
    QueueStatus(190, 1, 1);
    Heard();
    Deliver(RecordBytes(lost));
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Lost Arena.;");
    lost.zoneKey = 190;
    Deliver(RecordBytes(lost));
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Event Zone_BG_190.;");
    EXPECT_THAT(link->Received(2451), ElementsAre(Hex("93090000 4D000000 BE000000")));
    EXPECT_THAT(CNetCli_BattleGround::GetQueueEntries(), SizeIs(1)) << "350's offer stays";
}

TEST_F(BattleGroundTest, JoinResultsTellTheirTextOnTheirSideOfFourHundredAndOne)
{
    const auto deliver = [](std::int32_t zone, std::int32_t code) {
        auto result = NewPacket<PG_BattleGround_LtoC_JoinResult>();
        result.zoneKey = zone;
        result.room1 = 3;
        result.result = code;
        Deliver(RecordBytes(result));
    };
    for (const auto& [zone, code, heard] : {std::tuple{400, 1, ""},
                                            {401, 1, "SYSTEM_MESSAGE|In a battleground.;"},
                                            {399, 3, "SYSTEM_MESSAGE|Queued already for Zone_BG_399.;"},
                                            {kArena, 5, "SYSTEM_MESSAGE|Team check for Arena.;"},
                                            {kArena, 6, "SYSTEM_MESSAGE|Team check for Arena.;"},
                                            {kArena, 2, ""},
                                            {kArena, 7, ""},
                                            {401, 4, "SYSTEM_MESSAGE|Wait for Zone_BG_401.;"}}) {
        deliver(zone, code);
        EXPECT_EQ(Heard(), heard) << zone << " " << code;
    }
    EXPECT_THAT(CNetCli_BattleGround::GetQueueEntries(), IsEmpty()) << "only a wait below 401 offers entering";
    deliver(400, 4);
    EXPECT_EQ(State(400), BattleGroundQueueEntry::kInvited);
    EXPECT_EQ(Events(), "OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG;");
}

TEST_F(BattleGroundTest, LeavingAWaitQueueAlwaysSendsAndTellsItFromFourHundredOn)
{
    QueueStatus(399, 1, 1);
    QueueStatus(400, 1, 1);
    Heard();
    Call("LeaveBattleGroundWaitQueue(399)");
    EXPECT_EQ(Heard(), "");
    Call("LeaveBattleGroundWaitQueue(400)");
    // The sample names zone 400 (a house); the name is the zone's whichever it is.
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Left " + CNetCli_BattleGround::GetZoneName(400) + ".;");
    EXPECT_THAT(CNetCli_BattleGround::GetQueueEntries(), IsEmpty());
    Call("LeaveBattleGroundWaitQueue(399)");
    EXPECT_THAT(link->Received(2423), ElementsAre(Hex("77090000 4D000000 8F010000"), Hex("77090000 4D000000 90010000"),
                                                  Hex("77090000 4D000000 8F010000")))
        << "sent also without an entry";
}

TEST_F(BattleGroundTest, TheEnterDialogNamesItsPlaceAndItsSecondButtonByTheZone)
{
    // The question names the zone by its name (the sample names zone 400, a house).
    for (const auto& [zone, question, second] : {std::tuple{410, "Enter %s?", "Hide"},
                                                 {350, "Enter %s?", "Cancel"},
                                                 {401, "Enter %s 1?", "Hide"},
                                                 {400, "Enter %s 1?", "Cancel"}}) {
        Invite(zone);
        EXPECT_EQ(Heard(), "OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG|" +
                               FormatText(question, CNetCli_BattleGround::GetZoneName(zone).c_str()) + ";")
            << zone;
        EXPECT_EQ(Call("arg6"), second) << zone;
        EXPECT_EQ(Call("arg2"), std::to_string(zone));
    }
}

TEST_F(BattleGroundTest, TeamScoresReachTheArenaRecordsOfTheirIndex)
{
    auto score = NewPacket<PG_BattleGround_LtoC_TeamScore>();
    score.value = 7;
    const std::int32_t matches = 12;
    std::memcpy(score.record, &matches, 4);
    for (const std::int32_t team : {1, -1, 4}) {
        score.team = team;
        Deliver(RecordBytes(score));
    }
    const CBattleGroundArenaScoreFrame& arena = *CBattleGroundArenaScoreFrame::GetInstance();
    EXPECT_EQ(arena.GetRecord(1).kind, 1);
    EXPECT_EQ(arena.GetRecord(1).value, 7);
    EXPECT_EQ(arena.GetRecord(1).words[0], 12);
    EXPECT_EQ(arena.GetRecord(0).value, 1) << "the other records keep their start";
    EXPECT_EQ(arena.GetRecord(3).value, 0);
}

TEST_F(BattleGroundTest, AQueueIsToldFromAboveFourHundredAndARefusalAloneOnlySetsTheInvitationAside)
{
    QueueStatus(400, 1, 1);
    EXPECT_EQ(Heard(), "");
    QueueStatus(401, 1, 1);
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Queued for Zone_BG_401.;");

    // Not in a group: a refusal below 400 sends nothing.
    Invite(350);
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_EQ(State(350), BattleGroundQueueEntry::kSetAside);
    EXPECT_THAT(link->Received(2451), IsEmpty());
}

TEST_F(BattleGroundTest, ZoneNamesComeFromTheZoneRecordOrTheKey)
{
    EXPECT_EQ(CNetCli_BattleGround::GetZoneName(kArena), "Arena");
    EXPECT_EQ(CNetCli_BattleGround::GetZoneName(1405), "Arena") << "by the number within a thousand";
    EXPECT_EQ(CNetCli_BattleGround::GetZoneName(512), "Zone_BG_512");
    EXPECT_EQ(Call("GetBattleGroundName(512)"), "Zone_BG_512");
}

TEST_F(BattleGroundTest, DialogsTakeOneSlotPerBattleGroundAndAFifthHasNone)
{
    for (const std::int32_t key : {401, 402, 403, 404})
        Invite(key);
    Invite(402);
    // The sample names some of these zones (402 is its guild house war's hall); the others go by their key.
    std::string dialogs;
    for (const std::int32_t key : {401, 402, 403, 404})
        dialogs += "OPEN_ENTER_BATTLEGROUND_QUERY_DIALOG|Enter " + CNetCli_BattleGround::GetZoneName(key) + " 1?;";
    EXPECT_EQ(Heard(), dialogs) << "no second dialog for 402";
    Invite(kArena);
    Heard();
    EXPECT_EQ(Call("arg3"), "0") << "all four busy";

    // The slot comes from a script: outside 0..3 nothing is touched.
    EXPECT_THAT(Call("DlgCancelEnterBattleGround(-1), DlgCancelEnterBattleGround(4), DlgCancelEnterBattleGround(1e12)"),
                testing::Not(testing::HasSubstr("error")));
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(CBattleGroundOptionButtonFrame::GetInstance()->GetDialog(slot), 401 + slot);
    Call("DlgCancelEnterBattleGround(1)");
    EXPECT_EQ(CBattleGroundOptionButtonFrame::GetInstance()->GetDialog(1), 0);
    EXPECT_EQ(State(402), BattleGroundQueueEntry::kSetAside);
    EXPECT_THAT(link->Received(2451), IsEmpty()) << "alone, a refusal only sets the invitation aside";

    auto again = NewPacket<PG_BattleGround_LtoC_QueueRoomState>();
    again.zoneKey = 402;
    Deliver(RecordBytes(again));
    EXPECT_EQ(Events(), "START_FLASH_BG_OPTION_BUTTON;");
}

TEST_F(BattleGroundTest, TheUpdateAgesTicketInvitationsOutAndClosesDialogsWithoutEntries)
{
    Invite(401, 1000);
    Invite(399, 1000);
    Heard();
    link->clock.AdvanceMs(2000);
    Tick();
    EXPECT_EQ(State(401), 0);
    EXPECT_EQ(State(399), BattleGroundQueueEntry::kInvited) << "below the ticket zones the server ends it";
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|Left Zone_BG_401.;CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG|1;");

    auto removed = NewPacket<PG_BattleGround_LtoC_QueueRemove>();
    removed.zoneKey = 399;
    Deliver(RecordBytes(removed));
    Tick();
    EXPECT_EQ(Heard(), "CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG|2;STOP_FLASH_BG_OPTION_BUTTON|2;")
        << "with no invitation left the button stops flashing";
    EXPECT_THAT(link->Received(2451), ElementsAre(Hex("93090000 4D000000 8F010000")));
}

TEST_F(BattleGroundTest, LeavingEndsTheEntryTheFlagAndTheCombatState)
{
    Invite(kArena);
    EnterBattleGround(kArena);
    game.SetInCombat(true);
    Call("LeaveBattleGround()");
    EXPECT_THAT(link->Received(2414), ElementsAre(Hex("6E090000")));
    EXPECT_EQ(State(kArena), 0);
    EXPECT_FALSE(game.IsInBattleground());
    EXPECT_FALSE(game.IsInCombat());
    EXPECT_EQ(Call("GetBattleGroundType()"), "0");
}

TEST_F(BattleGroundTest, TeamListsAreCountedAgainstThePacket)
{
    EnterBattleGround(kArena);
    Deliver(TeamMembers(2, {{1, "Ann"}, {2, "Bo"}}));
    EXPECT_EQ(CBattleGroundStatusFrame::GetInstance()->GetScoreCount(), 2);
    EXPECT_THAT(CNetCli_BattleGround::GetTeamMembers(), SizeIs(2));
    Heard();
    for (const std::int32_t count : {3, -1, INT32_MAX, INT32_MIN})
        Deliver(TeamMembers(count, {{1, "Cy"}, {1, "Di"}}));
    EXPECT_EQ(CBattleGroundStatusFrame::GetInstance()->GetScoreCount(), 2) << "a count beyond the rows is dropped";
    EXPECT_EQ(Heard(), "");
    EXPECT_TRUE(CNetCli_BattleGround::GetTeamMembers().contains("Ann"));

    ByteBuffer players = RecordBytes(NewPacket<PG_BattleGround_LtoC_Players>());
    const std::int32_t many = 1 << 30;
    std::memcpy(players.data() + 4, &many, 4);
    Deliver(players);
    EXPECT_THAT(CNetCli_BattleGround::GetBattlePlayers(), IsEmpty());
}

TEST_F(BattleGroundTest, PointIconsComeOnlyFromInsideTheValueRecord)
{
    StructBattleGroundValue value{};
    for (int i = 0; i < StructBattleGroundValue::kWordCount; ++i)
        value.words[i] = 1000 + i;
    EXPECT_EQ(value.PointIcon(0), 1021);
    EXPECT_EQ(value.PointIcon(18), 1039);
    for (const std::int32_t outside : {19, 20, -1, INT32_MAX, INT32_MIN})
        EXPECT_EQ(value.PointIcon(outside), 0) << outside;

    auto point = NewPacket<PG_BattleGround_LtoC_Point>();
    point.index = INT32_MAX;
    std::strcpy(point.point.label, "Tower");
    Deliver(RecordBytes(point));
    EXPECT_TRUE(CNetCli_BattleGround::GetBattlePoints().contains(INT32_MAX)) << "kept by its index as it is";

    auto points = NewPacket<PG_BattleGround_LtoC_Points>();
    std::strcpy(points.points[2].label, "Gate");
    Deliver(RecordBytes(points));
    EXPECT_THAT(CNetCli_BattleGround::GetBattlePoints(), SizeIs(2)) << "empty labels change nothing";
}

TEST_F(BattleGroundTest, TheEndAndTheValuesGoToTheWindowsOfTheZone)
{
    auto close = NewPacket<PG_BattleGround_LtoC_Close>();
    close.value = 2;
    Deliver(RecordBytes(close));
    EXPECT_EQ(Heard(), "") << "outside a battleground nothing happens";

    for (const auto& [zone, heard] : {std::pair{441, "HORSE_RACING_FINAL_RANKING;"},
                                      {432, "ON_BATTLEGROUND_CLOSE;"},
                                      {kArena, "ON_BATTLEGROUND_CLOSE;"}}) {
        EnterBattleGround(zone);
        Deliver(RecordBytes(close));
        EXPECT_EQ(Events(), heard) << zone;
    }
    EXPECT_EQ(Call("GetBattleGroundWinnerTeam()"), "2");

    auto values = NewPacket<PG_BattleGround_LtoC_Values>();
    values.value.words[31] = 3;
    values.value.words[34] = 9;
    Deliver(RecordBytes(values));
    EXPECT_EQ(Heard(), "UPDATE_BATTLEGROUND_CAMP_SCORE|3;");
    EXPECT_EQ(Call("arg4"), "9");
}

TEST_F(BattleGroundTest, TowerZonesGiveTheirValuesToTheTowerWindowAndEnteringForgetsThePoints)
{
    StructBattleGroundValue value{};
    value.words[2] = 20;
    value.words[3] = 30;
    value.words[31] = 310;
    value.words[32] = 320;
    auto values = NewPacket<PG_BattleGround_LtoC_Values>();
    values.value = value;
    Deliver(RecordBytes(values));
    EXPECT_EQ(Heard(), "") << "kept, but shown only inside a battleground";
    EXPECT_EQ(CNetCli_BattleGround::GetBattleValue().words[31], 310);
    EnterBattleGround(445);
    Deliver(RecordBytes(values));
    EXPECT_EQ(Heard(), "UPDATE_BATTLEGROUND_TOWER_IVAR|20;");
    EXPECT_EQ(Call("arg2, arg3, arg4"), "30 310 320");

    auto point = NewPacket<PG_BattleGround_LtoC_Point>();
    point.index = 1;
    std::strcpy(point.point.label, "Gate");
    Deliver(RecordBytes(point));
    ASSERT_THAT(CNetCli_BattleGround::GetBattlePoints(), SizeIs(1));
    game.SetZoneID(1);
    game.SetInBattleground(false);
    Invite(kArena);
    Call("EnterBattleGround(405)");
    EXPECT_THAT(CNetCli_BattleGround::GetBattlePoints(), IsEmpty());
}

TEST_F(BattleGroundTest, TheQueueWindowKeepsTheZoneOfAQueueResult)
{
    auto result = NewPacket<PG_BattleGround_LtoC_QueueResult>();
    result.zoneKey = 512;
    Deliver(RecordBytes(result));
    EXPECT_EQ(Heard(), "") << "no zone record, no result";
    result.zoneKey = kArena;
    Deliver(RecordBytes(result));
    EXPECT_EQ(Events(), "GOT_BATTLE_GROUND_QUEUE_RESULT;");
    EXPECT_EQ(Call("ReturnBattleGroundType()"), "405 1 0");
    // Alone, the player leads no group: a team join sends nothing.
    Call("JoinBattleGroundWithTeam(405)");
    EXPECT_THAT(link->Received(2400), IsEmpty());
    Call("GetBattleGroundResultType()");
    EXPECT_THAT(link->Received(2434), ElementsAre(Hex("82090000 4D000000")));
}

TEST_F(BattleGroundTest, TheQueuePanelListsEachEntryAndClearsWhenThereIsNone)
{
    CBattleGroundQueueFrame& queue = *CBattleGroundQueueFrame::GetInstance();
    queue.Update(CBattleGroundQueueFrame::kUpdateSeconds);
    EXPECT_EQ(Events(), "CLEAR_ALL_QUEUE_STATUS;");
    Invite(kArena, 3000);
    Heard();
    queue.Update(0.2f);
    EXPECT_EQ(Events(), "") << "paced at half a second";
    link->clock.AdvanceMs(5500);
    queue.Update(0.3f);
    EXPECT_EQ(Events(), "UPDATE_QUEUE_FRAME_INFO;");
    // The seconds left turn negative once the offer has passed, truncated toward zero.
    EXPECT_EQ(Call("UpdateQueueFrameInfo()"), "405 2 0 -2 0");
}

TEST_F(BattleGroundTest, TheBattleMapShowsThePointsAndTheOtherPlayersByTeam)
{
    EnterBattleGround(sample::kMeadowZone);
    game.SetPlayerMemberId(4242);
    ByteBuffer members = TeamMembers(2, {{2, "Bo"}, {9, "Hero"}});
    const std::int32_t own = 4242;
    std::memcpy(members.data() + 8 + sizeof(BattleTeamMemberRecord) + 4, &own, 4);
    Deliver(members);
    auto values = NewPacket<PG_BattleGround_LtoC_Values>();
    values.value.words[StructBattleGroundValue::kFirstIconWord + 3] = 7;
    Deliver(RecordBytes(values));
    auto point = NewPacket<PG_BattleGround_LtoC_Point>();
    point.index = 3;
    std::strcpy(point.point.label, "Gate");
    point.point.x = 1.0f;
    point.point.z = 2.0f;
    Deliver(RecordBytes(point));

    ByteBuffer players = RecordBytes(NewPacket<PG_BattleGround_LtoC_Players>());
    const std::int32_t count = 3;
    std::memcpy(players.data() + 4, &count, 4);
    for (const char* name : {"Bo", "Cy", "Hero"}) {
        BattlePlayerRecord player{};
        std::strcpy(player.name, name);
        player.x = 5.0f;
        player.z = 6.0f;
        const ByteBuffer bytes = RecordBytes(player);
        players.insert(players.end(), bytes.begin(), bytes.end());
    }
    Deliver(players);

    const std::vector<MapIconRecord>* icons = CWorldMapFrame::GetInstance()->FindKeyedIcons(sample::kMeadowZone);
    ASSERT_NE(icons, nullptr);
    std::vector<std::pair<std::string, std::int32_t>> shown;
    for (const MapIconRecord& icon : *icons)
        shown.emplace_back(icon.name, icon.kind);
    // The point with its icon from the value record, then the players but the player, by team (Cy has none: team 0).
    EXPECT_THAT(shown, ElementsAre(std::pair<std::string, std::int32_t>{"Gate", 7},
                                   std::pair<std::string, std::int32_t>{"Bo", 63},
                                   std::pair<std::string, std::int32_t>{"Cy", 61}));
}

TEST_F(BattleGroundTest, TheChatCommandsJoinEnterAndLeave)
{
    CChatEdit* edit = CChatEdit::GetInstance();
    edit->ParseCommand("/JoinBG 405");
    EXPECT_THAT(link->Received(2400), SizeIs(1));
    Invite(kArena);
    edit->ParseCommand("/EnterBG 405");
    EXPECT_THAT(link->Received(2409), ElementsAre(Hex("69090000 95010000 01000000 02000000")));
    edit->ParseCommand("/LeaveBG");
    EXPECT_THAT(link->Received(2414), SizeIs(1));
}

/// The same with the party module, whose members make the group of a team join.
class BattleGroundGroupTest : public BattleGroundTest {
protected:
    BattleGroundGroupTest()
    {
        NetCli_ChannelChild::Init();
        NetCli_PartyChild::Init();
    }
    ~BattleGroundGroupTest() override
    {
        NetCli_Party::_Release();
        NetCli_Channel::_Release();
    }

    static void Party(const char* leader, std::int32_t type)
    {
        auto packet = NewPacket<PG_Party_LtoC_PartyBaseInfo>();
        packet.info = NetCli_Party::GetPartyBaseInfo();
        packet.info.PartyID = 7;
        packet.info.PartyType = type;
        CopyNameField32(packet.info.LeaderName, leader);
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, RecordBytes(packet));
    }
    static void Member(std::int32_t DBID, std::int32_t position, const std::string& name)
    {
        auto packet = NewPacket<PG_Party_LtoC_AddMember>();
        packet.info.DBID = DBID;
        packet.info.raidPosition = position;
        CopyNameField32(packet.info.name, name.c_str());
        packet.info.GItemID = 100 + DBID;
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, RecordBytes(packet));
    }
    static CBattleGroundQueueFrame& Queue() { return *CBattleGroundQueueFrame::GetInstance(); }
};

TEST_F(BattleGroundGroupTest, TheLeaderJoinsWithTheGroupListLeaderFirst)
{
    Party("Hero", 0);
    Member(5, 1, "Bo");
    Member(77, 0, "Hero");
    EXPECT_TRUE(IsInGroup());
    EXPECT_TRUE(IsPlayerGroupLeader());
    Call("JoinBattleGroundWithTeam(405)");
    std::string empty;
    for (int i = 0; i < 34; ++i)
        empty += "FFFFFFFF";
    // The team value is the member count; the list has the leader, then the others, then -1.
    EXPECT_THAT(link->Received(2400), ElementsAre(Hex("60090000 00000000 00000000 02000000 95010000 00000000"
                                                      "4D000000 05000000" +
                                                      empty)));
}

TEST_F(BattleGroundGroupTest, WithoutTheLeaderAmongThemThirtySixMembersStillFitTheList)
{
    Party("Zed", 1);
    for (int position = 0; position < 36; ++position)
        Member(1000 + position, position, "M" + std::to_string(position));
    ASSERT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 36);
    Queue().RebuildGroupList();
    EXPECT_EQ(Queue().GetGroupCount(), 35) << "entry 0 is the leader's; the 36th other has no place";
    EXPECT_EQ(Queue().GetGroupList().DBIDs[0], -1);
    EXPECT_EQ(Queue().GetGroupList().DBIDs[35], 1034);
    EXPECT_FALSE(Queue().IsLeader());
    EXPECT_FALSE(IsPlayerGroupLeader());
}

TEST_F(BattleGroundGroupTest, AMemberWhoRefusesBelowTheTicketZonesDropsTheInvitation)
{
    Party("Bo", 0);
    Member(5, 0, "Bo");
    Member(77, 1, "Hero");
    Invite(350);
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_THAT(link->Received(2451), ElementsAre(Hex("93090000 4D000000 5E010000")));
    EXPECT_EQ(State(350), 0);

    // The leader's own refusal only sets the invitation aside.
    Party("Hero", 0);
    Invite(352);
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_EQ(State(352), BattleGroundQueueEntry::kSetAside);
    EXPECT_THAT(link->Received(2451), SizeIs(1));
}

TEST_F(BattleGroundGroupTest, AMembersRefusalIsSentOnlyBelowFourHundredForAnEntryNotEnteringAndNotDuringALoad)
{
    Party("Bo", 0);
    Member(5, 0, "Bo");
    Member(77, 1, "Hero");
    ASSERT_TRUE(IsInGroup());
    ASSERT_FALSE(IsPlayerGroupLeader());

    Invite(400);
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_EQ(State(400), BattleGroundQueueEntry::kSetAside) << "400 is no longer below 400";
    Invite(399);
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_EQ(State(399), 0);
    EXPECT_THAT(link->Received(2451), ElementsAre(Hex("93090000 4D000000 8F010000")));

    Invite(351);
    CNetCli_BattleGround::FindQueueEntry(351)->state = BattleGroundQueueEntry::kEntering;
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_EQ(State(351), BattleGroundQueueEntry::kEntering) << "an entry that is entering stays so";
    EXPECT_EQ(CBattleGroundOptionButtonFrame::GetInstance()->GetDialog(0), 0) << "its dialog goes all the same";

    Invite(352);
    game.SetWorldName("world\\elsewhere");
    ASSERT_TRUE(game.IsWorldLoadWaiting());
    Call("DlgCancelEnterBattleGround(0)");
    EXPECT_EQ(State(352), BattleGroundQueueEntry::kSetAside) << "during a load the answer waits";
    EXPECT_THAT(link->Received(2451), SizeIs(1));
}

TEST_F(BattleGroundGroupTest, TheUpdateClosesDialogsOfEntriesThatAreGoneOrEnteringAndALeaderDropsThoseBelowFourHundred)
{
    Party("Hero", 0);
    Member(77, 0, "Hero");
    Member(5, 1, "Bo");
    ASSERT_TRUE(IsPlayerGroupLeader());
    Invite(352);
    Invite(kArena);
    Invite(353);
    CNetCli_BattleGround::FindQueueEntry(353)->state = BattleGroundQueueEntry::kEntering;
    // The entry of the battleground the player stands in goes with the update.
    QueueStatus(410, 1, 1);
    EnterBattleGround(410);
    Heard();

    Tick();
    EXPECT_EQ(Heard(), "CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG|1;CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG|3;")
        << "the invitation to 405 still waits: the button keeps flashing";
    EXPECT_THAT(link->Received(2451), ElementsAre(Hex("93090000 4D000000 60010000"))) << "352, for the group";
    EXPECT_EQ(State(352), 0);
    EXPECT_EQ(State(kArena), BattleGroundQueueEntry::kInvited);
    EXPECT_EQ(State(353), BattleGroundQueueEntry::kEntering);
    EXPECT_EQ(State(410), 0);

    Call("LeaveBattleGroundWaitQueue(405)");
    Heard();
    Tick();
    EXPECT_EQ(Heard(), "CLOSE_ENTER_BATTLEGROUND_QUERY_DIALOG|2;STOP_FLASH_BG_OPTION_BUTTON|2;")
        << "no invitation left, and no cancel for a ticket battleground";
    EXPECT_THAT(link->Received(2451), SizeIs(1));
}

TEST_F(BattleGroundGroupTest, AnEventZoneLeavesThePartyWhenItsRightIsLostAndWhenThePlayerLeavesIt)
{
    Party("Bo", 0);
    Member(5, 0, "Bo");
    Member(77, 1, "Hero");
    const ByteBuffer kick = [] {
        ByteBuffer bytes = Hex("2A030000");
        bytes.resize(68, 0);
        std::memcpy(bytes.data() + 4, "Hero", 4);
        const ByteBuffer party = Hex("07000000");
        bytes.insert(bytes.end(), party.begin(), party.end());
        return bytes;
    }();
    QueueStatus(190, 1, 1);
    auto lost = NewPacket<PG_BattleGround_LtoC_LostEnterRight>();
    lost.zoneKey = 190;
    Deliver(RecordBytes(lost));
    EXPECT_THAT(link->Received(810, ZoneLink::kChat), ElementsAre(kick));

    game.SetZoneID(1191);
    game.SetZoneID(1190);
    EXPECT_THAT(link->Received(810, ZoneLink::kChat), SizeIs(1)) << "leaving 191 keeps the party";
    game.SetZoneID(2);
    EXPECT_THAT(link->Received(810, ZoneLink::kChat), ElementsAre(kick, kick));
}

TEST_F(BattleGroundGroupTest, LeavingTheBattleGroundEndsAnUnansweredInvitationOfItsParty)
{
    EnterBattleGround(kArena);
    auto invite = NewPacket<PG_Party_LtoC_BGInvite>();
    invite.inviterDBID = 5;
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, RecordBytes(invite));
    ASSERT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateInvited);
    Call("LeaveBattleGround()");
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone) << "a later invitation is not refused";
}

TEST_F(BattleGroundGroupTest, BackOnTheCharacterScreenNothingOfTheOldPartyBattleGroundOrWarsRemains)
{
    CNetCli_Login_Child::Init();
    NetCli_GuildChild::Init();
    Party("Hero", 0);
    Member(77, 0, "Hero");
    Member(5, 1, "Alda");
    ASSERT_EQ(NetCli_PartyChild::GetPartyMemberCount(), 1);
    Invite(kArena);
    ASSERT_NE(CNetCli_BattleGround::FindQueueEntry(kArena), nullptr);
    EnterBattleGround(kArena);
    auto bgInvite = NewPacket<PG_Party_LtoC_BGInvite>();
    bgInvite.inviterDBID = 5;
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, RecordBytes(bgInvite));
    ASSERT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateInvited);
    auto war = NewPacket<PG_Guild_LtoC_GuildWarDeclareInfo>();
    war.GuildA = 10;
    war.GuildB = 20;
    Deliver(RecordBytes(war));
    ASSERT_TRUE(NetCli_Guild::IsAtWar(10, 20));

    // The camp is over: the master sends the player back to the character screen, while the chat server, which
    // keeps the connection, says nothing more of the party. (The game main object's own world exit is not this
    // fixture's: its sprites are the test's.)
    g_pGameMain = nullptr;
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone,
                                                RecordBytes(NewPacket<PG_Login_LtoC_ReturnToCharacterSelect>()));
    g_pGameMain = &game;
    EXPECT_EQ(NetCli_PartyChild::GetPartyMemberCount(), 0) << "no party frame for the next character";
    EXPECT_EQ(NetCli_PartyChild::GetRaidMemberCount(), 0);
    EXPECT_EQ(NetCli_Party::GetPartyState(), NetCli_Party::kStateNone);
    EXPECT_EQ(NetCli_PartyChild::GetBGPartyState(), NetCli_Party::kStateNone);
    EXPECT_EQ(CNetCli_BattleGround::FindQueueEntry(kArena), nullptr) << "no queue of the old character";
    EXPECT_FALSE(NetCli_Guild::IsAtWar(10, 20));
    NetCli_Guild::_Release();
    CNetCli_Login::_Release();
}

} // namespace
