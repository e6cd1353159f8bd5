#include "util/Schedular.h"

#include "platform/os/Clock.h"

#include <gtest/gtest.h>

class SchedularTest : public testing::Test {
protected:
    int Note(char name, int delayMs)
    {
        return schedular.Schedule(
            [this, name](SchedularInfo*, void*) {
                ran += name;
                return -1;
            },
            delayMs);
    }

    const std::string& RunAfter(std::uint32_t milliseconds)
    {
        clock.AdvanceMs(milliseconds);
        schedular.RunDue();
        return ran;
    }

    /// Some entries fall due on the far side of the tick's sign change.
    platform::ManualClock clock{0x7FFFFFFF - 150};
    Schedular schedular;
    std::string ran;
};

TEST_F(SchedularTest, RunsEachEntryOnceWhenItsTimeHasCome)
{
    Note('c', 300);
    Note('a', 100);
    Note('b', 200);
    EXPECT_EQ(RunAfter(99), "");
    EXPECT_EQ(RunAfter(1), "a");
    EXPECT_EQ(RunAfter(1000), "abc");
    EXPECT_EQ(RunAfter(1000), "abc");
}

TEST_F(SchedularTest, EqualTimesComeOutInTheHeapsOrder)
{
    for (const char name : std::string_view("abcdef"))
        Note(name, 10);
    // The heap goes abcdef, cbfde, fbed, ebd, bd, d.
    EXPECT_EQ(RunAfter(10), "acfebd");
}

TEST_F(SchedularTest, HandlesAreReusedLastFreedFirst)
{
    EXPECT_EQ(Note('a', 1), 0);
    EXPECT_EQ(Note('b', 2), 1);
    EXPECT_EQ(schedular.Schedule({}, 0), 2);
    RunAfter(2);
    EXPECT_EQ(Note('c', 1), 1);
    EXPECT_EQ(Note('d', 1), 0);
    EXPECT_EQ(Note('e', 1), 3);
}

TEST_F(SchedularTest, ACallbackSeesItsArgumentsAndMayScheduleOrClear)
{
    int userData = 0;
    const auto callback = [&](SchedularInfo* entry, void* user) {
        EXPECT_EQ(user, &userData);
        schedular.Clear();
        EXPECT_EQ(entry->args["real"], "2.500000");
        EXPECT_EQ(Schedular::GetArgInt(entry, "real"), 2);
        EXPECT_EQ(Schedular::GetArgInt(entry, "text"), 12);
        EXPECT_EQ(Schedular::GetArgInt(entry, "twice"), -7);
        EXPECT_EQ(Schedular::GetArgInt(entry, "missing"), 0);
        Note('n', 0);
        return 0;
    };
    schedular.Schedule(callback, 0, &userData, {{"real", 2.5}, {"text", "12"}, {"twice", 1}, {"twice", -7}});
    Note('x', 1);
    EXPECT_EQ(RunAfter(5), "n");
    EXPECT_EQ(Note('a', 1), 0);
    EXPECT_EQ(Note('b', 1), 1);
}
