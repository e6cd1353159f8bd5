#include "game/packets/world/Other.h"

#include "PacketModuleOnce.h"
#include "game/packets/NetGlobal.h"
#include "gamedata/database/ObjectDataClass.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/BlockPacking.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kFirstNpc = 120000;
/// Each NPC stands at this many places, as a game master's list of a whole world has them.
constexpr int kPlacesPerNpc = 12;

/// 873 with `count` positions of NPCs that the game data know.
ByteBuffer NpcPositionPacket(int count)
{
    ByteBuffer records(static_cast<std::size_t>(count) * NetCli_Other::kNpcPositionRecordSize);
    for (int n = 0; n < count; ++n) {
        const std::int32_t id = kFirstNpc + n / kPlacesPerNpc;
        const float x = static_cast<float>(n);
        std::uint8_t* record = records.data() + static_cast<std::size_t>(n) * NetCli_Other::kNpcPositionRecordSize;
        std::memcpy(record + 32, &x, sizeof(x));
        std::memcpy(record + 48, &id, sizeof(id));
    }
    const ByteBuffer packed = PackBuffer(records);
    ByteBuffer packet(12);
    const std::int32_t head[] = {873, count, static_cast<std::int32_t>(packed.size())};
    std::memcpy(packet.data(), head, sizeof(head));
    packet.insert(packet.end(), packed.begin(), packed.end());
    return packet;
}

struct NpcWorld {
    explicit NpcWorld(int count)
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        for (int i = 0; i < count / kPlacesPerNpc + 1; ++i)
            data.Add(ObjectKind::NPC, kFirstNpc + i, "Guard");
        sample::SaveLooseFiles(data.Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        bench::StartPacketModuleOnce<NetCli_OtherChild>();
        packet = NpcPositionPacket(count);
    }
    ~NpcWorld() { ObjectDataClass::Release(); }

    RunningEngine engine;
    ByteBuffer packet;
};

/// What every handling of the list must do: unpack it.
void BM_NpcPositionUnpack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    NpcWorld world(count);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * NetCli_Other::kNpcPositionRecordSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(UnpackBuffer(ByteView(world.packet).subspan(12), raw));
}
BENCHMARK(BM_NpcPositionUnpack)->Arg(20000)->Unit(benchmark::kMicrosecond);

/// The whole handling of the list: unpacked, coloured by NPC and kept.
void BM_NpcPositionList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    NpcWorld world(count);
    for (auto _ : state) {
        CNetGlobal::GetMainManager().OnServerPacket(3, world.packet);
        benchmark::DoNotOptimize(NetCli_Other::NpcPositions().data());
    }
    if (NetCli_Other::NpcPositions().size() != static_cast<std::size_t>(count))
        state.SkipWithError("the list was not kept");
}
BENCHMARK(BM_NpcPositionList)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
