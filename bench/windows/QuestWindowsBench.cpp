#include "game/windows/quests/NpcTrackFrame.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/WeekInstanceFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/OtherPackets.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Ascii.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr std::int32_t kFirstNpc = 110000;
constexpr std::int32_t kLastNpc = 199998;
constexpr int kNpcCount = 2000;
constexpr int kQuestCount = 500;
constexpr std::int32_t kFirstQuest = 421000;

/// 2,000 quest NPCs spread over the giver range, each giving one of 500 quests in its last list entry, so that the
/// giver of a quest is found only far into the range.
sample::GameDataSet QuestData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (int i = 0; i < kQuestCount; ++i)
        data.Add(ObjectKind::QuestDetail, kFirstQuest + i, FormatText("Quest %d", i)).QuestDetail.iCheck_LV = 10;
    for (int i = 0; i < kNpcCount; ++i) {
        GameObjDbStructEx& npc = data.Add(ObjectKind::QuestNPC, kFirstNpc + 10 + i * 40, FormatText("Npc %d", i));
        npc.NPC.ZoneID = 1;
        npc.NPC.NpcMode = 4;
        for (int entry = 0; entry < 20; ++entry)
            npc.NPC.iQuestID[entry] = 490000 + entry;
        npc.NPC.iQuestID[19] = kFirstQuest + i % kQuestCount;
    }
    return data;
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// Every id of the giver range looked up, as a scan for the giver would do it.
std::size_t BareScan()
{
    std::size_t found = 0;
    for (std::int32_t id = kFirstNpc; id <= kLastNpc; ++id)
        found += GameData().GetObj(id) != nullptr ? 1 : 0;
    return found;
}

/// A quest opened from the log, whose giver and turn-in NPC are looked up, against a bare lookup of every id of the
/// giver range; the two take turns.
void BM_QuestDetailFromTheLog(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(QuestData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    CNetGlobal::GetPlayerRole().Reset();
    CUI_QuestDetail detail(nullptr);
    benchmark::DoNotOptimize(BareScan());

    double detailUs = 0;
    double scanUs = 0;
    std::int32_t quest = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        detail.ShowQuestDetail(true, 0, kFirstQuest + quest);
        benchmark::DoNotOptimize(detail.GetGiverNpc());
        detailUs += Microseconds(std::chrono::steady_clock::now() - start);
        quest = (quest + 1) % kQuestCount;

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareScan());
        scanUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (detail.GetGiverNpc() < kFirstNpc)
        return state.SkipWithError("no giver found");
    state.counters["detail_us"] = {detailUs, benchmark::Counter::kAvgIterations};
    state.counters["scan_us"] = {scanUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = detailUs / scanUs;
    ObjectDataClass::Release();
}
BENCHMARK(BM_QuestDetailFromTheLog)->Unit(benchmark::kMicrosecond)->MinTime(1);

/// The NPC search by name over both of its id ranges, against a bare lookup of the same ids.
void BM_NpcSearchByName(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(QuestData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    CNpcTrackFrame frame(nullptr);

    double searchUs = 0;
    double scanUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frame.SearchNpc("Npc 1999"));
        searchUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        std::size_t found = 0;
        for (std::int32_t id = 100001; id <= 109998; ++id)
            found += GameData().GetObj(id) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(found + BareScan());
        scanUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["search_us"] = {searchUs, benchmark::Counter::kAvgIterations};
    state.counters["scan_us"] = {scanUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = searchUs / scanUs;
    ObjectDataClass::Release();
}
BENCHMARK(BM_NpcSearchByName)->Unit(benchmark::kMicrosecond)->MinTime(1);

constexpr int kMirrorZones = 300;
constexpr int kMirrorGroups = 20;
constexpr std::int32_t kFirstMirrorZone = 100;

/// 300 instance zones in 20 groups, each with its map row and its name, among the 999 zone ids that the plan scans.
sample::GameDataSet WeekData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Object(sample::id::kCellarZone).Zone.MirrorInstanceType = 0;
    data.Object(sample::id::kDenZone).Zone.MirrorInstanceType = 0;
    for (int i = 0; i < kMirrorZones; ++i) {
        const std::int32_t zone = kFirstMirrorZone + i;
        ZoneBody& body = data.Add(ObjectKind::Zone, 750000 + zone, FormatText("Instance %d", i)).Zone;
        body.MirrorInstanceType = 1 + i % kMirrorGroups;
        body.MirrorLimitLv = 10 + i % 50;
        WorldMapInfoStruct row{{}, {}, zone, 9, WorldMapType::Instance, 0, 512, 512, 0};
        row.ZoneName.Assign(FormatText("instance%d", i));
        data.AddRow(TableId::WorldMap, row);
        data.SetString(FormatText("ZONE_INSTANCE%d", i), FormatText("Instance %d", i));
    }
    return data;
}

/// The week's plan built from the zone records for each plan that arrives, against a bare pass over the same
/// records: every zone id looked up, and for each instance its map row and name read and seven entries copied into
/// a list made ready beforehand. The two take turns.
void BM_WeekInstancePlan(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(WeekData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    CWeekInstanceFrame frame(nullptr);
    std::vector<WeekInstanceDay> pairs;
    for (std::int32_t group = 1; group <= kMirrorGroups; ++group)
        for (std::int32_t day = group % 2; day < CWeekInstanceFrame::kDayCount; day += 2)
            pairs.push_back({day, group});
    std::vector<WeekInstanceEntry> bare;
    bare.reserve(std::size_t{kMirrorZones} * CWeekInstanceFrame::kDayCount);

    double planUs = 0;
    double bareUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame.SetPlan(3, static_cast<std::int32_t>(pairs.size()), pairs.data());
        benchmark::DoNotOptimize(frame.GetGroup(1));
        planUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        bare.clear();
        for (std::int32_t zone = 1; zone <= CWeekInstanceFrame::kMaxZone; ++zone) {
            const GameObjDbStructEx* record = GameData().GetObj(CWeekInstanceFrame::kZoneRecordBase + zone);
            if (!record || record->Zone.MirrorInstanceType <= 0)
                continue;
            const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(zone);
            WeekInstanceEntry entry{
                zone, row ? GameData().GetString("ZONE_" + platform::AsciiUpper(row->ZoneName.View())) : std::string(),
                record->Zone.MirrorLimitLv, false};
            for (int day = 0; day < CWeekInstanceFrame::kDayCount; ++day)
                bare.push_back(entry);
        }
        benchmark::DoNotOptimize(bare.data());
        bareUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    const auto* group = frame.GetGroup(1);
    if (!group || group->size() != kMirrorZones / kMirrorGroups)
        return state.SkipWithError("the plan lacks the first group's instances");
    state.counters["plan_us"] = {planUs, benchmark::Counter::kAvgIterations};
    state.counters["bare_us"] = {bareUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = planUs / bareUs;
    ObjectDataClass::Release();
}
BENCHMARK(BM_WeekInstancePlan)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
