#include "game/packets/combat/AttackPackets.h"
#include "game/packets/skills/MagicPackets.h"
#include "game/packets/world/MovePackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

namespace sample {
namespace {

using namespace wire;

/// How long after the death Alda, in the player's party, offers to raise it where it fell.
constexpr std::uint32_t kOfferDelayMs = 3000;

/// The player's death and its way back: the unit that killed it stops fighting, the player lies until it asks to be
/// taken back to the village or, once Alda has offered, to rise where it fell; after a while the village takes it
/// back by itself. It comes back with half of its health.
class DeathFeature final : public ZoneFeature {
public:
    explicit DeathFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Attack_CtoL_Resurrect::kPGId, [this](const GamePacket& request) {
            return OnResurrect(RecordOf<PG_Attack_CtoL_Resurrect>(request.bytes).value);
        });
    }

    void OnEntering() override { m_zone.State().death = {}; }

    void OnLeft() override { m_zone.State().death = {}; }

    void OnPlayerDied(const ZoneUnit& killer) override
    {
        ZoneState& state = m_zone.State();
        ZoneDeath& death = state.death;
        death = {};
        death.dead = true;
        death.returnMs = state.nowMs + ZoneDeath::kLieSeconds * 1000;
        if (state.social.partyId != 0 && state.social.partner.empty())
            death.offerMs = state.nowMs + kOfferDelayMs;
        state.attackTarget = 0;
        m_zone.SendZone(zone_packets::Dead(state.player, killer.gItemId, ZoneDeath::kLieSeconds));
        // The beast that won goes back to its ground whole, as one that lost its foe does.
        if (ZoneUnit* beast = m_zone.FindUnit(killer.gItemId)) {
            beast->hp = beast->maxHp;
            m_zone.SendZone(zone_packets::Vitals(*beast));
        }
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        ZoneDeath& death = state.death;
        if (!death.dead)
            return;
        if (death.offerMs && static_cast<std::int32_t>(nowMs - *death.offerMs) >= 0) {
            death.offerMs.reset();
            death.offered = true;
            auto offer = NewRecord<PG_Magic_LtoC_ResurrectRequest>();
            offer.GItemID = ZoneScript::kAldaGItemId;
            m_zone.SendZone(RecordBytes(offer));
        }
        if (static_cast<std::int32_t>(nowMs - death.returnMs) >= 0)
            for (const ByteBuffer& packet : ComeBack(false))
                m_zone.SendZone(packet);
    }

private:
    std::vector<ByteBuffer> OnResurrect(std::int32_t kind)
    {
        ZoneDeath& death = m_zone.State().death;
        if (!death.dead)
            return {};
        if (kind == static_cast<std::int32_t>(ResurrectKind::InPlace)) {
            if (!death.offered)
                return {zone_packets::SystemText("No one has offered to raise you here.")};
            return ComeBack(true);
        }
        return ComeBack(false);
    }

    /// The player stands again with half of its health: where it fell, or at the place of arrival by the village.
    std::vector<ByteBuffer> ComeBack(bool inPlace)
    {
        ZoneState& state = m_zone.State();
        ZoneUnit& player = state.player;
        state.death = {};
        std::vector<ByteBuffer> replies;
        if (!inPlace) {
            PlaceAtShore(player);
            auto place = NewRecord<PG_Move_LtoC_SetPos>();
            place.GItemID = player.gItemId;
            place.position.x = player.x;
            place.position.y = player.y;
            place.position.z = player.z;
            place.position.direction = player.direction;
            replies.push_back(RecordBytes(place));
        }
        player.hp = std::max(player.hp, player.maxHp / 2);
        auto risen = NewRecord<PG_Attack_LtoC_Resurrection>();
        risen.GItemID = player.gItemId;
        replies.push_back(RecordBytes(risen));
        replies.push_back(zone_packets::Vitals(player));
        replies.push_back(zone_packets::SystemText(inPlace ? "Alda raises you where you fell."
                                                           : "You wake at the village, aching but alive."));
        m_zone.Defer([this] { m_zone.ShowVitalsToPeer(); });
        return replies;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeDeathFeature(ZoneScript& zone)
{
    return std::make_unique<DeathFeature>(zone);
}

} // namespace sample
