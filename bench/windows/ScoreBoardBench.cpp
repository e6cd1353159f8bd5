#include "game/windows/battleground/BattleGroundStatusFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000;

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// A battleground's score list of 1,000 rows of eight teams, in random name order.
std::vector<BattleTeamMemberRecord> ScoreRows()
{
    std::mt19937 random(7);
    std::vector<BattleTeamMemberRecord> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        BattleTeamMemberRecord& row = rows[static_cast<std::size_t>(i)];
        std::memset(&row, 0, sizeof row);
        row.team = i % 8 + 1;
        const std::string name = "Player" + std::to_string(random() % 100000);
        std::memcpy(row.name, name.c_str(), name.size());
        row.scores[0] = static_cast<std::int32_t>(random() % 500);
    }
    return rows;
}

/// The status window takes the rows, shows every team and sorts by name (its first key, kept); against a bare sort by
/// strcmp of the same 1,000 rows of 136 bytes. The two take turns.
void BM_ScoreRowsFilteredAndSorted(benchmark::State& state)
{
    CBattleGroundStatusFrame frame(nullptr);
    const std::vector<BattleTeamMemberRecord> rows = ScoreRows();
    std::vector<BattleTeamMemberRecord> copy;
    double windowUs = 0;
    double sortUs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame.SetScores(0, kRows, rows.data());
        frame.SetTeamFilter(0);
        frame.SetSortKey(0);
        windowUs += Microseconds(std::chrono::steady_clock::now() - start);

        copy = rows;
        start = std::chrono::steady_clock::now();
        std::sort(copy.begin(), copy.end(), [](const BattleTeamMemberRecord& a, const BattleTeamMemberRecord& b) {
            return std::strcmp(a.name, b.name) < 0;
        });
        benchmark::DoNotOptimize(copy);
        sortUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    if (frame.GetScoreCount() != kRows || std::strcmp(frame.GetScore(0)->name, copy[0].name) != 0)
        state.SkipWithError("the rows were not shown in order");
    state.counters["window_us"] = {windowUs, benchmark::Counter::kAvgIterations};
    state.counters["sort_us"] = {sortUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = windowUs / sortUs;
}
BENCHMARK(BM_ScoreRowsFilteredAndSorted)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
