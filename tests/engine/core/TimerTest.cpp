#include "engine/core/Timer.h"

#include "platform/os/Clock.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(Timer, ReportsWholeMillisecondsAndRecordsThemInARing)
{
    platform::ManualClock clock;
    CSkTimer timer;
    const auto measure = [&](std::chrono::nanoseconds time, bool record) {
        clock.Advance(time);
        return timer.Elapsed(record);
    };
    const auto samples = [&timer] { return std::vector(timer.GetSamples().begin(), timer.GetSamples().end()); };

    EXPECT_EQ(samples().size(), 10u);
    timer.Init(2);
    timer.Elapsed();
    EXPECT_EQ(measure(1900us, true), 1);
    EXPECT_EQ(measure(900us, false), 0);
    EXPECT_THAT(samples(), ElementsAre(1, 0));
    measure(5ms, true);
    measure(7ms, true);
    EXPECT_THAT(samples(), ElementsAre(7, 5));

    timer.Shutdown();
    EXPECT_EQ(measure(3ms, true), 3);

    timer.Init(-5);
    measure(8ms, true);
    measure(9ms, true);
    EXPECT_THAT(samples(), ElementsAre(9));
}
