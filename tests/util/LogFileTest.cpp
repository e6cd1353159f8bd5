#include "util/LogFile.h"

#include "platform/os/Clock.h"
#include "support/TempFolder.h"
#include "util/ClockTexts.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <ctime>
#include <optional>

class LogFileTest : public testing::Test {
protected:
    LogFileTest()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        clock.AdvanceMs(1000);
        clock.SetUnixTime(1'709'251'080); // 2024-02-29 23:58:00
        log.emplace();
        log->SetRootFolder(folder.Path("Log"));
        log->SetFileName("Chat.Log");
    }

    std::string FirstDay() const { return folder.ReadText("Log/2024/02-29/Chat.Log"); }

    platform::ManualClock clock;
    TempFolder folder;
    std::optional<LogFile> log;
};

TEST_F(LogFileTest, MovesToTheNextDaysFolderWithinFiveMinutes)
{
    log->Write("one");
    clock.AdvanceMs(300'000);
    log->Write("two %s");
    clock.AdvanceMs(1);
    log->Write("three");
    EXPECT_EQ(FirstDay(), "23:58:00\tone\n00:03:00\ttwo %s\n");
    EXPECT_EQ(folder.ReadText("Log/2024/03-01/Chat.Log"), "00:03:00\tthree\n");
    EXPECT_EQ(FormatTime32(UnixTime32()), "2024/03/01 00:03:00");
    EXPECT_EQ(FormatTime32(-1), "time");
}

TEST_F(LogFileTest, BuffersOrdinaryLinesAfterTheFirstMinute)
{
    log->Add(3, "t", "a");
    clock.AdvanceMs(58'000);
    log->Add(3, "t", "b");
    log->Add(3, "t", "c");
    const std::string firstMinute = "(3)23:58:00\tt\ta\n(3)23:58:58\tt\tb\n(3)23:58:58\tt\tc\n";
    clock.AdvanceMs(5000);
    log->Add(4, "t", "d");
    EXPECT_EQ(FirstDay(), firstMinute);
    log->Add(5, "t", "e");
    EXPECT_EQ(FirstDay(), firstMinute + "(4)23:59:03\tt\td\n(5)23:59:03\tt\te\n");
    clock.AdvanceMs(6000);
    log->Add(0, "t", "f");
    EXPECT_THAT(FirstDay(), testing::EndsWith("\tf\n"));
}

TEST_F(LogFileTest, LinesWaitForAFileNameButNotWithoutBound)
{
    log->SetFileName("");
    for (int i = 0; i <= 100'000; ++i)
        log->Add(5, "t", "dropped");
    log->Add(5, "t", "kept");
    log->SetFileName("Chat.Log");
    log->Flush();
    EXPECT_EQ(FirstDay(), "(5)23:58:00\tt\tkept\n");
}

TEST_F(LogFileTest, PrintsToTheOutputsThatTakeTheLevel)
{
    std::vector<std::string> sunk;
    log->SetSinkA([&](int, std::string_view, std::string_view message) {
        if (message == "bad 4")
            throw std::runtime_error("sink");
        sunk.emplace_back(message);
    });

    testing::internal::CaptureStdout();
    LogPrint(5, "tag", "nobody listens");
    SetProcessLog(&*log);
    for (const int level : {-1, 1, 2, 5})
        LogPrint(level, "tag", "at %d", level);
    LogPrint(2, "tag", "bad %d", 4);
    SetProcessLog(nullptr);

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(1) tag at 1\n(2) tag at 2\n(5) tag at 5\n(2) tag bad 4\n");
    EXPECT_THAT(sunk, testing::ElementsAre("at 2", "at 5"));
    EXPECT_EQ(FirstDay(), "(5)23:58:00\ttag\tat 5\n(5)23:58:00\t(Crash)tag\tbad %d\n");
}
