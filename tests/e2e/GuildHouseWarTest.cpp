#include "PlayThrough.h"

#include "game/packets/battleground/BGGuildWarPackets.h"
#include "game/packets/social/GuildPackets.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the guild house war: the guild window (G) at the left with its Wars
// tab and the war's button on that tab; the war's window beside it, its state line, four tabs, six rows 22 apart, a
// note and four buttons at its foot; the score frame at the top in the middle.
constexpr int kGuildLeft = 16;
constexpr int kGuildTop = 288;
constexpr int kWarsTabX = kGuildLeft + 272 + 2 * 92 + 44;
constexpr int kWarsTabY = kGuildTop + 8 + 11;
constexpr int kHouseWarX = kGuildLeft + 272 + 90;
constexpr int kHouseWarY = kGuildTop + 34 + 170 + 11;
constexpr int kWarLeft = 592;
constexpr int kWarTop = 240;
constexpr int kWarWidth = 420;
constexpr int kWarHeight = 290;
constexpr int WarColumnX(int column)
{
    return kWarLeft + 16 + 46 + column * 98;
}
constexpr int kTabY = kWarTop + 62 + 12;
constexpr int kButtonY = kWarTop + kWarHeight - 14 - 14;
constexpr int kRegister = 0, kCancel = 1, kEnter = 2, kLeave = 3;
constexpr int kGuildsTab = 0, kLadderTab = 1, kHistoryTab = 2, kReportTab = 3;
constexpr int kScoreLeft = 196;
constexpr int kScoreTop = 176;
constexpr int kScoreWidth = 300;
constexpr std::uint32_t kGoldColor = 0xFFD94D;
constexpr std::uint32_t kResultColor = 0x66FF66;

constexpr std::int32_t kOwnGuildKey = (1 << 24) | 10;

int WarPanel(const ScreenDump& screen)
{
    return CountIn(screen, kWarLeft, kWarTop, kWarLeft + kWarWidth, kWarTop + kWarHeight, kPanelColor, 12);
}

/// The light text of a row of the war's list, counted from 0.
int RowText(const ScreenDump& screen, int row)
{
    const int top = kWarTop + 96 + row * 22;
    return CountIn(screen, kWarLeft + 12, top, kWarLeft + kWarWidth - 12, top + 18, kTextColor, 40);
}

int StateText(const ScreenDump& screen)
{
    return CountIn(screen, kWarLeft + 12, kWarTop + 34, kWarLeft + kWarWidth - 12, kWarTop + 56, kTextColor, 40);
}

int NoteText(const ScreenDump& screen)
{
    return CountIn(screen, kWarLeft + 12, kWarTop + 228, kWarLeft + kWarWidth - 12, kWarTop + 250, kGoldColor, 40);
}

int ScorePanel(const ScreenDump& screen)
{
    return CountIn(screen, kScoreLeft, kScoreTop, kScoreLeft + kScoreWidth, kScoreTop + 76, kPanelColor, 12);
}

int ScoreLine(const ScreenDump& screen)
{
    return CountIn(screen, kScoreLeft + 10, kScoreTop + 6, kScoreLeft + kScoreWidth - 10, kScoreTop + 30, kGoldColor,
                   40);
}

int ResultLine(const ScreenDump& screen)
{
    return CountIn(screen, kScoreLeft + 10, kScoreTop + 50, kScoreLeft + kScoreWidth - 10, kScoreTop + 70, kResultColor,
                   60);
}

/// The meadow's green on the minimap, which the hall, with no map, does not show.
int MinimapGround(const ScreenDump& screen)
{
    return CountIn(screen, 1024 - 14 - 150, 24, 1024 - 14, 24 + 150, 0x4E6E2C, 30);
}

ByteBuffer Words(std::initializer_list<std::int32_t> words)
{
    ByteBuffer bytes;
    for (const std::int32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> shift));
    return bytes;
}

class GuildHouseWarPlay : public PlayThrough {
protected:
    /// Opens the war's window from the guild window's wars, until its panel shows.
    void OpenTheWar()
    {
        display.MoveMouse(kLeft + 700, kTop + 150);
        ASSERT_TRUE(display.Key("g"));
        ASSERT_TRUE(ComesToShow("guild", [](const ScreenDump& screen) {
            return CountIn(screen, kGuildLeft, kGuildTop, kGuildLeft + 564, kGuildTop + 240, kPanelColor, 12) > 50000;
        })) << "the guild window";
        ClickAt(kWarsTabX, kWarsTabY);
        const auto shown = ClickUntilShown(kHouseWarX, kHouseWarY, "war-window",
                                           [](const ScreenDump& screen) { return WarPanel(screen) > 60000; });
        ASSERT_TRUE(shown) << "the war's window" << Log();
    }

    /// In the hall a foe's health bar shows: Tab targets the nearest foe ahead, and a right click a little below the
    /// bar attacks it, until the zone hears the attack; the player walks up to it.
    void AttackAFoe()
    {
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto shown =
            WaitForScreen("foe", [](const ScreenDump& screen) { return LongestUnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(shown.has_value() && LongestUnitHealthBar(*shown)) << "a foe's health bar" << Log();
        const Box bar = *LongestUnitHealthBar(*shown);
        ASSERT_TRUE(display.Key("Tab"));
        ASSERT_TRUE(ComesToShow("targeted", [](const ScreenDump& screen) { return TargetHealth(screen) > 150; }))
            << "Tab targets a foe";
        constexpr int kStartAttack = 420;
        const auto attacked = [](const sample::ScriptedServer& received, const ZoneScript&) {
            return std::ranges::any_of(received.GamePackets(), [](const auto& p) { return p.Id() == kStartAttack; });
        };
        bool heard = false;
        // The figure stands under its bar, whose foot is 12 below its top.
        const int foot = bar.top + 12;
        for (const int y : {foot + 40, foot + 20, foot + 60, bar.top - 30}) {
            display.MoveMouse(kLeft + bar.CentreX(), kTop + y);
            platform::SleepMs(400);
            display.Click(kLeft + bar.CentreX(), kTop + y, 3);
            if ((heard = WaitForServer(attacked)))
                break;
        }
        ASSERT_TRUE(heard) << "the attack on the foe" << Log();
        // Then on into reach of the foe attacked, so that the blows land.
        const std::int32_t foe = WordOf(Sent(kStartAttack).back(), 4);
        ASSERT_TRUE(WalkUpTo(foe)) << "up to the foe, to strike it" << Log();
    }

    /// "!housewar", said until the war has left the phase it was in: the zone hears each line once.
    [[nodiscard]] bool AdvanceTheWar()
    {
        const auto phase = [this] {
            const std::lock_guard lock(serverLock);
            return zone->State().houseWar.phase;
        };
        const auto was = phase();
        for (int attempt = 0; attempt < 3; ++attempt) {
            Say("!housewar");
            if (WaitForServer([was](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                    return zoneScript.State().houseWar.phase != was;
                }))
                return true;
        }
        return false;
    }
};

/// The leader registers the Meadow Wardens for the guild house war against the Oakshield from the guild window, is
/// refused entry before the war begins, enters it once "!housewar" has started it and goes into the Oakshield's hall,
/// a zone without the meadow's map, fells one of the Oakshield's fighters there for a point that the score frame
/// shows, sees the guild win when the war ends, leaves for the meadow, where it stood, and reads the ladder, the
/// guild's history and its war report; registered again, the leader cancels, and a registration during the next war's
/// preparation is refused.
TEST_F(GuildHouseWarPlay, TheLeaderRegistersTheGuildFightsTheWarAndReadsItsLadderHistoryAndReport)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // The window asks for the war's lists as it opens: the Oakshield alone is registered, waiting for an opponent.
    constexpr int kInfo = PG_BG_GuildWar_CtoL_WarInfoRequest::kPGId;
    ASSERT_NO_FATAL_FAILURE(OpenTheWar());
    const auto listedShown = [](const ScreenDump& screen) {
        return RowText(screen, 0) > 60 && RowText(screen, 1) < 5 && StateText(screen) > 40;
    };
    const auto listed = WaitForScreen("war-listed", listedShown);
    ASSERT_TRUE(listed.has_value() && listedShown(*listed))
        << "the Oakshield's registration and the war's state" << Log();
    ASSERT_FALSE(Sent(kInfo).empty());
    EXPECT_EQ(Sent(kInfo).front(), Words({kInfo}));
    KeepPicture("housewar-open");

    // Enter before the guild is registered: the window says why, and nothing is sent.
    constexpr int kEnterId = PG_BG_GuildWar_CtoL_EnterWar::kPGId;
    const auto noted = ClickUntilShown(WarColumnX(kEnter), kButtonY, "not-registered",
                                       [](const ScreenDump& screen) { return NoteText(screen) > 40; });
    ASSERT_TRUE(noted) << "not registered" << Log();
    EXPECT_EQ(CountOf(kEnterId), 0u);

    // Register: the group that the Oakshield waits in, its count, an assigned opponent accepted and none chosen.
    constexpr int kRegisterId = PG_BG_GuildWar_CtoL_Register::kPGId;
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kRegister), kButtonY, kRegisterId, 0)) << "Register";
    EXPECT_EQ(Sent(kRegisterId).front(), Words({kRegisterId, 0, 1, 1, 1, -1}));
    const auto registeredShown = [](const ScreenDump& screen) {
        return RowText(screen, 0) > 60 && RowText(screen, 1) > 60;
    };
    const auto registered = WaitForScreen("registered", registeredShown);
    ASSERT_TRUE(registered.has_value() && registeredShown(*registered))
        << "the Meadow Wardens against the Oakshield" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_TRUE(zone->State().houseWar.registered);
    }
    KeepPicture("housewar-registered");

    // Enter while the war has not begun: the zone refuses in the chat.
    ASSERT_TRUE(PressForSystemLine(WarColumnX(kEnter), kButtonY, kEnterId, 0)) << "refused before the war" << Log();
    EXPECT_EQ(Sent(kEnterId).front(), Words({kEnterId, 1}));

    // "!housewar" starts the preparation, which turns into the fight by itself; the state line follows.
    const auto beforeWar = Screen("before the war");
    ASSERT_TRUE(beforeWar);
    ASSERT_TRUE(AdvanceTheWar()) << "the war prepares";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().houseWar.phase == sample::ZoneHouseWar::Phase::Fighting;
    })) << "the war begins";
    const int openState = StateText(*beforeWar);
    const auto fightingShown = [openState](const ScreenDump& screen) {
        return WarPanel(screen) > 60000 && std::abs(StateText(screen) - openState) > 10;
    };
    const auto fighting = WaitForScreen("fighting", fightingShown);
    ASSERT_TRUE(fighting.has_value() && fightingShown(*fighting)) << "the state line says the war is on" << Log();
    KeepPicture("housewar-fighting");

    // Enter: into the Oakshield's hall, where the meadow's map is gone, and the score frame shows both guilds.
    const sample::ZoneUnit outside = [this] {
        const std::lock_guard lock(serverLock);
        return zone->State().player;
    }();
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kEnter), kButtonY, kEnterId, 1)) << "Enter";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().houseWar.inside && zoneScript.State().arrivedMs.has_value();
    })) << "arrived in the hall"
        << Log();
    const auto enteredShown = [](const ScreenDump& screen) {
        return ScorePanel(screen) > 15000 && ScoreLine(screen) > 60 && MinimapGround(screen) < 500;
    };
    const auto entered = WaitForScreen("entered", enteredShown);
    ASSERT_TRUE(entered.has_value() && enteredShown(*entered)) << "the score frame in the hall" << Log();
    const int noScore = ScoreLine(*entered);

    // The war's window closes, and the guild's; one of the Oakshield's fighters falls, and the guild's score shows 1.
    ClickAt(kWarLeft + kWarWidth - 20, kWarTop + 16);
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(ComesToShow("windows closed", [](const ScreenDump& screen) { return WarPanel(screen) < 2000; }));
    KeepPicture("housewar-hall");
    ASSERT_NO_FATAL_FAILURE(AttackAFoe());
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().houseWar.ownScore == 1;
    })) << "a foe falls"
        << Log();
    ASSERT_TRUE(ComesToShow("scored",
                            [noScore](const ScreenDump& screen) { return std::abs(ScoreLine(screen) - noScore) > 5; }))
        << "1 : 0" << Log();
    KeepPicture("housewar-score");

    // "!housewar" again ends the war: the guild won.
    ASSERT_TRUE(AdvanceTheWar()) << "the war ends";
    const auto wonShown = [](const ScreenDump& screen) { return ResultLine(screen) > 60; };
    const auto won = WaitForScreen("won", wonShown);
    ASSERT_TRUE(won.has_value() && wonShown(*won)) << "the result" << Log();
    KeepPicture("housewar-won");

    // Leave: back in the meadow where the player stood, its map on the minimap again, and the score frame goes.
    ASSERT_NO_FATAL_FAILURE(OpenTheWar());
    constexpr int kLeaveId = PG_BG_GuildWar_CtoL_LeaveWar::kPGId;
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kLeave), kButtonY, kLeaveId, 0)) << "Leave";
    EXPECT_EQ(Sent(kLeaveId).front(), Words({kLeaveId}));
    ASSERT_TRUE(WaitForServer([&outside](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit& player = zoneScript.State().player;
        return !zoneScript.State().houseWar.inside && zoneScript.State().arrivedMs.has_value() &&
               player.x == outside.x && player.z == outside.z;
    })) << "back where the player stood"
        << Log();
    ASSERT_TRUE(ComesToShow(
        "left", [](const ScreenDump& screen) { return ScorePanel(screen) < 2000 && MinimapGround(screen) > 2000; }))
        << "the score frame goes, and the meadow's map is back" << Log();
    KeepPicture("housewar-left");

    // The ladder: both guilds; the history: the war just won and the one lost before; the report: both wars.
    constexpr int kLadderId = PG_BG_GuildWar_CtoL_LadderRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kLadderTab), kTabY, kLadderId, 0)) << "Ladder";
    EXPECT_EQ(Sent(kLadderId).front(), Words({kLadderId, 0, 0}));
    ASSERT_TRUE(ComesToShow("ladder",
                            [](const ScreenDump& screen) {
                                return RowText(screen, 0) > 60 && RowText(screen, 1) > 60 && RowText(screen, 2) < 5;
                            }))
        << "two guilds on the ladder" << Log();
    KeepPicture("housewar-ladder");
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kHistoryTab), kTabY, kLadderId, 1)) << "History";
    EXPECT_EQ(Sent(kLadderId).back(), Words({kLadderId, 1, kOwnGuildKey}));
    ASSERT_TRUE(ComesToShow("history",
                            [](const ScreenDump& screen) {
                                return RowText(screen, 0) > 60 && RowText(screen, 1) > 60 && RowText(screen, 2) < 5;
                            }))
        << "two wars in the history" << Log();
    KeepPicture("housewar-history");
    constexpr int kReportId = PG_Guild_CtoL_GuildWarReportRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kReportTab), kTabY, kReportId, 0)) << "Report";
    EXPECT_EQ(Sent(kReportId).front(), Words({kReportId}));
    const auto reportShown = [](const ScreenDump& screen) {
        return RowText(screen, 0) > 60 && RowText(screen, 1) > 60 && RowText(screen, 2) < 5;
    };
    const auto report = WaitForScreen("report", reportShown);
    ASSERT_TRUE(report.has_value() && reportShown(*report)) << "two wars in the report" << Log();
    KeepPicture("housewar-report");

    // The war's end took the registration: the guild registers again, then cancels it.
    ClickAt(WarColumnX(kGuildsTab), kTabY);
    ASSERT_TRUE(ComesToShow("guilds again",
                            [](const ScreenDump& screen) { return RowText(screen, 0) > 60 && RowText(screen, 1) < 5; }))
        << "the Oakshield alone" << Log();
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kRegister), kButtonY, kRegisterId, 1)) << "Register again";
    ASSERT_TRUE(ComesToShow("registered again", [](const ScreenDump& screen) { return RowText(screen, 1) > 60; }));
    ASSERT_TRUE(PressUntilHeard(WarColumnX(kCancel), kButtonY, kRegisterId, 2)) << "Cancel";
    EXPECT_EQ(Sent(kRegisterId).back(), Words({kRegisterId, 1, 1, 0, 0, 0})) << "the cancel of group 1, with no count";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return !zoneScript.State().houseWar.registered;
    })) << "cancelled";
    ASSERT_TRUE(ComesToShow("cancelled", [](const ScreenDump& screen) { return RowText(screen, 1) < 5; }))
        << "the Meadow Wardens are no longer listed" << Log();

    // During the next war's preparation registrations are closed: the refusal comes as a system line.
    ASSERT_TRUE(AdvanceTheWar()) << "the next war prepares";
    ASSERT_TRUE(PressForSystemLine(WarColumnX(kRegister), kButtonY, kRegisterId, 3)) << "closed" << Log();
    KeepPicture("housewar-closed");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
