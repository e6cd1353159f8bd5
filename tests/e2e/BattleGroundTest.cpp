#include "PlayThrough.h"

#include "game/packets/battleground/BattleGroundPackets.h"
#include "game/packets/quests/InstancePackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the battleground: its panel at the top in the middle, 260 wide, with
// the queue's button below its status and the scores and the way out at its foot; the dialog that offers to enter
// above the middle; the score window below it, clear of the chat log, its rows 23 apart from 52 below its top.
constexpr int kPanelLeft = 512 - 130;
constexpr int kPanelTop = 90;
constexpr int kJoinX = 512;
constexpr int kJoinY = kPanelTop + 68 + 15;
constexpr int kScoresX = kPanelLeft + 16 + 55;
constexpr int kLeaveX = kPanelLeft + 260 - 16 - 55;
constexpr int kFootY = kPanelTop + 106 + 15;
/// The row of the arena record's and the world battle's buttons below them.
constexpr int kRecordRowY = kPanelTop + 182 + 15;
/// The race's queue button, below the party's.
constexpr int kRaceY = kPanelTop + 144 + 15;
/// The panel's status line, below its title, and the queue's line of counts and times at its foot.
constexpr int kStatusY = kPanelTop + 40 + 8;
constexpr int kQueueY = kPanelTop + 220 + 8;
constexpr int kEnterX = 512 - 170 + 20 + 65;
constexpr int kLaterX = 512 + 170 - 20 - 65;
constexpr int kEnterY = 384 - 70 - 54 + 58 + 15;
constexpr int kScoreLeft = 512 - 190;
constexpr int kScoreTop = 338;
/// The chat log's top edge and right side, below the score window's left part.
constexpr int kChatTop = 768 - 52 - 180;
constexpr int kChatRight = 16 + 440;
constexpr std::uint32_t kEdgeColor = sample::interface::ui_colors::kEdge & 0xFFFFFF;
constexpr int kKillsHeadX = kScoreLeft + 206 + 35;
constexpr int kHeadY = kScoreTop + 28 + 11;
/// The score window's tabs below its rows: all fighters, team 1, team 2.
constexpr int kTabY = kScoreTop + 168 + 11;
constexpr int kTabAllX = kScoreLeft + 12 + 56;
constexpr int kTabTwoX = kScoreLeft + 380 - 12 - 56;
constexpr std::uint32_t kOwnRowColor = 0xFFD700;
constexpr std::uint32_t kFriendColor = 0x80B0FF;
constexpr std::uint32_t kFoeColor = 0xFF7060;
/// The battleground's button beside the minimap, and the gold of its label while it flashes.
constexpr int kOptionLeft = 1024 - 200 - 90;
constexpr int kOptionTop = 206;
constexpr std::uint32_t kFlashGold = 0xFFD600;
/// The arena record and its details, on the right below the minimap; the details' button of its second row (the
/// pairs' arena), and the details' switch between the week and all seasons.
constexpr int kRecordLeft = 1024 - 14 - 300;
constexpr int kRecordTop = 236;
constexpr int kPairsDetailsX = kRecordLeft + 12 + 276 - 4 - 33;
constexpr int kPairsDetailsY = kRecordTop + 68 + 4 + 11;
constexpr int kDetailTop = 438;
constexpr int kDetailTimeY = kDetailTop + 56 + 11;
constexpr int kDetailRecordY = kDetailTop + 38 + 7;
constexpr int kMembersTop = kDetailTop + 104;
/// The world battle, on the left below the party's frames, with its influence line in gold.
constexpr int kWorldLeft = 16;
constexpr int kWorldTop = 250;
constexpr std::uint32_t kGoldText = 0xFFD94D;
/// The dialog of an invitation into a party, above the middle, with Accept at its left and Decline at its right.
constexpr int kInviteTop = 384 - 160 - 54;
constexpr int kInviteButtonY = kInviteTop + 58 + 15;
constexpr int kAcceptX = 512 - 160 + 20 + 65;
constexpr int kDeclineX = 512 + 160 - 20 - 65;

/// A part of the world's view clear of the windows that the battleground opens: the right of the screen below the
/// minimap, and the number of its pixels that differ between two screens.
constexpr int kViewLeft = 720;
constexpr int kViewTop = 320;
constexpr int kViewRight = 1000;
constexpr int kViewBottom = 600;
int ViewChanged(const ScreenDump& before, const ScreenDump& after)
{
    int differing = 0;
    for (int y = kViewTop; y < kViewBottom; ++y)
        for (int x = kViewLeft; x < kViewRight; ++x)
            differing += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
    return differing;
}

int PanelPixels(const ScreenDump& screen)
{
    return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 260, kPanelTop + 150, kPanelColor, 12);
}

/// The race's standings, in the place of the arena record: the first row's place and name, and the line below.
int RacePixels(const ScreenDump& screen)
{
    return CountIn(screen, kRecordLeft, kRecordTop, kRecordLeft + 300, kRecordTop + 170, kPanelColor, 12);
}

int RaceRowGold(const ScreenDump& screen, int row)
{
    const int top = kRecordTop + 34 + row * 26;
    return CountIn(screen, kRecordLeft + 12, top, kRecordLeft + 288, top + 24, kOwnRowColor, 30);
}

int RaceResultText(const ScreenDump& screen)
{
    return CountIn(screen, kRecordLeft, kRecordTop + 140, kRecordLeft + 300, kRecordTop + 168, kGoldText, 40);
}

int RecordPixels(const ScreenDump& screen)
{
    return CountIn(screen, kRecordLeft, kRecordTop, kRecordLeft + 300, kRecordTop + 196, kPanelColor, 12);
}

int DetailPixels(const ScreenDump& screen)
{
    return CountIn(screen, kRecordLeft, kDetailTop, kRecordLeft + 300, kDetailTop + 226, kPanelColor, 12);
}

/// The text of the detail's team: the members' lines below their head.
int MemberText(const ScreenDump& screen)
{
    return CountIn(screen, kRecordLeft + 16, kMembersTop, kRecordLeft + 290, kMembersTop + 40, 0xFFFFFF, 40);
}

/// The pixels that differ between two screens in a part of the screen.
int Changed(const ScreenDump& before, const ScreenDump& after, int left, int top, int right, int bottom)
{
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            differing += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
    return differing;
}

int ScoreWindowPixels(const ScreenDump& screen)
{
    return CountIn(screen, kScoreLeft, kScoreTop, kScoreLeft + 380, kScoreTop + 194, kPanelColor, 12);
}

/// The text of a colour in a row of the score window, counted from 0.
int ScoreRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    const int top = kScoreTop + 52 + row * 23;
    return CountIn(screen, kScoreLeft + 12, top, kScoreLeft + 368, top + 21, rgb, 30);
}

/// The first party member's name, at the top left of its frame below the player's, in its class's colour: Alda's is a
/// mage's blue.
int PartyNamePixels(const ScreenDump& screen)
{
    return CountIn(screen, 16, 92, 16 + 120, 92 + 22, 0x73B3FF, 40);
}

/// The row that holds the player's own name, in gold; -1 for none.
int OwnRow(const ScreenDump& screen)
{
    for (int row = 0; row < 5; ++row)
        if (ScoreRowPixels(screen, row, kOwnRowColor) > 30)
            return row;
    return -1;
}

class BattleGroundPlay : public PlayThrough {
protected:
    std::vector<sample::GamePacket> SentPackets(int packetId)
    {
        const std::lock_guard lock(serverLock);
        std::vector<sample::GamePacket> found;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == packetId)
                found.push_back(packet);
        return found;
    }
};

TEST_F(BattleGroundPlay, QueuesEntersKeepsScoreAndLeavesBackToTheMeadow)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    EnterWorld(std::move(options));

    // H shows the battleground's panel; its button joins the arena's queue.
    display.MoveMouse(kLeft + 512, kTop + 500);
    ASSERT_TRUE(display.Key("h"));
    const auto panel = WaitForScreen("panel", [](const ScreenDump& screen) { return PanelPixels(screen) > 25000; });
    ASSERT_TRUE(panel.Shown()) << Log();
    const ScreenDump meadowView = *panel;
    // Alone, the player has no party to bring: "Join with my party" stands disabled, grey.
    const auto joinTeamDisabled = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 85, kFootY - 12, 512 + 85, kFootY + 12, 0x999999, 16) > 40 &&
               CountIn(screen, 512 - 85, kFootY - 12, 512 + 85, kFootY + 12, 0xFFF2D1, 30) < 10;
    };
    const auto alone = WaitForScreen("join-team-disabled", joinTeamDisabled);
    KeepPicture("battleground-join-team-disabled");
    EXPECT_TRUE(alone.has_value() && joinTeamDisabled(*alone))
        << "Join with my party is disabled without a party to lead";
    float meadowX = 0, meadowZ = 0;
    {
        const std::lock_guard lock(serverLock);
        meadowX = zone->State().player.x;
        meadowZ = zone->State().player.z;
    }

    // The panel's World battle asks the world for its three values; the window shows the influence of the player's
    // side, the player's points and when the battle ends.
    const int worldTextBefore =
        CountIn(meadowView, kWorldLeft, kWorldTop + 30, kWorldLeft + 280, kWorldTop + 120, 0xFFFFFF, 40);
    ASSERT_TRUE(PressUntilHeard(kLeaveX, kRecordRowY, PG_Instance_CtoL_WorldEventInfoRequest::kPGId, 0))
        << "the world battle's button";
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_Instance_CtoL_WorldEventInfoRequest::kPGId) >= 3;
    }));
    {
        const auto asked = SentPackets(PG_Instance_CtoL_WorldEventInfoRequest::kPGId);
        ASSERT_GE(asked.size(), 3u);
        const auto name = [](const sample::GamePacket& packet) {
            return std::string(reinterpret_cast<const char*>(packet.bytes.data()) + 4);
        };
        EXPECT_EQ(asked[0].bytes.size(), 36u);
        EXPECT_EQ(name(asked[0]), "SYS_WORLD_EVENT_END_TIME");
        EXPECT_EQ(name(asked[1]), "SYS_WORLD_EVENT_INFLUENCE_SCORE");
        EXPECT_EQ(name(asked[2]), "SYS_WORLD_EVENT_PRIZE_TIME");
    }
    const auto world = WaitForScreen("world-battle", [&](const ScreenDump& screen) {
        return CountIn(screen, kWorldLeft, kWorldTop, kWorldLeft + 280, kWorldTop + 128, kPanelColor, 12) > 15000 &&
               CountIn(screen, kWorldLeft, kWorldTop + 30, kWorldLeft + 280, kWorldTop + 54, kGoldText, 40) > 40 &&
               CountIn(screen, kWorldLeft, kWorldTop + 86, kWorldLeft + 280, kWorldTop + 104, 0xFFFFFF, 40) > 60;
    });
    ASSERT_TRUE(world.Shown());
    EXPECT_GT(CountIn(*world, kWorldLeft, kWorldTop + 30, kWorldLeft + 280, kWorldTop + 54, kGoldText, 40), 40)
        << "the influence line";
    EXPECT_GT(CountIn(*world, kWorldLeft, kWorldTop + 30, kWorldLeft + 280, kWorldTop + 120, 0xFFFFFF, 40),
              worldTextBefore + 120)
        << "the points and the times";
    KeepPicture("battleground-world-battle");
    // Its x closes it.
    Press(kWorldLeft + 280 - 6 - 11, kWorldTop + 6 + 11);
    ASSERT_TRUE(ComesToShow("world-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kWorldLeft, kWorldTop, kWorldLeft + 280, kWorldTop + 128, kPanelColor, 12) < 5000;
    }));

    const int queueLineBefore = TextAround(meadowView, 512, kQueueY, 120, 8);
    ASSERT_TRUE(PressUntilHeard(kJoinX, kJoinY, PG_BattleGround_CtoL_Join::kPGId, 0)) << "the queue's button";
    // The queue's line counts the queues and the time waited in this one.
    const auto counting = WaitForScreen("queue-line", [&](const ScreenDump& screen) {
        return TextAround(screen, 512, kQueueY, 120, 8) > queueLineBefore + 60;
    });
    ASSERT_TRUE(counting.Shown());
    EXPECT_GT(TextAround(*counting, 512, kQueueY, 120, 8), queueLineBefore + 60) << "the queue's counts and times";
    KeepPicture("battleground-queued");
    const auto joins = SentPackets(PG_BattleGround_CtoL_Join::kPGId);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].serverId, ZoneScript::kZoneServerId);
    ByteBuffer join(168, 0);
    for (const auto& [offset, value] : {std::pair{0, 2400}, std::pair{12, -1}, std::pair{16, 405}})
        std::memcpy(join.data() + offset, &value, 4);
    EXPECT_EQ(joins[0].bytes, join) << "no target, no room, no team, the arena and an empty group";
    // The client answers each report of its place in the queue.
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_BattleGround_CtoL_QueueStatusAck::kPGId) >= 2;
    })) << "both reports of the queue answered";

    // A few seconds later the arena is ready: the dialog asks. Later sets the invitation aside, and the battleground's
    // button beside the minimap flashes while it stands; a click on it asks again, and Enter goes in with the room
    // that came.
    const auto dialogShown = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 170, 384 - 70 - 54, 512 + 170, 384 - 70 + 54, kPanelColor, 12) > 25000;
    };
    ASSERT_TRUE(ComesToShow("invited", dialogShown)) << Log();
    Press(kLaterX, kEnterY);
    const auto flashGold = [](const ScreenDump& screen) {
        return CountIn(screen, kOptionLeft, kOptionTop, kOptionLeft + 90, kOptionTop + 22, kFlashGold, 30);
    };
    const auto flashing = WaitForScreen("flashing", [&](const ScreenDump& screen) { return flashGold(screen) > 15; });
    ASSERT_TRUE(flashing.Shown());
    EXPECT_GT(flashGold(*flashing), 15) << "the button's label flashes gold";
    EXPECT_EQ(CountOf(PG_BattleGround_CtoL_Enter::kPGId), 0u) << "set aside, not entered";
    EXPECT_EQ(CountOf(PG_BattleGround_CtoL_CancelEnter::kPGId), 0u) << "alone, the invitation still stands";
    KeepPicture("battleground-flashing");
    for (int attempt = 0; attempt < 4; ++attempt) {
        Press(kOptionLeft + 45, kOptionTop + 11);
        if (ComesToShow("asked-again", dialogShown, 3000))
            break;
    }
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, PG_BattleGround_CtoL_Enter::kPGId, 0)) << "the enter dialog";
    const auto enters = SentPackets(PG_BattleGround_CtoL_Enter::kPGId);
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].bytes, ByteBuffer({0x69, 0x09, 0, 0, 0x95, 0x01, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}))
        << "the arena, room 1 and its value";

    // In the arena the panel has the scores; their window lists the four fighters by name, the player second, and
    // a click on the kills' head puts the player, who has the most, first. The first click after the arrival may
    // come while the view is still settling, so the button is pressed until the window shows.
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && zoneScript.State().battle.inside;
    })) << "in the arena";
    // Alda asks the player into the arena's party. Decline turns her down, through the chat server with the player's
    // name; she asks again, and Accept answers her battleground's server with her member id.
    // The panel stands behind the dialog's middle: its two ends beside the panel tell that it shows.
    const auto askedIn = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 158, kInviteTop + 2, kPanelLeft - 2, kInviteTop + 106, kPanelColor, 12) +
                   CountIn(screen, kPanelLeft + 262, kInviteTop + 2, 512 + 158, kInviteTop + 106, kPanelColor, 12) >
               3500;
    };
    ASSERT_TRUE(ComesToShow("party-asked", askedIn)) << Log();
    KeepPicture("battleground-party-invitation");
    const std::size_t relaysBefore = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_TRUE(PressUntilHeard(kDeclineX, kInviteButtonY, PG_Channel_CtoL_CliToCliMessage::kPGId, relaysBefore))
        << "the invitation's Decline";
    {
        const ByteBuffer declined = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
        ASSERT_EQ(declined.size(), sizeof(PG_Channel_CtoL_CliToCliMessage));
        EXPECT_EQ(NameAt(declined, 4), "Alda") << "to the one who asked";
        EXPECT_EQ(WordOf(declined, 70), kCliToCliText);
        EXPECT_EQ(NameAt(declined, 70 + 72), "[SYS_DECLINE_GROUP][$SETVAR1=Aria]");
    }
    EXPECT_EQ(CountOf(PG_Party_CtoL_BGAcceptInvite::kPGId), 0u) << "declined, not taken";
    ASSERT_TRUE(ComesToShow("party-asked-again", askedIn, 8000)) << "she asks again" << Log();
    ASSERT_TRUE(PressUntilHeard(kAcceptX, kInviteButtonY, PG_Party_CtoL_BGAcceptInvite::kPGId, 0))
        << "the invitation's Accept";
    {
        const auto accepted = SentPackets(PG_Party_CtoL_BGAcceptInvite::kPGId);
        ASSERT_EQ(accepted.size(), 1u);
        EXPECT_EQ(accepted[0].bytes, ByteBuffer({0x3E, 0x03, 0, 0, 0xCA, 0, 0, 0})) << "830 and Alda's member id";
    }
    // Alda's frame in the battleground party names her, from the member sprite that came with the party.
    const auto named =
        WaitForScreen("arena-party", [](const ScreenDump& screen) { return PartyNamePixels(screen) > 15; });
    ASSERT_TRUE(named.Shown());
    EXPECT_GT(PartyNamePixels(*named), 15) << "Alda's name in her battleground party frame";
    // "/p" talks to the battleground's party, whose lines the arena carries (840): the chat shows the line and
    // Alda's answer as the battleground's.
    const auto bgLines = [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, 0xFF8033, 40);
    };
    const int bgBefore = bgLines(*named);
    Say("/p Ready?");
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_Party_CtoL_BGPartyTalk::kPGId) > 0;
    })) << "the battleground party's line"
        << Log();
    {
        const auto talk = SentPackets(PG_Party_CtoL_BGPartyTalk::kPGId);
        ASSERT_EQ(talk.back().bytes.size(), sizeof(PG_Party_CtoL_BGPartyTalk));
        const ByteBuffer& bytes = talk.back().bytes;
        EXPECT_EQ(ByteBuffer(bytes.begin(), bytes.begin() + 11),
                  ByteBuffer({0x48, 0x03, 0, 0, 'R', 'e', 'a', 'd', 'y', '?', 0}))
            << "840 and the line";
    }
    const auto talked =
        WaitForScreen("bg-party-chat", [&](const ScreenDump& screen) { return bgLines(screen) > bgBefore + 150; });
    KeepPicture("battleground-party-chat");
    EXPECT_TRUE(talked.has_value() && bgLines(*talked) > bgBefore + 150) << "both lines in the battleground's colour";
    // The arena is a place of its own, across the lake: the player stands far from where it stood in the meadow, and
    // the view shows other ground.
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& player = zone->State().player;
        EXPECT_GT(std::hypot(player.x - meadowX, player.z - meadowZ), 300.0f) << "across the lake";
    }
    const auto arenaView = WaitForScreen(
        "arena-view", [&meadowView](const ScreenDump& screen) { return ViewChanged(meadowView, screen) > 30000; });
    ASSERT_TRUE(arenaView.Shown());
    EXPECT_GT(ViewChanged(meadowView, *arenaView), 30000) << "the arena's ground, not the meadow's";
    KeepPicture("battleground-arena");
    // The arena tells the teams' scores, three to one, and the panel shows them under its name.
    const auto campScore = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 110, kPanelTop + 74, 512 + 110, kPanelTop + 92, 0x7FD9FF, 30) > 60;
    };
    const auto scored = WaitForScreen("camp-score", campScore);
    KeepPicture("battleground-camp-score");
    EXPECT_TRUE(scored.has_value() && campScore(*scored)) << "the teams' scores in the panel";

    // The lake before the arena is out of the battle: walking into it, the player is warned in red over the view
    // with the seconds it has to turn back, and the warning goes once it has walked out again.
    const auto warningText = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 210, 340, 512 + 210, 386, 0xFF4D40, 40);
    };
    const auto straying = [this] {
        return WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().battle.strayEndMs.has_value();
        });
    };
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.KeyDown("w"));
    const bool strayed = straying();
    ASSERT_TRUE(display.KeyUp("w"));
    ASSERT_TRUE(strayed) << "the player in the lake";
    const auto warned =
        WaitForScreen("lake-warning", [&](const ScreenDump& screen) { return warningText(screen) > 80; });
    ASSERT_TRUE(warned.Shown()) << "the warning below the banner" << Log();
    KeepPicture("battleground-lake-warning");
    ASSERT_TRUE(display.KeyDown("s"));
    const bool ashore = WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return !zoneScript.State().battle.strayEndMs.has_value();
    });
    platform::SleepMs(300);
    ASSERT_TRUE(display.KeyUp("s"));
    ASSERT_TRUE(ashore) << "out of the lake";
    ASSERT_TRUE(ComesToShow("lake-warning-gone", [&](const ScreenDump& screen) { return warningText(screen) < 10; }))
        << "the warning goes";
    const auto byName = [](const ScreenDump& screen) {
        return ScoreWindowPixels(screen) > 30000 && OwnRow(screen) == 1;
    };
    std::optional<ScreenDump> listed;
    for (int attempt = 0; attempt < 6 && !(listed && byName(*listed)); ++attempt) {
        Press(kScoresX, kFootY);
        platform::SleepMs(1500);
        listed = Screen("listed");
    }
    ASSERT_TRUE(listed && byName(*listed)) << "the score window, by name" << Log();
    EXPECT_EQ(OwnRow(*listed), 1) << "Alda, then the player";
    EXPECT_GT(ScoreRowPixels(*listed, 2, kFoeColor), 30) << "Bryn of the other team";
    EXPECT_GT(ScoreRowPixels(*listed, 3, kFoeColor), 30) << "Corvin of the other team";
    EXPECT_LT(ScoreRowPixels(*listed, 0, kFoeColor), 5) << "Alda is no foe";
    // Beside each name its class: Alda's row has her "Mage" in the class column.
    EXPECT_GT(CountIn(*listed, kScoreLeft + 150, kScoreTop + 52, kScoreLeft + 212, kScoreTop + 73, kFriendColor, 30), 6)
        << "Alda's class";
    // The panel sits below the encounter's window, the score window between the panel and the chat log: each one's
    // top edge stays in sight.
    const auto edgeShown = [&](int left, int top, int right) {
        return CountIn(*listed, left, top, right, top + 2, kEdgeColor, 24) > (right - left);
    };
    EXPECT_TRUE(edgeShown(kPanelLeft + 8, kPanelTop, kPanelLeft + 252)) << "the panel's edge";
    EXPECT_TRUE(edgeShown(kScoreLeft + 8, kScoreTop, kScoreLeft + 372)) << "the score window's edge";
    EXPECT_TRUE(edgeShown(kScoreLeft + 8, kChatTop, kChatRight - 8)) << "the chat log's edge below the scores";
    KeepPicture("battleground-scores");
    Press(kKillsHeadX, kHeadY);
    const auto sorted = WaitForScreen("by-kills", [](const ScreenDump& screen) { return OwnRow(screen) == 0; });
    ASSERT_TRUE(sorted.Shown());
    EXPECT_EQ(OwnRow(*sorted), 0) << "the most kills first";
    EXPECT_GT(ScoreRowPixels(*sorted, 1, kFoeColor), 30) << "Corvin's five kills next";

    // The tab of team 2 shows its two fighters alone; All shows the four again.
    Press(kTabTwoX, kTabY);
    const auto teamTwo = WaitForScreen("team-two", [](const ScreenDump& screen) {
        return OwnRow(screen) == -1 && ScoreRowPixels(screen, 2, kFoeColor) < 5 &&
               ScoreRowPixels(screen, 0, kFoeColor) > 30 && ScoreRowPixels(screen, 1, kFoeColor) > 30;
    });
    ASSERT_TRUE(teamTwo.Shown());
    EXPECT_EQ(OwnRow(*teamTwo), -1) << "the player is of team 1";
    EXPECT_LT(ScoreRowPixels(*teamTwo, 2, kFriendColor), 5) << "no third row";
    KeepPicture("battleground-team-two");
    Press(kTabAllX, kTabY);
    ASSERT_TRUE(ComesToShow("all-again", [](const ScreenDump& screen) { return OwnRow(screen) == 0; }));

    // "!bg end" ends the battle: the window stays up and names the winner beside its title.
    const int winnerBefore =
        CountIn(*sorted, kScoreLeft + 200, kScoreTop + 2, kScoreLeft + 380, kScoreTop + 26, 0xFFD94D, 40);
    const int statusBefore = TextAround(*sorted, 512, kStatusY, 125, 8);
    SayUntilHeard("!bg end");
    const auto ended = WaitForScreen("ended", [&](const ScreenDump& screen) {
        return CountIn(screen, kScoreLeft + 200, kScoreTop + 2, kScoreLeft + 380, kScoreTop + 26, 0xFFD94D, 40) >
               winnerBefore + 10;
    });
    ASSERT_TRUE(ended.Shown());
    EXPECT_GT(CountIn(*ended, kScoreLeft + 200, kScoreTop + 2, kScoreLeft + 380, kScoreTop + 26, 0xFFD94D, 40),
              winnerBefore + 10)
        << "the winner's line";
    // The panel no longer says that the battle goes on: its status line grows into the news of its end.
    const auto over = WaitForScreen("over", [&](const ScreenDump& screen) {
        return TextAround(screen, 512, kStatusY, 125, 8) > statusBefore + statusBefore / 2;
    });
    ASSERT_TRUE(over.Shown());
    EXPECT_GT(TextAround(*over, 512, kStatusY, 125, 8), statusBefore + statusBefore / 2) << statusBefore;
    KeepPicture("battleground-ended");

    // At the end the score window asks for the battle's outcome, which the zone answers with the player's record of
    // the pairs' arena.
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(PG_BattleGround_CtoL_ResultTypeRequest::kPGId) >= 1;
    })) << "the outcome asked for";
    std::int32_t ownDbid = 0;
    {
        const std::lock_guard lock(serverLock);
        ownDbid = zone->State().currentKey;
        EXPECT_EQ(zone->State().arena.matches, 1);
        EXPECT_EQ(zone->State().arena.wins, 1);
    }
    const auto outcome = SentPackets(PG_BattleGround_CtoL_ResultTypeRequest::kPGId);
    ASSERT_FALSE(outcome.empty());
    EXPECT_EQ(outcome[0].bytes.size(), 8u);
    EXPECT_EQ(WordOf(outcome[0].bytes, 4), ownDbid) << "the player's DBID";

    // The panel's Arena record lists the arenas: the pairs' has its one won match now, beside the record that a new
    // character starts with; the career line sums the wins and losses.
    Press(kScoresX, kRecordRowY);
    const auto pairsLine = [](const ScreenDump& screen) {
        return CountIn(screen, kRecordLeft + 12, kRecordTop + 68 + 15, kRecordLeft + 220, kRecordTop + 68 + 30,
                       0xFFFFFF, 40);
    };
    const auto record = WaitForScreen("arena-record", [&](const ScreenDump& screen) {
        return RecordPixels(screen) > 20000 && pairsLine(screen) > 60;
    });
    ASSERT_TRUE(record.Shown());
    EXPECT_GT(pairsLine(*record), 60) << "the pairs' match";
    EXPECT_GT(CountIn(*record, kRecordLeft, kRecordTop + 170, kRecordLeft + 300, kRecordTop + 194, kGoldText, 40), 40)
        << "the career line";
    EXPECT_GT(CountIn(*record, kRecordLeft + 12, kRecordTop + 136, kRecordLeft + 288, kRecordTop + 166, 0x8C8C8C, 20),
              20)
        << "no matches in the sixes' arena";
    KeepPicture("battleground-arena-record");

    // Its Details show the pairs' team: the player and Alda, each with its matches and wins.
    Press(kPairsDetailsX, kPairsDetailsY);
    const auto namesShown = WaitForScreen("arena-detail", [](const ScreenDump& screen) {
        return DetailPixels(screen) > 20000 && MemberText(screen) > 100;
    });
    ASSERT_TRUE(namesShown.Shown());
    EXPECT_GT(MemberText(*namesShown), 100) << "the team's members";
    KeepPicture("battleground-arena-detail");
    // The switch shows all seasons instead of the week.
    Press(kRecordLeft + 150, kDetailTimeY);
    const auto seasons = WaitForScreen("arena-seasons", [&](const ScreenDump& screen) {
        return Changed(*namesShown, screen, kRecordLeft + 10, kDetailRecordY - 8, kRecordLeft + 290,
                       kDetailRecordY + 8) > 40;
    });
    ASSERT_TRUE(seasons.Shown());
    EXPECT_GT(
        Changed(*namesShown, *seasons, kRecordLeft + 10, kDetailRecordY - 8, kRecordLeft + 290, kDetailRecordY + 8), 40)
        << "the record line of all seasons";
    // Escape closes the details, then the record.
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(ComesToShow("detail-closed", [](const ScreenDump& screen) {
        return DetailPixels(screen) < 5000 && RecordPixels(screen) > 20000;
    }));
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(ComesToShow("record-closed", [](const ScreenDump& screen) { return RecordPixels(screen) < 5000; }));

    // The way out: the meadow comes back, the score window goes and the client asks for no more scores.
    ASSERT_TRUE(PressUntilHeard(kLeaveX, kFootY, PG_BattleGround_CtoL_Leave::kPGId, 0)) << "the way out";
    const auto leaves = SentPackets(PG_BattleGround_CtoL_Leave::kPGId);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].bytes, ByteBuffer({0x6E, 0x09, 0, 0}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().battle.inside;
    })) << "back in the meadow";
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& player = zone->State().player;
        EXPECT_LT(std::hypot(player.x - meadowX, player.z - meadowZ), 1.0f) << "where the player stood";
    }
    const auto back = WaitForScreen("meadow", [](const ScreenDump& screen) {
        return ScoreWindowPixels(screen) < 20000 && PanelPixels(screen) > 25000;
    });
    ASSERT_TRUE(back.Shown());
    EXPECT_LT(ScoreWindowPixels(*back), 20000) << "the score window is gone";
    KeepPicture("battleground-left");
    const std::ptrdiff_t asked = CountOf(PG_BattleGround_CtoL_StatusRequest::kPGId);
    platform::SleepMs(6000);
    EXPECT_EQ(CountOf(PG_BattleGround_CtoL_StatusRequest::kPGId), asked) << "no scores asked for outside";

    // Queued again, the queue's button leaves the queue.
    ASSERT_TRUE(PressUntilHeard(kJoinX, kJoinY, PG_BattleGround_CtoL_Join::kPGId, 1)) << "queued again";
    platform::SleepMs(1500);
    KeepPicture("battleground-queued-again");
    ASSERT_TRUE(PressUntilHeard(kJoinX, kJoinY, PG_BattleGround_CtoL_LeaveQueue::kPGId, 0)) << "out of the queue";
    const auto left = SentPackets(PG_BattleGround_CtoL_LeaveQueue::kPGId);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(WordOf(left[0].bytes, 8), 405) << "the arena's queue";
    // Alone, the player leads no party: joining with it sends nothing.
    Press(kJoinX, kFootY);
    platform::SleepMs(1500);
    EXPECT_EQ(CountOf(PG_BattleGround_CtoL_Join::kPGId), 2u) << "no party to bring along";

    // The horse race: its queue, its invitation, and at the racetrack its standings, which show on their own and
    // change as the riders pass each other, until the finish names the player's place.
    ASSERT_TRUE(PressUntilHeard(kJoinX, kRaceY, PG_BattleGround_CtoL_Join::kPGId, 2)) << "the race's queue";
    EXPECT_EQ(WordOf(SentPackets(PG_BattleGround_CtoL_Join::kPGId)[2].bytes, 16), 350) << "the racetrack";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, PG_BattleGround_CtoL_Enter::kPGId, 1)) << "into the race";
    EXPECT_EQ(WordOf(SentPackets(PG_BattleGround_CtoL_Enter::kPGId)[1].bytes, 4), 350);
    const auto racing = WaitForScreen(
        "racing", [](const ScreenDump& screen) { return RacePixels(screen) > 15000 && RaceRowGold(screen, 1) > 20; });
    ASSERT_TRUE(racing.Shown());
    EXPECT_GT(RaceRowGold(*racing, 1), 20) << "the player second behind Alda";
    KeepPicture("battleground-race");
    const auto finished = WaitForScreen("finished", [&](const ScreenDump& screen) {
        return RaceRowGold(screen, 0) > 20 && RaceResultText(screen) > RaceResultText(*racing) + 40;
    });
    ASSERT_TRUE(finished.Shown());
    EXPECT_GT(RaceRowGold(*finished, 0), 20) << "the player first at the finish";
    EXPECT_GT(RaceResultText(*finished), RaceResultText(*racing) + 40) << "the finish's line";
    KeepPicture("battleground-race-finished");
    // Out of the racetrack the panel's Leave takes the player back, and the standings' x closes them.
    ASSERT_TRUE(PressUntilHeard(kLeaveX, kFootY, PG_BattleGround_CtoL_Leave::kPGId, 1)) << "out of the race";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().battle.inside;
    })) << "back in the meadow";
    const auto raceClosed = [](const ScreenDump& screen) { return RacePixels(screen) < 5000; };
    for (int attempt = 0; attempt < 4; ++attempt) {
        Press(kRecordLeft + 300 - 6 - 11, kRecordTop + 6 + 11);
        if (ComesToShow("race-closed", raceClosed, 3000))
            break;
    }
    ASSERT_TRUE(ComesToShow("race-closed", raceClosed));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
