#include "ArchiveFixture.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr unsigned kStartLimitMs = 60000;

/// The real program in an installation of its own, without a display of its own.
class ProgramTest : public testing::Test {
protected:
    ProgramTest()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    }

    ~ProgramTest() override
    {
        if (process && platform::IsProcessRunning(*process))
            platform::EndProcess(*process);
        unsetenv("XDG_DATA_HOME");
    }

    void InstallFont()
    {
        const auto font = platform::ReadWholeFile(kSystemFont);
        ASSERT_TRUE(font) << "the test needs " << kSystemFont;
        folder.Write("fonts/GAMEFONT.TTF", *font);
    }

    /// Starts the program in the installation's folder.
    void Start(std::vector<std::string> arguments = {"NoCheckVersion"})
    {
        const std::string previous = platform::CurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder.Path()));
        process = platform::StartProcess(CORTHWYNE_EXECUTABLE, arguments);
        platform::SetCurrentFolder(previous);
        ASSERT_TRUE(process);
    }

    std::string Log() const
    {
        const auto bytes = platform::ReadWholeFile(folder.Path("LogList.txt"));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    /// Until the log holds the text or the program has ended.
    bool WaitForLog(std::string_view text)
    {
        const std::uint32_t start = platform::TickMs();
        while (Log().find(text) == std::string::npos) {
            if (!platform::IsProcessRunning(*process) || platform::TickMs() - start > kStartLimitMs)
                return false;
            platform::SleepMs(20);
        }
        return true;
    }

    TempFolder folder;
    std::optional<platform::ProcessId> process;
};

TEST_F(ProgramTest, StartsTheDeviceAndClosesWithExitCodeZeroAfterWritingItsSettings)
{
    InstallFont();
    Start();
    ASSERT_TRUE(WaitForLog("The device has started")) << Log();
    platform::SleepMs(200); // a few frames
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    EXPECT_EQ(platform::WaitForProcess(*process, kStartLimitMs), 0);

    const auto config = platform::ReadWholeFile(folder.Path("client.config.ini"));
    ASSERT_TRUE(config);
    const std::string text(config->begin(), config->end());
    EXPECT_NE(text.find("[display]"), std::string::npos);
    // The first run has no display section, so the card's preset chose the view distance: 2000, stored less 500.
    EXPECT_NE(text.find("view distance=1500.000000"), std::string::npos) << text;
}

TEST_F(ProgramTest, AMissingFontEndsInAMessageThatNamesIt)
{
    Start();
    EXPECT_EQ(platform::WaitForProcess(*process, kStartLimitMs), 0);
    EXPECT_NE(Log().find("GAMEFONT.TTF"), std::string::npos) << Log();
    EXPECT_FALSE(folder.Exists("client.config.ini"));
}

TEST_F(ProgramTest, OutsideTheRegionsOfTheirOwnTheLauncherChecksTheVersionFirst)
{
    InstallFont();
    WriteArchive(folder.Path("update.inf"),
                 {{"install.ini", "[BOOT]\nselect=eu\n"}, {"Localization.INI", "[eu]\ncountry=DE\nlanguage=ENEU\n"}});
    // Without the keyword the launcher is asked to start, and the game does not.
    Start({"-steam_enabled", "1"});
    EXPECT_EQ(platform::WaitForProcess(*process, kStartLimitMs), 0);
    EXPECT_EQ(Log().find("The device has started"), std::string::npos) << Log();
    EXPECT_FALSE(folder.Exists("client.config.ini"));

    Start({"NoCheckVersion", "-steam_enabled", "1"});
    ASSERT_TRUE(WaitForLog("The device has started")) << Log();
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    EXPECT_EQ(platform::WaitForProcess(*process, kStartLimitMs), 0);
}

} // namespace
