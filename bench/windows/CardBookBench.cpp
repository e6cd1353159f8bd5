#include "game/windows/character/CardBook.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr std::int32_t kCardCount = 2000;
/// One card in every five ids of the range, so that the walk meets as many absent ids as cards.
constexpr std::int32_t kCardStep = 5;
constexpr std::int32_t kFirstMonster = 109000;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// The sample's data with 2,000 cards of sixteen monsters of sixteen families, of mixed rarity and order.
class CardBookBench {
public:
    CardBookBench()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        for (std::int32_t family = 0; family < 16; ++family)
            data.Add(ObjectKind::NPC, kFirstMonster + family, "Monster").NPC.Race = family;
        for (std::int32_t n = 0; n < kCardCount; ++n) {
            GameObjDbStructEx& card = data.AddItem(ItemCategory::Card, CUI_CardBook::kFirstCard + n * kCardStep);
            card.Item.CardOrgObjID = kFirstMonster + n % 16;
            card.Rare = n % 7;
            card.Item.CardPriorityID = n % 3;
        }
        sample::SaveLooseFiles(data.Build(), engine.Folder().Path());
        ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
        RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    }
    ~CardBookBench() { ObjectDataClass::Release(); }

    RunningEngine engine;
    CUI_CardBook book{nullptr};
};

struct BareCard {
    std::int32_t id;
    std::int32_t rare;
    std::int32_t order;
};

/// The lookups of the walk over the range and the same stable sort of the cards that it finds, with nothing else.
std::size_t BareWalk(std::vector<BareCard>& cards)
{
    cards.clear();
    const ObjectDataClass& data = GameData();
    for (std::int32_t id = CUI_CardBook::kFirstCard; id <= CUI_CardBook::kLastCard; ++id)
        if (const GameObjDbStructEx* record = data.GetObj(id); IsCard(record))
            cards.push_back({id, record->Rare, record->Item.CardPriorityID});
    std::stable_sort(cards.begin(), cards.end(), [](const BareCard& a, const BareCard& b) {
        return a.rare != b.rare ? a.rare > b.rare : a.order > b.order;
    });
    return cards.size();
}

/// Building the sixteen lists over 10,000 ids with 2,000 cards, against the bare loop of the same lookups and sort;
/// the two take turns, so that both meet the same load.
void BM_CardBookInit(benchmark::State& state)
{
    CardBookBench bench;
    std::vector<BareCard> bare;
    bare.reserve(kCardCount);
    double bookUs = 0;
    double bareUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bench.book.InitCardInfo();
        bookUs += Microseconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareWalk(bare));
        bareUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    std::size_t listed = 0;
    for (std::int32_t family = 0; family < 16; ++family)
        listed += bench.book.GetFamily(family)->size();
    // The sample's own few cards lie in the range too.
    if (listed != bare.size() || bare.size() < static_cast<std::size_t>(kCardCount))
        return state.SkipWithError("the cards were not all found");
    state.counters["book_us"] = {bookUs, benchmark::Counter::kAvgIterations};
    state.counters["bare_us"] = {bareUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = bookUs / bareUs;
}
BENCHMARK(BM_CardBookInit)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
