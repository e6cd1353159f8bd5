#pragma once

// How the cost of a piece of work grows with its size, measured within one run.
//
// Each size has its own fixture, built before anything is timed. A round times every size once, one after another, so
// that the load of a machine shared with other work falls on all of them alike; each size gets one untimed frame first,
// as the fixture of another size has since pushed it out of the caches that it has in steady use. Every size is then
// timed over one frame, the same way: a batch of frames would keep a small fixture warm in the caches between its
// frames where a large one is timed cold, and measure the two apart. The clock's own cost, measured before the rounds,
// is taken off each time. The time is the thread's processor time. The figures are the medians over the rounds, and
// the ratios those of neighbouring sizes' medians: the counters `ratio:A/B`, with the cost of a frame of each size in
// microseconds as `us:A`.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

/// One size of the work. `frame` does the work once; the fixture that it uses was built beforehand.
struct ScalingCase {
    std::int64_t size = 0;
    std::function<void()> frame;
};

/// The median of `samples`, which it reorders.
inline double Median(std::vector<double>& samples)
{
    if (samples.empty())
        return 0.0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    if (samples.size() % 2 != 0)
        return *middle;
    return (*middle + *std::max_element(samples.begin(), middle)) / 2.0;
}

/// The processor time of the calling thread: a machine shared with other work takes the processor away now and then,
/// and the time that it is away is not the work's.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

/// What reading the clock twice costs, as the median of many tries.
inline double ClockSeconds()
{
    constexpr int kTries = 1001;
    std::vector<double> tries;
    tries.reserve(kTries);
    for (int i = 0; i < kTries; ++i) {
        const double start = ThreadSeconds();
        tries.push_back(ThreadSeconds() - start);
    }
    return Median(tries);
}

/// Runs a round of every case for each iteration of `state`, then reports the medians and their ratios.
inline void RunScaling(benchmark::State& state, std::vector<ScalingCase>& cases)
{
    const double clock = ClockSeconds();
    std::vector<std::vector<double>> seconds(cases.size());
    std::size_t round = 0;
    for (auto _ : state) {
        // Each round starts from another size, so that no size always follows the same one.
        for (std::size_t step = 0; step < cases.size(); ++step) {
            const std::size_t index = (round + step) % cases.size();
            ScalingCase& work = cases[index];
            work.frame();
            const double start = ThreadSeconds();
            work.frame();
            seconds[index].push_back(std::max(0.0, ThreadSeconds() - start - clock));
        }
        ++round;
    }
    state.counters["clock_ns"] = clock * 1e9;

    std::vector<double> medians;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        medians.push_back(Median(seconds[index]));
        state.counters["us:" + std::to_string(cases[index].size)] = medians.back() * 1e6;
    }
    for (std::size_t index = 1; index < cases.size(); ++index) {
        if (medians[index - 1] > 0.0) {
            state.counters["ratio:" + std::to_string(cases[index].size) + "/" + std::to_string(cases[index - 1].size)] =
                medians[index] / medians[index - 1];
        }
    }
}

} // namespace bench
