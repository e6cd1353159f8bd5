#include "game/windows/commerce/ItemMallData.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Ascii.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1000;
constexpr std::int32_t kFirstObject = 230001;
/// 1970 and 19,700 days, in the sale dates' days since 1900.
constexpr float kToday = 25567.0f + 19700.0f;

/// A full packed answer's worth: eight main types of four sub and three sub-sub categories, in all three currencies,
/// some new, some limited and some with a sale period.
std::vector<ItemMallItem> Entries()
{
    std::vector<ItemMallItem> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        ItemMallItem& entry = entries[static_cast<std::size_t>(i)];
        std::memset(&entry, 0, sizeof entry);
        entry.saleId = 1 + i;
        entry.mainType = 1 + i % 8;
        entry.subType = i / 8 % 4;
        entry.subSubType = i / 32 % 3;
        entry.sortOrder = i % 17;
        entry.item.ObjID = kFirstObject + i;
        entry.item.Count = 1;
        entry.accountPrice = i % 3 == 0 ? 10 + i % 50 : 0;
        entry.bonusPrice = i % 3 == 1 ? 5 + i % 20 : 0;
        entry.tokenPrice = i % 3 == 2 ? 1 + i % 5 : 0;
        entry.soldToPlayer = (i * 37) % 101;
        entry.limit = i % 10 == 0 ? 50 : 0;
        entry.saleStart = i % 4 == 0 ? kToday - static_cast<float>(i % 30) : 0.0f;
        entry.saleEnd = i % 8 == 0 ? kToday + static_cast<float>(i % 500) : 0.0f;
        entry.mark = i % 25 == 0 ? 1 : 0;
    }
    return entries;
}

sample::GameDataSet MallData()
{
    static const char* const kWords[] = {"Potion", "Sword", "Cloak", "Mount", "Dye", "Scroll", "Pet", "Charm"};
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (int i = 0; i < kEntries; ++i)
        data.AddItem(ItemCategory::Item, kFirstObject + i, FormatText("%s of the Fair %04d", kWords[i % 8], i));
    return data;
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// A type of every main category, as the server names them.
void SetTypes(ItemMallData& mall)
{
    std::int32_t types[8];
    for (int i = 0; i < 8; ++i)
        types[i] = 1 + i;
    mall.SetShopTypes(8, types);
    mall.SetCurrentType(mall_code::Make(1, 0, 0));
}

/// 1,000 entries filed into the classic lists and the six filter lists, ranked among the top sellers, and the
/// visible filters rebuilt, against copying the same entries into a std::map by sale id; the two take turns.
void BM_ItemMallFiling(benchmark::State& state)
{
    ItemMallData mall;
    mall.Reset();
    SetTypes(mall);
    const std::vector<ItemMallItem> entries = Entries();

    double filingUs = 0;
    double copyUs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mall.RebuildLists();
        mall.SetCurrentListIndex(ItemMallData::kAccountList);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        mall.AddShopItems(kEntries, entries.data());
        mall.RebuildFilters();
        benchmark::DoNotOptimize(mall.GetVisibleFilters().data());
        filingUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        std::map<std::int32_t, ItemMallItem> copies;
        for (const ItemMallItem& entry : entries)
            copies[entry.saleId] = entry;
        benchmark::DoNotOptimize(copies.size());
        copyUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["filing_us"] = {filingUs, benchmark::Counter::kAvgIterations};
    state.counters["copy_us"] = {copyUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = filingUs / copyUs;
    state.counters["top_sellers"] = static_cast<double>(mall.GetTopSellers().size());
}
BENCHMARK(BM_ItemMallFiling)->Unit(benchmark::kMicrosecond)->MinTime(1);

/// A name search over the 1,000 stored entries, against the same search done bare: each entry's record looked up,
/// its name lower-cased into one buffer and the text found in it, without filing the matches. The two take turns.
void BM_ItemMallSearch(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(MallData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    {
        ItemMallData mall;
        mall.Reset();
        SetTypes(mall);
        const std::vector<ItemMallItem> entries = Entries();
        mall.AddShopItems(kEntries, entries.data());

        double searchUs = 0;
        double findUs = 0;
        std::size_t matches = 0;
        std::string name;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            mall.Search("CLOAK");
            searchUs += Microseconds(std::chrono::steady_clock::now() - start);

            start = std::chrono::steady_clock::now();
            const std::string wanted = platform::AsciiLower("CLOAK");
            matches = 0;
            for (const ItemMallItem& entry : entries) {
                const GameObjDbStructEx* record = GameData().GetObj(entry.item.ObjID);
                if (!record)
                    continue;
                name.assign(GetRawName(record));
                for (char& c : name)
                    c = platform::AsciiLower(c);
                matches += name.find(wanted) != std::string::npos;
            }
            benchmark::DoNotOptimize(matches);
            findUs += Microseconds(std::chrono::steady_clock::now() - start);
        }
        state.counters["search_us"] = {searchUs, benchmark::Counter::kAvgIterations};
        state.counters["find_us"] = {findUs, benchmark::Counter::kAvgIterations};
        state.counters["ratio"] = searchUs / findUs;
        state.counters["matches"] = static_cast<double>(matches);
    }
    ObjectDataClass::Release();
}
BENCHMARK(BM_ItemMallSearch)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
