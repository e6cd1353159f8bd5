#include "game/packets/commerce/Auction.h"

#include "PacketModuleOnce.h"
#include "game/packets/NetGlobal.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRows = NetCli_AC::kPageSize;
constexpr int kServer = 3;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// The auction module over the sample's data, with the packets of a new search of one page: its head and 50 results
/// of six kinds of item.
class AuctionBench {
public:
    AuctionBench()
    {
        sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        bench::StartPacketModuleOnce<NetCli_ACChild>();

        auto head = NewPacket<PG_AC_LtoC_SearchResult>();
        head.total = kRows;
        head.count = kRows;
        packets.emplace_back(PacketBytes(head).begin(), PacketBytes(head).end());
        constexpr std::array<std::int32_t, 6> kKinds = {sample::id::kHealingPotion, sample::id::kWolfPelt,
                                                        sample::id::kShortSword,    sample::id::kOakStaff,
                                                        sample::id::kLeatherVest,   sample::id::kLinenRobe};
        for (std::int32_t row = 0; row < kRows; ++row) {
            auto result = NewPacket<PG_AC_LtoC_SearchResultItem>();
            result.index = row;
            result.record.auctionId = 5000 + row;
            result.record.price = 100 + row;
            result.record.buyoutPrice = 1000;
            result.record.item.ObjID = kKinds[static_cast<std::size_t>(row % 6)];
            result.record.item.Count = 1 + row % 5;
            result.record.item.Serial1 = row + 1;
            result.record.item.Serial2 = row + 7;
            CopyNameField32(result.seller, ("Seller" + std::to_string(row)).c_str());
            packets.emplace_back(PacketBytes(result).begin(), PacketBytes(result).end());
        }
    }
    ~AuctionBench() { ObjectDataClass::Release(); }

    RunningEngine engine;
    std::vector<ByteBuffer> packets;
};

/// What the browse list keeps of a row, copied from the packet as plainly as can be.
struct CopiedRow {
    AuctionRecord record;
    std::int32_t index;
    std::string seller;
};

/// A page of 50 search results as the connection manager hands them to the auction module, which checks each, looks
/// its item up and files it under its index; against copying the same 50 rows out of their packets into a map by
/// index. The two take turns, so that both meet the same load.
void BM_AuctionPage(benchmark::State& state)
{
    AuctionBench bench;
    CliNetTavik& manager = CNetGlobal::GetMainManager();
    std::map<std::int32_t, CopiedRow> copies;
    double pageUs = 0;
    double copyUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (const ByteBuffer& packet : bench.packets)
            manager.OnServerPacket(kServer, packet);
        pageUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        copies.clear();
        for (std::size_t row = 1; row < bench.packets.size(); ++row) {
            PG_AC_LtoC_SearchResultItem result;
            std::memcpy(&result, bench.packets[row].data(), sizeof result);
            copies.try_emplace(result.index, CopiedRow{result.record, result.index, std::string(result.seller)});
        }
        benchmark::DoNotOptimize(copies);
        copyUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (NetCli_AC::GetBrowseCount() != kRows || copies.size() != kRows)
        return state.SkipWithError("the page was not filed");
    state.counters["page_us"] = {pageUs, benchmark::Counter::kAvgIterations};
    state.counters["copy_us"] = {copyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = pageUs / copyUs;
}
BENCHMARK(BM_AuctionPage)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
