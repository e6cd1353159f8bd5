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

#include "platform/os/Clock.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kGuildId = 10;
constexpr const char* kRankNames[] = {"Warden", "Ranger"};
/// The Meadow Wardens' leader: the player, unless it joined the other account's player's guild.
std::string LeaderOf(ZoneScript& zone)
{
    ZoneScript* peer = zone.Peer();
    return zone.State().options.guildless && peer ? peer->State().player.name : zone.State().player.name;
}

/// Another guild, whose leader Brann invites the player on "!guild".
constexpr std::int32_t kOtherGuildId = 20;
constexpr const char* kOtherGuildName = "Oakshield";
constexpr const char* kOtherRankNames[] = {"Shieldlord", "Shield"};
constexpr std::int32_t kBrannDbid = 203;
constexpr std::int32_t kBrannWorldGuid = 7005;
/// Where Brann stands in the meadow, from the shore, away from the ways to the village's people; a player who comes
/// this near him there is asked into his guild.
constexpr float kBrannPostX = 120.0f;
constexpr float kBrannPostZ = -220.0f;
constexpr float kBrannAsksWithin = 50.0f;
/// Where he comes to when he is called by: ahead of the player, a little to the right.
constexpr float kBrannByX = -60.0f;
constexpr float kBrannByZ = 14.0f;
/// The results of a guild invitation that the inviter hears.
constexpr std::int32_t kInviteNotFound = 2;
constexpr std::int32_t kInviteHasGuild = 3;
constexpr std::int32_t kInviteDeclined = 4;
/// How long after the declaration the war begins.
constexpr std::int32_t kWarDelaySeconds = 600;
/// The petition guild that the player founds, and Brann's, which asks the player to sign it. The other player's
/// petition, while this one stands, takes the next id, so that two guilds never share one.
constexpr std::int32_t kPetitionGuildId = 30;
constexpr std::int32_t kBrannPetitionId = 40;
/// What a level of the guild costs from its coffers, by the level; no level above the last.
constexpr std::int32_t kUpgradeCosts[] = {0, 0, 2000, 4000};
/// The results of the guild's requests that the client tells apart.
constexpr std::int32_t kCreateHasGuild = 1;
constexpr std::int32_t kCreateNameTaken = 2;
constexpr std::int32_t kRenameUsed = 1;
constexpr std::int32_t kDeclareAgain = 4;
constexpr std::int32_t kDeclareNoTarget = 9;
/// A war of the first level takes this from the coffers.
constexpr std::int32_t kWarCost = 1000;
/// The board's posts on a page.
constexpr std::size_t kPostsOnPage = 20;
constexpr std::int32_t kPostPinned = 1;
/// The crystal that the guilds bid for the right to fight over, and what the Oakshield bid for it.
constexpr std::int32_t kCrystalId = 1;
constexpr std::int32_t kOakshieldBid = 1001;
/// The board's news of changed posts.
constexpr std::uint8_t kBoardChanged = 1;

template <std::size_t N>
void WriteName(char (&field)[N], std::string_view name)
{
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

/// The player's guild, the Meadow Wardens, which the player leads and Alda belongs to: the zone answers the client's
/// questions for the guild and its members, and tells it that they are on line. On "!guild" Brann, the leader of the
/// Oakshield, comes by and invites the player into his guild, and takes the answer; he stands in the meadow from the
/// player's arrival, wearing his guild, and asks a player who walks up to him the same. On "!war" his guild declares
/// war on the player's, so that he is a foe from then on. The other account's player, when it is of no guild, may be
/// invited into the Meadow Wardens by their leader: once it accepts, it is a Ranger of the guild on both sides.
class GuildFeature final : public ZoneFeature {
public:
    explicit GuildFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Guild_CtoL_GuildInfoRequest::kPGId, [this](const GamePacket& request) {
            const auto guild = ReadAt<std::int32_t>(request.bytes, 4);
            if (guild == kOtherGuildId && InOakshield())
                return std::vector<ByteBuffer>{OakshieldListInfo(), OakshieldInfo()};
            if (ZoneScript* founder = PetitionFounder(); founder && guild == founder->State().guild.petitionId)
                return std::vector<ByteBuffer>{PetitionListInfo(founder->State()), PetitionInfo(founder->State())};
            if (!Member() || guild != kGuildId)
                return std::vector<ByteBuffer>{};
            return std::vector<ByteBuffer>{ListInfo(), Info()};
        });
        m_zone.On(PG_Guild_CtoL_GuildMemberListRequest::kPGId, [this](const GamePacket& request) {
            const auto guild = ReadAt<std::int32_t>(request.bytes, 4);
            if (guild == kOtherGuildId && InOakshield())
                return OakshieldMembers();
            if (ZoneScript* founder = PetitionFounder(); founder && guild == founder->State().guild.petitionId)
                return PetitionMembers(*founder);
            if (!Member() || guild != kGuildId)
                return std::vector<ByteBuffer>{};
            return Members();
        });
        m_zone.OnWord("!guild", [this](std::string_view) {
            if (!Active())
                return std::vector<ByteBuffer>{};
            m_zone.State().guildInviteAnswer.reset();
            std::vector<ByteBuffer> replies = BrannComes();
            replies.push_back(BrannsInvitation());
            return replies;
        });
        m_zone.OnWord("!war", [this](std::string_view) { return DeclareWar(); });
        // Alda writes the guild's words anew; the zone only says that the guild's information changed, and the
        // client asks for it again.
        m_zone.OnWord("!guildnews", [this](std::string_view) {
            if (!Member())
                return std::vector<ByteBuffer>{};
            m_zone.State().guild.introduce = "At dusk.";
            return std::vector<ByteBuffer>{RecordBytes(NewRecord<PG_Guild_LtoC_GuildBaseInfoUpdate>())};
        });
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
        m_zone.On(PG_Guild_CtoL_GuildLeave::kPGId, [this](const GamePacket& request) {
            return Leave(TextAt(request.bytes, offsetof(PG_Guild_CtoL_GuildLeave, Name), 64));
        });
        m_zone.On(PG_Guild_CtoL_DelGuild::kPGId, [this](const GamePacket&) { return Disband(); });
        m_zone.On(PG_Guild_CtoL_BoardListRequest::kPGId,
                  [this](const GamePacket& request) { return BoardPage(ReadAt<std::int32_t>(request.bytes, 4)); });
        m_zone.On(PG_Guild_CtoL_BoardMessageRequest::kPGId,
                  [this](const GamePacket& request) { return ReadPost(ReadAt<std::int32_t>(request.bytes, 4)); });
        m_zone.On(PG_Guild_CtoL_BoardPost::kPGId, [this](const GamePacket& request) {
            return NewPost(RecordOf<PG_Guild_CtoL_BoardPost>(request.bytes).Post);
        });
        m_zone.On(PG_Guild_CtoL_BoardModifyType::kPGId, [this](const GamePacket& request) {
            const auto change = RecordOf<PG_Guild_CtoL_BoardModifyType>(request.bytes);
            return SetPostFlags(change.PostID, change.TypeFlags);
        });
        m_zone.On(PG_Guild_CtoL_GuildNameChange::kPGId, [this](const GamePacket& request) {
            return Rename(TextAt(request.bytes, offsetof(PG_Guild_CtoL_GuildNameChange, Name), 64));
        });
        m_zone.On(PG_Guild_CtoL_GuildUpgrade::kPGId,
                  [this](const GamePacket& request) { return Upgrade(ReadAt<std::int32_t>(request.bytes, 4)); });
        m_zone.On(PG_Guild_CtoL_SetGuildFlagInfo::kPGId, [this](const GamePacket& request) {
            return SetFlag(RecordOf<PG_Guild_CtoL_SetGuildFlagInfo>(request.bytes));
        });
        m_zone.On(PG_Guild_CtoL_DeclareWar::kPGId, [this](const GamePacket& request) {
            return Declare(RecordOf<PG_Guild_CtoL_DeclareWar>(request.bytes));
        });
        m_zone.On(PG_Guild_CtoL_ContributionOK::kPGId, [this](const GamePacket& request) {
            return Give(RecordOf<PG_Guild_CtoL_ContributionOK>(request.bytes).Value1);
        });
        m_zone.On(PG_Guild_CtoL_CloseContribution::kPGId, [](const GamePacket&) {
            return std::vector<ByteBuffer>{Only(PG_Guild_LtoC_CloseContribution::kPGId)};
        });
        m_zone.On(PG_Guild_CtoL_CreateNewGuild::kPGId, [this](const GamePacket& request) {
            return Found(TextAt(request.bytes, offsetof(PG_Guild_CtoL_CreateNewGuild, Name), 64));
        });
        m_zone.On(PG_Guild_CtoL_NewGuildInvite::kPGId, [this](const GamePacket& request) {
            return AskToSign(TextAt(request.bytes, offsetof(PG_Guild_CtoL_NewGuildInvite, Name), 64));
        });
        m_zone.On(PG_Guild_CtoL_NewGuildLeave::kPGId, [this](const GamePacket& request) {
            return Unsign(TextAt(request.bytes, offsetof(PG_Guild_CtoL_NewGuildLeave, Name), 64));
        });
        m_zone.On(PG_Guild_CtoL_DelNewGuild::kPGId, [this](const GamePacket&) { return Withdraw(); });
        m_zone.On(PG_Guild_CtoL_NewGuildInviteResult::kPGId, [this](const GamePacket& request) {
            const auto answer = RecordOf<PG_Guild_CtoL_NewGuildInviteResult>(request.bytes);
            return OnSigned(answer.GuildID, answer.InviterDBID, answer.Accept != 0);
        });
        m_zone.OnWord("!petition", [this](std::string_view) { return AskPlayerToSign(); });
        m_zone.OnWord("!auction", [this](std::string_view) { return OpenAuction(); });
        m_zone.On(PG_Guild_CtoL_GuildFightAuctionBid::kPGId, [this](const GamePacket& request) {
            const auto bid = RecordOf<PG_Guild_CtoL_GuildFightAuctionBid>(request.bytes);
            return Bid(bid.CrystalID, bid.Bid);
        });
        m_zone.On(PG_Guild_CtoL_GuildFightAuctionClose::kPGId, [this](const GamePacket&) { return CloseAuction(); });
        // The scribe keeps the meadow's records, the guilds' among them.
        m_zone.OfferAtNpc(ZoneScript::kScribeGItemId, "I would found a guild", [this] {
            auto open = NewRecord<PG_Guild_LtoC_OpenCreateGuild>();
            open.Value = ZoneScript::kScribeGItemId;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
        m_zone.OfferAtNpc(ZoneScript::kScribeGItemId, "I would give to my guild", [this] {
            auto open = NewRecord<PG_Guild_LtoC_OpenContribution>();
            open.Value = ZoneScript::kScribeGItemId;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& /*store*/) override
    {
        const ZoneState& state = m_zone.State();
        if (IsGuildMember(state))
            base.GuildID = kGuildId;
        else if (InOakshield())
            base.GuildID = kOtherGuildId;
        else if (Active() && state.guild.petitionId != 0)
            base.GuildID = state.guild.petitionId;
        else if (const ZoneScript* peer = m_zone.Peer(); Active() && state.guild.signedFor != 0)
            base.GuildID =
                peer && peer->State().guild.petitionId != 0 ? peer->State().guild.petitionId : kPetitionGuildId;
    }

    void OnLeft() override
    {
        m_zone.State().guildInvitedBy.clear();
        if (ZoneScript* peer = m_zone.Peer(); peer && peer->State().guildInvitedBy == m_zone.State().player.name)
            peer->State().guildInvitedBy.clear();
    }

    /// The player, Alda and Brann wear their guild, once they are in view. Every client is told the realm's guilds'
    /// names first, so that it can name the guild of whoever wears it, member or not, and find a guild by its name.
    void OnArrived() override
    {
        ZoneState& arrived = m_zone.State();
        if (!arrived.options.social)
            return;
        arrived.brannAskedInPassing = false;
        if (!m_zone.FindUnit(ZoneScript::kBrannGItemId))
            arrived.units.push_back(Brann(kBrannPostX, kBrannPostZ, 300.0f));
        m_zone.Defer([this] {
            const ZoneState& state = m_zone.State();
            if (!state.inWorld)
                return;
            m_zone.SendZone(ListInfo());
            m_zone.SendZone(OakshieldListInfo());
            m_zone.SendZone(RiverwatchListInfo());
            if (IsGuildMember(m_zone.State()))
                m_zone.SendZone(GuildOf(state.player.gItemId, kGuildId));
            if (InOakshield()) {
                m_zone.SendZone(GuildOf(state.player.gItemId, kOtherGuildId));
            }
            // A petition or the guild that one became, its founder's or the one signed, is worn in every place.
            if (ZoneScript* founder = PetitionFounder();
                founder && (founder == &m_zone || state.guild.inFoundedGuild)) {
                m_zone.SendZone(PetitionListInfo(founder->State()));
                m_zone.SendZone(GuildOf(state.player.gItemId, founder->State().guild.petitionId));
            }
            // Alda wears the Meadow Wardens until she is removed from them.
            if (!state.guild.aldaRemoved)
                m_zone.SendZone(GuildOf(ZoneScript::kAldaGItemId, kGuildId));
            if (m_zone.FindUnit(ZoneScript::kBrannGItemId))
                m_zone.SendZone(GuildOf(ZoneScript::kBrannGItemId, kOtherGuildId));
        });
    }

    /// A player who comes up to Brann is asked into the Oakshield, once after each arrival, unless it answered him
    /// already or is of his guild.
    void OnMoved(const ZoneMove& move) override
    {
        ZoneState& state = m_zone.State();
        const ZoneUnit* brann = m_zone.FindUnit(ZoneScript::kBrannGItemId);
        if (!Active() || !brann || state.brannAskedInPassing || state.guildInviteAnswer || InOakshield() ||
            std::hypot(move.x - brann->x, move.z - brann->z) > kBrannAsksWithin)
            return;
        state.brannAskedInPassing = true;
        m_zone.SendZone(
            zone_packets::Say(ZoneScript::kBrannGItemId, "Brann", "Well met! The Oakshield could use one like you."));
        m_zone.SendZone(BrannsInvitation());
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

    std::string LeaderName() { return LeaderOf(m_zone); }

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
        if (state.guildInviteAnswer || !m_zone.FindUnit(ZoneScript::kBrannGItemId))
            return {};
        state.guildInviteAnswer = accept;
        const auto says = [](std::string_view text) {
            return zone_packets::Say(ZoneScript::kBrannGItemId, "Brann", text);
        };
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

    /// Brann, a player of the Oakshield, standing at a place given from the shore.
    static ZoneUnit Brann(float dx, float dz, float direction)
    {
        ZoneUnit brann;
        brann.gItemId = ZoneScript::kBrannGItemId;
        brann.worldGuid = kBrannWorldGuid;
        brann.objectId = id::kManModel;
        brann.name = "Brann";
        brann.job = kWarriorClass;
        brann.level = 9;
        brann.dbid = kBrannDbid;
        brann.camp = camp::kFolk;
        brann.maxHp = brann.hp = 220;
        PlaceFromShore(brann, dx, dz, direction);
        return brann;
    }

    static ByteBuffer BrannsInvitation()
    {
        auto invite = NewRecord<PG_Guild_LtoC_GuildInvite>();
        WriteName(invite.InviterName, "Brann");
        invite.InviterDBID = kBrannDbid;
        invite.GuildID = kOtherGuildId;
        return RecordBytes(invite);
    }

    /// Brann comes into view by the player, wearing his guild, unless he is there already: from his place in the
    /// meadow he leaves its view there and shows by the player. And the client learns his guild's name.
    std::vector<ByteBuffer> BrannComes()
    {
        ZoneState& state = m_zone.State();
        std::vector<ByteBuffer> replies;
        const ZoneUnit by = Brann(kBrannByX, kBrannByZ, 160.0f);
        if (const ZoneUnit* there = m_zone.FindUnit(ZoneScript::kBrannGItemId);
            there && std::hypot(there->x - by.x, there->z - by.z) > 1.0f) {
            auto gone = NewRecord<PG_Move_LtoC_DelFromPartition>();
            gone.WorldGUID = there->worldGuid;
            replies.push_back(RecordBytes(gone));
            std::erase_if(state.units, [](const ZoneUnit& unit) { return unit.gItemId == ZoneScript::kBrannGItemId; });
        }
        if (!m_zone.FindUnit(ZoneScript::kBrannGItemId)) {
            state.units.push_back(by);
            replies.push_back(zone_packets::Spawn(by, true, kBrannDbid));
        }
        replies.push_back(OakshieldListInfo());
        replies.push_back(GuildOf(ZoneScript::kBrannGItemId, kOtherGuildId));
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

    /// The leader of the Meadow Wardens runs them from the guild window: the player, unless it joined another's.
    bool Leads() const { return Member() && !m_zone.State().options.guildless; }

    static ByteBuffer Line(std::string_view text) { return zone_packets::SystemText(text); }

    template <class Record>
    static ByteBuffer ByteAnswer(std::uint8_t value)
    {
        auto answer = NewRecord<Record>();
        answer.Value = value;
        return RecordBytes(answer);
    }

    template <class Record>
    static ByteBuffer NameAnswer(std::string_view name, std::int32_t value)
    {
        auto answer = NewRecord<Record>();
        WriteName(answer.Name, name);
        answer.Value = value;
        return RecordBytes(answer);
    }

    template <class Record>
    static ByteBuffer NameSuccess(std::string_view name, bool success)
    {
        auto answer = NewRecord<Record>();
        WriteName(answer.Name, name);
        answer.Success = success ? 1 : 0;
        return RecordBytes(answer);
    }

    static ByteBuffer MemberLeft(std::int32_t dbid)
    {
        auto left = NewRecord<PG_Guild_LtoC_GuildMemberLeave>();
        left.Second = dbid;
        return RecordBytes(left);
    }

    /// The leader removes Alda; nobody else is in the guild to remove. The leader himself leaves only a guild that
    /// has nobody else in it: until then he is told what to do. A member who joined leaves of its own accord.
    std::vector<ByteBuffer> Leave(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        if (InFoundedGuild(state) && Active())
            return LeaveFounded(name);
        if (Member() && !Leads() && !name.empty())
            return LeaveJoined(name);
        if (!Leads() || name.empty())
            return {};
        if (name == state.player.name) {
            if (!state.guild.aldaRemoved)
                return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, false),
                        Line("A leader leaves only a guild with no other members: remove them first, or disband it.")};
            state.guild.gone = true;
            std::vector<ByteBuffer> replies{NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, true),
                                            MemberLeft(state.currentKey), GuildOf(state.player.gItemId, 0)};
            EndPeersMembership({MemberLeft(state.currentKey)}, replies);
            for (ByteBuffer& packet : ShowOutOfGuildHouse(state))
                replies.push_back(std::move(packet));
            return replies;
        }
        if (name != "Alda" || state.guild.aldaRemoved)
            return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, false)};
        state.guild.aldaRemoved = true;
        return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, true), MemberLeft(ZoneScript::kAldaDbid),
                GuildOf(ZoneScript::kAldaGItemId, 0)};
    }

    /// The leader disbands the guild once it has no other member; the client hears that the guild is gone and the
    /// player no longer in it.
    std::vector<ByteBuffer> Disband()
    {
        ZoneState& state = m_zone.State();
        if (state.guild.founded && Active())
            return DisbandFounded();
        if (!Leads())
            return {ByteAnswer<PG_Guild_LtoC_DelGuildResult>(0)};
        if (!state.guild.aldaRemoved)
            return {ByteAnswer<PG_Guild_LtoC_DelGuildResult>(0),
                    Line("A guild with members cannot be disbanded: remove them first.")};
        state.guild.gone = true;
        auto deleted = NewRecord<PG_Guild_LtoC_GuildDeleted>();
        deleted.Value = kGuildId;
        const ByteBuffer gone = Line("The Meadow Wardens are no more.");
        std::vector<ByteBuffer> replies{ByteAnswer<PG_Guild_LtoC_DelGuildResult>(1), MemberLeft(state.currentKey),
                                        RecordBytes(deleted), GuildOf(state.player.gItemId, 0), gone};
        EndPeersMembership({RecordBytes(deleted), gone}, replies);
        for (ByteBuffer& packet : ShowOutOfGuildHouse(state))
            replies.push_back(std::move(packet));
        return replies;
    }

    /// A member who joined the other player's guild leaves it, and removes nobody else. Both sides hear that it is
    /// gone and see the guild go from over its head; in the guild's house it is shown out.
    std::vector<ByteBuffer> LeaveJoined(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        if (name != state.player.name)
            return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, false),
                    Line("Only the guild's leader removes its members.")};
        state.joinedGuild.erase(state.currentKey);
        std::vector<ByteBuffer> told{MemberLeft(state.currentKey), GuildOf(state.player.gItemId, 0)};
        if (ZoneScript* peer = m_zone.PeerInWorld())
            for (const ByteBuffer& packet : told)
                peer->SendZone(packet);
        told.insert(told.begin(), NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, true));
        for (ByteBuffer& packet : ShowOutOfGuildHouse(state))
            told.push_back(std::move(packet));
        return told;
    }

    /// The guild ends under the other player who joined it: none of that account's characters is of it any more.
    /// While it is in the world its zone hears `news` of the guild's end, that it is no longer a member, and both
    /// sides see the guild go from over its head; in the guild's house it is shown out.
    void EndPeersMembership(std::vector<ByteBuffer> news, std::vector<ByteBuffer>& replies)
    {
        ZoneScript* peer = m_zone.Peer();
        if (!peer || !peer->State().options.guildless || !IsGuildMember(peer->State()))
            return;
        ZoneState& theirs = peer->State();
        theirs.joinedGuild.clear();
        if (peer != m_zone.PeerInWorld())
            return;
        replies.push_back(GuildOf(theirs.player.gItemId, 0));
        news.push_back(MemberLeft(theirs.currentKey));
        news.push_back(GuildOf(theirs.player.gItemId, 0));
        news.push_back(GuildOf(m_zone.State().player.gItemId, 0));
        for (ByteBuffer& packet : ShowOutOfGuildHouse(theirs))
            news.push_back(std::move(packet));
        for (const ByteBuffer& packet : news)
            peer->SendZone(packet);
    }

    /// In the guild that a petition became, its founder removes a member who signed it, and the other player who
    /// signed leaves it; both sides hear who is gone. The founder leaves only a guild with nobody else in it.
    std::vector<ByteBuffer> LeaveFounded(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        ZoneScript* founder = PetitionFounder();
        if (!founder || name.empty())
            return {};
        ZoneState& leads = founder->State();
        const bool mine = name == state.player.name;
        if (founder != &m_zone && !mine)
            return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, false),
                    Line("Only the guild's founder removes its members.")};
        if (founder == &m_zone && mine)
            return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, false),
                    Line("A leader leaves only a guild with no other members: remove them first, or disband it.")};
        const auto found = std::ranges::find(leads.guild.signers, name);
        if (found == leads.guild.signers.end())
            return {NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, false)};
        leads.guild.signers.erase(found);
        ZoneScript* peer = m_zone.PeerInWorld();
        ZoneScript* gone = mine ? &m_zone : (peer && peer->State().player.name == name ? peer : nullptr);
        const std::int32_t dbid = gone ? gone->State().currentKey : ZoneScript::kAldaDbid;
        const std::int32_t gItemId = gone ? gone->State().player.gItemId : ZoneScript::kAldaGItemId;
        std::vector<ByteBuffer> told{MemberLeft(dbid), GuildOf(gItemId, 0)};
        if (gone) {
            gone->State().guild.signedFor = 0;
            gone->State().guild.inFoundedGuild = false;
        }
        if (peer && (gone == peer || (mine && peer == founder)))
            for (const ByteBuffer& packet : told)
                peer->SendZone(packet);
        told.insert(told.begin(), NameSuccess<PG_Guild_LtoC_GuildLeaveResult>(name, true));
        return told;
    }

    /// The founder disbands the guild that his petition became, once nobody else is in it.
    std::vector<ByteBuffer> DisbandFounded()
    {
        ZoneState& state = m_zone.State();
        if (!state.guild.signers.empty())
            return {ByteAnswer<PG_Guild_LtoC_DelGuildResult>(0),
                    Line("A guild with members cannot be disbanded: remove them first.")};
        auto deleted = NewRecord<PG_Guild_LtoC_GuildDeleted>();
        deleted.Value = state.guild.petitionId;
        state.guild.petitionId = 0;
        state.guild.founded = false;
        return {ByteAnswer<PG_Guild_LtoC_DelGuildResult>(1), MemberLeft(state.currentKey), RecordBytes(deleted),
                GuildOf(state.player.gItemId, 0), Line(FormatText("The %s is no more.", state.guild.petitionName))};
    }

    /// The posts, those pinned first and the newest next.
    std::vector<ZoneGuildAffairs::Post> Ordered() const
    {
        std::vector<ZoneGuildAffairs::Post> posts = m_zone.State().guild.posts;
        std::stable_sort(posts.begin(), posts.end(), [](const auto& a, const auto& b) {
            const bool pinnedA = (a.flags & kPostPinned) != 0;
            const bool pinnedB = (b.flags & kPostPinned) != 0;
            return pinnedA != pinnedB ? pinnedA : a.id > b.id;
        });
        return posts;
    }

    void SeedBoard()
    {
        ZoneGuildAffairs& guild = m_zone.State().guild;
        if (!guild.posts.empty() || guild.nextPostId != 1)
            return;
        // The first of March 2026, in the morning and at noon.
        guild.posts.push_back(
            {guild.nextPostId++, "Alda", "Welcome", "Greet the new members by the lake.", 1772355600, 0});
        guild.posts.push_back(
            {guild.nextPostId++, "Alda", "Wolf hunt", "We hunt the grey wolf at dusk.", 1772366400, 0});
    }

    std::vector<ByteBuffer> BoardPage(std::int32_t page)
    {
        if (!Member() || page < 0)
            return {};
        SeedBoard();
        const std::vector<ZoneGuildAffairs::Post> posts = Ordered();
        const std::size_t first = std::min(posts.size(), static_cast<std::size_t>(page) * kPostsOnPage);
        const std::size_t last = std::min(posts.size(), first + kPostsOnPage);
        auto count = NewRecord<PG_Guild_LtoC_BoardListCount>();
        count.MaxCount = static_cast<std::int32_t>(posts.size());
        count.Count = static_cast<std::int32_t>(last - first);
        count.PageID = page;
        std::vector<ByteBuffer> replies{RecordBytes(count)};
        for (std::size_t i = first; i < last; ++i) {
            auto data = NewRecord<PG_Guild_LtoC_BoardListData>();
            data.Index = static_cast<std::int32_t>(i - first);
            data.PostID = posts[i].id;
            WriteName(data.PlayerName, posts[i].poster);
            data.TypeFlags = posts[i].flags;
            data.Time = posts[i].time;
            WriteName(data.Title, posts[i].title);
            replies.push_back(RecordBytes(data));
        }
        return replies;
    }

    ZoneGuildAffairs::Post* FindPost(std::int32_t id)
    {
        for (ZoneGuildAffairs::Post& post : m_zone.State().guild.posts)
            if (post.id == id)
                return &post;
        return nullptr;
    }

    std::vector<ByteBuffer> ReadPost(std::int32_t id)
    {
        const ZoneGuildAffairs::Post* post = Member() ? FindPost(id) : nullptr;
        if (!post)
            return {};
        auto message = NewRecord<PG_Guild_LtoC_BoardMessage>();
        message.Post.PostID = post->id;
        message.Post.TypeFlags = post->flags;
        WriteName(message.Post.Title, post->title);
        WriteName(message.Post.Message, post->text);
        message.Post.Time = post->time;
        WriteName(message.Post.PlayerName, post->poster);
        return {RecordBytes(message)};
    }

    static ByteBuffer BoardChanged() { return ByteAnswer<PG_Guild_LtoC_BoardMessageUpdate>(kBoardChanged); }

    /// A post of the player's, with a title; the board tells the guild that it changed.
    std::vector<ByteBuffer> NewPost(const GuildBoardPost& sent)
    {
        ZoneState& state = m_zone.State();
        const std::string title(FieldText(sent.Title));
        if (!Member() || title.empty())
            return {ByteAnswer<PG_Guild_LtoC_BoardPostResult>(0)};
        SeedBoard();
        const std::string text(FieldText(sent.Message));
        state.guild.posts.push_back({state.guild.nextPostId++, state.player.name, title, text == "null" ? "" : text,
                                     static_cast<std::int32_t>(platform::UnixTime()), 0});
        return {ByteAnswer<PG_Guild_LtoC_BoardPostResult>(1), BoardChanged()};
    }

    /// Only the leader pins a post or lets it go.
    std::vector<ByteBuffer> SetPostFlags(std::int32_t id, std::int32_t flags)
    {
        ZoneGuildAffairs::Post* post = Member() ? FindPost(id) : nullptr;
        if (!post || !Leads())
            return {ByteAnswer<PG_Guild_LtoC_BoardModifyTypeResult>(0)};
        post->flags = flags;
        return {ByteAnswer<PG_Guild_LtoC_BoardModifyTypeResult>(1), BoardChanged()};
    }

    /// A new name for the guild, unless another guild bears it.
    std::vector<ByteBuffer> Rename(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        const auto result = [](std::int32_t value) {
            auto answer = NewRecord<PG_Guild_LtoC_GuildNameChangeResult>();
            answer.Value = value;
            return RecordBytes(answer);
        };
        if (!Leads())
            return {result(3)};
        if (name == kOtherGuildName || name == state.guild.name || name.size() < 3)
            return {result(name.size() < 3 ? 4 : kRenameUsed)};
        state.guild.name = name;
        state.guild.renamed = true;
        // The news of the new name: the guild and the name with its zero after it.
        ByteBuffer changed(8 + name.size() + 1, 0);
        WriteAt(changed, 0, std::int32_t{1522});
        WriteAt(changed, 4, kGuildId);
        std::memcpy(changed.data() + 8, name.data(), name.size());
        return {result(0), changed, ListInfo()};
    }

    /// The next level, when the coffers hold its cost.
    std::vector<ByteBuffer> Upgrade(std::int32_t level)
    {
        ZoneGuildAffairs& guild = m_zone.State().guild;
        if (!Leads() || level != guild.level + 1)
            return {};
        if (level >= static_cast<std::int32_t>(std::size(kUpgradeCosts)) ||
            guild.money < kUpgradeCosts[static_cast<std::size_t>(level)])
            return {Line(FormatText("The guild's coffers lack the gold for level %d.", level))};
        guild.money -= kUpgradeCosts[static_cast<std::size_t>(level)];
        guild.level = level;
        auto upgraded = NewRecord<PG_Guild_LtoC_GuildUpgrade>();
        upgraded.Second = level;
        return {RecordBytes(upgraded)};
    }

    /// The leader's new flag; the guild list tells the client its values.
    std::vector<ByteBuffer> SetFlag(const PG_Guild_CtoL_SetGuildFlagInfo& flag)
    {
        auto result = NewRecord<PG_Guild_LtoC_SetGuildFlagResult>();
        if (!Member()) {
            result.Value = 1;
            return {RecordBytes(result)};
        }
        if (!Leads()) {
            result.Value = 2;
            return {RecordBytes(result)};
        }
        std::copy(std::begin(flag.Flags), std::end(flag.Flags), m_zone.State().guild.flags);
        return {RecordBytes(result), ListInfo()};
    }

    /// A war on the Oakshield, once: its cost leaves the coffers, and the client hears of its record again.
    std::vector<ByteBuffer> Declare(const PG_Guild_CtoL_DeclareWar& declare)
    {
        ZoneGuildAffairs& guild = m_zone.State().guild;
        auto result = NewRecord<PG_Guild_LtoC_DeclareWarResult>();
        result.WarLevel = declare.WarLevel;
        result.TargetGuildID = declare.TargetGuildID;
        if (!Leads())
            result.Result = 7;
        else if (declare.TargetGuildID != kOtherGuildId)
            result.Result = kDeclareNoTarget;
        else if (guild.declaredOn.contains(declare.TargetGuildID))
            result.Result = kDeclareAgain;
        else if (guild.money < kWarCost)
            result.Result = 6;
        if (result.Result != 0)
            return {RecordBytes(result)};
        guild.declaredOn.insert(declare.TargetGuildID);
        guild.money -= kWarCost;
        return {RecordBytes(result), Info()};
    }

    /// A gift of gold from the player into the guild's coffers.
    std::vector<ByteBuffer> Give(std::int32_t amount)
    {
        ZoneState& state = m_zone.State();
        if (!Member())
            return {ByteAnswer<PG_Guild_LtoC_ContributionItemResult>(0)};
        if (amount <= 0 || amount > state.items.money)
            return {Line("You do not carry that much gold.")};
        state.items.money -= amount;
        state.guild.money += amount;
        auto resources = NewRecord<PG_Guild_LtoC_GuildResourceUpdate>();
        resources.Value = state.guild.money;
        return {ByteAnswer<PG_Guild_LtoC_ContributionItemResult>(1), RecordBytes(resources), Info(),
                MoneyInfo(state.items)};
    }

    // ---- founding ----

    /// A guildless player founds a guild of a free name: it is a petition that gathers signatures.
    std::vector<ByteBuffer> Found(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        auto result = NewRecord<PG_Guild_LtoC_CreateNewGuildResult>();
        WriteName(result.GuildName, name);
        if (!Active() || name.empty())
            return {};
        if (Member() || InOakshield() || state.guild.petitionId != 0 || state.guild.signedFor != 0)
            result.Result = kCreateHasGuild;
        else if (NameTaken(m_zone, name))
            result.Result = kCreateNameTaken;
        else if (name.size() < 3)
            result.Result = 4;
        if (result.Result != 0)
            return {RecordBytes(result)};
        const ZoneScript* peer = m_zone.Peer();
        state.guild.petitionId =
            peer && peer->State().guild.petitionId == kPetitionGuildId ? kPetitionGuildId + 1 : kPetitionGuildId;
        state.guild.petitionName = name;
        state.guild.signers.clear();
        state.guild.founded = false;
        result.GuildID = state.guild.petitionId;
        return {PetitionListInfo(state), RecordBytes(result), GuildOf(state.player.gItemId, state.guild.petitionId)};
    }

    /// Whether a guild of the realm bears the name, or a petition stands for it: the Oakshield, the Meadow Wardens
    /// under their present name, and the two players' petitions.
    static bool NameTaken(ZoneScript& zone, std::string_view name)
    {
        const auto bears = [name](const ZoneState& state, bool ownPetition) {
            return name == state.guild.name ||
                   (ownPetition && state.guild.petitionId != 0 && name == state.guild.petitionName);
        };
        ZoneScript* peer = zone.Peer();
        return name == kOtherGuildName || bears(zone.State(), false) || (peer && bears(peer->State(), true));
    }

    /// The zone whose player founded the petition guild that this player stands on: its own, or the other
    /// player's whose petition it signed.
    ZoneScript* PetitionFounder()
    {
        const ZoneState& state = m_zone.State();
        if (state.guild.petitionId != 0)
            return &m_zone;
        ZoneScript* peer = m_zone.PeerInWorld();
        if (state.guild.signedFor == 0 || !peer || peer->State().currentKey != state.guild.signedFor ||
            peer->State().guild.petitionId == 0)
            return nullptr;
        return peer;
    }

    static ByteBuffer PetitionListInfo(const ZoneState& founder)
    {
        auto info = NewRecord<PG_Guild_LtoC_GuildListInfo>();
        info.GuildID = founder.guild.petitionId;
        WriteName(info.GuildName, founder.guild.petitionName);
        info.IsFormal = founder.guild.founded ? 1 : 0;
        return RecordBytes(info);
    }

    static ByteBuffer PetitionInfo(const ZoneState& founder)
    {
        auto info = NewRecord<PG_Guild_LtoC_GuildInfo>();
        info.Guild.GuildID = founder.guild.petitionId;
        WriteName(info.Guild.GuildName, founder.guild.petitionName);
        WriteName(info.Guild.LeaderName, founder.player.name);
        WriteName(info.Guild.Introduce, founder.guild.founded ? "A young guild, founded by petition."
                                                              : "A petition that waits for signatures.");
        return RecordBytes(info);
    }

    std::vector<ByteBuffer> PetitionMembers() { return PetitionMembers(m_zone); }

    /// The founder's petition: the founder, then those who signed it, Alda and the other player by their keys.
    static std::vector<ByteBuffer> PetitionMembers(ZoneScript& founder)
    {
        const ZoneState& state = founder.State();
        const ZoneScript* peer = founder.PeerInWorld();
        std::vector<Listed> members{{state.player.name, state.currentKey, 0}};
        for (const std::string& signer : state.guild.signers) {
            const std::int32_t dbid = signer == "Alda"                              ? ZoneScript::kAldaDbid
                                      : peer && peer->State().player.name == signer ? peer->State().currentKey
                                                                                    : 0;
            members.push_back({signer, dbid, 1});
        }
        return Roster(state.guild.petitionId, members);
    }

    /// What a petition's last signature brings: the packets for its founder and for the other player.
    struct Founding {
        std::vector<ByteBuffer> founder;
        std::vector<ByteBuffer> signer;
    };

    /// A petition that has the signatures it needs becomes a guild, unless another guild has taken its name since:
    /// the founder hears the result, a real player who signed hears that the guild is ready, and both wear it and
    /// see the other wear it.
    static Founding Complete(ZoneScript& founderZone)
    {
        ZoneState& founder = founderZone.State();
        Founding founding;
        if (founder.guild.petitionId == 0 || founder.guild.founded ||
            std::ssize(founder.guild.signers) < std::max(founder.options.petitionSignatures, 0))
            return founding;
        if (NameTaken(founderZone, founder.guild.petitionName)) {
            founding.founder = {ByteAnswer<PG_Guild_LtoC_NewGuildResult>(0),
                                Line(FormatText("Another guild is named %s now: withdraw the petition and found one "
                                                "of another name.",
                                                founder.guild.petitionName))};
            return founding;
        }
        founder.guild.founded = true;
        const std::vector<ByteBuffer> roster = PetitionMembers(founderZone);
        founding.founder = {ByteAnswer<PG_Guild_LtoC_NewGuildResult>(1), PetitionListInfo(founder),
                            PetitionInfo(founder)};
        founding.founder.insert(founding.founder.end(), roster.begin(), roster.end());
        ZoneScript* peer = founderZone.PeerInWorld();
        if (!peer || peer->State().guild.signedFor != founder.currentKey)
            return founding;
        ZoneState& signer = peer->State();
        signer.guild.inFoundedGuild = true;
        auto ready = NewRecord<PG_Guild_LtoC_GuildReady>();
        ready.Value = founder.guild.petitionId;
        founding.signer = {RecordBytes(ready), PetitionListInfo(founder), PetitionInfo(founder)};
        founding.signer.insert(founding.signer.end(), roster.begin(), roster.end());
        for (std::vector<ByteBuffer>* side : {&founding.founder, &founding.signer}) {
            side->push_back(GuildOf(founder.player.gItemId, founder.guild.petitionId));
            side->push_back(GuildOf(signer.player.gItemId, founder.guild.petitionId));
        }
        return founding;
    }

    /// The founder is told how many signatures the petition still wants, while it wants some.
    static std::vector<ByteBuffer> StillWanted(const ZoneState& founder)
    {
        const auto wanted = std::max(founder.options.petitionSignatures, 0) - std::ssize(founder.guild.signers);
        if (founder.guild.founded || wanted <= 0)
            return {};
        if (wanted == 1)
            return {Line(FormatText("One more signature and the %s is a guild.", founder.guild.petitionName))};
        return {Line(FormatText("%d more signatures and the %s is a guild.", static_cast<int>(wanted),
                                founder.guild.petitionName))};
    }

    /// The founder asks a player to sign: Alda, who is here and in no petition, signs at once; the other player, when
    /// of no guild and on no petition, is asked, and the founder hears the answer. The signature that the petition
    /// needed last makes it a guild.
    std::vector<ByteBuffer> AskToSign(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        if (state.guild.petitionId == 0 || state.guild.founded || name.empty())
            return {};
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->State().player.name == name) {
            ZoneState& theirs = peer->State();
            if (IsGuildMember(theirs) || theirs.guild.petitionId != 0 || theirs.guild.signedFor != 0 ||
                !theirs.options.social || std::ranges::find(state.guild.signers, name) != state.guild.signers.end())
                return {NameAnswer<PG_Guild_LtoC_NewGuildInviteResult>(name, kInviteHasGuild)};
            theirs.guild.petitionAskedBy = state.currentKey;
            auto invite = NewRecord<PG_Guild_LtoC_NewGuildInvite>();
            WriteName(invite.InviterName, state.player.name);
            invite.InviterDBID = state.currentKey;
            invite.GuildID = state.guild.petitionId;
            peer->SendZone(RecordBytes(invite));
            return {};
        }
        const bool signs = name == "Alda" && std::ranges::find(state.guild.signers, name) == state.guild.signers.end();
        if (!signs) {
            const std::int32_t result = name == "Alda" || name == state.player.name ? kInviteHasGuild : kInviteNotFound;
            return {NameAnswer<PG_Guild_LtoC_NewGuildInviteResult>(name, result)};
        }
        // The answer to the founder's request tells him of the signature: the news of a new signer goes to the
        // petition's other members only, or the founder would hear it twice.
        state.guild.signers.push_back(name);
        std::vector<ByteBuffer> replies{NameAnswer<PG_Guild_LtoC_NewGuildInviteResult>(name, 0)};
        const std::vector<ByteBuffer> roster = PetitionMembers();
        replies.insert(replies.end(), roster.begin(), roster.end());
        const std::vector<ByteBuffer> wanted = StillWanted(state);
        replies.insert(replies.end(), wanted.begin(), wanted.end());
        Founding founding = Complete(m_zone);
        replies.insert(replies.end(), founding.founder.begin(), founding.founder.end());
        if (ZoneScript* peer = m_zone.PeerInWorld())
            for (const ByteBuffer& packet : founding.signer)
                peer->SendZone(packet);
        return replies;
    }

    /// The founder strikes a signer off the petition; he himself withdraws the petition instead of leaving it.
    std::vector<ByteBuffer> Unsign(const std::string& name)
    {
        ZoneState& state = m_zone.State();
        if (state.guild.petitionId == 0 || state.guild.founded || name.empty())
            return {};
        if (name == state.player.name)
            return {NameSuccess<PG_Guild_LtoC_NewGuildLeaveResult>(name, false),
                    Line("The founder does not leave the petition: Disband withdraws it.")};
        const auto found = std::ranges::find(state.guild.signers, name);
        if (found == state.guild.signers.end())
            return {NameSuccess<PG_Guild_LtoC_NewGuildLeaveResult>(name, false)};
        state.guild.signers.erase(found);
        // The other player struck off is on the petition no more.
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->State().player.name == name)
            LetSignerGo(*peer, FormatText("%s struck your name off the petition.", state.player.name));
        std::vector<ByteBuffer> replies{NameSuccess<PG_Guild_LtoC_NewGuildLeaveResult>(name, true)};
        const std::vector<ByteBuffer> roster = PetitionMembers();
        replies.insert(replies.end(), roster.begin(), roster.end());
        return replies;
    }

    /// The founder withdraws the petition: the guild is gone.
    std::vector<ByteBuffer> Withdraw()
    {
        ZoneState& state = m_zone.State();
        if (state.guild.petitionId == 0 || state.guild.founded)
            return {ByteAnswer<PG_Guild_LtoC_DelNewGuildResult>(0)};
        state.guild.petitionId = 0;
        state.guild.signers.clear();
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->State().guild.signedFor == state.currentKey)
            LetSignerGo(*peer, "The petition that you signed is withdrawn.");
        return {ByteAnswer<PG_Guild_LtoC_DelNewGuildResult>(1), GuildOf(state.player.gItemId, 0),
                Line("The petition is withdrawn.")};
    }

    /// The other player's signature is gone with the petition or from it: its guild is no more its own.
    static void LetSignerGo(ZoneScript& signer, std::string_view why)
    {
        ZoneState& state = signer.State();
        state.guild.signedFor = 0;
        state.guild.inFoundedGuild = false;
        signer.SendZone(ByteAnswer<PG_Guild_LtoC_DelNewGuildResult>(1));
        signer.SendZone(Line(why));
    }

    /// "!petition": Brann comes by and asks the player to sign the petition of the Oakshield's young guild.
    std::vector<ByteBuffer> AskPlayerToSign()
    {
        if (!Active())
            return {};
        m_zone.State().guild.askedToSign = true;
        std::vector<ByteBuffer> replies = BrannComes();
        auto invite = NewRecord<PG_Guild_LtoC_NewGuildInvite>();
        WriteName(invite.InviterName, "Brann");
        invite.InviterDBID = kBrannDbid;
        invite.GuildID = kBrannPetitionId;
        replies.push_back(RecordBytes(invite));
        return replies;
    }

    /// The player signs Brann's petition, or not; one who belongs to a guild cannot.
    std::vector<ByteBuffer> OnSigned(std::int32_t guildId, std::int32_t inviterDBID, bool accept)
    {
        ZoneState& state = m_zone.State();
        if (const ZoneScript* peer = m_zone.Peer();
            peer && peer->State().guild.petitionId != 0 && guildId == peer->State().guild.petitionId)
            return OnPeerPetitionAnswer(inviterDBID, accept);
        if (guildId != kBrannPetitionId || !state.guild.askedToSign || !m_zone.FindUnit(ZoneScript::kBrannGItemId))
            return {};
        state.guild.askedToSign = false;
        const auto says = [](std::string_view text) {
            return zone_packets::Say(ZoneScript::kBrannGItemId, "Brann", text);
        };
        if (!accept)
            return {says("Another time, then.")};
        if (Member() || InOakshield() || state.guild.petitionId != 0 || state.guild.signedFor != 0)
            return {says("You belong to a guild already: your name cannot go on my petition.")};
        // The player's name stands on Brann's petition, which is no guild yet: the player is told no news of a
        // signature, which his client would take for joining a guild that this zone does not keep.
        return {says("My thanks! Two more names and the Young Oaks are a guild.")};
    }

    /// The player answers the other player's request to sign its petition, once: a signature stands on the founder's
    /// roster and both hear of it, the founder by the answer to his request and the signer by the news that it signed;
    /// a refusal is told to the founder. The signature that the petition needed last makes it a guild.
    std::vector<ByteBuffer> OnPeerPetitionAnswer(std::int32_t inviterDBID, bool accept)
    {
        ZoneState& state = m_zone.State();
        ZoneScript* founder = m_zone.PeerInWorld();
        if (state.guild.petitionAskedBy == 0 || state.guild.petitionAskedBy != inviterDBID || !founder ||
            founder->State().currentKey != inviterDBID || founder->State().guild.petitionId == 0)
            return {};
        state.guild.petitionAskedBy = 0;
        const std::string& name = state.player.name;
        ZoneGuildAffairs& petition = founder->State().guild;
        if (!accept) {
            founder->SendZone(NameAnswer<PG_Guild_LtoC_NewGuildInviteResult>(name, kInviteDeclined));
            return {};
        }
        if (IsGuildMember(state) || state.guild.petitionId != 0 || state.guild.signedFor != 0 ||
            std::ranges::find(petition.signers, name) != petition.signers.end()) {
            founder->SendZone(NameAnswer<PG_Guild_LtoC_NewGuildInviteResult>(name, kInviteHasGuild));
            return {};
        }
        petition.signers.push_back(name);
        state.guild.signedFor = inviterDBID;
        founder->SendZone(NameAnswer<PG_Guild_LtoC_NewGuildInviteResult>(name, 0));
        for (const ByteBuffer& listed : PetitionMembers(*founder))
            founder->SendZone(listed);
        for (const ByteBuffer& line : StillWanted(founder->State()))
            founder->SendZone(line);
        Founding founding = Complete(*founder);
        for (const ByteBuffer& packet : founding.founder)
            founder->SendZone(packet);
        std::vector<ByteBuffer> replies{NameAnswer<PG_Guild_LtoC_NewGuildMemberJoin>(name, petition.petitionId)};
        replies.insert(replies.end(), founding.signer.begin(), founding.signer.end());
        return replies;
    }

    // ---- the fight auction ----

    ByteBuffer AuctionState() const
    {
        const ZoneGuildAffairs& guild = m_zone.State().guild;
        auto bid = NewRecord<PG_Guild_LtoC_GuildFightAuctionBid>();
        bid.CrystalID = kCrystalId;
        bid.IsRunning = guild.auctionOpen ? 1 : 0;
        bid.LeaderGuildID = guild.auctionLeading ? kGuildId : kOtherGuildId;
        bid.Price = guild.auctionPrice;
        return RecordBytes(bid);
    }

    /// "!auction": the auction for the lake's crystal opens to the leader, with the Oakshield's bid on it.
    std::vector<ByteBuffer> OpenAuction()
    {
        ZoneGuildAffairs& guild = m_zone.State().guild;
        if (!Leads())
            return {Line("Only a guild's leader bids for the crystal.")};
        guild.auctionOpen = true;
        guild.auctionLeading = false;
        guild.auctionPrice = kOakshieldBid;
        return {AuctionState()};
    }

    /// A bid above the last one leads.
    std::vector<ByteBuffer> Bid(std::int32_t crystal, std::int32_t bid)
    {
        ZoneGuildAffairs& guild = m_zone.State().guild;
        if (!guild.auctionOpen || crystal != kCrystalId || !Leads())
            return {};
        if (bid <= guild.auctionPrice)
            return {Line("A bid must be above the last one."), AuctionState()};
        guild.auctionPrice = bid;
        guild.auctionLeading = true;
        return {AuctionState()};
    }

    /// The leader closes the auction: a guild that leads it fights the Oakshield for the crystal, one that does not
    /// leaves it to the Oakshield.
    std::vector<ByteBuffer> CloseAuction()
    {
        ZoneGuildAffairs& guild = m_zone.State().guild;
        if (!guild.auctionOpen)
            return {Line("No auction is open.")};
        guild.auctionOpen = false;
        if (!guild.auctionLeading)
            return {Line("Your guild leaves the auction: the Oakshield keeps the crystal.")};
        auto end = NewRecord<PG_Guild_LtoC_GuildFightAuctionEnd>();
        end.CrystalID = kCrystalId;
        end.FirstGuildID = kOtherGuildId;
        end.SecondGuildID = kGuildId;
        return {RecordBytes(end)};
    }

    bool Active() const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld;
    }

    ByteBuffer ListInfo() const
    {
        const ZoneGuildAffairs& guild = m_zone.State().guild;
        auto info = NewRecord<PG_Guild_LtoC_GuildListInfo>();
        info.GuildID = kGuildId;
        WriteName(info.GuildName, guild.name);
        std::copy(std::begin(guild.flags), std::end(guild.flags), info.Flags);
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

    /// The Riverwatch, a guild of the realm whose house takes visitors.
    static ByteBuffer RiverwatchListInfo()
    {
        auto known = NewRecord<PG_Guild_LtoC_GuildListInfo>();
        known.GuildID = ZoneGuildHouse::kOpenGuildId;
        WriteName(known.GuildName, ZoneGuildHouse::kOpenGuildName);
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

    ByteBuffer Info() { return MeadowWardensInfo(m_zone); }

    /// The count, the members, the leader first, and then that they are on line: the player and Alda, and the other
    /// account's player while it belongs to the guild and is in the world.
    std::vector<ByteBuffer> Members()
    {
        const ZoneState& state = m_zone.State();
        std::vector<Listed> members{{state.player.name, state.currentKey, state.options.guildless ? 1 : 0}};
        if (!state.guild.aldaRemoved)
            members.push_back({"Alda", ZoneScript::kAldaDbid, 1});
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

ByteBuffer MeadowWardensInfo(ZoneScript& zone)
{
    auto info = NewRecord<PG_Guild_LtoC_GuildInfo>();
    info.Guild.GuildID = kGuildId;
    WriteName(info.Guild.GuildName, zone.State().guild.name);
    WriteName(info.Guild.LeaderName, LeaderOf(zone));
    WriteName(info.Guild.Introduce, zone.State().guild.introduce);
    info.Guild.Money = zone.State().guild.money;
    for (int rank = 0; rank < static_cast<int>(std::size(kRankNames)); ++rank)
        std::strncpy(info.Guild.RankName(rank), kRankNames[rank], GuildRecord::kRankNameSize - 1);
    return RecordBytes(info);
}

std::unique_ptr<ZoneFeature> MakeGuildFeature(ZoneScript& zone)
{
    return std::make_unique<GuildFeature>(zone);
}

} // namespace sample
