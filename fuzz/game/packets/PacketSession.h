#pragma once

// What the packet targets share: the sample's database, both connection managers and every module of the table, as
// the client has them once the interface is ready. A module is fuzzed from the day that it is registered there.

#include "Fuzzer.h"
#include "fuzz/gamedata/database/GameDataFiles.h"

#include "engine/core/ByteWriter.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"
#include "gamedata/role/RoleBlocks.h"
#include "net/session/CliNetTavik.h"
#include "net/transport/NetBridge.h"
#include "sample/server/ZoneScript.h"

#include <algorithm>
#include <cstring>
#include <memory>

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

/// Hands the packet to its manager, and lets the managers run what they have held back.
inline void DeliverPacket(const PacketChoice& choice, ByteView body)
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
    manager.OnServerPacket(choice.battle & 1 ? 4 : 3, packet);
    // As a frame does: the connections that a packet opened or left get their turn, and the managers' tenth-second
    // step runs the packets that were registered with a delay.
    NetBridge_Process(0);
    static double now = 1.0;
    CNetGlobal::Tick(now += 0.25, 0.25f);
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
