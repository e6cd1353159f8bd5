#pragma once

// What the packet targets share: the sample's database, both connection managers and every module of the table, as
// the client has them once the interface is ready. A module is fuzzed from the day that it is registered there.

#include "Fuzzer.h"
#include "fuzz/gamedata/database/GameDataFiles.h"

#include "engine/core/ByteWriter.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"
#include "game/packets/login/GSrvConnectPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/FriendListPackets.h"
#include "game/packets/world/OtherPlayerPackets.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/SocialBlock.h"
#include "net/session/CliNetTavik.h"
#include "net/transport/NetBridge.h"
#include "platform/os/DebugOutput.h"
#include "sample/server/ZoneScript.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

/// The battleground hand-over dials the host and port that it names. The fuzzer keeps it on this machine.
constexpr std::int32_t kDialsWhatItNames = 1265;
constexpr std::size_t kDialedHost = 4;
constexpr std::size_t kDialedHostSize = 64;
constexpr std::int32_t kNobodyListens = 1;

/// The ids that a module has registered on either manager, in order. Fixed once the modules have started.
inline const std::vector<int>& PacketIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> all = CNetGlobal::GetMainManager().GetRegisteredIds();
        const std::vector<int> battle = CNetGlobal::GetBattleManager().GetRegisteredIds();
        all.insert(all.end(), battle.begin(), battle.end());
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return ids;
}

inline void StartPacketModules()
{
    StartResources();
    FuzzCheck(ObjectDataClass::Init(FuzzFolder(), "ENUS", sample::GameDataSet::kLanguage), "the sample database loads");
    CNetGlobal::GetMainManager().Init();
    CNetGlobal::GetBattleManager().Init();
    // The sprite layer stands before the modules, as in the client. libFuzzer ends the process with exit, which takes
    // the statics down in the reverse order of their making: a party's member sprites then leave the layer before it
    // goes.
    SpriteSystem_GetSprites();
    InitPacketModules();
    CNetGlobal::SetUIReady(true);
    FuzzCheck(!PacketIds().empty(), "the modules of the table register their packets");
}

/// How a fuzz input names a packet: the position of its id among PacketIds, and the manager that gets it.
struct PacketChoice {
    std::uint16_t position;
    std::uint8_t battle;
    std::uint8_t spare = 0;
};

inline std::size_t PositionOf(int id)
{
    const std::vector<int>& ids = PacketIds();
    return static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
}

/// Hands the packet to its manager, and lets the managers run what they have held back. False when the manager has no
/// handler for its id.
inline bool DeliverPacket(const PacketChoice& choice, ByteView body)
{
    const std::vector<int>& ids = PacketIds();
    const std::int32_t id = ids[choice.position % ids.size()];
    ByteBuffer packet = ByteWriter().Write(id).Bytes(body).Take();
    if (id == kDialsWhatItNames && packet.size() >= kDialedHost + kDialedHostSize + sizeof(std::int32_t)) {
        std::memset(packet.data() + kDialedHost, 0, kDialedHostSize);
        std::memcpy(packet.data() + kDialedHost, "127.0.0.1", 9);
        // A port out of range stays, to be refused; any other becomes one that nobody listens on.
        std::int32_t port = 0;
        std::memcpy(&port, packet.data() + kDialedHost + kDialedHostSize, sizeof(port));
        if (port > 0 && port <= UINT16_MAX)
            std::memcpy(packet.data() + kDialedHost + kDialedHostSize, &kNobodyListens, sizeof(port));
    }
    CliNetTavik& manager = choice.battle & 1 ? CNetGlobal::GetBattleManager() : CNetGlobal::GetMainManager();
    const bool handled = manager.OnServerPacket(choice.battle & 1 ? 4 : 3, packet);
    // As a frame does: the connections that a packet opened or left get their turn, and the managers' tenth-second
    // step runs the packets that were registered with a delay.
    NetBridge_Process(0);
    static double now = 1.0;
    CNetGlobal::Tick(now += 0.25, 0.25f);
    return handled;
}

/// The choice of the packet's id on the manager that has a handler for it: the main one, unless only the
/// battleground's has.
inline PacketChoice ChoiceOf(std::size_t position)
{
    const std::vector<int> main = CNetGlobal::GetMainManager().GetRegisteredIds();
    const bool onMain = std::binary_search(main.begin(), main.end(), PacketIds()[position]);
    return {static_cast<std::uint16_t>(position), static_cast<std::uint8_t>(onMain ? 0 : 1)};
}

/// The packets of the sample zone's entry and play, without their ids, by the positions of their ids.
inline std::vector<std::pair<std::size_t, ByteBuffer>> SampleZonePackets()
{
    namespace zone = sample::zone_packets;
    const auto base = std::make_unique<RoleBaseBlock>();
    const auto store = std::make_unique<PlayerStore>();
    std::memset(base.get(), 0, sizeof(RoleBaseBlock));
    std::memset(store.get(), 0, sizeof(PlayerStore));
    sample::ZoneUnit player{
        .gItemId = 5001, .worldGuid = 7001, .objectId = 1000, .name = "Hero", .hp = 90, .maxHp = 100};
    sample::ZoneUnit wolf{.gItemId = 6001,
                          .worldGuid = 8001,
                          .objectId = 100001,
                          .name = "Grey Wolf",
                          .x = 40,
                          .z = 30,
                          .hp = 50,
                          .maxHp = 50,
                          .fights = true};
    std::vector<std::pair<std::size_t, ByteBuffer>> packets;
    for (ByteBuffer packet : {zone::RoleData(*base, *store), zone::Spawn(player, true, 1), zone::Spawn(wolf, false, 2),
                              zone::Move(wolf, 45, 0, 35), zone::AttackResult(5001, 6001, 12), zone::Vitals(wolf),
                              zone::Dead(wolf, 5001), zone::Say(5001, "Hero", "hello")}) {
        const std::int32_t id = ByteReader(packet).Read<std::int32_t>();
        const std::size_t position = PositionOf(id);
        if (position < PacketIds().size() && PacketIds()[position] == id)
            packets.emplace_back(position, ByteBuffer(packet.begin() + 4, packet.end()));
    }
    return packets;
}

/// A packet's body, without its id: a head of `headSize` bytes whose length field at `lengthAt` gives the size of
/// `follows`, and then `follows`.
template <class Length>
ByteBuffer LengthLedBody(std::size_t headSize, std::size_t lengthAt, ByteView follows)
{
    ByteBuffer body(headSize - sizeof(std::int32_t) + follows.size());
    const auto length = static_cast<Length>(follows.size());
    std::memcpy(body.data() + lengthAt - sizeof(std::int32_t), &length, sizeof(length));
    std::copy(follows.begin(), follows.end(),
              body.begin() + static_cast<std::ptrdiff_t>(headSize - sizeof(std::int32_t)));
    return body;
}

/// The body of a packet as long as the record that its registration names, or as the longest of the other seeds when
/// the handler takes any length. It is zeros, which every record's checks let through, but for the packets whose head
/// gives the length of what follows: a length of zero would have them dropped, so theirs is as the server fills it.
inline ByteBuffer FullSizeBody(int id)
{
    constexpr std::size_t kLongestUnsizedSeed = 700;
    switch (id) {
    case kCliToCliRelayPGId:
        return LengthLedBody<std::int16_t>(kCliToCliRelayHeaderSize, 4,
                                           ByteBuffer(kLongestUnsizedSeed - kCliToCliRelayHeaderSize));
    case PG_Other_LtoC_ZoneRelay::kPGId:
        return LengthLedBody<std::int32_t>(sizeof(PG_Other_LtoC_ZoneRelay),
                                           offsetof(PG_Other_LtoC_ZoneRelay, payloadSize),
                                           ByteBuffer(kLongestUnsizedSeed - sizeof(PG_Other_LtoC_ZoneRelay)));
    case PG_FriendList_LtoC_SocialData::kPGId:
        return LengthLedBody<std::int32_t>(sizeof(PG_FriendList_LtoC_SocialData),
                                           offsetof(PG_FriendList_LtoC_SocialData, packedSize),
                                           PackBuffer(ByteBuffer(SocialBlock::kSize)));
    case PG_GSrvConnect_LtoC_PackedRoleData::kPGId:
        return LengthLedBody<std::int32_t>(sizeof(PG_GSrvConnect_LtoC_PackedRoleData),
                                           offsetof(PG_GSrvConnect_LtoC_PackedRoleData, packedSize),
                                           PackBuffer(ByteBuffer(kPackedRoleSnapshotSize)));
    default: break;
    }
    const std::size_t size = RegisteredRecordSize(id);
    return ByteBuffer(size > sizeof(std::int32_t) ? size - sizeof(std::int32_t) : size == 0 ? kLongestUnsizedSeed : 0);
}

/// The ids whose full-size packet finds no handler or is dropped before its handler's work, by the line that each
/// drop writes.
inline std::vector<int> IdsThatMissTheirHandler()
{
    std::vector<int> missed;
    int current = 0;
    const platform::DebugSink previous = platform::RedirectDebugOutput([&](std::string_view line) {
        const std::string dropped = "A packet of id " + std::to_string(current) + " and ";
        if (line.starts_with(dropped) && line.find(" is dropped") != std::string_view::npos &&
            (missed.empty() || missed.back() != current))
            missed.push_back(current);
    });
    for (std::size_t position = 0; position < PacketIds().size(); ++position) {
        current = PacketIds()[position];
        if (!DeliverPacket(ChoiceOf(position), FullSizeBody(current)) && (missed.empty() || missed.back() != current))
            missed.push_back(current);
    }
    platform::RedirectDebugOutput(previous);
    return missed;
}

/// The packets of a sequence that an input is read for; what follows them is left.
constexpr std::size_t kLongestSequence = 16;

/// How a packet stands in a sequence: its choice of id and manager, and the length of the bytes that follow.
struct SequenceHeader {
    PacketChoice choice;
    std::uint16_t length;
};

/// The packets, each behind its header, by the positions of their ids and to the manager that has each; a body longer
/// than a header can say is cut.
inline ByteBuffer PacketSequence(const std::vector<std::pair<std::size_t, ByteBuffer>>& packets)
{
    ByteWriter out;
    for (const auto& [position, body] : packets) {
        const std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(body.size(), UINT16_MAX));
        out.Write(SequenceHeader{ChoiceOf(position), length}).Bytes(ByteView(body).first(length));
    }
    return out.Take();
}

/// Calls `deliver` with each packet of a sequence, the first kLongestSequence at most; the last may be shorter than it
/// says.
inline void ForEachSequencePacket(ByteView input, const std::function<void(const PacketChoice&, ByteView)>& deliver)
{
    ByteReader in(input);
    for (std::size_t packet = 0; packet < kLongestSequence; ++packet) {
        const auto header = in.Read<SequenceHeader>();
        if (!in.Ok())
            break;
        const std::size_t length = std::min<std::size_t>(header.length, in.Remaining());
        deliver(header.choice, in.Bytes(length));
    }
}

/// Leaves the managers as a new session finds them.
inline void EndPacketSession()
{
    CNetGlobal::ClearDeferred();
    CNetGlobal::SetBattleServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetZoneServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetChatServerId(CNetGlobal::kNotConnected);
    CNetGlobal::SetMasterServerId(CNetGlobal::kNotConnected);
    CNetGlobal::GetZoneServers().clear();
    CNetGlobal::LogoutCountdown() = 0.0f;
}

/// The zone's entry and play, then each registered id in its full size, as many as a sequence has room for after the
/// entry, so that each meets a player's data: the sequences by the first id that follows the entry.
inline std::vector<std::pair<int, ByteBuffer>> ZoneThenEachPacket()
{
    const auto zone = SampleZonePackets();
    const std::size_t room = kLongestSequence - std::min<std::size_t>(zone.size(), kLongestSequence - 1);
    std::vector<std::pair<int, ByteBuffer>> sequences;
    for (std::size_t first = 0; first < PacketIds().size(); first += room) {
        auto packets = zone;
        for (std::size_t position = first; position < std::min(first + room, PacketIds().size()); ++position)
            packets.emplace_back(position, FullSizeBody(PacketIds()[position]));
        sequences.emplace_back(PacketIds()[first], PacketSequence(packets));
    }
    return sequences;
}
