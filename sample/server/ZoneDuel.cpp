#include "game/packets/combat/PKPackets.h"
#include "game/packets/world/OtherPlayerPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

using namespace wire;

constexpr std::int32_t kPartnerWorldGuid = 7002;
/// The partner's character key, which no character of the account has.
constexpr std::int32_t kPartnerDbid = 900;
constexpr std::int32_t kDuelRange = 150;
constexpr std::uint32_t kCountMs = 3000;
/// How long after the player's arrival the partner asks for a duel of his own.
constexpr std::uint32_t kChallengeMs = 20000;
constexpr std::uint32_t kBlowMs = 2000;
constexpr std::int32_t kBlowDamage = 10;

/// The camp in which a unit is shown from now on.
ByteBuffer CampOf(std::int32_t gItemId, std::int32_t campId)
{
    auto packet = NewRecord<PG_Other_LtoC_SetCamp>();
    packet.GItemID = gItemId;
    packet.value = campId;
    return RecordBytes(packet);
}

bool Due(std::uint32_t nowMs, std::uint32_t atMs)
{
    return static_cast<std::int32_t>(nowMs - atMs) >= 0;
}

/// Health at or below which a duellist has lost: a fifth of the most.
bool Beaten(const ZoneUnit& unit)
{
    return unit.hp * 5 <= unit.maxHp;
}

/// Duels with the sparring partner, another player who stands by the shore: the player's challenge, which he always
/// takes, the area and the count to the start, his blows, the result when one of them is down to a fifth of his
/// health, a duel given up by the player, and his own challenge a while after the player's arrival. The other real
/// player, when two are served, is challenged and answers as a game server lets two players duel.
class DuelFeature final : public ZoneFeature {
public:
    explicit DuelFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_PK_CtoL_Invite::kPGId, [this](const GamePacket& request) { return OnInvite(request); });
        m_zone.On(PG_PK_CtoL_Accept::kPGId, [this](const GamePacket& request) { return OnAnswer(request); });
        m_zone.On(PG_PK_CtoL_Cancel::kPGId, [this](const GamePacket&) { return OnCancel(); });
    }

    void OnEntering() override { m_zone.State().duel.partnerAsked = false; }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        const bool asked = state.duel.partnerAsked;
        state.duel = {};
        state.duel.partnerAsked = asked;
        if (!state.options.sparring)
            return;
        ZoneUnit partner;
        partner.gItemId = ZoneScript::kPartnerGItemId;
        partner.worldGuid = kPartnerWorldGuid;
        partner.objectId = id::kManModel;
        partner.name = "Sparring Partner";
        partner.job = kWarriorClass;
        partner.level = 2;
        partner.dbid = kPartnerDbid;
        partner.camp = camp::kSparring;
        partner.maxHp = partner.hp = 200;
        partner.yieldHp = 1;
        // Ahead of the player on arrival, towards the water, on the other side from the wolf.
        PlaceFromShore(partner, -60.0f, -30.0f, 90.0f);
        state.units.push_back(partner);
        if (!state.duel.partnerAsked)
            state.duel.challengeMs = state.nowMs + kChallengeMs;
    }

    void OnLeft() override
    {
        if (ZoneScript* peer = Opponent()) {
            peer->SendZone(RecordBytes(NewRecord<PG_PK_LtoC_Cancel>()));
            CalmWithPeer(*peer, false);
        }
        if (ZoneScript* peer = m_zone.Peer(); peer && peer->State().duel.challengedBy == m_zone.State().player.gItemId)
            peer->State().duel.challengedBy = 0;
        const bool asked = m_zone.State().duel.partnerAsked;
        m_zone.State().duel = {};
        m_zone.State().duel.partnerAsked = asked;
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        ZoneDuel& duel = state.duel;
        if (duel.opponent != 0) {
            StepWithPeer(nowMs);
            return;
        }
        ZoneUnit* partner = m_zone.FindUnit(ZoneScript::kPartnerGItemId);
        if (!partner)
            return;
        if (duel.challengeMs && Due(nowMs, *duel.challengeMs)) {
            duel.challengeMs.reset();
            if (duel.phase == ZoneDuel::Phase::None) {
                duel.challenged = true;
                duel.partnerAsked = true;
                auto request = NewRecord<PG_PK_LtoC_Request>();
                request.GItemID = partner->gItemId;
                m_zone.SendZone(RecordBytes(request));
            }
        }
        if (duel.phase == ZoneDuel::Phase::Counting && Due(nowMs, duel.startsMs)) {
            duel.phase = ZoneDuel::Phase::Fighting;
            duel.nextBlowMs = nowMs + kBlowMs;
            partner->fights = true;
            m_zone.SendZone(RecordBytes(NewRecord<PG_PK_LtoC_Start>()));
            return;
        }
        if (duel.phase != ZoneDuel::Phase::Fighting)
            return;
        ZoneUnit& player = state.player;
        if (Beaten(*partner) || Beaten(player)) {
            End(Beaten(*partner) ? player.gItemId : partner->gItemId,
                Beaten(*partner) ? partner->gItemId : player.gItemId);
            return;
        }
        // He strikes on his own while the player fights from afar; in melee the fight's own swings answer.
        if (state.attackTarget != partner->gItemId && Due(nowMs, duel.nextBlowMs)) {
            duel.nextBlowMs = nowMs + kBlowMs;
            player.hp = std::max(1, player.hp - kBlowDamage);
            m_zone.SendZone(zone_packets::AttackResult(partner->gItemId, player.gItemId, kBlowDamage));
            m_zone.SendZone(zone_packets::Vitals(player));
            m_zone.ShowVitalsToPeer();
        }
    }

private:
    std::vector<ByteBuffer> Ready()
    {
        ZoneState& state = m_zone.State();
        state.duel.phase = ZoneDuel::Phase::Counting;
        state.duel.startsMs = state.nowMs + kCountMs;
        state.duel.challenged = false;
        auto ready = NewRecord<PG_PK_LtoC_Ready>();
        ready.x = static_cast<std::int32_t>(std::lround(state.player.x));
        ready.y = static_cast<std::int32_t>(std::lround(state.player.y));
        ready.z = static_cast<std::int32_t>(std::lround(state.player.z));
        ready.range = kDuelRange;
        return {RecordBytes(ready)};
    }

    std::vector<ByteBuffer> OnInvite(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const auto invite = RecordOf<PG_PK_CtoL_Invite>(request.bytes);
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && invite.GItemID == peer->State().player.gItemId)
            return ChallengePeer(*peer);
        if (invite.GItemID != ZoneScript::kPartnerGItemId || state.duel.phase != ZoneDuel::Phase::None ||
            !m_zone.FindUnit(invite.GItemID))
            return {};
        auto answer = NewRecord<PG_PK_LtoC_Answer>();
        answer.opponentGItemID = invite.GItemID;
        answer.accepted = 1;
        std::vector<ByteBuffer> replies{RecordBytes(answer)};
        for (ByteBuffer& reply : Ready())
            replies.push_back(std::move(reply));
        return replies;
    }

    std::vector<ByteBuffer> OnAnswer(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const auto answer = RecordOf<PG_PK_CtoL_Accept>(request.bytes);
        if (state.duel.challengedBy != 0)
            return AnswerPeer(answer.inviterGItemID, answer.accepted != 0);
        if (!state.duel.challenged || answer.inviterGItemID != ZoneScript::kPartnerGItemId)
            return {};
        state.duel.challenged = false;
        if (answer.accepted == 0)
            return {};
        return Ready();
    }

    std::vector<ByteBuffer> OnCancel()
    {
        ZoneState& state = m_zone.State();
        if (ZoneScript* peer = Opponent()) {
            peer->SendZone(RecordBytes(NewRecord<PG_PK_LtoC_Cancel>()));
            CalmWithPeer(*peer, true);
            return {RecordBytes(NewRecord<PG_PK_LtoC_Cancel>())};
        }
        state.duel.challenged = false;
        if (state.duel.phase == ZoneDuel::Phase::None)
            return {};
        Calm();
        return {RecordBytes(NewRecord<PG_PK_LtoC_Cancel>())};
    }

    void End(std::int32_t winner, std::int32_t loser)
    {
        auto result = NewRecord<PG_PK_LtoC_Result>();
        result.winnerGItemID = winner;
        result.loserGItemID = loser;
        result.draw = 0;
        m_zone.SendZone(RecordBytes(result));
        Calm();
    }

    /// The duel is over: the partner stops fighting and both are whole again.
    void Calm()
    {
        ZoneState& state = m_zone.State();
        state.duel.phase = ZoneDuel::Phase::None;
        if (ZoneUnit* partner = m_zone.FindUnit(ZoneScript::kPartnerGItemId)) {
            partner->fights = false;
            partner->hp = partner->maxHp;
            if (state.attackTarget == partner->gItemId)
                state.attackTarget = 0;
            m_zone.SendZone(zone_packets::Vitals(*partner));
        }
        state.player.hp = std::max(state.player.hp, state.player.maxHp / 2);
        m_zone.SendZone(zone_packets::Vitals(state.player));
    }

    /// The other real player while the player duels it, or is about to.
    ZoneScript* Opponent()
    {
        ZoneScript* peer = m_zone.Peer();
        const std::int32_t opponent = m_zone.State().duel.opponent;
        return peer && opponent != 0 && opponent == peer->State().player.gItemId &&
                       peer->State().duel.opponent == m_zone.State().player.gItemId
                   ? peer
                   : nullptr;
    }

    /// The player challenges the other real player, who is asked; one who is in a duel, or farther than a duel's
    /// area, cannot be, and the player is told why.
    std::vector<ByteBuffer> ChallengePeer(ZoneScript& peer)
    {
        const ZoneState& state = m_zone.State();
        ZoneDuel& theirs = peer.State().duel;
        const ZoneUnit& other = peer.State().player;
        if (state.duel.phase != ZoneDuel::Phase::None || state.duel.opponent != 0)
            return {};
        if (theirs.phase != ZoneDuel::Phase::None || theirs.opponent != 0 || theirs.challengedBy != 0 ||
            theirs.challenged)
            return {zone_packets::SystemText(other.name + " is in a duel already.")};
        if (!m_zone.FindUnit(other.gItemId) ||
            std::hypot(other.x - state.player.x, other.z - state.player.z) > static_cast<float>(kDuelRange))
            return {zone_packets::SystemText(other.name + " is too far away for a duel.")};
        theirs.challengedBy = state.player.gItemId;
        auto request = NewRecord<PG_PK_LtoC_Request>();
        request.GItemID = state.player.gItemId;
        peer.SendZone(RecordBytes(request));
        return {};
    }

    /// The player answers the other real player's challenge: the challenger hears the answer, and a yes readies the
    /// duel on both sides, round the challenger.
    std::vector<ByteBuffer> AnswerPeer(std::int32_t challenger, bool accepted)
    {
        ZoneState& state = m_zone.State();
        ZoneScript* peer = m_zone.PeerInWorld();
        if (!peer || challenger != state.duel.challengedBy || challenger != peer->State().player.gItemId) {
            state.duel.challengedBy = 0;
            return {};
        }
        state.duel.challengedBy = 0;
        auto answer = NewRecord<PG_PK_LtoC_Answer>();
        answer.opponentGItemID = state.player.gItemId;
        answer.accepted = accepted ? 1 : 0;
        peer->SendZone(RecordBytes(answer));
        if (!accepted)
            return {};
        ZoneState& theirs = peer->State();
        auto ready = NewRecord<PG_PK_LtoC_Ready>();
        ready.x = static_cast<std::int32_t>(std::lround(theirs.player.x));
        ready.y = static_cast<std::int32_t>(std::lround(theirs.player.y));
        ready.z = static_cast<std::int32_t>(std::lround(theirs.player.z));
        ready.range = kDuelRange;
        for (auto [duel, opponent] :
             {std::pair{&state.duel, theirs.player.gItemId}, std::pair{&theirs.duel, state.player.gItemId}}) {
            duel->phase = ZoneDuel::Phase::Counting;
            duel->startsMs = state.nowMs + kCountMs;
            duel->opponent = opponent;
            duel->challenged = false;
            duel->challengeMs.reset();
        }
        peer->SendZone(RecordBytes(ready));
        return {RecordBytes(ready)};
    }

    /// The count ends with the start, from which the two may strike each other; the one whose health falls to a
    /// fifth loses, and its zone ends the duel for both.
    void StepWithPeer(std::uint32_t nowMs)
    {
        ZoneState& state = m_zone.State();
        ZoneScript* peer = Opponent();
        if (!peer) {
            state.duel = {};
            return;
        }
        ZoneUnit* other = m_zone.FindUnit(state.duel.opponent);
        if (state.duel.phase == ZoneDuel::Phase::Counting && Due(nowMs, state.duel.startsMs)) {
            state.duel.phase = ZoneDuel::Phase::Fighting;
            if (other) {
                other->fights = true;
                other->yieldHp = 1;
                // For the duel's length the other stands in a camp that the player's may strike, as the sparring
                // partner always does; the duel's mark alone lets no blow land.
                m_zone.SendZone(CampOf(other->gItemId, camp::kSparring));
            }
            m_zone.SendZone(RecordBytes(NewRecord<PG_PK_LtoC_Start>()));
            return;
        }
        if (state.duel.phase != ZoneDuel::Phase::Fighting || peer->State().duel.phase != ZoneDuel::Phase::Fighting ||
            !Beaten(state.player))
            return;
        auto result = NewRecord<PG_PK_LtoC_Result>();
        result.winnerGItemID = state.duel.opponent;
        result.loserGItemID = state.player.gItemId;
        m_zone.SendZone(RecordBytes(result));
        peer->SendZone(RecordBytes(result));
        CalmWithPeer(*peer, true);
    }

    /// The duel with the other real player is over: neither may strike the other any more, and both are at least
    /// half whole again, as each sees itself and the other.
    void CalmWithPeer(ZoneScript& peer, bool bothStay)
    {
        for (auto [zone, other] : {std::pair{&m_zone, &peer}, std::pair{&peer, &m_zone}}) {
            ZoneState& state = zone->State();
            state.duel.phase = ZoneDuel::Phase::None;
            state.duel.opponent = 0;
            if (state.attackTarget == other->State().player.gItemId)
                state.attackTarget = 0;
            if (zone == &m_zone && !bothStay)
                continue;
            state.player.hp = std::max(state.player.hp, state.player.maxHp / 2);
            zone->SendZone(zone_packets::Vitals(state.player));
        }
        for (auto [zone, other] : {std::pair{&m_zone, &peer}, std::pair{&peer, &m_zone}})
            if (ZoneUnit* shown = zone->FindUnit(other->State().player.gItemId)) {
                shown->fights = false;
                shown->yieldHp = 0;
                shown->hp = other->State().player.hp;
                zone->SendZone(CampOf(shown->gItemId, shown->camp));
                zone->SendZone(zone_packets::Vitals(*shown));
            }
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeDuelFeature(ZoneScript& zone)
{
    return std::make_unique<DuelFeature>(zone);
}

} // namespace sample
