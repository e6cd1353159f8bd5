#include "sample/server/ZoneImplements.h"
#include "game/packets/skills/MagicPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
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

/// What an attach request asks for when it mans an implement, and the kind of attachment that the answer makes.
constexpr std::int32_t kBoardImplementMode = 3;
constexpr std::int32_t kImplementAttachment = 3;
/// How near the ballista a player must stand to man it, as the client measures it, with some slack for the reports.
constexpr float kBoardReach = 60.0f;
/// The shots of the ballista, in the order of its bar, with their damage.
struct Shot {
    std::int32_t magicId;
    std::int32_t effectId;
    std::int32_t damage;
};
constexpr Shot kShots[] = {
    {id::kBallistaBolt, id::kBallistaBoltEffect, 30},
    {id::kFirePot, id::kFirePotEffect, 45},
};

bool Due(std::uint32_t nowMs, std::uint32_t atMs)
{
    return static_cast<std::int32_t>(nowMs - atMs) >= 0;
}

ByteBuffer ShotOnBar(bool added, std::int32_t magicId)
{
    const ImplementActionRecord action{ZoneScript::kBallistaGItemId, magicId, 0};
    if (added) {
        auto record = NewRecord<PG_Other_LtoC_ImplementAdd>();
        record.action = action;
        return RecordBytes(record);
    }
    auto record = NewRecord<PG_Other_LtoC_ImplementRemove>();
    record.action = action;
    return RecordBytes(record);
}

ByteBuffer Attachment(const ZoneState& state)
{
    auto record = NewRecord<PG_Move_LtoC_AttachObj>();
    record.GItemID = state.player.gItemId;
    record.otherGItemID = ZoneScript::kBallistaGItemId;
    record.kind = kImplementAttachment;
    // The first seat: the one who drives.
    record.value = 0;
    return RecordBytes(record);
}

/// The siege ballista by the place of arrival: a player who stands by it mans it with a right click (the attach
/// requests are answered below), and its bar offers its two shots at a foe in reach, each with its own wait.
class ImplementsFeature final : public ZoneFeature {
public:
    explicit ImplementsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Other_CtoL_ImplementUse::kPGId, [this](const GamePacket& request) { return OnShoot(request); });
    }

    void OnArrived() override
    {
        ZoneState& state = m_zone.State();
        state.ballista = {};
        if (!state.options.ballista || state.house.inside || state.guildHouse.inside || state.battle.inside)
            return;
        ZoneUnit ballista;
        // Ahead of the player on arrival, facing the wolf a few steps beyond it, which it overlooks.
        PlaceFromShore(ballista, -40.0f, 20.0f, 180.0f);
        ballista.gItemId = ZoneScript::kBallistaGItemId;
        ballista.worldGuid = 8001 + (ZoneScript::kBallistaGItemId - ZoneScript::kFighterGItemId);
        ballista.objectId = id::kBallista;
        ballista.name = "Siege Ballista";
        ballista.maxHp = ballista.hp = 400;
        ballista.level = 10;
        ballista.camp = camp::kFolk;
        state.units.push_back(ballista);
    }

    void OnLeft() override { m_zone.State().ballista = {}; }

private:
    /// A shot from the bar: only by the one who mans the ballista, of one of its shots, while that shot does not
    /// wait, at a foe that still stands within its reach.
    std::vector<ByteBuffer> OnShoot(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        if (request.bytes.size() < sizeof(PG_Other_CtoL_ImplementUse))
            return {};
        const auto use = RecordOf<PG_Other_CtoL_ImplementUse>(request.bytes);
        const Shot* shot = std::ranges::find(kShots, use.actionId, &Shot::magicId);
        if (!state.ballista.manned || use.implementId != ZoneScript::kBallistaGItemId || shot == std::end(kShots))
            return {ChatLine("You are not manning the ballista.")};
        const auto ready = state.ballista.readyMs.find(shot->magicId);
        if (ready != state.ballista.readyMs.end() && !Due(state.nowMs, ready->second))
            return {ChatLine("The ballista is not wound yet.")};
        ZoneUnit* foe = m_zone.FindUnit(use.targetGItemID);
        const ZoneUnit* ballista = m_zone.FindUnit(ZoneScript::kBallistaGItemId);
        const GameObjDbStructEx* record = ObjectRecord(shot->magicId);
        if (!foe || !foe->fights || foe->dead || !ballista || !record)
            return {ChatLine("The ballista needs a foe to shoot at.")};
        if (!(std::hypot(foe->x - ballista->x, foe->z - ballista->z) <= record->MagicCollect.AttackDistance + 20.0f))
            return {ChatLine("The foe is out of the ballista's reach.")};
        state.ballista.readyMs[shot->magicId] =
            state.nowMs + static_cast<std::uint32_t>(record->MagicCollect.ColdownTime) * 1000u;
        // The ballista looses the shot at once: its start and its end, after which the client counts down the wait
        // of that shot on the ballista's bar, then the blow.
        const std::int32_t serial = state.skills.nextSerial++;
        auto begin = NewRecord<PG_Magic_LtoC_BeginSpell>();
        begin.casterGItemID = ZoneScript::kBallistaGItemId;
        begin.targetGItemID = foe->gItemId;
        begin.magicId = shot->magicId;
        begin.x = foe->x;
        begin.y = foe->y;
        begin.z = foe->z;
        begin.serial = serial;
        auto end = NewRecord<PG_Magic_LtoC_EndSpell>();
        end.value = serial;
        std::vector<ByteBuffer> replies{RecordBytes(begin), RecordBytes(end)};
        Strike(*foe, *shot, serial, replies);
        return replies;
    }

    void Strike(ZoneUnit& foe, const Shot& shot, std::int32_t serial, std::vector<ByteBuffer>& replies)
    {
        auto head = NewRecord<PG_Magic_LtoC_MagicAttack>();
        head.magicBaseId = shot.effectId;
        head.serial = serial;
        head.count = 1;
        const auto value = static_cast<float>(-shot.damage);
        const MagicAttackRecord hit{foe.gItemId, static_cast<std::int32_t>(MagicResultKind::Normal), value, value};
        ByteBuffer packet = RecordBytes(head);
        const ByteBuffer tail = RecordBytes(hit);
        packet.insert(packet.end(), tail.begin(), tail.end());
        replies.push_back(std::move(packet));
        foe.hp = std::max(foe.yieldHp, foe.hp - shot.damage);
        replies.push_back(zone_packets::Vitals(foe));
        m_zone.ShowStrikeToPeer(foe, shot.damage, false);
        if (foe.hp == 0)
            m_zone.FelledByCast(foe, replies);
    }
};

} // namespace

std::optional<std::vector<ByteBuffer>> AnswerImplementAttach(ZoneScript& zone, const GamePacket& request)
{
    ZoneState& state = zone.State();
    if (request.bytes.size() < sizeof(PG_Move_CtoL_AttachObjRequest))
        return std::nullopt;
    const auto asked = RecordOf<PG_Move_CtoL_AttachObjRequest>(request.bytes);
    if (asked.otherGItemID != ZoneScript::kBallistaGItemId)
        return std::nullopt;
    const ZoneUnit* ballista = zone.FindUnit(ZoneScript::kBallistaGItemId);
    if (asked.GItemID != state.player.gItemId || !ballista)
        return std::vector<ByteBuffer>{};
    if (asked.mode == static_cast<std::int32_t>(AttachRequestMode::Detach)) {
        if (!state.ballista.manned)
            return std::vector<ByteBuffer>{};
        state.ballista.manned = false;
        std::vector<ByteBuffer> replies;
        for (const Shot& shot : kShots)
            replies.push_back(ShotOnBar(false, shot.magicId));
        // The same attachment again takes the player off the implement.
        replies.push_back(Attachment(state));
        return replies;
    }
    if (asked.mode != static_cast<std::int32_t>(AttachRequestMode::Attach) || asked.value != kBoardImplementMode ||
        state.ballista.manned)
        return std::vector<ByteBuffer>{};
    if (!(std::hypot(ballista->x - state.player.x, ballista->z - state.player.z) <= kBoardReach))
        return std::vector<ByteBuffer>{ChatLine("The ballista is too far away to man.")};
    state.ballista.manned = true;
    // The ballista's waits as they stand, then the player on its platform, then its shots on the bar.
    auto cooldowns = NewRecord<PG_Move_LtoC_ImplementCooldown>();
    cooldowns.GItemID = ZoneScript::kBallistaGItemId;
    std::vector<ByteBuffer> replies{RecordBytes(cooldowns), Attachment(state)};
    for (const Shot& shot : kShots)
        replies.push_back(ShotOnBar(true, shot.magicId));
    return replies;
}

std::unique_ptr<ZoneFeature> MakeImplementsFeature(ZoneScript& zone)
{
    return std::make_unique<ImplementsFeature>(zone);
}

} // namespace sample
