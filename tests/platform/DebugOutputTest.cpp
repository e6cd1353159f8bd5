#include "platform/os/DebugOutput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kAllLines = "chatter\ncount 3\nCannot create a window\n";

/// Writes two debug lines and an error, and answers what reached stderr.
std::string WriteLines()
{
    testing::internal::CaptureStderr();
    platform::DebugOutput("chatter\n");
    platform::DebugPrint("count %d", 3);
    platform::ErrorOutput("Cannot create a window");
    return testing::internal::GetCapturedStderr();
}

} // namespace

TEST(DebugOutput, TheLogTakesEveryLineAndStderrKeepsTheErrorsUnlessTheLogEchoes)
{
    const struct {
        const char* name;
        bool echo;
        std::string_view terminal;
    } cases[] = {
        {"quiet", false, "Cannot create a window\n"},
        {"echoing", true, kAllLines},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const TempFolder folder;
        folder.Write("DebugLog.txt", "the last run's lines\n");
        ASSERT_TRUE(platform::OpenDebugLog(folder.Path("DebugLog.txt"), test.echo));
        EXPECT_EQ(platform::DebugLogPath(), folder.Path("DebugLog.txt"));
        EXPECT_EQ(platform::DebugLogEchoes(), test.echo);
        const std::string terminal = WriteLines();
        platform::CloseDebugLog();
        EXPECT_EQ(terminal, test.terminal);
        EXPECT_EQ(folder.ReadText("DebugLog.txt"), kAllLines);
    }
}

TEST(DebugOutput, WithoutALogEveryLineGoesToStderr)
{
    const TempFolder folder;
    EXPECT_FALSE(platform::OpenDebugLog(folder.Path("no such folder/DebugLog.txt"), false));
    EXPECT_TRUE(platform::DebugLogPath().empty());
    EXPECT_EQ(WriteLines(), kAllLines);
}
