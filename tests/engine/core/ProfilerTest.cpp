#include "engine/core/Profiler.h"

#include "platform/os/Clock.h"
#include "support/AllocationCount.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Profiler, AProbeIsItsExactNameAndGroup)
{
    CSkProfiler profiler;
    EXPECT_EQ(profiler.RegisterProbe("Flush", "Scene"), 0);
    EXPECT_EQ(profiler.RegisterProbe("Flush", "World"), 1);
    EXPECT_EQ(profiler.RegisterProbe("Flush", "Scene"), 0);
    EXPECT_EQ(profiler.FindProbe("flush", "Scene"), -1);
    EXPECT_STREQ(profiler.GetProbeName(1), "Flush");
    EXPECT_STREQ(profiler.GetProbeGroup(1), "World");

    for (const int bad : {-1, profiler.GetProbeCount()}) {
        EXPECT_FALSE(profiler.BeginSample(bad) || profiler.EndSample(bad) || profiler.AddToProbe(bad, 1));
        EXPECT_EQ(profiler.GetProbeAverage(bad), -1.0f);
        EXPECT_EQ(profiler.GetProbeName(bad), nullptr);
        EXPECT_EQ(profiler.GetProbeGroup(bad), nullptr);
    }
}

TEST(Profiler, AveragesTheLastHundredRecordedFrames)
{
    CSkProfiler profiler;
    const int probe = profiler.RegisterProbe("Faces", "Scene");
    const auto frame = [&](float amount, bool record) {
        profiler.AddToProbe(probe, amount);
        profiler.EndFrame(record);
        return profiler.GetProbeAverage(probe);
    };
    EXPECT_EQ(frame(500, true), 5.0f);
    EXPECT_EQ(frame(900, false), 5.0f);
    for (int i = 0; i < 98; ++i)
        frame(0, true);
    EXPECT_EQ(frame(100, true), 6.0f);
    EXPECT_EQ(frame(0, true), 1.0f);
}

TEST(Profiler, ProbesAddUpTimesAndCountsAtTheirLevel)
{
    SkProbe("Early", "Misc").Add();

    platform::ManualClock clock;
    CSkProfiler profiler;
    const SkProbe coarse("Coarse", "Misc"), fine("Fine", "Misc", 3);
    const auto frame = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            const SkScopedSample outer(coarse), inner(fine);
            clock.Advance(1500us);
        }
        coarse.Add(7);
        profiler.EndFrame(true);
    };
    EXPECT_EQ(CountAllocations(frame).value_or(0), 0u);
    EXPECT_FLOAT_EQ(profiler.GetProbeAverage(0), 0.1f);
    EXPECT_EQ(profiler.GetProbeAverage(1), 0.0f);

    CSkProfiler::SetLevel(3);
    frame();
    CSkProfiler::SetLevel(0);
    EXPECT_FLOAT_EQ(profiler.GetProbeAverage(1), 0.03f);
}
