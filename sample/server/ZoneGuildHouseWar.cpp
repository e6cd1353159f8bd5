#include "engine/core/ByteWriter.h"
#include "game/packets/battleground/BGGuildWarPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace sample {
namespace {

using namespace wire;
using Phase = ZoneHouseWar::Phase;

/// A guild's key is its world's number times 2^24 plus its id; both guilds are of the first realm.
constexpr std::int32_t kWorld = 1;
constexpr std::int32_t kOwnGuildKey = (kWorld << 24) | ZoneGuildHouse::kGuildId;
constexpr std::int32_t kEnemyGuildKey = (kWorld << 24) | ZoneGuildHouse::kClosedGuildId;
constexpr const char* kOwnGuildName = "Meadow Wardens";
constexpr const char* kEnemyGuildName = "Oakshield";
/// The one zone group of the sample's war, which the Oakshield has registered in alone.
constexpr std::int32_t kZoneGroup = 1;
constexpr std::uint32_t kPrepareMs = 5000;
constexpr std::uint32_t kFightMs = 300000;
/// How long after the war's end a fighter who has not left stays in the hall, to read the result.
constexpr std::uint32_t kStayAfterEndMs = 15000;
/// The zone's switch that marks a battleground: the war's hall is one.
constexpr std::int32_t kBattleGroundFlag = 0x02;

/// The war states that the lists and the state changes name.
enum : std::int32_t {
    kStateAppointment = 1,
    kStatePrepare = 2,
    kStateFight = 4,
    kChangePrepare = 0,
    kChangeBegin = 1,
    kChangeEnded = 2,
};
/// Registration results that the client tells apart. The client takes 3 with a cleared flag as a registration to
/// send again with the next war lists, so a player who may not register is refused with a result that it only
/// takes as the end of the registering, and the zone says why.
enum : std::int32_t {
    kRegistered = 0,
    kNoSuchGroup = 2,
    kNotTheLeader = 4,
    kClosed = 6,
};
/// What a ladder history entry's result and a report line's say.
enum : std::int32_t { kWon = 0, kLost = 1, kEven = 2 };
constexpr std::int32_t kRegisterMode = 0;
constexpr std::int32_t kCancelMode = 1;
constexpr std::int32_t kLadderKind = 0;
constexpr std::int32_t kWarReport = 1539;

/// The Oakshield's two fighters, whom the player meets in the war's hall: straight ahead of where the player arrives,
/// and further off to the left.
struct Foe {
    std::int32_t memberId;
    const char* name;
    std::int32_t objectId;
    std::int32_t gItemId;
    float dx, dz;
};
constexpr Foe kFoes[] = {{9101, "Brann", id::kOakshieldBrann, ZoneScript::kFighterGItemId + 980, -50.0f, 35.0f},
                         {9102, "Hild", id::kOakshieldHild, ZoneScript::kFighterGItemId + 981, -110.0f, -40.0f}};

/// A war that the guilds fought before this server started: the Oakshield won it.
constexpr ZoneHouseWar::Fought kFoughtBefore{1, 3, 1, 45290.75f};

/// Days from 1 January 1900 now, as the war's history dates them.
float TodayInDays()
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<float>(25567.0 + static_cast<double>(seconds) / 86400.0);
}

std::int32_t ResultOf(const ZoneHouseWar::Fought& war)
{
    return war.own > war.enemy ? kWon : war.own < war.enemy ? kLost : kEven;
}

/// The guild house war of the Meadow Wardens against the Oakshield. The leader registers the guild while the war is
/// open, or cancels; "!housewar" starts the preparation, which turns into the fight after a few seconds; the same word
/// during the fight ends it, as does its time. A member who enters the war goes into its place, the Oakshield's hall,
/// a zone of its own where the Oakshield's fighters stand, and scores for the guild with every foe that falls there;
/// leaving the war, or the war's end a little later, takes the player back to where it stood. The ladder counts both
/// guilds' wars, and its history and the guild's war report list each war fought.
class GuildHouseWarFeature final : public ZoneFeature {
public:
    explicit GuildHouseWarFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_BG_GuildWar_CtoL_WarInfoRequest::kPGId,
                  [this](const GamePacket&) { return std::vector<ByteBuffer>{WarInfo()}; });
        m_zone.On(PG_BG_GuildWar_CtoL_Register::kPGId, [this](const GamePacket& request) {
            return Register(RecordOf<PG_BG_GuildWar_CtoL_Register>(request.bytes));
        });
        m_zone.On(PG_BG_GuildWar_CtoL_EnterWar::kPGId, [this](const GamePacket& request) {
            return Enter(RecordOf<PG_BG_GuildWar_CtoL_EnterWar>(request.bytes).zoneGroupId);
        });
        m_zone.On(PG_BG_GuildWar_CtoL_LeaveWar::kPGId, [this](const GamePacket&) {
            if (!m_zone.State().houseWar.inside)
                return std::vector<ByteBuffer>{};
            return Leave("You leave the guild house war.");
        });
        m_zone.On(PG_BG_GuildWar_CtoL_LadderRequest::kPGId, [this](const GamePacket& request) {
            const auto asked = RecordOf<PG_BG_GuildWar_CtoL_LadderRequest>(request.bytes);
            if (asked.kind == kLadderKind)
                return std::vector<ByteBuffer>{Ladder(kOwnGuildKey), Ladder(kEnemyGuildKey)};
            return std::vector<ByteBuffer>{History(asked.guildKey)};
        });
        m_zone.On(PG_Guild_CtoL_GuildWarReportRequest::kPGId,
                  [this](const GamePacket&) { return std::vector<ByteBuffer>{Report()}; });
        m_zone.OnWord("!housewar", [this](std::string_view) { return Advance(m_zone.State().nowMs); });
    }

    void Step(std::uint32_t nowMs) override
    {
        const ZoneHouseWar& war = m_zone.State().houseWar;
        if (war.inside && war.returnMs != 0 && static_cast<std::int32_t>(nowMs - war.returnMs) >= 0) {
            for (const ByteBuffer& packet : Leave("The guild house war is over; you are back in the meadow."))
                m_zone.SendZone(packet);
            return;
        }
        if (war.phase == Phase::Open || static_cast<std::int32_t>(nowMs - war.phaseEndsMs) < 0)
            return;
        for (const ByteBuffer& packet : Advance(nowMs))
            m_zone.SendZone(packet);
    }

    void OnLeft() override
    {
        ZoneHouseWar& war = m_zone.State().houseWar;
        war.inside = false;
        war.returnMs = 0;
    }

    /// In the hall only the Oakshield's fighters stand, whole again at each arrival.
    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        if (!state.houseWar.inside)
            return;
        state.units.clear();
        for (const Foe& foe : kFoes)
            state.units.push_back(FoeUnit(foe));
    }

    void OnKilled(const ZoneUnit&) override
    {
        ZoneHouseWar& war = m_zone.State().houseWar;
        if (!war.inside || war.phase != Phase::Fighting)
            return;
        ++war.ownScore;
        ++war.felled;
        auto own = NewRecord<PG_BG_GuildWar_LtoC_WarPlayerScore>();
        own.memberId = m_zone.State().currentKey;
        own.values[0] = war.felled;
        m_zone.SendZone(Score());
        m_zone.SendZone(RecordBytes(own));
    }

private:
    static GuildWarRegistration Entry(std::int32_t key, const char* name, std::int32_t enemy, std::int32_t state,
                                      std::int32_t listed)
    {
        GuildWarRegistration entry{};
        entry.guildKey = key;
        entry.listedValue = listed;
        entry.enemyGuildKey = enemy;
        entry.flag = 1;
        entry.state = state;
        std::strncpy(entry.guildName, name, sizeof entry.guildName - 1);
        return entry;
    }

    std::int32_t ListedState() const
    {
        switch (m_zone.State().houseWar.phase) {
        case Phase::Preparing: return kStatePrepare;
        case Phase::Fighting: return kStateFight;
        default: return kStateAppointment;
        }
    }

    /// Seconds until the phase ends by itself; 0 while the war is open.
    std::int32_t SecondsLeft() const
    {
        const ZoneHouseWar& war = m_zone.State().houseWar;
        if (war.phase == Phase::Open)
            return 0;
        const auto left = static_cast<std::int32_t>(war.phaseEndsMs - m_zone.State().nowMs);
        return left > 0 ? (left + 999) / 1000 : 0;
    }

    /// The guild's ladder points: three for a war won, one for an even one.
    std::int32_t Points(bool own) const
    {
        std::int32_t points = 0;
        for (const ZoneHouseWar::Fought& war : Wars()) {
            const std::int32_t result = ResultOf(war);
            points += result == kEven ? 1 : (result == kWon) == own ? 3 : 0;
        }
        return points;
    }

    std::vector<ZoneHouseWar::Fought> Wars() const
    {
        std::vector<ZoneHouseWar::Fought> wars{kFoughtBefore};
        const auto& fought = m_zone.State().houseWar.fought;
        wars.insert(wars.end(), fought.begin(), fought.end());
        return wars;
    }

    ByteBuffer WarInfo() const
    {
        const ZoneHouseWar& war = m_zone.State().houseWar;
        std::vector<GuildWarRegistration> entries;
        const std::int32_t state = ListedState();
        entries.push_back(
            Entry(kEnemyGuildKey, kEnemyGuildName, war.registered ? kOwnGuildKey : 0, state, Points(false)));
        if (war.registered)
            entries.push_back(Entry(kOwnGuildKey, kOwnGuildName, kEnemyGuildKey, state, Points(true)));
        ByteBuffer packet = ByteWriter()
                                .Write(std::int32_t{PG_BG_GuildWar_LtoC_WarInfo::kPGId})
                                .Write(std::int32_t{0})
                                .Write(kZoneGroup)
                                .Write(state)
                                .Write(SecondsLeft())
                                .Write(static_cast<std::int32_t>(entries.size()))
                                .Take();
        for (const GuildWarRegistration& entry : entries) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&entry);
            packet.insert(packet.end(), raw, raw + sizeof entry);
        }
        return packet;
    }

    /// Only the guild's leader registers or cancels, and only while the war is open to registrations.
    std::vector<ByteBuffer> Register(const PG_BG_GuildWar_CtoL_Register& request)
    {
        ZoneHouseWar& war = m_zone.State().houseWar;
        const bool leader = IsGuildMember(m_zone.State()) && !m_zone.State().options.guildless;
        auto result = NewRecord<PG_BG_GuildWar_LtoC_RegisterResult>();
        result.entry = Entry(kOwnGuildKey, kOwnGuildName, kEnemyGuildKey, ListedState(), Points(true));
        if (!leader) {
            result.result = kNotTheLeader;
            return {RecordBytes(result), ChatLine("Only the guild's leader registers the guild for the war.")};
        }
        if (war.phase != Phase::Open) {
            result.result = kClosed;
        } else if (request.zoneGroupId != kZoneGroup) {
            result.result = kNoSuchGroup;
        } else if (request.mode == kRegisterMode) {
            war.registered = true;
            result.result = kRegistered;
        } else if (request.mode == kCancelMode && war.registered) {
            war.registered = false;
            result.result = kRegistered;
        } else {
            result.result = kNoSuchGroup;
        }
        return {RecordBytes(result)};
    }

    /// Into the war's place: the answer, the zone change into the Oakshield's hall, then the war's score and its
    /// fighters.
    std::vector<ByteBuffer> Enter(std::int32_t zoneGroup)
    {
        ZoneState& state = m_zone.State();
        ZoneHouseWar& war = state.houseWar;
        auto entered = NewRecord<PG_BG_GuildWar_LtoC_EnterWarResult>();
        if (!war.registered || zoneGroup != kZoneGroup)
            return {RecordBytes(entered), ChatLine("Your guild is not registered for the guild house war.")};
        if (war.phase != Phase::Fighting)
            return {RecordBytes(entered), ChatLine("The guild house war has not begun.")};
        if (!InMeadow(state))
            return {RecordBytes(entered), ChatLine("You can enter the guild house war only from the meadow.")};
        war.inside = true;
        war.returnMs = 0;
        war.outside = state.player;
        PlaceAtShore(state.player);
        entered.result = 1;
        std::vector<ByteBuffer> replies{RecordBytes(entered)};
        for (ByteBuffer& packet : zone_packets::EnterZone(state, kGuildWarZone, kBattleGroundFlag))
            replies.push_back(std::move(packet));
        // The score names the sides before the fighters are counted by them.
        replies.push_back(Score());
        const std::int32_t count = 1 + static_cast<std::int32_t>(std::size(kFoes));
        replies.push_back(Fighter(count, 0, m_zone.State().currentKey, kOwnGuildKey, m_zone.State().player.name));
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kFoes)); ++i)
            replies.push_back(Fighter(count, i + 1, kFoes[i].memberId, kEnemyGuildKey, kFoes[i].name));
        return replies;
    }

    /// Out of the war's place, back to where the player stood in the meadow: the war's answer, then the zone change.
    std::vector<ByteBuffer> Leave(std::string_view line)
    {
        ZoneState& state = m_zone.State();
        ZoneHouseWar& war = state.houseWar;
        war.inside = false;
        war.returnMs = 0;
        state.player.x = war.outside.x;
        state.player.y = war.outside.y;
        state.player.z = war.outside.z;
        state.player.direction = war.outside.direction;
        auto left = NewRecord<PG_BG_GuildWar_LtoC_LeaveWarResult>();
        left.value = 1;
        std::vector<ByteBuffer> replies{RecordBytes(left), ChatLine(line)};
        for (ByteBuffer& packet : zone_packets::EnterZone(state, kMeadowZone, 0))
            replies.push_back(std::move(packet));
        return replies;
    }

    static ZoneUnit FoeUnit(const Foe& foe)
    {
        ZoneUnit unit;
        unit.gItemId = foe.gItemId;
        unit.worldGuid = 8000 + foe.gItemId - ZoneScript::kFighterGItemId;
        unit.objectId = foe.objectId;
        unit.name = foe.name;
        unit.level = 3;
        unit.camp = camp::kBeasts;
        unit.fights = true;
        unit.maxHp = unit.hp = 90;
        unit.bite = 8;
        PlaceFromShore(unit, foe.dx, foe.dz, 0.0f);
        return unit;
    }

    static ByteBuffer Fighter(std::int32_t count, std::int32_t index, std::int32_t memberId, std::int32_t guildKey,
                              std::string_view name)
    {
        auto fighter = NewRecord<PG_BG_GuildWar_LtoC_WarPlayerInfo>();
        fighter.count = count;
        fighter.index = index;
        fighter.player.MemberID = memberId;
        fighter.player.GuildKey = guildKey;
        std::memcpy(fighter.player.Name, name.data(), std::min(name.size(), sizeof fighter.player.Name - 1));
        return RecordBytes(fighter);
    }

    /// The war's score: each side's Score with the foes its side felled, and the seconds left as the war's value.
    ByteBuffer Score() const
    {
        const ZoneHouseWar& war = m_zone.State().houseWar;
        auto score = NewRecord<PG_BG_GuildWar_LtoC_WarScore>();
        score.value = SecondsLeft();
        score.score.GuildKey1 = kOwnGuildKey;
        score.score.Score1 = war.ownScore;
        score.score.Value1 = war.felled;
        score.score.GuildKey2 = kEnemyGuildKey;
        score.score.Score2 = war.enemyScore;
        score.score.Value2 = 0;
        return RecordBytes(score);
    }

    static ByteBuffer StateChange(std::int32_t state, std::int32_t seconds)
    {
        auto change = NewRecord<PG_BG_GuildWar_LtoC_WarState>();
        change.warState = state;
        change.time = seconds;
        return RecordBytes(change);
    }

    /// The war's next phase: open to preparing, preparing to fighting, fighting to its end and open again.
    std::vector<ByteBuffer> Advance(std::uint32_t nowMs)
    {
        ZoneState& state = m_zone.State();
        ZoneHouseWar& war = state.houseWar;
        if (!state.inWorld)
            return {};
        switch (war.phase) {
        case Phase::Open:
            war.phase = Phase::Preparing;
            war.phaseEndsMs = nowMs + kPrepareMs;
            return {StateChange(kChangePrepare, static_cast<std::int32_t>(kPrepareMs / 1000))};
        case Phase::Preparing:
            war.phase = Phase::Fighting;
            war.phaseEndsMs = nowMs + kFightMs;
            war.ownScore = war.enemyScore = war.felled = 0;
            return {StateChange(kChangeBegin, static_cast<std::int32_t>(kFightMs / 1000)),
                    Only(PG_BG_GuildWar_LtoC_WarBegin::kPGId)};
        case Phase::Fighting: break;
        }
        std::vector<ByteBuffer> replies;
        if (war.registered) {
            war.fought.push_back({war.ownScore, war.enemyScore, war.felled, TodayInDays()});
            if (war.inside) {
                replies.push_back(Only(PG_BG_GuildWar_LtoC_WarEnd::kPGId));
                war.returnMs = nowMs + kStayAfterEndMs;
            }
        }
        war.phase = Phase::Open;
        war.registered = false;
        replies.push_back(StateChange(kChangeEnded, 0));
        return replies;
    }

    ByteBuffer Ladder(std::int32_t key) const
    {
        auto ladder = NewRecord<PG_BG_GuildWar_LtoC_LadderInfo>();
        GuildWarLadderEntry& entry = ladder.entry;
        const bool own = key == kOwnGuildKey;
        std::strncpy(entry.guildName, own ? kOwnGuildName : kEnemyGuildName, sizeof entry.guildName - 1);
        entry.guildKey = key;
        // Points, wars won, wars even, wars lost: the ladder lists them as points, won, lost, even.
        entry.values[0] = Points(own);
        for (const ZoneHouseWar::Fought& war : Wars()) {
            const std::int32_t result = ResultOf(war);
            ++entry.values[result == kEven ? 2 : (result == kWon) == own ? 1 : 3];
        }
        return RecordBytes(ladder);
    }

    /// The wars of a guild, the latest first, each as the guild saw it; a guild that fought none has an empty one.
    ByteBuffer History(std::int32_t key) const
    {
        ByteBuffer packet = ByteWriter().Write(std::int32_t{PG_BG_GuildWar_LtoC_LadderHistory::kPGId}).Take();
        const auto add = [&packet](const GuildWarLadderHistoryEntry& entry) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&entry);
            packet.insert(packet.end(), raw, raw + sizeof entry);
        };
        if (key == kOwnGuildKey || key == kEnemyGuildKey) {
            const bool own = key == kOwnGuildKey;
            const std::vector<ZoneHouseWar::Fought> wars = Wars();
            // The list ends with an empty entry, or after its most.
            const std::size_t most = std::min(wars.size(), PG_BG_GuildWar_LtoC_LadderHistory::kMaxEntries - 1);
            for (auto war = wars.rbegin(); war != wars.rbegin() + static_cast<std::ptrdiff_t>(most); ++war) {
                GuildWarLadderHistoryEntry entry{};
                entry.guildKey = key;
                entry.enemyGuildKey = own ? kEnemyGuildKey : kOwnGuildKey;
                entry.date = war->date;
                const std::int32_t result = ResultOf(*war);
                entry.result = result == kEven ? kEven : own ? result : 1 - result;
                entry.value = own ? war->own : war->enemy;
                entry.enemyValue = own ? war->enemy : war->own;
                std::strncpy(entry.enemyGuildName, own ? kEnemyGuildName : kOwnGuildName,
                             sizeof entry.enemyGuildName - 1);
                add(entry);
            }
        }
        add(GuildWarLadderHistoryEntry{});
        return packet;
    }

    /// The guild's war report: a line for each war, the latest first, with the enemy's key, both scores, the result
    /// and the foes that the player felled.
    ByteBuffer Report() const
    {
        const std::vector<ZoneHouseWar::Fought> wars = Wars();
        ByteBuffer packet = ByteWriter().Write(kWarReport).Write(static_cast<std::int32_t>(wars.size())).Take();
        for (auto war = wars.rbegin(); war != wars.rend(); ++war) {
            GuildWarReportEntry line{};
            line.values[0] = kEnemyGuildKey;
            line.values[1] = war->own;
            line.values[2] = war->enemy;
            line.values[3] = ResultOf(*war);
            line.values[4] = war->felled;
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&line);
            packet.insert(packet.end(), raw, raw + sizeof line);
        }
        return packet;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeGuildHouseWarFeature(ZoneScript& zone)
{
    return std::make_unique<GuildHouseWarFeature>(zone);
}

} // namespace sample
