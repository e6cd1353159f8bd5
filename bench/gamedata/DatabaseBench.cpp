#include "gamedata/database/ObjDbFile.h"
#include "sample/gamedata/DataFileWriters.h"
#include "support/gamedata/GameDataFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

namespace {

constexpr std::int32_t kRecordCount = 100'000;
constexpr std::int32_t kFirstId = 2'000'000;

/// The sample data in a package, with 100,000 items of the full length in place of its own: 174 MB.
struct LargeInstallation {
    LargeInstallation()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        sample::GameDataSet::Files files = data.Build();
        GameObjDbStructEx& item = data.Object(sample::id::kHealingPotion);
        sample::DbFileWriter items;
        for (item.GUID = kFirstId; item.GUID < kFirstId + kRecordCount; ++item.GUID)
            items.AddRecord(BytesOf(item).first(offsetof(GameObjDbStructEx, Item) + sizeof(ItemBody)));
        files["data\\ItemObject.DB"] = items.Build();
        sample::SaveDataPackage(files, folder.Path());
    }

    GameDataFolder folder;
};

double ResidentMegabytes()
{
    double total = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> total >> resident;
    return resident * platform::SparseMemory::kPageSize / 1e6;
}

/// The whole start-up. The memory is what each of ten further indexes of the large file adds, so that room which the
/// allocator had to spare does not hide it.
void OpenLargeDatabase(benchmark::State& state)
{
    LargeInstallation installation;
    for (auto _ : state) {
        ObjectDataClass::Release();
        if (!installation.folder.Load() || GameData().GetObjDB().GetCount() < kRecordCount)
            state.SkipWithError("The database did not load");
    }

    std::array<ObjDbFile, 10> indexes;
    const double before = ResidentMegabytes();
    for (ObjDbFile& index : indexes) {
        index.Load("data\\ItemObject.DB", ObjDbLoadMode::OnDemand);
        index.Next(false);
    }
    state.counters["index_MB"] = (ResidentMegabytes() - before) / indexes.size();
}
BENCHMARK(OpenLargeDatabase)->Unit(benchmark::kMillisecond)->Iterations(10);

/// Looks up `state.range(0)` of the items in random order, and reads a field of each as a caller would.
template <class Lookup>
void MeasureLookups(benchmark::State& state, Lookup lookUp)
{
    std::mt19937 random(1);
    std::vector<std::int32_t> inUse(state.range(0));
    for (std::int32_t& id : inUse) {
        id = kFirstId + random() % kRecordCount;
        lookUp(id);
    }
    std::vector<std::int32_t> ids(1 << 16);
    for (std::int32_t& id : ids)
        id = inUse[random() % inUse.size()];

    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookUp(ids[next++ & (ids.size() - 1)])->Cost + 1);
}

void GetObjCached(benchmark::State& state)
{
    LargeInstallation installation;
    installation.folder.Load();
    MeasureLookups(state, [](std::int32_t id) { return GameData().GetObj(id); });
}
BENCHMARK(GetObjCached)->Arg(200)->Arg(5000)->Iterations(10'000'000);

/// The same records through a bare map.
void UnorderedMapLookup(benchmark::State& state)
{
    LargeInstallation installation;
    installation.folder.Load();
    std::unordered_map<std::int32_t, const GameObjDbStructEx*> records;
    for (std::int32_t id = kFirstId; id < kFirstId + kRecordCount; ++id)
        records[id] = GameData().GetObj(id);
    MeasureLookups(state, [&](std::int32_t id) { return records.find(id)->second; });
}
BENCHMARK(UnorderedMapLookup)->Arg(200)->Arg(5000)->Iterations(10'000'000);

} // namespace
