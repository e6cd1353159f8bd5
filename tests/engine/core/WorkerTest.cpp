#include "engine/core/Worker.h"

#include <future>
#include <latch>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(CriticalSection, IsReentrantAndKeepsOtherThreadsOut)
{
    CSkThread_CriticalSection section;
    const auto othersCanEnter = [&section] {
        const auto attempt = [&section] { return std::unique_lock(section, std::try_to_lock).owns_lock(); };
        return std::async(std::launch::async, attempt).get();
    };
    section.Enter();
    {
        const std::scoped_lock again(section);
    }
    EXPECT_FALSE(othersCanEnter());
    section.Leave();
    EXPECT_TRUE(othersCanEnter());
}

TEST(Worker, RefusesWhatItCannotRun)
{
    const CSkGUID key;
    EXPECT_FALSE(SkThread_RegisterJob(key, [] {}));

    CSkThread_Worker worker;
    EXPECT_FALSE(SkThread_RegisterJob(key, {}));
    EXPECT_TRUE(SkThread_RegisterJob(key, [] {}));
    EXPECT_FALSE(SkThread_RegisterJob(key, [] { FAIL(); }));
    EXPECT_TRUE(SkThread_UnregisterJob(key));
    EXPECT_FALSE(SkThread_UnregisterJob(key));

    worker.SetSleepInterval(25);
    EXPECT_EQ(worker.GetSleepInterval(), 10u);
}

TEST(Worker, JobsRunInOrderAndMayChangeTheList)
{
    const CSkGUID setup, a, b, c;
    std::string calls;
    std::latch done(1);
    CSkThread_Worker worker;
    SkThread_RegisterJob(setup, [&] {
        SkThread_UnregisterJob(setup);
        SkThread_RegisterJob(a, [&] {
            calls += 'a';
            if (calls.size() > 3)
                SkThread_UnregisterJob(b);
        });
        SkThread_RegisterJob(b, [&] { calls += 'b'; });
        SkThread_RegisterJob(c, [&] {
            calls += 'c';
            if (calls.size() > 3 && SkThread_UnregisterJob(a) && SkThread_UnregisterJob(c))
                done.count_down();
        });
    });
    done.wait();
    EXPECT_EQ(calls, "abcac");
}

TEST(Worker, AJobNeverRunsAfterItsRemovalEvenWithoutPauses)
{
    CSkThread_Worker worker;
    worker.SetSleepInterval(0);
    std::atomic<bool> allowed = false, ran = false;
    for (int round = 0; round < 50; ++round) {
        const CSkGUID key;
        allowed = true;
        ran = false;
        SkThread_RegisterJob(key, [&] {
            ran = true;
            ran.notify_one();
            std::this_thread::yield();
            EXPECT_TRUE(allowed);
        });
        ran.wait(false);
        SkThread_UnregisterJob(key);
        allowed = false;
    }
}

TEST(Worker, DestructionFreesTheJobs)
{
    const auto held = std::make_shared<int>();
    {
        CSkThread_Worker worker;
        SkThread_RegisterJob(CSkGUID(), [held] {});
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(CSkThread_Worker::GetInstance(), nullptr);
}

} // namespace
