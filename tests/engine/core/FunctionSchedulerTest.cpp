#include "engine/core/FunctionScheduler.h"

#include "platform/os/Clock.h"
#include "support/AllocationCount.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Scheduler = CSkUtility_FunctionScheduler;

class FunctionScheduler : public testing::Test {
protected:
    void Schedule(const CSkGUID& key, std::uint32_t intervalMs, char letter)
    {
        Scheduler::ScheduleFunction(key, intervalMs, &m_calls,
                                    [letter](void* calls) { *static_cast<std::string*>(calls) += letter; });
    }

    std::string CallsAfter(std::uint32_t milliseconds)
    {
        m_calls.clear();
        m_clock.AdvanceMs(milliseconds);
        m_scheduler->Update();
        return m_calls;
    }

    platform::ManualClock m_clock{0xFFFFFFFF - 50}; // wraps during each test
    SkRef<Scheduler> m_scheduler = SkNew<Scheduler>();
    std::string m_calls;
};

TEST_F(FunctionScheduler, CallsWhatIsDueOnceAndDropsTheOvershoot)
{
    Schedule(CSkGUID(), 100, 's');
    Schedule(CSkGUID(), 0, 'f');
    EXPECT_EQ(CallsAfter(40), "f");
    EXPECT_EQ(CallsAfter(40), "f");
    EXPECT_EQ(CallsAfter(40), "sf");
    EXPECT_EQ(CallsAfter(99), "f");
    EXPECT_EQ(CallsAfter(1), "sf");
    EXPECT_EQ(CallsAfter(1000), "sf");
    EXPECT_EQ(CallsAfter(0), "f");
    EXPECT_EQ(CountAllocations([&] { CallsAfter(100); }).value_or(0), 0u);
}

TEST_F(FunctionScheduler, AKnownKeyKeepsItsTimingAndTakesTheNewCallback)
{
    const CSkGUID key;
    Schedule(key, 100, 'a');
    EXPECT_EQ(CallsAfter(60), "");
    Schedule(key, 5, 'b');
    EXPECT_EQ(CallsAfter(39), "");
    EXPECT_EQ(CallsAfter(1), "b");
    EXPECT_EQ(CallsAfter(5), "");

    Scheduler::ScheduleFunction(key, 0, nullptr, {});
    EXPECT_EQ(CallsAfter(100), "");
}

TEST_F(FunctionScheduler, ACallbackMayReplaceItself)
{
    const CSkGUID key;
    const std::string text(40, 'a');
    Scheduler::ScheduleFunction(key, 0, nullptr, [this, key, text](void*) {
        Schedule(key, 0, 'b');
        m_calls = text;
    });
    EXPECT_EQ(CallsAfter(0), text);
    EXPECT_EQ(CallsAfter(0), "b");

    m_scheduler = nullptr;
    EXPECT_FALSE(Scheduler::ScheduleFunction(key, 0, nullptr, [](void*) {}));
}

} // namespace
