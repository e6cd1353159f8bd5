#include "engine/core/ByteWriter.h"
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

enum ToClient : std::int32_t {
    kDelFromPartition = 21,
    kAttackNotify = 428,
    kSetTarget = 431,
    kAttackMode = 432,
    kGameMessageEvent = 662,
    kTargetHateList = 879,
};
enum FromClient : std::int32_t {
    kStartAttack = 420,
    kEndAttack = 427,
    kHateListRequest = 878,
};

constexpr std::uint32_t kSwingMs = 1500;
/// The message of the string table that a swing at a target out of reach brings; the client shows it at most every
/// few seconds, however often it comes.
constexpr std::int32_t kTargetTooFarEvent = 50;
/// After its corpse has gone, a fallen unit stands at its home again so long after.
constexpr std::uint32_t kRespawnMs = 5000;

/// The player's melee with the wolf: its swings, the wolf's bites, its death and its corpse's removal; and with the
/// other real player in a duel.
class CombatFeature final : public ZoneFeature {
public:
    explicit CombatFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(kStartAttack, [this](const GamePacket& request) { return OnStartAttack(request); });
        m_zone.On(kEndAttack, [this](const GamePacket&) {
            m_zone.State().attackTarget = 0;
            return std::vector<ByteBuffer>{};
        });
        m_zone.On(kHateListRequest, [this](const GamePacket& request) {
            return std::vector<ByteBuffer>{HateList(ReadAt<std::int32_t>(request.bytes, 4))};
        });
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        for (ZoneUnit& unit : state.units) {
            // Each corpse goes at its own time, and its unit comes back at its own time after that.
            if (unit.dead && unit.removeCorpseMs != 0 && !state.lootOpen &&
                static_cast<std::int32_t>(nowMs - unit.removeCorpseMs) >= 0) {
                m_zone.SendZone(
                    ByteWriter().Write(std::int32_t{kDelFromPartition}).Write(0).Write(unit.worldGuid).Take());
                unit.removeCorpseMs = 0;
                unit.respawnMs = nowMs + kRespawnMs;
            }
        }
        for (ZoneUnit& unit : state.units)
            Respawn(unit, nowMs);
        ZoneUnit* target = m_zone.FindUnit(state.attackTarget);
        if (!target || target->dead || static_cast<std::int32_t>(nowMs - state.nextSwingMs) < 0)
            return;
        state.nextSwingMs = nowMs + kSwingMs;

        // The player's swing, then the wolf's answer while it still stands. A target out of reach takes no blow and
        // gives none back, and the player hears why at every swing.
        ZoneUnit& player = state.player;
        if (!WithinMeleeReach(state, *target)) {
            m_zone.SendZone(ByteWriter().Write(std::int32_t{kGameMessageEvent}).Write(kTargetTooFarEvent).Take());
            return;
        }
        const std::int32_t damage = 35 + static_cast<std::int32_t>(nowMs / kSwingMs % 3) * 5;
        target->hp = std::max(target->yieldHp, target->hp - damage);
        m_zone.SendZone(zone_packets::AttackResult(player.gItemId, target->gItemId, damage));
        m_zone.SendZone(zone_packets::Vitals(*target));
        // The other real player, in a duel, is struck as itself; it answers by its own swings.
        if (ZoneScript* peer = m_zone.PeerInWorld(); peer && target->gItemId == peer->State().player.gItemId) {
            ZoneUnit& struck = peer->State().player;
            struck.hp = target->hp;
            peer->SendZone(zone_packets::AttackResult(player.gItemId, struck.gItemId, damage));
            peer->SendZone(zone_packets::Vitals(struck));
            return;
        }
        m_zone.ShowStrikeToPeer(*target, damage, true);
        if (target->hp == 0) {
            target->dead = true;
            state.attackTarget = 0;
            target->removeCorpseMs = nowMs + state.options.corpseMs;
            m_zone.SendZone(zone_packets::Dead(*target, player.gItemId));
            m_zone.Killed(*target);
            m_zone.SendZone(ByteWriter()
                                .Write(std::int32_t{kAttackMode})
                                .Write(target->gItemId)
                                .Write(std::uint8_t{0})
                                .Zeros(3)
                                .Take());
            return;
        }
        player.hp = std::max(0, player.hp - target->bite);
        m_zone.SendZone(zone_packets::AttackResult(target->gItemId, player.gItemId, target->bite));
        m_zone.SendZone(zone_packets::Vitals(player));
        m_zone.ShowVitalsToPeer();
        if (player.hp == 0)
            m_zone.PlayerDied(*target);
    }

private:
    /// Whom a unit hates and how much: the player, by the blows that it took from it, while it stands hurt. A unit
    /// that is whole, fallen or not there hates no one, and its list is empty.
    ByteBuffer HateList(std::int32_t gItemId)
    {
        constexpr std::size_t kListAt = 8;
        constexpr std::size_t kEntrySize = 24;
        constexpr std::size_t kCountAt = kListAt + 50 * kEntrySize;
        constexpr std::size_t kPacketSize = kCountAt + 4 + 16;
        ByteBuffer packet(kPacketSize, 0);
        WriteAt(packet, 0, std::int32_t{kTargetHateList});
        WriteAt(packet, 4, gItemId);
        const ZoneUnit* unit = m_zone.FindUnit(gItemId);
        const std::int32_t taken = unit && unit->fights && !unit->dead ? unit->maxHp - unit->hp : 0;
        if (taken > 0) {
            const float hate = static_cast<float>(taken);
            WriteAt(packet, kListAt, m_zone.State().currentKey);
            WriteAt(packet, kListAt + 8, hate);
            WriteAt(packet, kListAt + 12, hate);
            WriteAt(packet, kListAt + 16, 0.0f);
            WriteAt(packet, kCountAt, std::int32_t{1});
        }
        return packet;
    }

    /// The fallen unit whose corpse went is back, whole, at its home.
    void Respawn(ZoneUnit& unit, std::uint32_t nowMs)
    {
        if (unit.respawnMs == 0 || static_cast<std::int32_t>(nowMs - unit.respawnMs) < 0)
            return;
        unit.respawnMs = 0;
        if (!unit.dead)
            return;
        unit.dead = false;
        unit.hp = unit.maxHp;
        unit.x = unit.homeX;
        unit.z = unit.homeZ;
        PlaceOnGround(unit);
        m_zone.SendZone(zone_packets::Spawn(unit, false, -1));
    }

    std::vector<ByteBuffer> OnStartAttack(const GamePacket& request)
    {
        constexpr std::int32_t kNotAttackable = 1;
        constexpr std::int32_t kNoTarget = 2;
        ZoneState& state = m_zone.State();
        const auto target = ReadAt<std::int32_t>(request.bytes, 4);
        const ZoneUnit* unit = m_zone.FindUnit(target);
        if (!unit || unit->dead || state.death.dead)
            return {ByteWriter().Write(std::int32_t{kAttackNotify}).Write(0).Write(kNoTarget).Take()};
        if (!unit->fights)
            return {ByteWriter().Write(std::int32_t{kAttackNotify}).Write(0).Write(kNotAttackable).Take()};
        state.attackTarget = target;
        state.nextSwingMs = state.nowMs;
        return {ByteWriter().Write(std::int32_t{kAttackNotify}).Write(0).Write(0).Take(),
                ByteWriter().Write(std::int32_t{kSetTarget}).Write(target).Write(state.player.gItemId).Take(),
                ByteWriter().Write(std::int32_t{kAttackMode}).Write(target).Write(std::uint8_t{1}).Zeros(3).Take()};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeCombatFeature(ZoneScript& zone)
{
    return std::make_unique<CombatFeature>(zone);
}

} // namespace sample
