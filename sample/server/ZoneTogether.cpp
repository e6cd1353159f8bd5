#include "engine/core/ByteWriter.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/MovePackets.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace sample {
namespace {

/// The scripted player by the place of arrival, who answers a whisper.
constexpr const char* kAldaName = "Alda";

using namespace wire;

enum ToClient : std::int32_t {
    kDelFromPartition = 21,
};

/// The kinds of the client's move reports that the other player sees.
enum ReportKind : std::int32_t {
    kReportAirborne = 1,
    kReportStop = 2,
    kReportPlace = 6,
};

/// The speed of a report in the world's axes, for a client that faces `direction` (degrees; the facing is
/// (cos, 0, -sin)). A client tells its speed in the air in the world's axes, and on the ground in its own frame: +z
/// ahead, +x to its side.
std::array<float, 3> WorldSpeed(const ZoneMove& speed, float direction)
{
    if (speed.kind == kReportAirborne)
        return {speed.vx, speed.vy, speed.vz};
    const float radians = direction * 3.14159265f / 180.0f;
    const float aheadX = std::cos(radians);
    const float aheadZ = -std::sin(radians);
    // The side is the facing turned a quarter about the vertical: (ahead z, 0, -ahead x).
    return {aheadZ * speed.vx + aheadX * speed.vz, speed.vy, -aheadX * speed.vx + aheadZ * speed.vz};
}

/// The other account's player, when two are served: each stands in the other's view with its name, guild and title,
/// and is seen to walk, run, jump and act as its client reports it; a whisper to the other's name reaches it, with its
/// echo to the one who whispered.
class TogetherFeature final : public ZoneFeature {
public:
    explicit TogetherFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Talk_Whisper::kPGId, [this](const GamePacket& request) { return OnWhisper(request.bytes); });
        m_zone.On(PG_Move_CtoL_JumpReport::kPGId, [this](const GamePacket& request) { return OnJump(request.bytes); });
        m_zone.On(PG_Move_CtoL_DoAction::kPGId, [this](const GamePacket& request) { return OnAction(request.bytes); });
    }

    void OnArrived() override
    {
        m_zone.State().going = {};
        ZoneScript* peer = m_zone.PeerInView();
        if (!peer)
            return;
        // The arrival's own spawns carry the other player to this client; what it wears over its head follows them.
        ShowTo(m_zone, *peer, false);
        m_zone.Defer([this] {
            if (ZoneScript* other = m_zone.PeerInView())
                for (const ByteBuffer& packet : Worn(*other))
                    m_zone.SendZone(packet);
        });
        ShowTo(*peer, m_zone, true);
    }

    /// The other player goes out of view as soon as it is no longer where the player is: gone into a house, off to
    /// another zone and still loading there, or out of the world. It comes back into view on its arrival.
    void Step(std::uint32_t /*nowMs*/) override
    {
        ZoneScript* peer = m_zone.Peer();
        if (!peer || m_zone.PeerInView())
            return;
        auto& units = m_zone.State().units;
        const auto shown = std::ranges::find(units, peer->State().player.gItemId, &ZoneUnit::gItemId);
        if (shown == units.end())
            return;
        m_zone.SendZone(ByteWriter().Write(std::int32_t{kDelFromPartition}).Write(0).Write(shown->worldGuid).Take());
        units.erase(shown);
    }

    /// The step goes to the other player's client as the move of the player's sprite there, with its speed in the
    /// world's axes: a position report alone goes on at the speed of the last step that had one.
    void OnMoved(const ZoneMove& move) override
    {
        ZoneState& state = m_zone.State();
        if (move.kind != kReportPlace)
            state.going = move;
        ZoneScript* peer = m_zone.PeerInView();
        ZoneUnit* shown = peer ? peer->FindUnit(state.player.gItemId) : nullptr;
        if (!shown)
            return;
        const bool stops = move.kind == kReportStop || (move.kind == kReportPlace && state.going.kind == kReportStop);
        auto packet = NewRecord<PG_Move_LtoC_ObjectMove>();
        packet.GItemID = state.player.gItemId;
        packet.position = {move.x, move.y, move.z, move.direction};
        if (!stops) {
            // A report of the place alone goes on at the last speed, turned with the direction it now faces.
            const auto [vx, vy, vz] = WorldSpeed(move.kind == kReportPlace ? state.going : move, move.direction);
            packet.vx = vx;
            packet.vy = vy;
            packet.vz = vz;
        }
        packet.moveType = static_cast<std::int32_t>(MoveType::Move);
        peer->SendZone(RecordBytes(packet));
        Follow(*shown, move);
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
    static void Follow(ZoneUnit& shown, const ZoneMove& move)
    {
        shown.x = move.x;
        shown.y = move.y;
        shown.z = move.z;
        shown.direction = move.direction;
    }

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
        if (!send)
            return;
        to.SendZone(zone_packets::Spawn(unit, true, unit.dbid));
        for (const ByteBuffer& packet : Worn(whose))
            to.SendZone(packet);
    }

    /// What the player of `whose` wears: its gear, and over its head its guild and its title.
    static std::vector<ByteBuffer> Worn(const ZoneScript& whose)
    {
        const ZoneState& state = whose.State();
        std::vector<ByteBuffer> packets{zone_packets::WornLook(state)};
        if (IsGuildMember(state)) {
            auto guild = NewRecord<PG_Move_LtoC_SetGuild>();
            guild.GItemID = state.player.gItemId;
            guild.value = ZoneGuildHouse::kGuildId;
            packets.push_back(RecordBytes(guild));
        }
        if (state.looks.title != 0)
            packets.push_back(zone_packets::HeadTitle(state.player.gItemId, state.looks.title, kSampleCustomTitle));
        return packets;
    }

    /// A jump is seen where it starts, with the speed it starts with.
    std::vector<ByteBuffer> OnJump(ByteView bytes)
    {
        ZoneState& state = m_zone.State();
        if (!state.inWorld || bytes.size() < sizeof(PG_Move_CtoL_JumpReport))
            return {};
        const auto report = RecordOf<PG_Move_CtoL_JumpReport>(bytes);
        ZoneMove move;
        move.x = state.player.x = report.values[0];
        move.y = state.player.y = report.values[1];
        move.z = state.player.z = report.values[2];
        move.direction = state.player.direction = report.values[3];
        ZoneScript* peer = m_zone.PeerInView();
        ZoneUnit* shown = peer ? peer->FindUnit(state.player.gItemId) : nullptr;
        if (!shown)
            return {};
        auto jump = NewRecord<PG_Move_LtoC_JumpTo>();
        jump.GItemID = state.player.gItemId;
        jump.position = {move.x, move.y, move.z, move.direction};
        jump.vx = report.values[4];
        jump.vy = report.values[5];
        jump.vz = report.values[6];
        peer->SendZone(RecordBytes(jump));
        Follow(*shown, move);
        return {};
    }

    /// The player's stance and actions, walking or running, sitting, a weapon drawn, show on the other's screen.
    std::vector<ByteBuffer> OnAction(ByteView bytes)
    {
        const ZoneState& state = m_zone.State();
        ZoneScript* peer = m_zone.PeerInView();
        if (!state.inWorld || !peer || !peer->FindUnit(state.player.gItemId) ||
            bytes.size() < sizeof(PG_Move_CtoL_DoAction))
            return {};
        const auto action = RecordOf<PG_Move_CtoL_DoAction>(bytes);
        auto shown = NewRecord<PG_Move_LtoC_DoAction>();
        shown.GItemID = state.player.gItemId;
        shown.actionBits = action.actionBits;
        shown.actionIds = action.actionIds;
        peer->SendZone(RecordBytes(shown));
        return {};
    }

    /// A whisper to the other player goes to it as from the player, and back to the player as what it said; one to
    /// a name that nobody here has goes nowhere.
    /// A whisper to the other real player goes to it and back to the sender, whose client shows what it said; one to
    /// Alda comes back so too, and she answers it.
    std::vector<ByteBuffer> OnWhisper(ByteView bytes)
    {
        ZoneScript* peer = m_zone.PeerInWorld();
        const ZoneState& state = m_zone.State();
        if (!state.inWorld || bytes.size() != sizeof(PG_Talk_Whisper))
            return {};
        auto whisper = RecordOf<PG_Talk_Whisper>(bytes);
        const std::string target = TextAt(bytes, offsetof(PG_Talk_Whisper, targetName), sizeof whisper.targetName);
        const bool toAlda = state.options.social && target == kAldaName;
        if (!toAlda && (!peer || target != peer->State().player.name))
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
        if (toAlda) {
            m_zone.Defer([this] { m_zone.SendZone(AldaAnswers()); });
            return {RecordBytes(whisper)};
        }
        peer->SendZone(RecordBytes(whisper));
        return {RecordBytes(whisper)};
    }

    /// Alda's answer to a whisper, a mage's line to the player alone.
    ByteBuffer AldaAnswers() const
    {
        auto answer = NewRecord<PG_Talk_Whisper>();
        constexpr std::string_view kAnswer = "Good to hear from you! The wolves are restless today.";
        std::memcpy(answer.senderName, kAldaName, std::strlen(kAldaName));
        const std::string& player = m_zone.State().player.name;
        std::memcpy(answer.targetName, player.data(), std::min(player.size(), sizeof answer.targetName - 1));
        answer.speakerKind = kSpeakerPlayer;
        answer.classIndex = kMageClass;
        std::memcpy(answer.text, kAnswer.data(), kAnswer.size());
        answer.textLength = static_cast<std::int32_t>(kAnswer.size() + 1);
        return RecordBytes(answer);
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeTogetherFeature(ZoneScript& zone)
{
    return std::make_unique<TogetherFeature>(zone);
}

} // namespace sample
