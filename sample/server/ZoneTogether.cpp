#include "engine/core/ByteWriter.h"
#include "game/packets/social/TalkPackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

enum ToClient : std::int32_t {
    kDelFromPartition = 21,
};

/// How far the other player must have gone before its walk is shown again.
constexpr float kMoveStep = 4.0f;

/// The other account's player, when two are served: each stands in the other's view as it walks, and a whisper to
/// the other's name reaches it, with its echo to the one who whispered.
class TogetherFeature final : public ZoneFeature {
public:
    explicit TogetherFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Talk_Whisper::kPGId, [this](const GamePacket& request) { return OnWhisper(request.bytes); });
    }

    void OnArrived() override
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        if (!peer)
            return;
        // The arrival's own spawns carry the other player to this client.
        ShowTo(m_zone, *peer, false);
        ShowTo(*peer, m_zone, true);
    }

    void Step(std::uint32_t /*nowMs*/) override
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        if (!peer)
            return;
        const ZoneUnit& player = m_zone.State().player;
        ZoneUnit* shown = peer->FindUnit(player.gItemId);
        if (!shown || std::hypot(player.x - shown->x, player.z - shown->z) < kMoveStep)
            return;
        peer->SendZone(zone_packets::Move(*shown, player.x, player.y, player.z));
        shown->x = player.x;
        shown->y = player.y;
        shown->z = player.z;
        shown->direction = player.direction;
    }

    void OnLeft() override
    {
        ZoneScript* peer = m_zone.Peer();
        if (!peer)
            return;
        auto& units = peer->State().units;
        const auto shown = std::ranges::find(units, m_zone.State().player.gItemId, &ZoneUnit::gItemId);
        if (shown == units.end())
            return;
        peer->SendZone(ByteWriter().Write(std::int32_t{kDelFromPartition}).Write(0).Write(shown->worldGuid).Take());
        units.erase(shown);
    }

private:
    /// The player of `whose` comes into the view of the player of `to`, as another player.
    static void ShowTo(ZoneScript& to, ZoneScript& whose, bool send)
    {
        const ZoneState& state = whose.State();
        ZoneUnit unit = state.player;
        unit.dbid = state.currentKey;
        unit.wanders = unit.fights = false;
        auto& units = to.State().units;
        std::erase_if(units, [&](const ZoneUnit& known) { return known.gItemId == unit.gItemId; });
        units.push_back(unit);
        if (send)
            to.SendZone(zone_packets::Spawn(unit, true, unit.dbid));
    }

    /// A whisper to the other player goes to it as from the player, and back to the player as what it said; one to
    /// a name that nobody here has goes nowhere.
    std::vector<ByteBuffer> OnWhisper(ByteView bytes)
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        const ZoneState& state = m_zone.State();
        if (!peer || !state.inWorld || bytes.size() != sizeof(PG_Talk_Whisper))
            return {};
        auto whisper = RecordOf<PG_Talk_Whisper>(bytes);
        if (TextAt(bytes, offsetof(PG_Talk_Whisper, targetName), sizeof whisper.targetName) !=
            peer->State().player.name)
            return {};
        // The text as the client sent it, cut to its field and ended, with its length made to match.
        const std::string text = TextAt(bytes, offsetof(PG_Talk_Whisper, text), sizeof whisper.text);
        std::memset(whisper.text, 0, sizeof whisper.text);
        std::memcpy(whisper.text, text.data(), text.size());
        whisper.textLength = static_cast<std::int32_t>(text.size() + 1);
        std::memset(whisper.senderName, 0, sizeof whisper.senderName);
        std::memcpy(whisper.senderName, state.player.name.data(),
                    std::min(state.player.name.size(), sizeof whisper.senderName - 1));
        whisper.speakerKind = kSpeakerPlayer;
        whisper.classIndex = state.player.job;
        peer->SendZone(RecordBytes(whisper));
        return {RecordBytes(whisper)};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeTogetherFeature(ZoneScript& zone)
{
    return std::make_unique<TogetherFeature>(zone);
}

} // namespace sample
