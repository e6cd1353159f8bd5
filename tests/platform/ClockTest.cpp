#include "platform/os/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, AManualClockDrivesTicksAndDatesAndTimeRunsOnFromIt)
{
    std::chrono::nanoseconds left{};
    {
        platform::ManualClock clock(0xFFFFFFF0);
        clock.SetUnixTime(1000);
        clock.AdvanceMs(2000);
        EXPECT_EQ(platform::TickMs(), 2000u - 16);
        EXPECT_EQ(platform::UnixTime(), 1002);
        left = platform::Uptime();
    }
    EXPECT_GE(platform::Uptime(), left);
}
