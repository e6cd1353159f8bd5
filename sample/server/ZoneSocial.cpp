#include "game/packets/skills/MagicPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleAppearance.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneChatRooms.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneImplements.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kAldaWorldGuid = 7004;
constexpr const char* kAldaName = "Alda";
constexpr const char* kBrannName = "Brann";
constexpr std::int32_t kAldaLevel = 10;
constexpr std::int32_t kHumanRace = 1;
/// The one party that the zone keeps.
constexpr std::int32_t kPartyId = 1;
/// The relation that "!student" has Alda ask for: to be the player's student.
constexpr std::int32_t kStudentRelation = 4;
/// How long Alda's ride lasts.
constexpr std::int32_t kRideSeconds = 3600;
/// How long Alda's wolf's guise lasts.
constexpr std::int32_t kGuiseSeconds = 120;
/// The relation that she agrees to once in a world when the player asks for it: to be her teacher.
constexpr std::int32_t kTeacherRelation = 5;
/// What her record says of her.
constexpr const char* kAldaIntroduction = "I gather herbs by the lake.";
/// How long after the player turned down her invitation into the arena's party Alda asks again.
constexpr std::uint32_t kBattleInviteAgainMs = 2500;
/// The parallel zone of her raid, counted from 0: the meadow's full one.
constexpr std::int32_t kRaidChannel = ZoneScript::kFullChannel;

template <class Message>
Message NewMessage(std::int32_t kind)
{
    Message message;
    std::memset(&message, 0, sizeof message);
    message.kind = kind;
    return message;
}

/// A message that the chat server relays from another player: its size, then the message.
template <class Message>
ByteBuffer Relayed(const Message& message)
{
    ByteBuffer packet(kCliToCliRelayHeaderSize + sizeof message);
    WriteAt(packet, 0, kCliToCliRelayPGId);
    WriteAt(packet, 4, static_cast<std::int16_t>(sizeof message));
    std::memcpy(packet.data() + kCliToCliRelayHeaderSize, &message, sizeof message);
    return packet;
}

/// Alda, another player who stands by the place of arrival: "/invite Alda" takes her into the player's party at once,
/// and "!invite" has her invite the player into hers; "!ask" has her ask to join the player's party; "!model" has her
/// ask for the player's model and "!student" ask to become the player's student, the client answering each to her;
/// "!ride" has her ride up on her horse and offer the player its second seat, which the player takes or declines and
/// leaves again, "!rideboth" offer it to the traveller too, who takes it first, and "!guise" give the player a wolf's
/// shape; she answers "/who Alda", a friend's card's questions for her record, her figure and a relation, and a
/// request to join her raid from the party board, after which she stands in her raid's full parallel zone; and the
/// player leaves a party with "/leave". The other real player,
/// when two are served, is invited and asked to join as a game server would let it. The chat server that carries the
/// party's traffic is connected with the zone.
class SocialFeature final : public ZoneFeature {
public:
    explicit SocialFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Party_CtoL_Invite::kPGId, [this](const GamePacket& request) {
            const std::string name = TextAt(request.bytes, offsetof(PG_Party_CtoL_Invite, name), 64);
            if (ZoneScript* peer = PeerNamed(name))
                return InvitePeer(*peer);
            if (!Active() || name.empty())
                return std::vector<ByteBuffer>{};
            if (name != kAldaName)
                return std::vector<ByteBuffer>{zone_packets::SystemText(name + " is not on line.")};
            if (m_zone.State().social.partyId != 0)
                return std::vector<ByteBuffer>{zone_packets::SystemText("You are in a party already.")};
            return Form(true);
        });
        m_zone.On(PG_Party_CtoL_JoinParty::kPGId, [this](const GamePacket& request) {
            ZoneSocial& social = m_zone.State().social;
            const std::string name = TextAt(request.bytes, offsetof(PG_Party_CtoL_JoinParty, name), 64);
            // Into the other player's party: it invited the player, or took the player's request to join.
            if (!name.empty() && (name == social.invitedBy || name == social.joinTakenBy)) {
                social.invitedBy.clear();
                social.joinTakenBy.clear();
                ZoneScript* peer = PeerNamed(name);
                return peer ? JoinPeer(*peer) : std::vector<ByteBuffer>{};
            }
            if (!Active() || !social.aldaInvited || name != kAldaName)
                return std::vector<ByteBuffer>{};
            social.aldaInvited = false;
            return Form(false);
        });
        m_zone.On(PG_Party_CtoL_KickMember::kPGId, [this](const GamePacket& request) {
            return OnKick(RecordOf<PG_Party_CtoL_KickMember>(request.bytes),
                          TextAt(request.bytes, offsetof(PG_Party_CtoL_KickMember, name), 64));
        });
        m_zone.On(PG_Party_CtoL_MoveRaidMember::kPGId, [this](const GamePacket& request) {
            return OnMove(RecordOf<PG_Party_CtoL_MoveRaidMember>(request.bytes));
        });
        m_zone.On(PG_Party_CtoL_SetRaidMemberFlags::kPGId, [this](const GamePacket& request) {
            return OnRoles(RecordOf<PG_Party_CtoL_SetRaidMemberFlags>(request.bytes));
        });
        m_zone.On(PG_Channel_CtoL_CliToCliMessage::kPGId,
                  [this](const GamePacket& request) { return OnRelay(request.bytes); });
        m_zone.On(PG_Channel_CtoL_CliToCliGroupMessage::kPGId,
                  [this](const GamePacket& request) { return OnGroupRelay(request.bytes); });
        m_zone.On(PG_Other_CtoL_ZoneRelay::kPGId,
                  [this](const GamePacket& request) { return OnZoneRelay(request.bytes); });
        m_zone.OnWord("!invite", [this](std::string_view) {
            ZoneSocial& social = m_zone.State().social;
            if (Active() && social.partyId == 0) {
                social.aldaInvited = true;
                auto invite = NewRecord<PG_Party_LtoC_Invite>();
                WriteName(invite.inviterName, kAldaName);
                invite.honorValue = -1;
                m_zone.Defer([this, packet = RecordBytes(invite)] { m_zone.SendChat(packet); });
            }
            return std::vector<ByteBuffer>{};
        });
        m_zone.OnWord("!ask", [this](std::string_view) {
            ZoneSocial& social = m_zone.State().social;
            if (Active() && social.partyId == 0) {
                social.aldaAsked = true;
                auto ask = NewMessage<CliToCli_AskJoinParty>(kCliToCliAskJoinParty);
                WriteName(ask.askerName, kAldaName);
                ask.mainClass = kMageClass;
                ask.mainLevel = kAldaLevel;
                m_zone.Defer([this, packet = Relayed(ask)] { m_zone.SendChat(packet); });
            }
            return std::vector<ByteBuffer>{};
        });
        m_zone.OnWord("!model", [this](std::string_view) {
            if (Active()) {
                auto ask = NewMessage<CliToCli_Ask>(kCliToCliAskPlayerModel);
                WriteName(ask.name, kAldaName);
                m_zone.Defer([this, packet = Relayed(ask)] { m_zone.SendChat(packet); });
            }
            return std::vector<ByteBuffer>{};
        });
        m_zone.OnWord("!ride", [this](std::string_view) { return AldaOffersARide(); });
        m_zone.OnWord("!rideboth", [this](std::string_view) { return AldaOffersTheSeatTwice(); });
        m_zone.OnWord("!guise", [this](std::string_view) { return AldaCastsAGuise(); });
        m_zone.On(PG_Move_CtoL_AttachObjRequest::kPGId, [this](const GamePacket& request) {
            if (auto implement = AnswerImplementAttach(m_zone, request))
                return *implement;
            return OnAttach(request.bytes);
        });
        m_zone.OnWord("!student", [this](std::string_view) {
            if (Active()) {
                auto request = NewMessage<CliToCli_RelationRequest>(kCliToCliRelationRequest);
                WriteName(request.requesterName, kAldaName);
                WriteName(request.targetName, m_zone.State().player.name);
                request.relation = kStudentRelation;
                m_zone.Defer([this, packet = Relayed(request)] { m_zone.SendChat(packet); });
            }
            return std::vector<ByteBuffer>{};
        });
    }

    void OnEntering() override
    {
        ZoneState& state = m_zone.State();
        state.social = {};
        if (!state.options.social)
            return;
        m_zone.Server().ConnectGameServer(ZoneScript::kChatServerId, "Chat");
        m_zone.SendChat(Only(PG_Channel_LtoC_ChatServerID::kPGId));
        // Alda whispered while the player was away: the line waits for the world's interface to show it.
        if (!m_zone.State().options.awayWhisper)
            return;
        constexpr std::string_view kAway = "I went ahead to the lake. Come when you can!";
        auto whisper = NewRecord<PG_Talk_LtoC_OfflineWhisper>();
        WriteName(whisper.senderName, kAldaName);
        const ByteBuffer head = RecordBytes(whisper);
        ByteBuffer packet(head.size() + kAway.size() + 1, 0);
        std::memcpy(packet.data(), head.data(), head.size());
        std::memcpy(packet.data() + head.size(), kAway.data(), kAway.size());
        m_zone.SendZone(packet);
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        if (!state.options.social)
            return;
        ZoneUnit alda;
        alda.gItemId = ZoneScript::kAldaGItemId;
        alda.worldGuid = kAldaWorldGuid;
        alda.objectId = id::kWomanModel;
        alda.name = kAldaName;
        alda.job = kMageClass;
        alda.level = kAldaLevel;
        alda.dbid = ZoneScript::kAldaDbid;
        alda.camp = camp::kFolk;
        alda.maxHp = 240;
        alda.hp = 180;
        // Ahead of the player on arrival, a little to the left, short of the water.
        PlaceFromShore(alda, -60.0f, -12.0f, 200.0f);
        state.units.push_back(alda);
    }

    void OnLeft() override
    {
        ZoneSocial& social = m_zone.State().social;
        social.aldaInvited = social.aldaAsked = false;
        social.aldaRides = social.aldaOffersRide = social.ridesWithAlda = social.travellerRidesWithAlda = false;
        social.invitedBy.clear();
        social.askedBy.clear();
        social.joinTakenBy.clear();
        // The other player's party with this one ends as the player goes, and so do its invitation from it and the
        // requests to join between them.
        if (ZoneScript* peer = m_zone.Peer()) {
            ZoneSocial& theirs = peer->State().social;
            for (std::string* name : {&theirs.invitedBy, &theirs.askedBy, &theirs.joinTakenBy})
                if (*name == m_zone.State().player.name)
                    name->clear();
            if (!social.partner.empty() && theirs.partner == m_zone.State().player.name) {
                for (const ByteBuffer& packet : EndPeerParty(m_zone, *peer).second)
                    peer->SendChat(packet);
            }
        }
        social.partyId = 0;
        social.partner.clear();
        social.playerLeads = false;
        NewParty(social, false);
    }

private:
    /// The party of the two real players.
    static constexpr std::int32_t kPeerPartyId = 2;
    /// The places of a raid, six groups of six.
    static constexpr std::int32_t kRaidPlaces = 36;

    bool Active() const
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld;
    }

    /// The other account's zone, when its player is in the world under that name and both have the chat server.
    ZoneScript* PeerNamed(std::string_view name)
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        return Active() && peer && peer->State().options.social && !name.empty() && name == peer->State().player.name
                   ? peer
                   : nullptr;
    }

    /// The player invites the other one: the invitation goes to it, and its answer comes to its own zone.
    std::vector<ByteBuffer> InvitePeer(ZoneScript& peer)
    {
        const ZoneState& state = m_zone.State();
        ZoneSocial& theirs = peer.State().social;
        // The sample's parties are of two: neither may be in one already.
        if (theirs.partyId != 0)
            return {zone_packets::SystemText(peer.State().player.name + " is in a party already.")};
        if (state.social.partyId != 0)
            return {zone_packets::SystemText("You are in a party already.")};
        theirs.invitedBy = state.player.name;
        auto invite = NewRecord<PG_Party_LtoC_Invite>();
        WriteName(invite.inviterName, state.player.name);
        invite.honorValue = -1;
        peer.SendChat(RecordBytes(invite));
        return {};
    }

    /// The player takes the other one's invitation: both are in one party, led by the one who invited.
    std::vector<ByteBuffer> JoinPeer(ZoneScript& leader)
    {
        ZoneSocial& mine = m_zone.State().social;
        ZoneSocial& theirs = leader.State().social;
        if (mine.partyId != 0 || theirs.partyId != 0)
            return {};
        for (auto [zone, other, leads] : {std::tuple{&m_zone, &leader, false}, std::tuple{&leader, &m_zone, true}}) {
            ZoneSocial& social = zone->State().social;
            social.partyId = kPeerPartyId;
            social.partner = other->State().player.name;
            social.playerLeads = leads;
            social.invitedBy.clear();
            social.askedBy.clear();
            social.joinTakenBy.clear();
            social.aldaInvited = social.aldaAsked = false;
            NewParty(social, leads);
        }
        auto base = NewRecord<PG_Party_LtoC_PartyBaseInfo>();
        base.info.PartyID = kPeerPartyId;
        base.info.PartyType = 0;
        WriteName(base.info.LeaderName, leader.State().player.name);
        base.info.LootMethod = static_cast<std::int32_t>(LootMethod::Alternate);
        base.info.LootThreshold = 1;
        std::vector<ByteBuffer> party{RecordBytes(base)};
        for (const auto& [zone, position] : {std::pair{&leader, 0}, std::pair{&m_zone, 1}}) {
            auto member = NewRecord<PG_Party_LtoC_AddMember>();
            member.info = MemberOf(zone->State(), position);
            party.push_back(RecordBytes(member));
        }
        for (const ByteBuffer& packet : party)
            leader.SendChat(packet);
        return party;
    }

    /// The member who goes leaves the party of the two, which ends with it: what the one who goes is sent, its own
    /// leaving, and what the one who stays is sent, the other's leaving and then its own.
    static std::pair<std::vector<ByteBuffer>, std::vector<ByteBuffer>> EndPeerParty(ZoneScript& goes, ZoneScript& stays)
    {
        const auto gone = [](const ZoneState& state) {
            auto record = NewRecord<PG_Party_LtoC_DelMember>();
            record.info = MemberOf(state, 0);
            return RecordBytes(record);
        };
        std::pair<std::vector<ByteBuffer>, std::vector<ByteBuffer>> sent{{gone(goes.State())},
                                                                         {gone(goes.State()), gone(stays.State())}};
        for (ZoneScript* zone : {&goes, &stays}) {
            ZoneSocial& social = zone->State().social;
            social.partyId = 0;
            social.partner.clear();
            social.playerLeads = false;
            NewParty(social, false);
        }
        return sent;
    }

    /// "!ride": Alda gets on her horse where she stands and asks the player to take its second seat, as another
    /// player's client asks through the chat server. Asked again, she asks again from the saddle.
    std::vector<ByteBuffer> AldaOffersARide()
    {
        ZoneSocial& social = m_zone.State().social;
        const ZoneUnit* alda = m_zone.FindUnit(ZoneScript::kAldaGItemId);
        if (!Active() || !alda || social.ridesWithAlda)
            return {};
        std::vector<ByteBuffer> replies;
        if (social.travellerRidesWithAlda) {
            social.travellerRidesWithAlda = false;
            auto off = NewRecord<PG_Move_LtoC_ResetSprite>();
            off.GItemID = ZoneScript::kTravellerGItemId;
            replies.push_back(RecordBytes(off));
        }
        if (!social.aldaRides) {
            social.aldaRides = true;
            auto ride = NewRecord<PG_Magic_LtoC_AddBuff>();
            ride.targetGItemID = ride.ownerGItemID = alda->gItemId;
            ride.magicId = id::kDoubleRide;
            ride.seconds = kRideSeconds;
            ride.power = 1;
            replies.push_back(RecordBytes(ride));
        }
        AldaAsksToRide(*alda);
        return replies;
    }

    /// "!rideboth": Alda offers her second seat to the traveller as well as to the player, and the traveller takes it
    /// before the player answers. The traveller gets off again when Alda next offers it.
    std::vector<ByteBuffer> AldaOffersTheSeatTwice()
    {
        ZoneSocial& social = m_zone.State().social;
        if (social.ridesWithAlda || !m_zone.FindUnit(ZoneScript::kTravellerGItemId))
            return {};
        std::vector<ByteBuffer> replies = AldaOffersARide();
        if (!social.aldaOffersRide)
            return replies;
        social.travellerRidesWithAlda = true;
        auto seat = NewRecord<PG_Move_LtoC_AttachObj>();
        seat.GItemID = ZoneScript::kTravellerGItemId;
        seat.otherGItemID = ZoneScript::kAldaGItemId;
        seat.kind = static_cast<std::int32_t>(AttachKind::Ride);
        WriteName(seat.pointName, "p_mount01");
        WriteName(seat.secondName, "p_mount02");
        seat.value = 0;
        replies.push_back(RecordBytes(seat));
        return replies;
    }

    /// "!guise": Alda casts a wolf's shape over the player for a while.
    std::vector<ByteBuffer> AldaCastsAGuise()
    {
        if (!Active())
            return {};
        auto guise = NewRecord<PG_Magic_LtoC_AddBuff>();
        guise.targetGItemID = m_zone.State().player.gItemId;
        guise.ownerGItemID = ZoneScript::kAldaGItemId;
        guise.magicId = id::kWolfGuise;
        guise.seconds = kGuiseSeconds;
        guise.power = 1;
        AldaWhispers("Now you look like one of them!");
        return {RecordBytes(guise)};
    }

    void AldaAsksToRide(const ZoneUnit& alda)
    {
        m_zone.State().social.aldaOffersRide = true;
        auto invite = NewMessage<CliToCli_RideInvite>(kCliToCliRideInvite);
        WriteName(invite.inviterName, kAldaName);
        invite.value = alda.gItemId;
        m_zone.Defer([this, packet = Relayed(invite)] { m_zone.SendChat(packet); });
    }

    /// The player takes the seat behind Alda that she offered, or gets off again. Without her offer there is no seat
    /// to take.
    std::vector<ByteBuffer> OnAttach(ByteView bytes)
    {
        const auto request = RecordOf<PG_Move_CtoL_AttachObjRequest>(bytes);
        ZoneState& state = m_zone.State();
        ZoneSocial& social = state.social;
        if (!Active() || request.GItemID != state.player.gItemId || request.otherGItemID != ZoneScript::kAldaGItemId)
            return {};
        if (request.mode == static_cast<std::int32_t>(AttachRequestMode::Detach)) {
            if (!social.ridesWithAlda)
                return {};
            social.ridesWithAlda = false;
            auto reset = NewRecord<PG_Move_LtoC_ResetSprite>();
            reset.GItemID = state.player.gItemId;
            AldaWhispers("Mind the step down!");
            return {RecordBytes(reset)};
        }
        if (!social.aldaRides || !social.aldaOffersRide || social.ridesWithAlda)
            return {zone_packets::SystemText("Alda has no seat for you.")};
        social.aldaOffersRide = false;
        social.ridesWithAlda = true;
        auto seat = NewRecord<PG_Move_LtoC_AttachObj>();
        seat.GItemID = state.player.gItemId;
        seat.otherGItemID = ZoneScript::kAldaGItemId;
        seat.kind = static_cast<std::int32_t>(AttachKind::Ride);
        WriteName(seat.pointName, "p_mount01");
        WriteName(seat.secondName, "p_mount02");
        seat.value = 0;
        if (const ZoneUnit* alda = m_zone.FindUnit(ZoneScript::kAldaGItemId)) {
            state.player.x = alda->x;
            state.player.z = alda->z;
        }
        return {RecordBytes(seat)};
    }

    /// A request of the player to join the other one's party waits for its answer; the other one's answer that takes
    /// the player in lets the player join. An answer to nobody's request lets nobody in.
    void NoteJoinRequest(ZoneScript& peer, ByteView message)
    {
        const std::string& name = m_zone.State().player.name;
        const auto kind = ReadAt<std::int32_t>(message, 0);
        if (kind == kCliToCliAskJoinParty && message.size() == sizeof(CliToCli_AskJoinParty)) {
            peer.State().social.askedBy = name;
        } else if (kind == kCliToCliAskJoinPartyResult && message.size() == sizeof(CliToCli_AskJoinPartyResult)) {
            ZoneSocial& mine = m_zone.State().social;
            if (mine.askedBy.empty() || mine.askedBy != peer.State().player.name)
                return;
            mine.askedBy.clear();
            if (ReadAt<std::uint8_t>(message, offsetof(CliToCli_AskJoinPartyResult, accepted)) != 0)
                peer.State().social.joinTakenBy = name;
        }
    }

    /// A new party of two: no raid yet, its instances easy, its leader in the first place and the other member in
    /// the second, neither with a role.
    static void NewParty(ZoneSocial& social, bool playerLeads)
    {
        social.partyType = 0;
        social.instanceLevel = 0;
        social.playerPlace = playerLeads ? 0 : 1;
        social.partnerPlace = playerLeads ? 1 : 0;
        social.playerRoles = social.partnerRoles = 0;
    }

    /// The player of a zone as a party member.
    static PartyMemberInfo MemberOf(const ZoneState& state, std::int32_t position, std::uint8_t roles = 0)
    {
        PartyMemberInfo info;
        std::memset(&info, 0, sizeof info);
        info.raidPosition = position;
        WriteName(info.name, state.player.name);
        info.GItemID = state.player.gItemId;
        info.DBID = state.currentKey;
        info.mainClass = state.player.job;
        info.mainLevel = state.player.level;
        info.raidFlags = roles;
        return info;
    }

    template <std::size_t N>
    static void WriteName(char (&field)[N], std::string_view name)
    {
        std::memset(field, 0, N);
        std::memcpy(field, name.data(), std::min(name.size(), N - 1));
    }

    PartyMemberInfo Member(bool player) const
    {
        const ZoneState& state = m_zone.State();
        PartyMemberInfo info;
        std::memset(&info, 0, sizeof info);
        info.raidPosition = player ? state.social.playerPlace : state.social.partnerPlace;
        info.raidFlags = player ? state.social.playerRoles : state.social.partnerRoles;
        if (player) {
            WriteName(info.name, state.player.name);
            info.GItemID = state.player.gItemId;
            info.DBID = state.currentKey;
            info.mainClass = state.player.job;
            info.mainLevel = state.player.level;
        } else {
            WriteName(info.name, kAldaName);
            info.GItemID = ZoneScript::kAldaGItemId;
            info.DBID = ZoneScript::kAldaDbid;
            info.mainClass = kMageClass;
            info.mainLevel = kAldaLevel;
            info.sex = 1;
            info.channel = state.social.aldaChannel;
        }
        return info;
    }

    /// The party of the player and Alda, led by the one of them who invited: its record, then both members.
    std::vector<ByteBuffer> Form(bool playerLeads)
    {
        ZoneState& state = m_zone.State();
        state.social.partyId = kPartyId;
        state.social.playerLeads = playerLeads;
        NewParty(state.social, playerLeads);
        auto base = NewRecord<PG_Party_LtoC_PartyBaseInfo>();
        base.info.PartyID = kPartyId;
        base.info.PartyType = 0;
        WriteName(base.info.LeaderName, playerLeads ? state.player.name : std::string(kAldaName));
        base.info.LootMethod = static_cast<std::int32_t>(LootMethod::Alternate);
        base.info.LootThreshold = 1;
        std::vector<ByteBuffer> replies{RecordBytes(base)};
        for (const bool player : {true, false}) {
            auto member = NewRecord<PG_Party_LtoC_AddMember>();
            member.info = Member(player);
            replies.push_back(RecordBytes(member));
        }
        return replies;
    }

    /// The player leaves with its own name; the party of two ends with it. As leader it may also put Alda out.
    std::vector<ByteBuffer> OnKick(const PG_Party_CtoL_KickMember& kick, const std::string& name)
    {
        ZoneState& state = m_zone.State();
        ZoneSocial& social = state.social;
        if (!Active() || social.partyId == 0 || kick.partyId != social.partyId)
            return {};
        const bool leaving = name == state.player.name;
        if (!social.partner.empty()) {
            ZoneScript* peer = m_zone.Peer();
            if (!peer || peer->State().social.partner != state.player.name ||
                !(leaving || (name == social.partner && social.playerLeads)))
                return {};
            auto [goes, stays] = leaving ? EndPeerParty(m_zone, *peer) : EndPeerParty(*peer, m_zone);
            for (const ByteBuffer& packet : leaving ? stays : goes)
                peer->SendChat(packet);
            return leaving ? goes : stays;
        }
        if (!leaving && social.playerLeads && name != kAldaName)
            return {zone_packets::SystemText(name + " is not in your party.")};
        if (!leaving && !(name == kAldaName && social.playerLeads))
            return {};
        social.partyId = 0;
        social.playerLeads = false;
        NewParty(social, false);
        std::vector<ByteBuffer> replies;
        if (!leaving) {
            auto gone = NewRecord<PG_Party_LtoC_DelMember>();
            gone.info = Member(false);
            replies.push_back(RecordBytes(gone));
        }
        auto left = NewRecord<PG_Party_LtoC_DelMember>();
        left.info = Member(true);
        replies.push_back(RecordBytes(left));
        return replies;
    }

    /// The other member of a party with the other real player, as that player's zone sees both.
    ZoneScript* PartyPeer()
    {
        const ZoneSocial& social = m_zone.State().social;
        ZoneScript* peer = social.partner.empty() ? nullptr : m_zone.PeerInWorld();
        return peer && peer->State().social.partner == m_zone.State().player.name &&
                       peer->State().social.partyId == social.partyId
                   ? peer
                   : nullptr;
    }

    /// The member of the party with the character's key: the player, the other one, or neither.
    std::optional<bool> MemberByKey(std::int32_t dbid)
    {
        const ZoneState& state = m_zone.State();
        if (dbid == state.currentKey)
            return true;
        ZoneScript* peer = PartyPeer();
        if (peer ? dbid == peer->State().currentKey : (state.social.partner.empty() && dbid == ZoneScript::kAldaDbid))
            return false;
        return std::nullopt;
    }

    /// The raid is run by its leader and by those whom the leader made assistants.
    bool MayManageRaid() const
    {
        const ZoneSocial& social = m_zone.State().social;
        return social.partyId != 0 && social.partyType == 1 &&
               (social.playerLeads || (social.playerRoles & kRaidAssistant) != 0);
    }

    /// Both members' places and roles as they now stand, to the player and to the other real player in the party.
    std::vector<ByteBuffer> RaidChanged()
    {
        std::vector<ByteBuffer> replies;
        for (const bool player : {true, false}) {
            auto fixed = NewRecord<PG_Party_LtoC_FixMember>();
            if (ZoneScript* peer = PartyPeer()) {
                const ZoneSocial& social = m_zone.State().social;
                fixed.info = player ? MemberOf(m_zone.State(), social.playerPlace, social.playerRoles)
                                    : MemberOf(peer->State(), social.partnerPlace, social.partnerRoles);
            } else {
                fixed.info = Member(player);
            }
            replies.push_back(RecordBytes(fixed));
        }
        if (ZoneScript* peer = PartyPeer()) {
            ZoneSocial& mine = m_zone.State().social;
            ZoneSocial& theirs = peer->State().social;
            theirs.playerPlace = mine.partnerPlace;
            theirs.partnerPlace = mine.playerPlace;
            theirs.playerRoles = mine.partnerRoles;
            theirs.partnerRoles = mine.playerRoles;
            for (const ByteBuffer& packet : replies)
                peer->SendChat(packet);
        }
        return replies;
    }

    /// A member moves to another place of the raid: to an empty one, or changing places with the member there. A move
    /// that names a member or a place as they do not stand is refused with the places as they stand.
    std::vector<ByteBuffer> OnMove(const PG_Party_CtoL_MoveRaidMember& move)
    {
        ZoneSocial& social = m_zone.State().social;
        if (!Active() || !MayManageRaid())
            return {};
        const std::optional<bool> moved = MemberByKey(move.movedDBID);
        if (!moved || move.targetPosition < 0 || move.targetPosition >= kRaidPlaces)
            return RaidChanged();
        std::int32_t& from = *moved ? social.playerPlace : social.partnerPlace;
        std::int32_t& other = *moved ? social.partnerPlace : social.playerPlace;
        const bool taken = other == move.targetPosition;
        const std::optional<bool> target = MemberByKey(move.targetDBID);
        if (from != move.sourcePosition || (taken ? !target || *target == *moved : move.targetDBID != -1))
            return RaidChanged();
        if (taken)
            other = from;
        from = move.targetPosition;
        return RaidChanged();
    }

    /// The raid's roles: only the leader makes or unmakes assistants, and a main tank is no main attacker too.
    std::vector<ByteBuffer> OnRoles(const PG_Party_CtoL_SetRaidMemberFlags& request)
    {
        ZoneSocial& social = m_zone.State().social;
        if (!Active() || !MayManageRaid())
            return {};
        const std::optional<bool> member = MemberByKey(request.DBID);
        const auto roles = static_cast<std::uint8_t>(request.flags);
        std::uint8_t& held = member && *member ? social.playerRoles : social.partnerRoles;
        const bool both = (roles & kRaidMainTank) != 0 && (roles & kRaidMainAttacker) != 0;
        if (!member || (request.flags & ~kRaidRoleMask) != 0 || both ||
            (!social.playerLeads && ((held ^ roles) & kRaidAssistant) != 0))
            return RaidChanged();
        held = roles;
        return RaidChanged();
    }

    /// A message for the players near the sender, passed on as the chat server relays one: an emote goes to the
    /// sender too, whose client shows its own emotes as it hears them; whom the player targets goes to the other
    /// player alone.
    std::vector<ByteBuffer> OnZoneRelay(ByteView bytes)
    {
        const auto request = RecordOf<PG_Other_CtoL_ZoneRelay>(bytes);
        if (request.payloadSize < 0 || request.payloadSize > static_cast<std::int32_t>(sizeof request.payload))
            return {};
        const auto size = static_cast<std::size_t>(request.payloadSize);
        ByteBuffer packet(kCliToCliRelayHeaderSize + size);
        WriteAt(packet, 0, kCliToCliRelayPGId);
        WriteAt(packet, 4, static_cast<std::int16_t>(size));
        std::memcpy(packet.data() + kCliToCliRelayHeaderSize, request.payload, size);
        if (ZoneScript* peer = m_zone.PeerInWorld())
            peer->SendChat(packet);
        if (request.scope == kRelayScopeEmote)
            m_zone.SendChat(packet);
        return {};
    }

    /// A message to the player's party, passed on to each member that a client plays: the sender, whose client
    /// hears its own party's messages as the others do, and the other player when it is in the same party.
    std::vector<ByteBuffer> OnGroupRelay(ByteView bytes)
    {
        const auto request = RecordOf<PG_Channel_CtoL_CliToCliGroupMessage>(bytes);
        const ZoneSocial& social = m_zone.State().social;
        if (request.groupKind != kCliToCliPartyGroup || social.partyId == 0 || request.groupId != social.partyId ||
            request.messageSize > kCliToCliPayloadSize)
            return {};
        ByteBuffer packet(kCliToCliRelayHeaderSize + request.messageSize);
        WriteAt(packet, 0, kCliToCliRelayPGId);
        WriteAt(packet, 4, static_cast<std::int16_t>(request.messageSize));
        std::memcpy(packet.data() + kCliToCliRelayHeaderSize, request.message, request.messageSize);
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && peer->State().social.partyId == social.partyId)
            peer->SendChat(packet);
        return {packet};
    }

    /// Alda whispers to the player, through the zone's server as every whisper comes.
    void AldaWhispers(std::string_view text)
    {
        auto whisper = NewRecord<PG_Talk_Whisper>();
        WriteName(whisper.senderName, kAldaName);
        WriteName(whisper.targetName, m_zone.State().player.name);
        whisper.speakerKind = kSpeakerPlayer;
        whisper.classIndex = kMageClass;
        const std::size_t length = std::min(text.size(), sizeof whisper.text - 1);
        std::memcpy(whisper.text, text.data(), length);
        whisper.textLength = static_cast<std::int32_t>(length + 1);
        m_zone.Defer([this, packet = RecordBytes(whisper)] { m_zone.SendZone(packet); });
    }

    /// A message that the player sends to Alda: she answers the question who she is, and a party takes her in when
    /// the player answers her request to join.
    std::vector<ByteBuffer> OnRelay(ByteView bytes)
    {
        constexpr std::size_t kMessage = offsetof(PG_Channel_CtoL_CliToCliMessage, message);
        const std::string target = TextAt(bytes, offsetof(PG_Channel_CtoL_CliToCliMessage, targetName), 64);
        const auto size = ReadAt<std::uint16_t>(bytes, offsetof(PG_Channel_CtoL_CliToCliMessage, messageSize));
        // A message to the other player goes to it as the chat server relays one, whatever it says: its client
        // judges it. A request to join and its answer are also kept, so that the one who was taken in may join.
        if (ZoneScript* peer = PeerNamed(target)) {
            if (size > kCliToCliPayloadSize || kMessage + size > bytes.size())
                return {};
            NoteJoinRequest(*peer, bytes.subspan(kMessage, size));
            ByteBuffer packet(kCliToCliRelayHeaderSize + size);
            WriteAt(packet, 0, kCliToCliRelayPGId);
            WriteAt(packet, 4, static_cast<std::int16_t>(size));
            std::memcpy(packet.data() + kCliToCliRelayHeaderSize, bytes.data() + kMessage, size);
            peer->SendChat(packet);
            return {};
        }
        const auto kind = ReadAt<std::int32_t>(bytes, kMessage);
        // Brann, whose post on the party board looks for a party of his own, turns a request to join him down.
        if (Active() && target == kBrannName && kind == kCliToCliAskJoinParty &&
            size == sizeof(CliToCli_AskJoinParty)) {
            auto refusal = NewMessage<CliToCli_Text>(kCliToCliText);
            WriteName(refusal.text, "[SYS_DECLINE_JOIN_S]");
            return {Relayed(refusal)};
        }
        if (!Active() || target != kAldaName)
            return {};
        ZoneSocial& social = m_zone.State().social;
        // The player's client took her post over as she joined its party: she takes hers down, and the board says so.
        if (kind == kCliToCliDeletePartyBoardPost && size == sizeof(CliToCli_DeletePartyBoardPost)) {
            if (!social.aldaPosted)
                return {};
            social.aldaPosted = false;
            auto gone = NewRecord<PG_Talk_LtoC_PartyBoardPostDeleted>();
            gone.posterKey = ZoneScript::kAldaDbid;
            return {RecordBytes(gone)};
        }
        // A request to join her raid, from her post on the party board: she takes the player in, who then joins as
        // after her invitation.
        if (kind == kCliToCliAskJoinParty && size == sizeof(CliToCli_AskJoinParty)) {
            if (social.partyId != 0)
                return {};
            social.aldaInvited = true;
            social.aldaChannel = kRaidChannel;
            auto taken = NewMessage<CliToCli_AskJoinPartyResult>(kCliToCliAskJoinPartyResult);
            WriteName(taken.answererName, kAldaName);
            taken.accepted = 1;
            return {Relayed(taken)};
        }
        if (kind == kCliToCliAskPlayerInfo && size == sizeof(CliToCli_Ask)) {
            auto info = NewMessage<CliToCli_PlayerInfo>(kCliToCliPlayerInfo);
            WriteName(info.name, kAldaName);
            info.worldMapId = kMeadowZone;
            info.guildId = 0;
            info.job = kMageClass;
            info.level = kAldaLevel;
            info.sex = 1;
            info.race = kHumanRace;
            return {Relayed(info)};
        }
        // Her record: a mage of level 10 of no guild, and her introduction.
        if (kind == kCliToCliAskSocialInfo && size == sizeof(CliToCli_Ask)) {
            auto info = NewMessage<CliToCli_SocialInfo>(kCliToCliSocialInfo);
            WriteName(info.name, kAldaName);
            info.info.worldMapId = kMeadowZone;
            info.info.zoneId = kMeadowZone;
            info.info.roleValue = -1;
            info.info.job = kMageClass;
            info.info.level = kAldaLevel;
            info.info.sex = 1;
            WriteName(info.info.note, kAldaIntroduction);
            return {Relayed(info)};
        }
        // Her figure: a woman in her plain clothes.
        if (kind == kCliToCliAskPlayerModel && size == sizeof(CliToCli_Ask)) {
            auto model = NewMessage<CliToCli_PlayerModel>(kCliToCliPlayerModel);
            model.DBID = ZoneScript::kAldaDbid;
            // The block begins with the figure's object, its race and its sex; her looks and clothes stay plain.
            const std::int32_t figure[] = {id::kWomanModel, kHumanRace, 1};
            std::memcpy(model.model, figure, sizeof figure);
            return {Relayed(model)};
        }
        // She takes the player as her teacher once; a second request, and any other relation, she turns down.
        if (kind == kCliToCliRelationRequest && size == sizeof(CliToCli_RelationRequest)) {
            const auto request = RecordOf<CliToCli_RelationRequest>(bytes.subspan(kMessage));
            auto answer = NewMessage<CliToCli_RelationAnswer>(kCliToCliRelationAnswer);
            std::memcpy(answer.requesterName, request.requesterName, sizeof answer.requesterName);
            WriteName(answer.answererName, kAldaName);
            answer.relation = request.relation;
            const bool agreed = request.relation == kTeacherRelation && !social.aldaTaught;
            social.aldaTaught = social.aldaTaught || agreed;
            answer.answer = agreed ? 1 : 0;
            return {Relayed(answer)};
        }
        // She thanks the player for what the client gave her, so that the player sees that her question was answered.
        if (kind == kCliToCliPlayerModel) {
            AldaWhispers("Thank you! Now I know what your gear looks like.");
            return {};
        }
        if (kind == kCliToCliRelationAnswer && size == sizeof(CliToCli_RelationAnswer)) {
            const auto answer = ReadAt<std::uint8_t>(bytes, kMessage + offsetof(CliToCli_RelationAnswer, answer));
            AldaWhispers(answer != 0 ? "Thank you for taking me on as your student!"
                                     : "Another time, then: I still hope to learn from you.");
            return {};
        }
        if (kind == kCliToCliRideInviteAnswer && size == sizeof(CliToCli_RideInviteAnswer) && social.aldaOffersRide) {
            // A client still asking about her first offer answers a second one busy: the first stands.
            constexpr std::int32_t kDeclined = 1;
            if (ReadAt<std::int32_t>(bytes, kMessage + offsetof(CliToCli_RideInviteAnswer, answer)) != kDeclined)
                return {};
            social.aldaOffersRide = false;
            AldaWhispers("Another time, then: there is always room behind me.");
            return {};
        }
        // Turned down in the arena, she asks the player into its party again a little later.
        if (kind == kCliToCliText && size == sizeof(CliToCli_Text) && m_zone.State().battle.inside &&
            !m_zone.State().battle.inParty &&
            TextAt(bytes, kMessage + offsetof(CliToCli_Text, text), sizeof(CliToCli_Text::text))
                .starts_with("[SYS_DECLINE_GROUP]")) {
            m_zone.State().battle.inviteAgainMs = m_zone.State().nowMs + kBattleInviteAgainMs;
            return {};
        }
        if (kind == kCliToCliChannelInvite && size == sizeof(CliToCli_ChannelInvite))
            return AldaTakesRoomInvitation(m_zone, RecordOf<CliToCli_ChannelInvite>(bytes.subspan(kMessage)));
        if (kind == kCliToCliAskJoinPartyResult && size == sizeof(CliToCli_AskJoinPartyResult) && social.aldaAsked) {
            social.aldaAsked = false;
            const auto accepted =
                ReadAt<std::uint8_t>(bytes, kMessage + offsetof(CliToCli_AskJoinPartyResult, accepted));
            if (accepted != 0 && social.partyId == 0)
                return Form(true);
        }
        return {};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeSocialFeature(ZoneScript& zone)
{
    return std::make_unique<SocialFeature>(zone);
}

} // namespace sample
