#include "game/packets/social/GuildPackets.h"
#include "game/packets/world/MovePackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <cstring>
#include <string>
#include <vector>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kGuildId = 10;
constexpr const char* kGuildName = "Meadow Wardens";
constexpr const char* kRankNames[] = {"Warden", "Ranger"};
/// Another guild, whose leader Brann invites the player on "!guild".
constexpr std::int32_t kOtherGuildId = 20;
constexpr const char* kOtherGuildName = "Oakshield";
constexpr const char* kOtherRankNames[] = {"Shieldlord", "Shield"};
constexpr std::int32_t kBrannDbid = 203;
constexpr std::int32_t kBrannGItemId = 5005;
constexpr std::int32_t kBrannWorldGuid = 7005;
/// The results of a guild invitation that the inviter hears.
constexpr std::int32_t kInviteNotFound = 2;
constexpr std::int32_t kInviteHasGuild = 3;
constexpr std::int32_t kInviteDeclined = 4;
/// How long after the declaration the war begins.
constexpr std::int32_t kWarDelaySeconds = 600;

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

/// The player's guild, the Meadow Wardens, which the player leads and Alda belongs to: the zone answers the client's
/// questions for the guild and its members, and tells it that they are on line. On "!guild" Brann, the leader of the
/// Oakshield, comes by and invites the player into his guild, and takes the answer; on "!war" his guild declares war on
/// the player's, so that he is a foe from then on. The other account's player, when it is of no guild, may be invited
/// into the Meadow Wardens by their leader: once it accepts, it is a Ranger of the guild on both sides.
class GuildFeature final : public ZoneFeature {
public:
    explicit GuildFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Guild_CtoL_GuildInfoRequest::kPGId, [this](const GamePacket& request) {
            const auto guild = ReadAt<std::int32_t>(request.bytes, 4);
            if (guild == kOtherGuildId && InOakshield())
                return std::vector<ByteBuffer>{OakshieldListInfo(), OakshieldInfo()};
            if (!Member() || guild != kGuildId)
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{ListInfo(), Info()};
        });
        m_zone.On(PG_Guild_CtoL_GuildMemberListRequest::kPGId, [this](const GamePacket& request) {
            const auto guild = ReadAt<std::int32_t>(request.bytes, 4);
            if (guild == kOtherGuildId && InOakshield())
                return OakshieldMembers();
            if (!Member() || guild != kGuildId)
                return std::vector<ByteBuffer>{};
            return Members();
        });
        m_zone.OnWord("!guild", [this](std::string_view) {
            if (!Active())
                return std::vector<ByteBuffer>{};
            m_zone.State().guildInviteAnswer.reset();
            std::vector<ByteBuffer> replies = BrannComes();
            auto invite = NewRecord<PG_Guild_LtoC_GuildInvite>();
            WriteName(invite.InviterName, "Brann");
            invite.InviterDBID = kBrannDbid;
            invite.GuildID = kOtherGuildId;
            replies.push_back(RecordBytes(invite));
            return replies;
        });
        m_zone.OnWord("!war", [this](std::string_view) { return DeclareWar(); });
        m_zone.On(PG_Guild_CtoL_GuildInviteResult::kPGId, [this](const GamePacket& request) {
            const auto answer = RecordOf<PG_Guild_CtoL_GuildInviteResult>(request.bytes);
            if (Active() && answer.GuildID == kOtherGuildId && answer.InviterDBID == kBrannDbid)
                return OnBrannAnswered(answer.Accept != 0);
            if (Active() && answer.GuildID == kGuildId)
                OnPeerInviteAnswer(answer.InviterDBID, answer.Accept != 0);
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(PG_Guild_CtoL_GuildInvite::kPGId, [this](const GamePacket& request) {
            return InvitePeer(TextAt(request.bytes, offsetof(PG_Guild_CtoL_GuildInvite, Name), 64));
        });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& /*store*/) override
    {
        if (IsGuildMember(m_zone.State()))
            base.GuildID = kGuildId;
        else if (InOakshield())
            base.GuildID = kOtherGuildId;
    }

    void OnLeft() override
    {
        m_zone.State().guildInvitedBy.clear();
        if (ZoneScript* peer = m_zone.Peer(); peer && peer->State().guildInvitedBy == m_zone.State().player.name)
            peer->State().guildInvitedBy.clear();
    }

    /// The player and Alda wear their guild, once they are in view. Every client is told the Meadow Wardens' name
    /// first, as it is of the realm's guilds, so that it can name the guild of whoever wears it, member or not.
    void OnArrived() override
    {
        if (!m_zone.State().options.social)
            return;
        m_zone.Defer([this] {
            const ZoneState& state = m_zone.State();
            if (!state.inWorld)
                return;
            m_zone.SendZone(ListInfo());
            if (IsGuildMember(m_zone.State()))
                m_zone.SendZone(GuildOf(state.player.gItemId, kGuildId));
            if (InOakshield()) {
                m_zone.SendZone(OakshieldListInfo());
                m_zone.SendZone(GuildOf(state.player.gItemId, kOtherGuildId));
            }
            m_zone.SendZone(GuildOf(ZoneScript::kAldaGItemId, kGuildId));
        });
    }

private:
    struct Listed {
        std::string name;
        std::int32_t dbid;
        std::int32_t rank;
    };

    bool Member() const { return Active() && IsGuildMember(m_zone.State()); }
    bool InOakshield() const
    {
        const ZoneState& state = m_zone.State();
        return Active() && !IsGuildMember(state) && state.joinedOakshield.contains(state.currentKey);
    }

    /// The guild's leader: the player, unless it joined the other account's player's guild.
    std::string LeaderName()
    {
        ZoneScript* peer = m_zone.Peer();
        return m_zone.State().options.guildless && peer ? peer->State().player.name : m_zone.State().player.name;
    }

    /// The leader invites the other player by its name: it is asked when it is of no guild, and the leader hears that
    /// it is in one already or that nobody of that name is here.
    std::vector<ByteBuffer> InvitePeer(const std::string& name)
    {
        const ZoneState& state = m_zone.State();
        if (!Member() || state.options.guildless || name.empty())
            return {};
        ZoneScript* peer = m_zone.PeerInWorld();
        const auto result = [&](std::int32_t value) {
            auto answer = NewRecord<PG_Guild_LtoC_GuildInviteResult>();
            WriteName(answer.Name, name);
            answer.Value = value;
            return std::vector<ByteBuffer>{RecordBytes(answer)};
        };
        if (!peer || peer->State().player.name != name)
            return result(kInviteNotFound);
        if (IsGuildMember(peer->State()) || !peer->State().options.social)
            return result(kInviteHasGuild);
        peer->State().guildInvitedBy = state.player.name;
        auto invite = NewRecord<PG_Guild_LtoC_GuildInvite>();
        WriteName(invite.InviterName, state.player.name);
        invite.InviterDBID = state.currentKey;
        invite.GuildID = kGuildId;
        peer->SendZone(ListInfo());
        peer->SendZone(RecordBytes(invite));
        return {};
    }

    /// The player answers Brann's invitation, once for each: he says what comes of it. A player of the Meadow
    /// Wardens must leave them first; one of no guild joins the Oakshield and wears it.
    std::vector<ByteBuffer> OnBrannAnswered(bool accept)
    {
        ZoneState& state = m_zone.State();
        if (state.guildInviteAnswer || !m_zone.FindUnit(kBrannGItemId))
            return {};
        state.guildInviteAnswer = accept;
        const auto says = [](std::string_view text) { return zone_packets::Say(kBrannGItemId, "Brann", text); };
        if (!accept)
            return {says("A pity. The Oakshield's door stays open to you.")};
        if (IsGuildMember(m_zone.State()))
            return {says("Leave the Meadow Wardens first; then the Oakshield will take you in.")};
        // The client takes the guild for the player's own on the news that it joined, and asks for its record and
        // roster, which the zone answers from then on.
        state.joinedOakshield.insert(state.currentKey);
        auto joined = NewRecord<PG_Guild_LtoC_GuildJoin>();
        WriteName(joined.Name, state.player.name);
        joined.Value = kOtherGuildId;
        return {RecordBytes(joined), GuildOf(state.player.gItemId, kOtherGuildId), says("Welcome to the Oakshield!")};
    }

    /// The player answers the other player's invitation. Once it accepts, both hear that it joined and see the guild
    /// over its head, and the leader's roster takes it in; a decline is told to the leader.
    void OnPeerInviteAnswer(std::int32_t inviterDBID, bool accept)
    {
        ZoneState& state = m_zone.State();
        ZoneScript* peer = m_zone.PeerInWorld();
        if (!peer || state.guildInvitedBy.empty() || state.guildInvitedBy != peer->State().player.name ||
            inviterDBID != peer->State().currentKey)
            return;
        state.guildInvitedBy.clear();
        if (!accept) {
            auto declined = NewRecord<PG_Guild_LtoC_GuildInviteResult>();
            WriteName(declined.Name, state.player.name);
            declined.Value = kInviteDeclined;
            peer->SendZone(RecordBytes(declined));
            return;
        }
        state.joinedGuild.insert(state.currentKey);
        auto joined = NewRecord<PG_Guild_LtoC_GuildJoin>();
        WriteName(joined.Name, state.player.name);
        joined.Value = kGuildId;
        for (ZoneScript* zone : {&m_zone, peer}) {
            zone->SendZone(RecordBytes(joined));
            zone->SendZone(GuildOf(state.player.gItemId, kGuildId));
        }
    }

    static ByteBuffer GuildOf(std::int32_t gItemId, std::int32_t guildId)
    {
        auto guild = NewRecord<PG_Move_LtoC_SetGuild>();
        guild.GItemID = gItemId;
        guild.value = guildId;
        return RecordBytes(guild);
    }

    /// Brann comes into view by the player, wearing his guild, unless he is there already; and the client learns his
    /// guild's name.
    std::vector<ByteBuffer> BrannComes()
    {
        ZoneState& state = m_zone.State();
        std::vector<ByteBuffer> replies;
        if (!m_zone.FindUnit(kBrannGItemId)) {
            ZoneUnit brann;
            brann.gItemId = kBrannGItemId;
            brann.worldGuid = kBrannWorldGuid;
            brann.objectId = id::kManModel;
            brann.name = "Brann";
            brann.job = kWarriorClass;
            brann.level = 9;
            brann.dbid = kBrannDbid;
            brann.camp = camp::kFolk;
            brann.maxHp = brann.hp = 220;
            // Ahead of the player, a little to the right.
            PlaceFromShore(brann, -60.0f, 14.0f, 160.0f);
            state.units.push_back(brann);
            replies.push_back(zone_packets::Spawn(brann, true, kBrannDbid));
        }
        replies.push_back(OakshieldListInfo());
        replies.push_back(GuildOf(kBrannGItemId, kOtherGuildId));
        return replies;
    }

    std::vector<ByteBuffer> DeclareWar()
    {
        if (!Active())
            return {};
        std::vector<ByteBuffer> replies = BrannComes();
        auto war = NewRecord<PG_Guild_LtoC_GuildWarDeclare>();
        war.IsDeclared = 1;
        war.GuildA = kGuildId;
        war.GuildB = kOtherGuildId;
        war.Seconds = kWarDelaySeconds;
        replies.push_back(RecordBytes(war));
        return replies;
    }

    bool Active() const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld;
    }

    static ByteBuffer ListInfo()
    {
        auto info = NewRecord<PG_Guild_LtoC_GuildListInfo>();
        info.GuildID = kGuildId;
        WriteName(info.GuildName, kGuildName);
        info.IsFormal = 1;
        return RecordBytes(info);
    }

    static ByteBuffer OakshieldListInfo()
    {
        auto known = NewRecord<PG_Guild_LtoC_GuildListInfo>();
        known.GuildID = kOtherGuildId;
        WriteName(known.GuildName, kOtherGuildName);
        known.IsFormal = 1;
        return RecordBytes(known);
    }

    static ByteBuffer OakshieldInfo()
    {
        auto info = NewRecord<PG_Guild_LtoC_GuildInfo>();
        info.Guild.GuildID = kOtherGuildId;
        WriteName(info.Guild.GuildName, kOtherGuildName);
        WriteName(info.Guild.LeaderName, "Brann");
        WriteName(info.Guild.Introduce, "Shields of oak for the village.");
        for (int rank = 0; rank < static_cast<int>(std::size(kRankNames)); ++rank)
            std::strncpy(info.Guild.RankName(rank), kOtherRankNames[rank], GuildRecord::kRankNameSize - 1);
        return RecordBytes(info);
    }

    /// Brann, who leads it, and the player, both on line.
    std::vector<ByteBuffer> OakshieldMembers() const
    {
        const ZoneState& state = m_zone.State();
        return Roster(kOtherGuildId, {{"Brann", kBrannDbid, 0}, {state.player.name, state.currentKey, 1}});
    }

    ByteBuffer Info()
    {
        auto info = NewRecord<PG_Guild_LtoC_GuildInfo>();
        info.Guild.GuildID = kGuildId;
        WriteName(info.Guild.GuildName, kGuildName);
        WriteName(info.Guild.LeaderName, LeaderName());
        WriteName(info.Guild.Introduce, "Keepers of the lakeside.");
        for (int rank = 0; rank < static_cast<int>(std::size(kRankNames)); ++rank)
            std::strncpy(info.Guild.RankName(rank), kRankNames[rank], GuildRecord::kRankNameSize - 1);
        return RecordBytes(info);
    }

    /// The count, the members, the leader first, and then that they are on line: the player and Alda, and the other
    /// account's player while it belongs to the guild and is in the world.
    std::vector<ByteBuffer> Members()
    {
        const ZoneState& state = m_zone.State();
        std::vector<Listed> members{{state.player.name, state.currentKey, state.options.guildless ? 1 : 0},
                                    {"Alda", ZoneScript::kAldaDbid, 1}};
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && IsGuildMember(peer->State())) {
            const ZoneState& theirs = peer->State();
            const Listed other{theirs.player.name, theirs.currentKey, theirs.options.guildless ? 1 : 0};
            if (other.rank == 0)
                members.insert(members.begin(), other);
            else
                members.push_back(other);
        }
        return Roster(kGuildId, members);
    }

    static std::vector<ByteBuffer> Roster(std::int32_t guildId, const std::vector<Listed>& members)
    {
        auto count = NewRecord<PG_Guild_LtoC_GuildMemberCount>();
        count.Count = static_cast<std::int32_t>(members.size());
        count.GuildID = guildId;
        std::vector<ByteBuffer> replies{RecordBytes(count)};
        for (const Listed& listed : members) {
            auto member = NewRecord<PG_Guild_LtoC_GuildMemberBaseInfo>();
            WriteName(member.Member.MemberName, listed.name);
            member.Member.MemberDBID = listed.dbid;
            member.Member.Rank = listed.rank;
            replies.push_back(RecordBytes(member));
        }
        for (const Listed& listed : members) {
            auto online = NewRecord<PG_Guild_LtoC_GuildPlayerOnline>();
            online.MemberDBID = listed.dbid;
            online.IsOnline = 1;
            replies.push_back(RecordBytes(online));
        }
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeGuildFeature(ZoneScript& zone)
{
    return std::make_unique<GuildFeature>(zone);
}

} // namespace sample
