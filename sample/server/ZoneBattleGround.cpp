#include "engine/core/ByteWriter.h"
#include "game/packets/battleground/BattleGroundPackets.h"
#include "game/packets/quests/InstancePackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/world/MovePackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "sample/world/SampleZone.h"

#include <cmath>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

/// The zone's switch that marks a battleground.
constexpr std::int32_t kBattleGroundFlag = 0x02;
/// How long after joining the queue the arena invites, and how long the invitation stands.
constexpr std::uint32_t kInviteDelayMs = 3000;
constexpr std::int32_t kOfferMs = 30000;
/// The arena's room, and the value that the client hands back with it.
constexpr std::int32_t kRoom = 1;
constexpr std::int32_t kRoomValue = 2;
/// How long a player may stay in the lake beside the arena, out of the battle, before the battle ends for it.
constexpr std::int32_t kStraySeconds = 10;
/// How often a standing invitation is reported again while the player has not entered.
constexpr std::uint32_t kReportEveryMs = 4000;
/// The arena's kind in the player's record: the pairs' arena, whose teams are two strong.
constexpr std::int32_t kPairsRecord = 1;
constexpr float kBaseRating = 1500.0f;
constexpr float kRatingPerMatch = 10.0f;
/// The world battle's values as the world keeps them: seconds until it ends, the influence of the player's side and
/// seconds until its prizes are given; and the points that the player has gathered in it.
constexpr std::pair<const char*, std::int32_t> kWorldEventValues[] = {
    {"SYS_WORLD_EVENT_END_TIME", 1800},
    {"SYS_WORLD_EVENT_INFLUENCE_SCORE", 35},
    {"SYS_WORLD_EVENT_PRIZE_TIME", 600},
};
constexpr std::int32_t kWorldBattlePoints = 120;

enum ClassId : std::int32_t { kThief = 3, kMage = 4, kKnight = 6 };

/// The horse race: its four riders by lane, the player in the first, and how the lanes stand at each report, rank
/// and time in milliseconds; the last report is the finish.
constexpr const char* kOtherRiders[] = {"Alda", "Corvin", "Bryn"};
constexpr int kRiders = 4;
struct RaceReport {
    std::int32_t ranks[kRiders];
    std::int32_t timesMs[kRiders];
};
constexpr RaceReport kRaceReports[] = {
    {{2, 1, 3, 4}, {20400, 20100, 20900, 21600}},
    {{1, 2, 4, 3}, {40200, 40700, 42300, 41800}},
    {{1, 2, 4, 3}, {61250, 62010, 64900, 63480}},
};
constexpr std::uint32_t kRaceReportEveryMs = 2500;

struct Fighter {
    const char* name;
    std::int32_t team;
    std::int32_t classId;
    std::int32_t kills;
    std::int32_t damage;
};

/// The arena lies across the lake from where the player arrives, on its western shore; the player enters it facing
/// the water, with Alda beside it.
void PlaceInArena(ZoneUnit& unit, float along)
{
    const SampleZone& ground = ZoneGround();
    const CSkVector3 lake = ground.GetLakeCenter();
    unit.x = lake.x - ground.GetLakeRadius() - 80.0f;
    unit.z = lake.z + along;
    PlaceOnGround(unit);
    unit.direction = 0.0f;
}

/// The four fighters of the arena's two teams, besides whose rows the player's is the first.
constexpr Fighter kOthers[] = {
    {"Alda", 1, kMage, 2, 1800},
    {"Corvin", 2, kKnight, 5, 2600},
    {"Bryn", 2, kThief, 1, 900},
};
constexpr std::int32_t kOwnKills = 6;

/// The arena and the horse race: "405" joins the arena's queue, "350" the race's, which invites the player a few
/// seconds later. Entering moves the player into it, a world of its own across the lake, beside Alda, who asks the
/// player into the battleground's party that she leads, and asks again a little later when turned down; there the
/// zone reports the teams, their scores and where the fighters stand, and answers
/// every request for the scores. "!bg end" ends the battle, whose outcome goes into the player's arena record when the
/// client asks for it, and leaving moves the player back to the meadow, where it stood. In the race the zone tells the
/// riders by lane and their standings every few seconds until the finish, which ends it with the player's place. An
/// invitation that the player has not taken up is reported again every few seconds. The zone also tells the world
/// battle's values.
class BattleGroundFeature final : public ZoneFeature {
public:
    explicit BattleGroundFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_BattleGround_CtoL_Join::kPGId, [this](const GamePacket& request) {
            const auto join = RecordOf<PG_BattleGround_CtoL_Join>(request.bytes);
            ZoneBattle& battle = m_zone.State().battle;
            if (!Active() || (join.zoneKey != kArenaZone && join.zoneKey != kRaceZone) || battle.inside ||
                battle.inviteMs || battle.invited)
                return std::vector<ByteBuffer>{};
            battle.zoneKey = join.zoneKey;
            battle.inviteMs = m_zone.State().nowMs + kInviteDelayMs;
            auto queued = NewRecord<PG_BattleGround_LtoC_QueueResult>();
            queued.zoneKey = battle.zoneKey;
            return std::vector<ByteBuffer>{RecordBytes(queued), QueueStatus(3, 100)};
        });
        m_zone.On(PG_BattleGround_CtoL_QueueStatusAck::kPGId,
                  [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        m_zone.On(PG_BattleGround_CtoL_Enter::kPGId, [this](const GamePacket& request) {
            const auto enter = RecordOf<PG_BattleGround_CtoL_Enter>(request.bytes);
            ZoneBattle& battle = m_zone.State().battle;
            if (!Active() || !battle.invited || enter.zoneKey != battle.zoneKey || enter.room1 != kRoom ||
                enter.room2 != kRoomValue)
                return std::vector<ByteBuffer>{};
            battle.invited = false;
            battle.inside = true;
            battle.reported = false;
            battle.winner = 0;
            battle.raceUpdates = 0;
            battle.outside = m_zone.State().player;
            m_zone.State().arena.counted = false;
            PlaceInArena(m_zone.State().player, 0.0f);
            return MoveTo(battle.zoneKey, kBattleGroundFlag);
        });
        m_zone.On(PG_BattleGround_CtoL_StatusRequest::kPGId, [this](const GamePacket&) {
            if (!Active() || !m_zone.State().battle.inside)
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{InRace() ? Riders() : Scores()};
        });
        m_zone.On(PG_BattleGround_CtoL_Leave::kPGId, [this](const GamePacket&) {
            if (!Active() || !m_zone.State().battle.inside)
                return std::vector<ByteBuffer>{};
            return LeaveBattle();
        });
        m_zone.On(PG_BattleGround_CtoL_LeaveQueue::kPGId, [this](const GamePacket& request) {
            ZoneBattle& battle = m_zone.State().battle;
            if (ReadAt<std::int32_t>(request.bytes, 8) == battle.zoneKey && !battle.inside)
                battle = {};
            return std::vector<ByteBuffer>{};
        });
        // The player takes Alda's invitation into the arena's party, which she leads.
        m_zone.On(PG_Party_CtoL_BGAcceptInvite::kPGId, [this](const GamePacket& request) {
            ZoneBattle& battle = m_zone.State().battle;
            const auto accept = RecordOf<PG_Party_CtoL_BGAcceptInvite>(request.bytes);
            if (!Active() || !battle.inside || InRace() || battle.inParty ||
                accept.inviterDBID != ZoneScript::kAldaDbid)
                return std::vector<ByteBuffer>{};
            battle.inParty = true;
            battle.inviteAgainMs.reset();
            return ArenaParty();
        });
        // A line to the battleground's party comes back to its members, and Alda answers it.
        m_zone.On(PG_Party_CtoL_BGPartyTalk::kPGId, [this](const GamePacket& request) {
            const ZoneState& state = m_zone.State();
            if (!Active() || !state.battle.inside || !state.battle.inParty)
                return std::vector<ByteBuffer>{};
            const std::string text = TextAt(request.bytes, offsetof(PG_Party_CtoL_BGPartyTalk, text),
                                            sizeof(PG_Party_CtoL_BGPartyTalk::text));
            if (text.empty())
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{PartyLine(state.player.gItemId, text),
                                           PartyLine(ZoneScript::kAldaGItemId, "Right behind you!")};
        });
        m_zone.On(PG_BattleGround_CtoL_ResultTypeRequest::kPGId, [this](const GamePacket&) {
            ZoneState& state = m_zone.State();
            if (!Active())
                return std::vector<ByteBuffer>{};
            if (state.battle.inside && !InRace() && state.battle.winner != 0 && !state.arena.counted) {
                state.arena.counted = true;
                ++state.arena.matches;
                ++(state.battle.winner == 1 ? state.arena.wins : state.arena.losses);
            }
            if (state.arena.matches == 0)
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{ArenaRecord()};
        });
        m_zone.On(PG_Instance_CtoL_WorldEventInfoRequest::kPGId, [this](const GamePacket& request) {
            const auto asked = RecordOf<PG_Instance_CtoL_WorldEventInfoRequest>(request.bytes);
            const std::string_view name(asked.name, strnlen(asked.name, sizeof asked.name));
            for (const auto& [known, value] : kWorldEventValues)
                if (Active() && name == known) {
                    auto answer = NewRecord<PG_Instance_LtoC_WorldEventInfo>();
                    std::strncpy(answer.name, known, sizeof answer.name - 1);
                    answer.value = value;
                    return std::vector<ByteBuffer>{RecordBytes(answer)};
                }
            return std::vector<ByteBuffer>{};
        });
        m_zone.OnWord("!bg", [this](std::string_view rest) {
            ZoneBattle& battle = m_zone.State().battle;
            if (!Active() || !battle.inside || InRace() || rest.find("end") == std::string_view::npos ||
                battle.winner != 0)
                return std::vector<ByteBuffer>{};
            battle.winner = 1;
            auto close = NewRecord<PG_BattleGround_LtoC_Close>();
            close.value = battle.winner;
            return std::vector<ByteBuffer>{RecordBytes(close)};
        });
    }

    void OnEntering() override { m_zone.State().battle = {}; }

    /// The lake beside the arena is out of the battle: wading in warns the player with the seconds it has to turn
    /// back, and coming out again ends the warning.
    void OnMoved(const ZoneMove& move) override
    {
        ZoneBattle& battle = m_zone.State().battle;
        if (!Active() || !battle.inside || InRace())
            return;
        const SampleZone& ground = ZoneGround();
        const CSkVector3 lake = ground.GetLakeCenter();
        const bool inLake = std::hypot(move.x - lake.x, move.z - lake.z) < ground.GetLakeRadius();
        if (inLake == battle.strayEndMs.has_value())
            return;
        auto warning = NewRecord<PG_Move_LtoC_DeadZoneWarning>();
        if (inLake) {
            battle.strayEndMs = m_zone.State().nowMs + kStraySeconds * 1000;
            warning.kind = 1;
            warning.value = kStraySeconds;
        } else {
            battle.strayEndMs.reset();
        }
        m_zone.SendZone(RecordBytes(warning));
    }

    void OnLeft() override { m_zone.State().battle = {}; }

    void FillRole(RoleBaseBlock&, PlayerStore& store) override
    {
        if (m_zone.State().options.social)
            store.Value7054 = kWorldBattlePoints;
    }

    /// Once the player has arrived in the arena, its party, its teams, its values and where its fighters stand.
    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        if (!state.battle.inside || state.battle.reported)
            return;
        state.battle.reported = true;
        if (InRace()) {
            m_zone.Defer([this] {
                ZoneState& now = m_zone.State();
                if (!now.inWorld || !now.battle.inside)
                    return;
                m_zone.SendZone(Riders());
                now.battle.nextRaceMs = now.nowMs + kRaceReportEveryMs;
            });
            return;
        }
        m_zone.Defer([this] {
            ZoneState& now = m_zone.State();
            if (!now.inWorld || !now.battle.inside)
                return;
            // Alda's hidden member sprite, which the battleground party takes her name from, and the player's, which
            // names the party's leader.
            if (const ZoneUnit* alda = m_zone.FindUnit(ZoneScript::kAldaGItemId))
                m_zone.SendZone(MemberSprite(*alda));
            ZoneUnit self = now.player;
            self.dbid = now.currentKey;
            m_zone.SendZone(MemberSprite(self));
            m_zone.SendZone(AldaInvites());
            m_zone.SendZone(Scores());
            auto values = NewRecord<PG_BattleGround_LtoC_Values>();
            // The teams' scores and the battle's state, by word.
            values.value.words[31] = 3;
            values.value.words[32] = 1;
            m_zone.SendZone(RecordBytes(values));
            m_zone.SendZone(Positions());
        });
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneBattle& battle = m_zone.State().battle;
        if (battle.inside && battle.strayEndMs && static_cast<std::int32_t>(nowMs - *battle.strayEndMs) >= 0) {
            for (const ByteBuffer& packet : LeaveBattle())
                m_zone.SendZone(packet);
            return;
        }
        if (battle.inside && battle.inviteAgainMs && static_cast<std::int32_t>(nowMs - *battle.inviteAgainMs) >= 0) {
            battle.inviteAgainMs.reset();
            if (!battle.inParty)
                m_zone.SendZone(AldaInvites());
        }
        if (battle.inside && InRace() && battle.nextRaceMs != 0 &&
            static_cast<std::int32_t>(nowMs - battle.nextRaceMs) >= 0)
            TellRace(nowMs);
        if (battle.invited && !battle.inside && static_cast<std::int32_t>(nowMs - battle.nextReportMs) >= 0) {
            battle.nextReportMs = nowMs + kReportEveryMs;
            auto standing = NewRecord<PG_BattleGround_LtoC_QueueRoomState>();
            standing.zoneKey = battle.zoneKey;
            standing.room1 = kRoom;
            m_zone.SendZone(RecordBytes(standing));
        }
        if (!battle.inviteMs || static_cast<std::int32_t>(nowMs - *battle.inviteMs) < 0)
            return;
        battle.inviteMs.reset();
        battle.invited = true;
        battle.nextReportMs = nowMs + kReportEveryMs;
        m_zone.SendZone(QueueStatus(1, 110));
        auto invite = NewRecord<PG_BattleGround_LtoC_EnterInvite>();
        invite.zoneKey = battle.zoneKey;
        invite.room1 = kRoom;
        invite.room2 = kRoomValue;
        invite.offerMs = kOfferMs;
        m_zone.SendZone(RecordBytes(invite));
    }

private:
    /// A line of the battleground's party, as its members get it.
    static ByteBuffer PartyLine(std::int32_t senderGItemId, std::string_view text)
    {
        auto head = NewRecord<PG_Party_LtoC_BGPartyTalk>();
        head.senderGItemID = senderGItemId;
        const ByteBuffer record = RecordBytes(head);
        ByteBuffer line(record.size() + text.size() + 1, 0);
        std::memcpy(line.data(), record.data(), record.size());
        std::memcpy(line.data() + record.size(), text.data(), text.size());
        return line;
    }
    bool Active() const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld;
    }

    bool InRace() const { return m_zone.State().battle.zoneKey == kRaceZone; }

    /// The player goes out of the battle, back to where it stood in the meadow, out of the battleground's party and
    /// without the sprites of its members.
    std::vector<ByteBuffer> LeaveBattle()
    {
        ZoneState& state = m_zone.State();
        const ZoneUnit outside = state.battle.outside;
        const bool inParty = state.battle.inParty;
        const bool raced = InRace();
        state.battle = {};
        state.player.x = outside.x;
        state.player.y = outside.y;
        state.player.z = outside.z;
        state.player.direction = outside.direction;
        auto gone = NewRecord<PG_Party_LtoC_BGDelMember>();
        gone.DBID = state.currentKey;
        auto sprite = NewRecord<PG_Move_LtoC_DelPartyMemberSprite>();
        sprite.GItemID = ZoneScript::kAldaGItemId;
        auto ownSprite = NewRecord<PG_Move_LtoC_DelPartyMemberSprite>();
        ownSprite.GItemID = state.player.gItemId;
        // The race has no party of its own, and a player who did not take Alda's invitation is in none.
        std::vector<ByteBuffer> replies;
        if (inParty)
            replies.push_back(RecordBytes(gone));
        if (!raced)
            replies.insert(replies.end(), {RecordBytes(sprite), RecordBytes(ownSprite)});
        const std::vector<ByteBuffer> moved = MoveTo(kMeadowZone, 0);
        replies.insert(replies.end(), moved.begin(), moved.end());
        return replies;
    }

    /// Alda, the player's teammate, asks it into the arena's party.
    static ByteBuffer AldaInvites()
    {
        auto invite = NewRecord<PG_Party_LtoC_BGInvite>();
        invite.inviterDBID = ZoneScript::kAldaDbid;
        return RecordBytes(invite);
    }

    /// The arena's party once the player took Alda's invitation: the two of them in the first group, Alda leading.
    std::vector<ByteBuffer> ArenaParty() const
    {
        std::vector<ByteBuffer> replies;
        for (const auto& [dbid, position] :
             {std::pair{ZoneScript::kAldaDbid, 0}, std::pair{m_zone.State().currentKey, 1}}) {
            auto member = NewRecord<PG_Party_LtoC_BGAddMember>();
            member.DBID = dbid;
            member.raidPosition = position;
            replies.push_back(RecordBytes(member));
        }
        auto party = NewRecord<PG_Party_LtoC_BGPartyInfo>();
        party.leaderDBID = ZoneScript::kAldaDbid;
        replies.push_back(RecordBytes(party));
        return replies;
    }

    /// The race's next standings; the last are the finish, which ends the race with the player's place.
    void TellRace(std::uint32_t nowMs)
    {
        ZoneBattle& battle = m_zone.State().battle;
        const RaceReport& report = kRaceReports[battle.raceUpdates];
        auto values = NewRecord<PG_BattleGround_LtoC_Values>();
        for (int lane = 0; lane < kRiders; ++lane) {
            values.value.words[2 + lane] = report.timesMs[lane];
            values.value.words[31 + lane] = report.ranks[lane];
        }
        m_zone.SendZone(RecordBytes(values));
        if (++battle.raceUpdates < static_cast<int>(std::size(kRaceReports))) {
            battle.nextRaceMs = nowMs + kRaceReportEveryMs;
            return;
        }
        battle.nextRaceMs = 0;
        battle.winner = report.ranks[0];
        auto close = NewRecord<PG_BattleGround_LtoC_Close>();
        close.value = battle.winner;
        m_zone.SendZone(RecordBytes(close));
    }

    /// The race's riders as the battleground's team list, each in the team of its lane.
    ByteBuffer Riders() const
    {
        const ZoneState& state = m_zone.State();
        std::vector<BattleTeamMemberRecord> rows(kRiders);
        for (int lane = 0; lane < kRiders; ++lane) {
            BattleTeamMemberRecord& row = rows[static_cast<std::size_t>(lane)];
            row.team = lane;
            row.roleId = lane == 0 ? state.currentKey : 3000 + lane;
            const std::string name = lane == 0 ? state.player.name : kOtherRiders[lane - 1];
            std::strncpy(row.name, name.c_str(), sizeof row.name - 1);
        }
        return TeamList(rows);
    }

    static ByteBuffer TeamList(const std::vector<BattleTeamMemberRecord>& rows)
    {
        ByteWriter packet;
        packet.Write(std::int32_t{PG_BattleGround_LtoC_TeamMembers::kPGId})
            .Write(static_cast<std::int32_t>(rows.size()));
        ByteBuffer bytes = packet.Take();
        const auto* raw = reinterpret_cast<const std::uint8_t*>(rows.data());
        bytes.insert(bytes.end(), raw, raw + rows.size() * sizeof(BattleTeamMemberRecord));
        return bytes;
    }

    ByteBuffer QueueStatus(std::int32_t position, std::int32_t timeValue) const
    {
        auto status = NewRecord<PG_BattleGround_LtoC_QueueStatus>();
        status.zoneKey = m_zone.State().battle.zoneKey;
        status.position = position;
        status.timeValue = timeValue;
        return RecordBytes(status);
    }

    /// The player goes to another zone on the same ground: the zone's switches, its readiness, the player's place and
    /// the player itself, as on the entry into the world. The client loads the zone and arrives there afresh.
    std::vector<ByteBuffer> MoveTo(std::int32_t zone, std::int32_t flags)
    {
        return zone_packets::EnterZone(m_zone.State(), zone, flags);
    }

    /// The score rows of both teams: the player's, then the others'.
    ByteBuffer Scores() const
    {
        const ZoneState& state = m_zone.State();
        std::vector<BattleTeamMemberRecord> rows;
        BattleTeamMemberRecord own{};
        own.team = 1;
        own.roleId = state.currentKey;
        std::strncpy(own.name, state.player.name.c_str(), sizeof own.name - 1);
        own.values[0] = state.player.job;
        own.scores[0] = kOwnKills;
        own.scores[1] = 1500;
        rows.push_back(own);
        for (const Fighter& fighter : kOthers) {
            BattleTeamMemberRecord row{};
            row.team = fighter.team;
            row.roleId = fighter.team * 1000 + static_cast<std::int32_t>(rows.size());
            std::strncpy(row.name, fighter.name, sizeof row.name - 1);
            row.values[0] = fighter.classId;
            row.scores[0] = fighter.kills;
            row.scores[1] = fighter.damage;
            rows.push_back(row);
        }
        return TeamList(rows);
    }

    /// The player's record of the pairs' arena: the week's matches, its rating, its wins and losses, those of the
    /// career (the sample's week is its whole career), and the team of the player and Alda with each one's matches
    /// and wins.
    ByteBuffer ArenaRecord() const
    {
        enum Word : std::size_t {
            kMatches = 0,
            kRating = 1,
            kWins = 2,
            kLosses = 3,
            kCareerWins = 6,
            kCareerLosses = 7,
            kMemberCount = 8,
            kFirstMember = 9,
        };
        const ZoneState& state = m_zone.State();
        const ZoneArenaRecord& arena = state.arena;
        std::int32_t words[39]{};
        const float rating = kBaseRating + kRatingPerMatch * static_cast<float>(arena.wins - arena.losses);
        words[kMatches] = arena.matches;
        std::memcpy(&words[kRating], &rating, sizeof rating);
        words[kWins] = words[kCareerWins] = arena.wins;
        words[kLosses] = words[kCareerLosses] = arena.losses;
        words[kMemberCount] = 2;
        std::size_t word = kFirstMember;
        for (const std::int32_t dbid : {state.currentKey, ZoneScript::kAldaDbid}) {
            words[word++] = dbid;
            words[word++] = arena.matches;
            words[word++] = arena.wins;
        }
        auto record = NewRecord<PG_BattleGround_LtoC_TeamScore>();
        record.team = kPairsRecord;
        record.value = static_cast<std::int32_t>(rating);
        std::memcpy(record.record, words, sizeof record.record);
        return RecordBytes(record);
    }

    /// A party member's sprite as the movement module makes it for one out of the party's view.
    static ByteBuffer MemberSprite(const ZoneUnit& unit)
    {
        constexpr std::int32_t kHumanRace = 1;
        auto sprite = NewRecord<PG_Move_LtoC_AddPartyMemberSprite>();
        sprite.GItemID = unit.gItemId;
        sprite.DBID = unit.dbid;
        std::strncpy(sprite.name, unit.name.c_str(), sizeof sprite.name - 1);
        sprite.x = unit.x;
        sprite.y = unit.y;
        sprite.z = unit.z;
        sprite.hp = static_cast<float>(unit.hp);
        sprite.maxHP = unit.maxHp;
        sprite.race = kHumanRace;
        sprite.mainClass = unit.job;
        return RecordBytes(sprite);
    }

    /// Where the player and Alda stand.
    ByteBuffer Positions() const
    {
        const ZoneState& state = m_zone.State();
        std::vector<BattlePlayerRecord> players(2);
        std::strncpy(players[0].name, state.player.name.c_str(), sizeof players[0].name - 1);
        players[0].x = state.player.x;
        players[0].y = state.player.y;
        players[0].z = state.player.z;
        std::strncpy(players[1].name, "Alda", sizeof players[1].name - 1);
        players[1].x = state.player.x - 60.0f;
        players[1].y = state.player.y;
        players[1].z = state.player.z - 12.0f;
        ByteBuffer bytes = ByteWriter()
                               .Write(std::int32_t{PG_BattleGround_LtoC_Players::kPGId})
                               .Write(static_cast<std::int32_t>(players.size()))
                               .Take();
        const auto* raw = reinterpret_cast<const std::uint8_t*>(players.data());
        bytes.insert(bytes.end(), raw, raw + players.size() * sizeof(BattlePlayerRecord));
        return bytes;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeBattleGroundFeature(ZoneScript& zone)
{
    return std::make_unique<BattleGroundFeature>(zone);
}

} // namespace sample
