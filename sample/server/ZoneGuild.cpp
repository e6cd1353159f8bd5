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

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kGuildId = 10;
constexpr const char* kGuildName = "Meadow Wardens";
constexpr const char* kRankNames[] = {"Warden", "Ranger"};
/// Another guild, whose leader Brann invites the player on "!guild".
constexpr std::int32_t kOtherGuildId = 20;
constexpr const char* kOtherGuildName = "Oakshield";
constexpr std::int32_t kBrannDbid = 203;
constexpr std::int32_t kBrannGItemId = 5005;
constexpr std::int32_t kBrannWorldGuid = 7005;
/// How long after the declaration the war begins.
constexpr std::int32_t kWarDelaySeconds = 600;

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

/// The player's guild, the Meadow Wardens, which the player leads and Alda belongs to: the zone answers the client's
/// questions for the guild and its members, and tells it that both are on line. On "!guild" Brann, the leader of the
/// Oakshield, comes by and invites the player into his guild, and takes the answer; on "!war" his guild declares war on
/// the player's, so that he is a foe from then on.
class GuildFeature final : public ZoneFeature {
public:
    explicit GuildFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Guild_CtoL_GuildInfoRequest::kPGId, [this](const GamePacket& request) {
            if (!Active() || ReadAt<std::int32_t>(request.bytes, 4) != kGuildId)
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{ListInfo(), Info()};
        });
        m_zone.On(PG_Guild_CtoL_GuildMemberListRequest::kPGId, [this](const GamePacket& request) {
            if (!Active() || ReadAt<std::int32_t>(request.bytes, 4) != kGuildId)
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
                m_zone.State().guildInviteAnswer = answer.Accept != 0;
            return std::vector<ByteBuffer>{};
        });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& /*store*/) override
    {
        if (m_zone.State().options.social)
            base.GuildID = kGuildId;
    }

    /// The player and Alda wear their guild, once they are in view.
    void OnArrived() override
    {
        if (!m_zone.State().options.social)
            return;
        m_zone.Defer([this] {
            const ZoneState& state = m_zone.State();
            if (!state.inWorld)
                return;
            m_zone.SendZone(GuildOf(state.player.gItemId, kGuildId));
            m_zone.SendZone(GuildOf(ZoneScript::kAldaGItemId, kGuildId));
        });
    }

private:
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
        auto known = NewRecord<PG_Guild_LtoC_GuildListInfo>();
        known.GuildID = kOtherGuildId;
        WriteName(known.GuildName, kOtherGuildName);
        known.IsFormal = 1;
        replies.push_back(RecordBytes(known));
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

    ByteBuffer Info() const
    {
        auto info = NewRecord<PG_Guild_LtoC_GuildInfo>();
        info.Guild.GuildID = kGuildId;
        WriteName(info.Guild.GuildName, kGuildName);
        WriteName(info.Guild.LeaderName, m_zone.State().player.name);
        WriteName(info.Guild.Introduce, "Keepers of the lakeside.");
        for (int rank = 0; rank < static_cast<int>(std::size(kRankNames)); ++rank)
            std::strncpy(info.Guild.RankName(rank), kRankNames[rank], GuildRecord::kRankNameSize - 1);
        return RecordBytes(info);
    }

    /// The count, the two members, the player first as leader, and then that both are on line.
    std::vector<ByteBuffer> Members() const
    {
        const ZoneState& state = m_zone.State();
        auto count = NewRecord<PG_Guild_LtoC_GuildMemberCount>();
        count.Count = 2;
        count.GuildID = kGuildId;
        std::vector<ByteBuffer> replies{RecordBytes(count)};
        const std::pair<std::string, std::int32_t> members[] = {{state.player.name, state.currentKey},
                                                                {"Alda", ZoneScript::kAldaDbid}};
        for (std::int32_t rank = 0; rank < 2; ++rank) {
            auto member = NewRecord<PG_Guild_LtoC_GuildMemberBaseInfo>();
            WriteName(member.Member.MemberName, members[rank].first);
            member.Member.MemberDBID = members[rank].second;
            member.Member.Rank = rank;
            replies.push_back(RecordBytes(member));
        }
        for (const auto& [name, dbid] : members) {
            auto online = NewRecord<PG_Guild_LtoC_GuildPlayerOnline>();
            online.MemberDBID = dbid;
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
