#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/login/GSrvConnectPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

namespace sample {
namespace {

using namespace wire;

/// The zone's own wait before a move, which it tells the client; the client counts five seconds more, and the zone
/// moves the player when that count runs out.
constexpr std::int32_t kMoveWaitSeconds = 1;
constexpr std::int32_t kClientCountSeconds = kMoveWaitSeconds + 5;
/// A channel's key in the list of those on line: its index in thousands, and the zone.
constexpr std::int32_t kChannelKeyStride = 1000;

/// The meadow's parallel zones: which are on line, and the move of the player from one into another. A move into the
/// full one, into the one the player stands in, or out of a house or a battleground is refused; one into a channel
/// with room is granted, and made once its count has run out unless the player calls it off.
class ChannelsFeature final : public ZoneFeature {
public:
    explicit ChannelsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId, [this](const GamePacket& request) {
            if (request.bytes.size() != sizeof(PG_RoleValue_CtoL_ParallelZoneRequest))
                return std::vector<ByteBuffer>{};
            return OnMoveAsked(RecordOf<PG_RoleValue_CtoL_ParallelZoneRequest>(request.bytes).value);
        });
        m_zone.On(PG_RoleValue_CtoL_ParallelZoneCancel::kPGId, [this](const GamePacket&) {
            CallOff();
            return std::vector<ByteBuffer>{};
        });
    }

    void OnEntering() override { CallOff(); }
    void OnLeft() override { CallOff(); }

    /// Each of the meadow's channels is on line, as the client's channel list reads them.
    void OnArrived() override
    {
        for (std::int32_t channel = 0; channel < ZoneScript::kMeadowChannels; ++channel) {
            auto online = NewRecord<PG_GSrvConnect_LtoC_ZoneChannelState>();
            online.channelKey = channel * kChannelKeyStride + kMeadowZone;
            online.online = 1;
            m_zone.SendZone(RecordBytes(online));
        }
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneState& state = m_zone.State();
        if (!state.channelMoveMs || static_cast<std::int32_t>(nowMs - *state.channelMoveMs) < 0)
            return;
        state.channel = state.channelAsked;
        CallOff();
        // The player arrives in the meadow afresh, where it stood, and the client hears which channel it is in.
        for (const ByteBuffer& packet : zone_packets::EnterZone(state, kMeadowZone, 0))
            m_zone.SendZone(packet);
        auto arrived = NewRecord<PG_GSrvConnect_LtoC_ZoneChannelID>();
        arrived.channelIndex = state.channel;
        m_zone.SendZone(RecordBytes(arrived));
    }

private:
    std::vector<ByteBuffer> OnMoveAsked(std::int32_t channel)
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || !state.arrivedMs)
            return {};
        auto result = NewRecord<PG_RoleValue_LtoC_ParallelZoneResult>();
        const bool elsewhere = state.house.inside || state.guildHouse.inside || state.battle.inside;
        const bool granted = !elsewhere && !state.channelMoveMs && channel >= 0 &&
                             channel < ZoneScript::kMeadowChannels && channel != ZoneScript::kFullChannel &&
                             channel != state.channel;
        result.value = granted ? kMoveWaitSeconds : channel;
        result.flag = granted ? 1 : 0;
        if (granted) {
            state.channelAsked = channel;
            state.channelMoveMs = state.nowMs + static_cast<std::uint32_t>(kClientCountSeconds) * 1000;
        }
        return {RecordBytes(result)};
    }

    void CallOff()
    {
        ZoneState& state = m_zone.State();
        state.channelMoveMs.reset();
        state.channelAsked = -1;
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeChannelsFeature(ZoneScript& zone)
{
    return std::make_unique<ChannelsFeature>(zone);
}

} // namespace sample
