#include "game/windows/map/MinimapFrame.h"
#include "game/windows/map/WorldMapFrame.h"

#include "BenchWorld.h"
#include "engine/world/maps/Minimap.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/AllocationCount.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kFirstQuestId = 420000;
constexpr std::int32_t kLastQuestId = 489999;
/// The bench's quests, clear of the sample's own.
constexpr std::int32_t kFirstQuest = 421000;
constexpr int kQuestCount = 5000;
constexpr int kNpcCount = 20000;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// 20,000 quest NPCs of the meadow, shown on the maps, four listing each of 5,000 quests.
sample::GameDataSet SearchData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (int i = 0; i < kQuestCount; ++i)
        data.Add(ObjectKind::QuestDetail, kFirstQuest + i, FormatText("Quest %d", i)).QuestDetail.iCheck_LV = 1;
    for (int i = 0; i < kNpcCount; ++i) {
        GameObjDbStructEx& npc = data.Add(ObjectKind::QuestNPC, 110100 + i * 4, FormatText("Npc %d", i));
        npc.NPC.ZoneID = sample::kMeadowZone;
        npc.NPC.NpcMode = 4;
        npc.NPC.X = i % 2000 - 1000;
        npc.NPC.Z = i / 20 - 500;
        npc.NPC.iQuestID[0] = kFirstQuest + i % kQuestCount;
    }
    return data;
}

/// The quest-NPC search of the world map over every quest id, against a bare lookup of the same ids; the two take
/// turns.
void BM_WorldMapQuestNpcSearch(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(SearchData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    CNetGlobal::GetPlayerRole().Reset();
    CWorldMapFrame map(nullptr);
    // The first search builds the index of quest givers, once for the database.
    map.SearchQuestNpcs();

    double searchUs = 0;
    double scanUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        map.RequestQuestNpcSearch(true, {true, true, true, true});
        map.SearchQuestNpcs();
        searchUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        std::size_t found = 0;
        for (std::int32_t id = kFirstQuestId; id <= kLastQuestId; ++id)
            found += GameData().GetObj(id) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(found);
        scanUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    // Each quest has one giver, the first NPC that lists it.
    if (map.GetQuestNpcIcons().size() != kQuestCount)
        return state.SkipWithError("not every giver found");
    state.counters["icons"] = static_cast<double>(map.GetQuestNpcIcons().size());
    state.counters["search_us"] = {searchUs, benchmark::Counter::kAvgIterations};
    state.counters["scan_us"] = {scanUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = searchUs / scanUs;
    ObjectDataClass::Release();
}
BENCHMARK(BM_WorldMapQuestNpcSearch)->Unit(benchmark::kMillisecond)->MinTime(1);

/// A game main object with an engine minimap of its own.
class MapGameMain : public bench_world::BenchGameMain {
public:
    void InstallMinimap() { m_world.minimap = SkNew<CSkFusion_Minimap>(); }
};

std::string MinimapLayout(int icons)
{
    std::string xml = R"(<Ui><Frame name="Mini"><Size><AbsDimension x="100" y="100"/></Size>
  <Layers><Layer level="ARTWORK"><Texture name="MiniArrow"/><Texture name="MiniCircle"/></Layer></Layers>
  <Frames>
)";
    for (int i = 1; i <= icons; ++i)
        xml +=
            FormatText(R"(<Frame name="MiniIcon%d"><Layers><Layer level="ARTWORK"><Texture name="MiniIcon%d_Texture"/>
</Layer></Layers></Frame>
)",
                       i, i);
    return xml + "</Frames></Frame></Ui>\n";
}

struct Distance {
    float distance = 0.0f;
    std::size_t order = 0;
};

/// The minimap's icons placed for 300 sprites in range with a pool of 24, against computing and sorting the same 300
/// distances; the two take turns.
void BM_MinimapRefresh(benchmark::State& state)
{
    constexpr int kPool = 24;
    constexpr int kSprites = 300;
    RunningEngine engine;
    sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    bench_world::SetWorldLayout(engine, "Minimap.xml", MinimapLayout(kPool));
    {
        MapGameMain game;
        game.InstallMinimap();
        const InterfaceWindowTable windows{{},
                                           {&MakeInterfaceWindow<CMinimapFrame>, &MakeInterfaceWindow<CWorldMapFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        CMinimapFrame& minimap = *CMinimapFrame::GetInstance();
        if (!minimap.Initialize("Mini", "mask", "MiniArrow", "MiniCircle", "MiniIcon", kPool)) {
            state.SkipWithError("no minimap widgets");
            g_pGameMain = nullptr;
            return;
        }
        // Party and tracking icons of the meadow, as the world map keeps them.
        CWorldMapFrame& map = *CWorldMapFrame::GetInstance();
        for (int i = 0; i < 10; ++i)
            map.SetTrackNpcIcon(i, "wdb\\meadow.wdb", 100.0f * static_cast<float>(i), 3000.0f, "Target", 52, 1.0f, 0.0f,
                                0.0f);

        std::mt19937 random(11);
        std::uniform_real_distribution<float> around(-500.0f, 500.0f);
        std::vector<std::unique_ptr<CRoleSprite>> sprites;
        for (int i = 0; i <= kSprites; ++i) {
            auto sprite = std::make_unique<CRoleSprite>(true);
            sprite->SetId(0x10001 + i);
            sprite->SetName(FormatText("Wolf %d", i).c_str());
            sprite->SetPosition(i == 0 ? CSkVector3{} : CSkVector3{around(random), 0.0f, around(random)});
            sprite->SetHighlightKind(1 + i % 3);
            sprites.push_back(std::move(sprite));
        }
        game.SetPlayerSprite(sprites.front().get());

        std::vector<Distance> distances;
        distances.reserve(kSprites);
        const auto baseline = [&] {
            distances.clear();
            const CSkVector3& centre = sprites.front()->GetPosition();
            for (std::size_t i = 1; i < sprites.size(); ++i) {
                const CSkVector3& at = sprites[i]->GetPosition();
                distances.push_back({std::hypot(at.x - centre.x, at.z - centre.z), i});
            }
            std::sort(distances.begin(), distances.end(), [](const Distance& a, const Distance& b) {
                return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
            });
            benchmark::DoNotOptimize(distances.data());
        };

        minimap.RefreshIcons(true);
        const std::uint64_t allocations = CountAllocations([&] { minimap.RefreshIcons(true); }).value_or(0);
        double refreshUs = 0;
        double baselineUs = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            minimap.RefreshIcons(true);
            refreshUs += Microseconds(std::chrono::steady_clock::now() - start);
            start = std::chrono::steady_clock::now();
            baseline();
            baselineUs += Microseconds(std::chrono::steady_clock::now() - start);
        }
        if (minimap.GetPlacedCount() != kPool)
            state.SkipWithError("the pool is not filled");
        state.counters["allocations"] = static_cast<double>(allocations);
        state.counters["refresh_us"] = {refreshUs, benchmark::Counter::kAvgIterations};
        state.counters["baseline_us"] = {baselineUs, benchmark::Counter::kAvgIterations};
        state.counters["ratio"] = refreshUs / baselineUs;

        game.SetPlayerSprite(nullptr);
        sprites.clear();
        bench_world::CloseWorldInterface(game);
    }
    ObjectDataClass::Release();
}
BENCHMARK(BM_MinimapRefresh)->Unit(benchmark::kMicrosecond)->MinTime(1);

/// The world map's view drawn anew with 300 quest givers' icons on the meadow: each icon's place worked out and its
/// widget anchored there, against working out the same 300 places into a list alone; the two take turns.
void BM_WorldMapDrawIcons(benchmark::State& state)
{
    constexpr int kIcons = 300;
    constexpr float kSide = 7680.0f;
    RunningEngine engine;
    sample::SaveLooseFiles(sample::MakeSampleGameData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    bench_world::SetWorldLayout(engine, "Map.xml",
                                R"(<Ui><Frame name="View"><Size><AbsDimension x="480" y="360"/></Size>
  <Layers><Layer level="OVERLAY"><Texture name="ViewArrow"/></Layer></Layers></Frame></Ui>
)");
    {
        MapGameMain game;
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CWorldMapFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();
        CWorldMapFrame& map = *CWorldMapFrame::GetInstance();
        map.InitializeView(CWorldMapFrame::kWorldView, "View", "ViewArrow");
        map.SetViewMapId(CWorldMapFrame::kWorldView, sample::kMeadowZone);

        std::mt19937 random(17);
        std::uniform_real_distribution<float> across(100.0f, kSide - 100.0f);
        for (int i = 0; i < kIcons; ++i)
            map.AddQuestNpcIcon("wdb\\meadow.wdb", across(random), across(random), FormatText("Npc %d", i), 110000 + i,
                                1 + i % 3, 1.0f, 1.0f, 1.0f);
        CRoleSprite player(true);
        player.SetPosition({3000.0f, 0.0f, 3000.0f});
        game.SetPlayerSprite(&player);

        struct Place {
            float x = 0.0f;
            float y = 0.0f;
        };
        std::vector<Place> places;
        places.reserve(kIcons);
        const auto baseline = [&] {
            places.clear();
            for (const MapIconRecord& icon : map.GetQuestNpcIcons())
                if (icon.valid && icon.worldName == "wdb\\meadow.wdb")
                    places.push_back({icon.x / kSide * 480.0f, (kSide - icon.z) / kSide * 360.0f});
            benchmark::DoNotOptimize(places.data());
        };

        map.UpdateView(CWorldMapFrame::kWorldView);
        double drawUs = 0;
        double baselineUs = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            map.SetShowQuestNpcs(CWorldMapFrame::kWorldView, true);
            map.UpdateView(CWorldMapFrame::kWorldView);
            drawUs += Microseconds(std::chrono::steady_clock::now() - start);
            start = std::chrono::steady_clock::now();
            baseline();
            baselineUs += Microseconds(std::chrono::steady_clock::now() - start);
        }
        if (map.GetView(CWorldMapFrame::kWorldView).used != kIcons)
            state.SkipWithError("not every icon drawn");
        state.counters["icons"] = static_cast<double>(map.GetView(CWorldMapFrame::kWorldView).used);
        state.counters["draw_us"] = {drawUs, benchmark::Counter::kAvgIterations};
        state.counters["baseline_us"] = {baselineUs, benchmark::Counter::kAvgIterations};
        state.counters["ratio"] = drawUs / baselineUs;

        game.SetPlayerSprite(nullptr);
        bench_world::CloseWorldInterface(game);
    }
    ObjectDataClass::Release();
}
BENCHMARK(BM_WorldMapDrawIcons)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
