#include "platform/os/DebugOutput.h"
#include "platform/os/Clock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

TEST(DebugOutput, ALineRepeatedEveryFrameIsWrittenOnceWithItsCount)
{
    platform::ManualClock clock;
    const TempFolder folder;
    ASSERT_TRUE(platform::OpenDebugLog(folder.Path("DebugLog.txt"), false));
    testing::internal::CaptureStderr();
    // Two complaints every frame for a hundred frames, and a line of its own among them.
    for (int frame = 0; frame < 100; ++frame) {
        platform::DebugOutput("No texture minimap/ground.dds");
        platform::DebugPrint("No texture %s", "icons/potion.dds");
        if (frame == 50)
            platform::DebugOutput("Entered the world");
        clock.AdvanceMs(16);
    }
    // Long after, the line comes again and is written with the count of the times it was not.
    clock.AdvanceMs(platform::kDebugRepeatMs);
    platform::DebugOutput("No texture minimap/ground.dds");
    platform::ErrorOutput("Cannot open the sound card");
    platform::ErrorOutput("Cannot open the sound card");
    platform::CloseDebugLog();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open the sound card\n");
    EXPECT_EQ(folder.ReadText("DebugLog.txt"), "No texture minimap/ground.dds\n"
                                               "No texture icons/potion.dds\n"
                                               "Entered the world\n"
                                               "No texture minimap/ground.dds (repeated 100 more times)\n"
                                               "Cannot open the sound card\n"
                                               "No texture icons/potion.dds (repeated 99 more times)\n"
                                               "Cannot open the sound card (repeated 1 more time)\n");
}

TEST(DebugOutput, TheLogStaysUnderItsLimitAndKeepsTheNewestLines)
{
    constexpr std::size_t kLimit = 1000;
    const TempFolder folder;
    ASSERT_TRUE(platform::OpenDebugLog(folder.Path("DebugLog.txt"), false, kLimit));
    for (int line = 0; line < 500; ++line)
        platform::DebugPrint("line %d of a long game", line);
    platform::CloseDebugLog();
    const std::string newest = folder.ReadText("DebugLog.txt");
    const std::string older = folder.ReadText("DebugLog.txt.old");
    EXPECT_LE(newest.size(), kLimit);
    EXPECT_LE(older.size(), kLimit);
    EXPECT_GT(older.size(), kLimit / 2);
    EXPECT_TRUE(newest.starts_with("The earlier lines are in " + folder.Path("DebugLog.txt.old") + "\n")) << newest;
    EXPECT_TRUE(newest.ends_with("line 499 of a long game\n")) << newest;
    EXPECT_EQ(older.find("line 0 of"), std::string::npos) << "only the last two files' worth is kept";
}

TEST(DebugOutput, TheLogIsTheOwnersAloneAndALinkInItsPlaceIsRefused)
{
    const TempFolder folder;
    folder.Write("players-file", "precious");
    const std::string planted = folder.Path("DebugLog.txt");
    ASSERT_EQ(::symlink(folder.Path("players-file").c_str(), planted.c_str()), 0);
    EXPECT_FALSE(platform::OpenDebugLog(planted, false));
    EXPECT_EQ(folder.ReadText("players-file"), "precious");

    folder.Write("Old.txt", "made readable by all");
    ::chmod(folder.Path("Old.txt").c_str(), 0644);
    for (const char* name : {"Fresh.txt", "Old.txt"}) {
        ASSERT_TRUE(platform::OpenDebugLog(folder.Path(name), false));
        platform::DebugOutput("a line");
        platform::CloseDebugLog();
        struct stat status {};
        ASSERT_EQ(::stat(folder.Path(name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
}
