#include "sample/server/ZoneTestFixture.h"

#include "game/packets/battleground/BGGuildWarPackets.h"
#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <cstring>
#include <string>
#include <utility>

using namespace zone_test;

namespace {

constexpr int kInfo = PG_BG_GuildWar_LtoC_WarInfo::kPGId;
constexpr int kResult = PG_BG_GuildWar_LtoC_RegisterResult::kPGId;
constexpr int kState = PG_BG_GuildWar_LtoC_WarState::kPGId;
constexpr int kEntered = PG_BG_GuildWar_LtoC_EnterWarResult::kPGId;
constexpr int kLeft = PG_BG_GuildWar_LtoC_LeaveWarResult::kPGId;
constexpr int kScore = PG_BG_GuildWar_LtoC_WarScore::kPGId;
constexpr int kBegin = PG_BG_GuildWar_LtoC_WarBegin::kPGId;
constexpr int kEnd = PG_BG_GuildWar_LtoC_WarEnd::kPGId;
constexpr int kFighter = PG_BG_GuildWar_LtoC_WarPlayerInfo::kPGId;
constexpr int kFighterScore = PG_BG_GuildWar_LtoC_WarPlayerScore::kPGId;
constexpr int kHistory = PG_BG_GuildWar_LtoC_LadderHistory::kPGId;
constexpr int kLadder = PG_BG_GuildWar_LtoC_LadderInfo::kPGId;
constexpr int kReport = 1539;
constexpr int kSystemLine = 161;
constexpr int kHouseOffered = PG_GuildHouses_LtoC_OpenVisitHouse::kPGId;
constexpr int kHouseVisited = PG_GuildHouses_LtoC_VisitHouseResult::kPGId;
constexpr int kTeleported = PG_Other_LtoC_WeekInstanceTeleport::kPGId;

constexpr std::int32_t kOwnKey = (1 << 24) + 10;
constexpr std::int32_t kOakshieldKey = (1 << 24) + 20;

/// 2908 as the client sends it: mode, zone group, count, the accept byte and the target.
ByteBuffer Registration(std::int32_t mode, std::int32_t group)
{
    ByteBuffer request = Request(PG_BG_GuildWar_CtoL_Register::kPGId, 24, {{4, mode}, {8, group}, {12, 1}, {20, -1}});
    request[16] = 1;
    return request;
}

std::string NameAt(const ByteBuffer& bytes, std::size_t offset)
{
    const auto* text = reinterpret_cast<const char*>(bytes.data() + offset);
    return {text, strnlen(text, 32)};
}

class ZoneGuildHouseWarTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {kInfo, kResult, kState, kEntered, kLeft, kScore, kBegin, kEnd, kFighter, kFighterScore, kHistory,
                   kLadder, kReport, kSystemLine, kHouseOffered, kHouseVisited, kTeleported});
        LogIn();
        ListCharacters();
        EnterWorld();
    }

    /// The player leads the Meadow Wardens: with the chat server, in the guild.
    void Lead() { zone->State().options.social = true; }
};

TEST_F(ZoneGuildHouseWarTest, OnlyTheLeaderRegistersWhileTheWarIsOpenAndTheListsNameBothGuilds)
{
    Ask(Request(PG_BG_GuildWar_CtoL_WarInfoRequest::kPGId, 4), {{kInfo, 1}});
    const ByteBuffer& alone = received[kInfo][0];
    ASSERT_EQ(alone.size(), 24u + 60u);
    // Zone group 1, status 1 ("Appointment"), no time, one entry: the Oakshield, waiting for an opponent.
    EXPECT_EQ(ByteBuffer(alone.begin() + 4, alone.begin() + 24),
              ByteBuffer({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(WordAt(alone, 24 + 4), kOakshieldKey);
    EXPECT_EQ(WordAt(alone, 24 + 12), 0) << "no opponent";
    EXPECT_EQ(NameAt(alone, 24 + 28), "Oakshield");

    // A player who is in no guild, or not its leader, is refused, and the zone says why.
    Ask(Registration(0, 1), {{kResult, 1}, {kSystemLine, 1}});
    ASSERT_EQ(received[kResult][0].size(), 72u);
    EXPECT_EQ(WordAt(received[kResult][0], 64), 4);
    EXPECT_FALSE(zone->State().houseWar.registered);

    Lead();
    Ask(Registration(0, 7), {{kResult, 2}});
    EXPECT_EQ(WordAt(received[kResult][1], 64), 2) << "no such zone group";
    Ask(Registration(0, 1), {{kResult, 3}});
    const ByteBuffer& taken = received[kResult][2];
    EXPECT_EQ(WordAt(taken, 64), 0);
    EXPECT_EQ(WordAt(taken, 4 + 4), kOwnKey);
    EXPECT_EQ(WordAt(taken, 4 + 12), kOakshieldKey) << "matched with the Oakshield";
    EXPECT_EQ(taken[4 + 20], 1);
    EXPECT_EQ(NameAt(taken, 4 + 28), "Meadow Wardens");
    Ask(Request(PG_BG_GuildWar_CtoL_WarInfoRequest::kPGId, 4), {{kInfo, 2}});
    const ByteBuffer& both = received[kInfo][1];
    ASSERT_EQ(both.size(), 24u + 2 * 60u);
    EXPECT_EQ(WordAt(both, 20), 2);
    EXPECT_EQ(WordAt(both, 24 + 12), kOwnKey) << "the Oakshield's opponent";
    EXPECT_EQ(WordAt(both, 84 + 4), kOwnKey);

    // Entering before the war begins is refused; so is a registration or a cancel once it prepares.
    Ask(Request(PG_BG_GuildWar_CtoL_EnterWar::kPGId, 8, {{4, 1}}), {{kEntered, 1}, {kSystemLine, 1}});
    EXPECT_EQ(received[kEntered][0], ByteBuffer({0x6A, 0x0B, 0, 0, 0}));
    Say("!housewar", {{kState, 1}});
    EXPECT_EQ(received[kState][0], Request(kState, 12, {{4, 0}, {8, 5}})) << "preparing, 5 seconds";
    Ask(Registration(1, 1), {{kResult, 4}});
    EXPECT_EQ(WordAt(received[kResult][3], 64), 6) << "closed";
    EXPECT_TRUE(zone->State().houseWar.registered);
}

/// The zone change's zone and switches.
std::pair<std::int16_t, std::int32_t> ZoneOf(const ByteBuffer& zoneInfo)
{
    std::int16_t zone = 0;
    std::memcpy(&zone, zoneInfo.data() + 4, sizeof zone);
    return {zone, WordAt(zoneInfo, 16)};
}

TEST_F(ZoneGuildHouseWarTest, TheWarIsFoughtInTheOakshieldsHallWhichTheWarsEndLeadsBackFrom)
{
    Lead();
    Ask(Registration(0, 1), {{kResult, 1}});
    Say("!housewar", {{kState, 1}});
    TakeTurnsUntil([&] { Step(500); }, [&] { return !received[kBegin].empty(); });
    ASSERT_EQ(received[kState].size(), 2u);
    EXPECT_EQ(WordAt(received[kState][1], 4), 1) << "running";
    EXPECT_EQ(WordAt(received[kState][1], 8), 300);

    const sample::ZoneUnit before = zone->State().player;
    const std::size_t zoneChanges = received[11].size();
    Ask(Request(PG_BG_GuildWar_CtoL_EnterWar::kPGId, 8, {{4, 1}}), {{kEntered, 1}, {kScore, 1}, {kFighter, 3}});
    EXPECT_EQ(received[kEntered][0][4], 1);
    // Into the hall, a battleground zone of its own, where only the Oakshield's two fighters stand.
    ASSERT_EQ(received[11].size(), zoneChanges + 1);
    EXPECT_EQ(ZoneOf(received[11].back()), std::pair(std::int16_t{sample::kGuildWarZone}, std::int32_t{2}));
    Send(Request(45, 4));
    TakeTurnsUntil([&] { Step(); }, [&] { return zone->State().arrivedMs.has_value(); });
    ASSERT_EQ(zone->State().units.size(), 2u);
    EXPECT_EQ(zone->State().units[0].name, "Brann");
    EXPECT_EQ(zone->State().units[1].name, "Hild");
    // The score names the sides before the fighters come: the player first, then the Oakshield's two.
    const auto first = std::find(order.begin(), order.end(), kScore);
    EXPECT_LT(first - order.begin(), std::find(order.begin(), order.end(), kFighter) - order.begin());
    for (std::int32_t index = 0; index < 3; ++index) {
        const ByteBuffer& fighter = received[kFighter][static_cast<std::size_t>(index)];
        EXPECT_EQ(WordAt(fighter, 4), 3);
        EXPECT_EQ(WordAt(fighter, 8), index);
        EXPECT_EQ(WordAt(fighter, 16), index == 0 ? kOwnKey : kOakshieldKey);
    }
    EXPECT_EQ(WordAt(received[kFighter][0], 12), zone->State().currentKey);

    zone->Killed(zone->State().units.front());
    AwaitPackets(kFighterScore);
    const ByteBuffer& scored = received[kScore].back();
    EXPECT_EQ(WordAt(scored, 8), kOwnKey);
    EXPECT_EQ(WordAt(scored, 12), 1) << "one foe felled";
    EXPECT_EQ(WordAt(scored, 20), kOakshieldKey);
    EXPECT_EQ(WordAt(scored, 24), 0);
    EXPECT_EQ(WordAt(received[kFighterScore][0], 8), 1);

    // The war ends; the player stays to read the result, and is then sent back to where it stood.
    Say("!housewar", {{kEnd, 1}, {kState, 3}});
    EXPECT_EQ(WordAt(received[kState][2], 4), 2) << "ended";
    EXPECT_FALSE(zone->State().houseWar.registered) << "the next war takes new registrations";
    EXPECT_TRUE(zone->State().houseWar.inside);
    const std::uint32_t ended = platform::TickMs();
    TakeTurnsUntil([&] { Step(500); }, [&] { return !received[kLeft].empty(); });
    EXPECT_GE(platform::TickMs() - ended, 14000u) << "the player has some fifteen seconds to read the result";
    EXPECT_FALSE(zone->State().houseWar.inside);
    AwaitPackets(11, zoneChanges + 2);
    ASSERT_EQ(received[11].size(), zoneChanges + 2);
    EXPECT_EQ(ZoneOf(received[11].back()), std::pair(std::int16_t{sample::kMeadowZone}, std::int32_t{0}));
    EXPECT_EQ(zone->State().player.x, before.x);
    EXPECT_EQ(zone->State().player.z, before.z);

    // Ladder: points, won, even, lost. The war before this server began was the Oakshield's.
    Ask(Request(PG_BG_GuildWar_CtoL_LadderRequest::kPGId, 12), {{kLadder, 2}});
    for (const auto& [ladder, key, values] :
         {std::tuple{received[kLadder][0], kOwnKey, std::array{3, 1, 0, 1}},
          std::tuple{received[kLadder][1], kOakshieldKey, std::array{3, 1, 0, 1}}}) {
        ASSERT_EQ(ladder.size(), 56u);
        EXPECT_EQ(WordAt(ladder, 36), key);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(WordAt(ladder, 40 + 4 * i), values[i]) << key << " " << i;
    }
    Ask(Request(PG_BG_GuildWar_CtoL_LadderRequest::kPGId, 12, {{4, 1}, {8, kOwnKey}}), {{kHistory, 1}});
    const ByteBuffer& history = received[kHistory][0];
    ASSERT_EQ(history.size(), 4u + 3 * 56u) << "two wars and the end";
    EXPECT_EQ(WordAt(history, 4 + 12), 0) << "the latest first, won";
    EXPECT_EQ(WordAt(history, 4 + 16), 1);
    EXPECT_EQ(WordAt(history, 60 + 12), 1) << "then the one lost";
    EXPECT_EQ(NameAt(history, 60 + 24), "Oakshield");
    EXPECT_EQ(WordAt(history, 116), 0) << "the end";
    Ask(Request(PG_BG_GuildWar_CtoL_LadderRequest::kPGId, 12, {{4, 1}, {8, 99}}), {{kHistory, 2}});
    EXPECT_EQ(received[kHistory][1].size(), 4u + 56u) << "an unknown guild fought none";

    Ask(Request(PG_Guild_CtoL_GuildWarReportRequest::kPGId, 4), {{kReport, 1}});
    const ByteBuffer& report = received[kReport][0];
    ASSERT_EQ(report.size(), 8u + 2 * 56u);
    EXPECT_EQ(WordAt(report, 4), 2);
    EXPECT_EQ(ByteBuffer(report.begin() + 8, report.begin() + 28),
              ByteBuffer({0x14, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}))
        << "the Oakshield, 1 - 0, won, one felled";
}

/// The war is entered only from the meadow, not from an instance; and from the hall no guild house is visited and no
/// instance entered.
TEST_F(ZoneGuildHouseWarTest, TheWarIsEnteredOnlyFromTheMeadowAndTheHallLeadsNowhereElse)
{
    Lead();
    Ask(Registration(0, 1), {{kResult, 1}});
    Say("!housewar", {{kState, 1}});
    TakeTurnsUntil([&] { Step(500); }, [&] { return !received[kBegin].empty(); });
    sample::ZoneState& state = zone->State();
    const auto lastLine = [&] {
        return std::string(reinterpret_cast<const char*>(received[kSystemLine].back().data()) + 20);
    };
    const ByteBuffer enter = Request(PG_BG_GuildWar_CtoL_EnterWar::kPGId, 8, {{4, 1}});

    // From the cellar instance.
    state.maps.inside = 2;
    const std::size_t lines = received[kSystemLine].size();
    Ask(enter, {{kEntered, 1}, {kSystemLine, lines + 1}});
    EXPECT_EQ(received[kEntered][0][4], 0);
    EXPECT_EQ(lastLine(), "You can enter the guild house war only from the meadow.");
    EXPECT_FALSE(state.houseWar.inside);
    state.maps.inside = 0;

    const std::size_t zoneChanges = received[11].size();
    Ask(enter, {{kEntered, 2}});
    ASSERT_EQ(received[kEntered][1][4], 1);
    ASSERT_TRUE(state.houseWar.inside);
    AwaitPackets(11, zoneChanges + 1);

    // In the hall: the guild house is neither offered nor entered, no instance is entered, and the war not again.
    Say("!guildhouse", {});
    Say("!guildvisit", {});
    Ask(Request(PG_GuildHouses_CtoL_VisitHouseRequest::kPGId, 8, {{4, 10}}), {});
    Ask(Request(PG_Other_CtoL_WeekInstanceTeleport::kPGId, 8, {{4, 2}}), {{kTeleported, 1}});
    EXPECT_EQ(lastLine(), "You can enter an instance only from the meadow.");
    EXPECT_EQ(received[kTeleported][0][4], 0);
    Ask(enter, {{kEntered, 3}, {kSystemLine, received[kSystemLine].size() + 1}});
    EXPECT_EQ(received[kEntered][2][4], 0);
    EXPECT_EQ(lastLine(), "You can enter the guild house war only from the meadow.");
    EXPECT_TRUE(received[kHouseOffered].empty());
    EXPECT_TRUE(received[kHouseVisited].empty());
    EXPECT_FALSE(state.guildHouse.inside);
    EXPECT_EQ(state.maps.inside, 0);
    EXPECT_EQ(state.maps.confirming, 0);
    EXPECT_EQ(received[11].size(), zoneChanges + 1) << "still in the hall";
}

} // namespace
