#include "game/packets/social/Guild.h"

#include "PacketModuleOnce.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 500;
constexpr int kServer = 3;
constexpr std::int32_t kGuild = 10;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// A guild's member list of 500 as the zone sends it: its count and then one packet per member.
std::vector<ByteBuffer> MemberListPackets()
{
    std::vector<ByteBuffer> packets;
    auto head = NewPacket<PG_Guild_LtoC_GuildMemberCount>();
    head.Count = kMembers;
    head.GuildID = kGuild;
    packets.emplace_back(PacketBytes(head).begin(), PacketBytes(head).end());
    for (int i = 0; i < kMembers; ++i) {
        auto entry = NewPacket<PG_Guild_LtoC_GuildMemberBaseInfo>();
        CopyNameField32(entry.Member.MemberName, ("Member" + std::to_string(i)).c_str());
        entry.Member.MemberDBID = 1000 + i;
        entry.Member.Rank = i % 10;
        packets.emplace_back(PacketBytes(entry).begin(), PacketBytes(entry).end());
    }
    return packets;
}

/// The list through the connection manager, the guild module's gathering and the guild window's roster; against
/// copying the same 500 entries of 72 bytes out of their packets into a vector. The two take turns.
void BM_GuildMemberList(benchmark::State& state)
{
    bench::StartPacketModuleOnce<NetCli_GuildChild>();
    CNetGlobal::GetPlayerRole().Base().GuildID = kGuild;
    CGuildFrame frame(nullptr);
    const std::vector<ByteBuffer> packets = MemberListPackets();
    CliNetTavik& manager = CNetGlobal::GetMainManager();
    std::vector<GuildMemberListEntry> copies;
    double listUs = 0;
    double copyUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const ByteBuffer& packet : packets)
            manager.OnServerPacket(kServer, packet);
        listUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        copies.clear();
        for (std::size_t i = 1; i < packets.size(); ++i) {
            GuildMemberListEntry& entry = copies.emplace_back();
            std::memcpy(&entry, packets[i].data() + 4, sizeof(entry));
        }
        benchmark::DoNotOptimize(copies);
        copyUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (frame.GetMemberCount() != kMembers || copies.size() != kMembers)
        state.SkipWithError("the list was not delivered");
    state.counters["list_us"] = {listUs, benchmark::Counter::kAvgIterations};
    state.counters["copy_us"] = {copyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = listUs / copyUs;
    CNetGlobal::GetPlayerRole().Base().GuildID = 0;
}
BENCHMARK(BM_GuildMemberList)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
