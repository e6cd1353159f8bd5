#include "game/packets/housing/GuildHouses.h"

#include "PacketModuleOnce.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "net/session/CliNetTavik.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kEntries = 5000;
constexpr int kServer = 3;
constexpr std::int32_t kGuild = 10;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// A page's log of 5,000 entries in one packet, the newest first, as a server that keeps its log newest first sends
/// it.
ByteBuffer LogPacket()
{
    auto head = NewPacket<PG_GuildHouses_LtoC_GuildBankLog>();
    head.Count = kEntries;
    ByteBuffer packet(PacketBytes(head).begin(), PacketBytes(head).end());
    for (int i = 0; i < kEntries; ++i) {
        GuildBankLogEntry entry{};
        entry.Time = 1'000'000 - i;
        entry.Kind = i % 3;
        entry.Count = i;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&entry);
        packet.insert(packet.end(), bytes, bytes + sizeof(entry));
    }
    return packet;
}

/// The log through the connection manager, the guild house module and the window, which keeps it in the order of
/// its times; against a stable sort by time of the same 5,000 entries copied out of the packet. The two take turns.
void BM_GuildBankLog(benchmark::State& state)
{
    bench::StartPacketModuleOnce<NetCli_GuildHousesChild>();
    CGuildHousesFrame frame(nullptr);
    const ByteBuffer packet = LogPacket();
    CliNetTavik& manager = CNetGlobal::GetMainManager();
    std::vector<GuildBankLogEntry> copies(kEntries);
    double logUs = 0;
    double sortUs = 0;
    bool ordered = true;
    for (auto _ : state) {
        frame.OnHouseInfoLoading(kGuild);
        frame.RequestPageLog(0);
        auto start = std::chrono::steady_clock::now();
        manager.OnServerPacket(kServer, packet);
        logUs += Microseconds(std::chrono::steady_clock::now() - start);
        const auto& log = frame.GetPage(0)->log;
        ordered = ordered && log.size() == kEntries && log.front().Time < log.back().Time;

        start = std::chrono::steady_clock::now();
        std::memcpy(copies.data(), packet.data() + sizeof(PG_GuildHouses_LtoC_GuildBankLog),
                    copies.size() * sizeof(GuildBankLogEntry));
        std::stable_sort(copies.begin(), copies.end(),
                         [](const GuildBankLogEntry& a, const GuildBankLogEntry& b) { return a.Time < b.Time; });
        benchmark::DoNotOptimize(copies);
        sortUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (!ordered)
        state.SkipWithError("the log was not kept in order");
    state.counters["log_us"] = {logUs, benchmark::Counter::kAvgIterations};
    state.counters["sort_us"] = {sortUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = logUs / sortUs;
}
BENCHMARK(BM_GuildBankLog)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
