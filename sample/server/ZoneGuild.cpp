#include "game/packets/social/GuildPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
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

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

/// The player's guild, the Meadow Wardens, which the player leads and Alda belongs to: the zone answers the client's
/// questions for the guild and its members, and tells it that both are on line. On "!guild" Brann, the leader of the
/// Oakshield, invites the player into his guild, and takes the answer.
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
            auto known = NewRecord<PG_Guild_LtoC_GuildListInfo>();
            known.GuildID = kOtherGuildId;
            WriteName(known.GuildName, kOtherGuildName);
            known.IsFormal = 1;
            auto invite = NewRecord<PG_Guild_LtoC_GuildInvite>();
            WriteName(invite.InviterName, "Brann");
            invite.InviterDBID = kBrannDbid;
            invite.GuildID = kOtherGuildId;
            return std::vector<ByteBuffer>{RecordBytes(known), RecordBytes(invite)};
        });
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

private:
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
