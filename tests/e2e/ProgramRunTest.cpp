#include "SampleProgram.h"
#include "VirtualDisplay.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "sample/install/Installation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using sample::install::Omit;

/// The real program in a sample installation of its own.
class ProgramRun : public SampleProgram {};

/// The country that `serve --country` takes names the region's files: letters only, whatever the locale.
TEST(SampleInstallation, TakesACountryOfOneToEightAsciiLettersInUpperCase)
{
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"jp", "JP"},
        {"EnUs", "ENUS"},
        {"abcdefgh", "ABCDEFGH"},
        {"", std::nullopt},
        {"abcdefghi", std::nullopt},
        {"J/P", std::nullopt},
        {"..", std::nullopt},
        {"j p", std::nullopt},
        {"\xE9t\xE9", std::nullopt},
        {"J\xC3\x89", std::nullopt},
        {"\xFF", std::nullopt},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(sample::install::CountryCode(code), expected) << code;
}

TEST_F(ProgramRun, ReachesTheLoginFrameAndClosesWithExitCodeZeroAfterWritingItsSettings)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The leak checker of a sanitizer build sometimes crashes in its own tracer at the end of a program that drew
    // with the software rasteriser; the program's exit code is what these tests are about.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    Install();
    Start();
    ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
    std::printf("first login frame after %u ms\n", platform::TickMs() - started);
    platform::SleepMs(300); // a few more frames
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), 0) << Log();

    // The start-up went in its order, and the end wrote the settings.
    const std::string log = Log();
    EXPECT_LT(log.find("The device has started at 1024 x 768."), log.find(kFirstFrame)) << log;
    const std::string settings = folder.ReadText("client.config.ini");
    EXPECT_NE(settings.find("windowed mode=1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("camera distance"), std::string::npos) << settings;
    // It starts at the installation's preset, and keeps it.
    EXPECT_NE(settings.find("terrain detail class=0"), std::string::npos) << settings;
    const std::string user =
        std::string(sample::install::kUserFolder) + "/" + std::string(sample::install::kSaveFolderName);
    EXPECT_TRUE(folder.Exists(user + "/GameSettings.ini"));
    // The lines meant for a debugger are kept in the installation's debug log.
    EXPECT_NE(folder.ReadText("DebugLog.txt").find("got null string"), std::string::npos);
}

TEST_F(ProgramRun, EndsWithAMessageThatNamesWhatIsMissing)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The leak checker of a sanitizer build sometimes crashes in its own tracer at the end of a program that drew
    // with the software rasteriser; the program's exit code is what these tests are about.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const struct {
        Omit omit;
        std::string_view named;
    } cases[] = {
        {Omit::Font, "GAMEFONT.TTF"},
        {Omit::Table, "ImageObject.DB"},
        {Omit::Package, "fdb\\interface.fdb"},
        {Omit::LoginList, "LoginXML.toc"},
    };
    for (const auto& missing : cases) {
        SCOPED_TRACE(missing.named);
        platform::RemoveFolderTree(folder.Path());
        platform::CreateFolders(folder.Path());
        Install(missing.omit);
        Start();
        // It ends by itself, and not by a signal.
        EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), 0);
        EXPECT_NE(Log().find(missing.named), std::string::npos) << Log();
        EXPECT_EQ(Log().find(kFirstFrame), std::string::npos) << Log();
    }
}

TEST_F(ProgramRun, ACrashLeavesAReportThatHoldsNoPassword)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The leak checker of a sanitizer build sometimes crashes in its own tracer at the end of a program that drew
    // with the software rasteriser; the program's exit code is what these tests are about.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    Install();
    constexpr std::string_view kPassword = "Unguessable-7731";
    Start({"NoCheckVersion", "someone", std::string(kPassword)});
    ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
    ASSERT_EQ(kill(*process, SIGSEGV), 0);
    EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), -1) << "it ends as the crash would have ended it";

    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("CrashRpt")))
        reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report =
        folder.ReadText(std::filesystem::relative(reports[0] / "report.txt", folder.Path()).string());
    EXPECT_NE(report.find("SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:"), std::string::npos) << report;
    EXPECT_TRUE(std::filesystem::exists(reports[0] / "client.config.ini")) << "the engine settings are attached";
    for (const auto& file : std::filesystem::recursive_directory_iterator(reports[0])) {
        const std::string text = folder.ReadText(std::filesystem::relative(file.path(), folder.Path()).string());
        EXPECT_EQ(text.find(kPassword), std::string::npos) << file.path();
    }
    EXPECT_EQ(Log().find(kPassword), std::string::npos) << "nor is it logged";
}

// ---- a real window under a virtual display --------------------------------------------------------------------

/// A display of the test's own; a checked build reports the leaks of the program's own code, not those of the
/// display's system libraries.
class WindowDisplay : public VirtualDisplay {
public:
    WindowDisplay() { setenv("LSAN_OPTIONS", "suppressions=" SYSTEM_LEAKS_FILE, 1); }
    ~WindowDisplay() { unsetenv("LSAN_OPTIONS"); }
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    /// Dumps again until a dump passes the test, for at most the time limit; the last dump. A slow build may take a
    /// while before the picture of a new size reaches the screen.
    std::optional<ScreenDump> DumpUntil(const TempFolder& folder, const std::string& window,
                                        const std::function<bool(const ScreenDump&)>& done) const
    {
        const std::uint32_t start = platform::TickMs();
        std::optional<ScreenDump> dump;
        do {
            dump = Dump(folder.Path("screen.xwd"), window);
            if (dump && done(*dump))
                break;
            platform::SleepMs(100);
        } while (platform::TickMs() - start < kLimitMs);
        return dump;
    }
};

TEST_F(ProgramRun, DrawsTheLoginInterfaceInARealWindow)
{
    unsetenv("SDL_VIDEODRIVER");
    const WindowDisplay display;
    ASSERT_TRUE(display.Ok()) << "the test needs Xvfb";
    Install();
    Start();
    ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
    const std::uint32_t backdrop = sample::install::kLoginBackdrop & 0xFFFFFF;
    const auto dump = display.DumpUntil(folder, {}, [&](const ScreenDump& shown) {
        return Near(shown.At(shown.width / 2 - 200, shown.height / 2), backdrop, 8);
    });
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), 0) << Log();

    ASSERT_TRUE(dump) << "the test needs xwd";
    // The window is centred on the screen, and the login panel on the window: its backdrop fills the middle, with
    // the title's gold letters above its centre.
    const std::uint32_t centerX = dump->width / 2;
    const std::uint32_t centerY = dump->height / 2;
    EXPECT_TRUE(Near(dump->At(centerX - 200, centerY), backdrop, 8)) << std::hex << dump->At(centerX - 200, centerY);
    int gold = 0;
    for (std::uint32_t y = centerY - 60; y < centerY; ++y)
        for (std::uint32_t x = centerX - 120; x < centerX + 120; ++x)
            gold += Near(dump->At(x, y), 0xFFD84C, 40);
    EXPECT_GT(gold, 100);
}

TEST_F(ProgramRun, ALostDisplayClosesTheProgramInItsOrderWithANonZeroCode)
{
    unsetenv("SDL_VIDEODRIVER");
    std::optional<WindowDisplay> display(std::in_place);
    ASSERT_TRUE(display->Ok()) << "the test needs Xvfb";
    Install();
    Start();
    ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
    std::filesystem::remove(folder.Path("client.config.ini"));

    // The display's server goes away under the running program.
    display.reset();
    EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), 1) << Log();
    EXPECT_NE(Log().find("The display was lost"), std::string::npos) << Log();
    // It left its loop as a closed window does, so the end wrote the settings again.
    EXPECT_TRUE(folder.Exists("client.config.ini")) << Log();
}

TEST_F(ProgramRun, SurvivesALostDeviceAndAResizedWindow)
{
    unsetenv("SDL_VIDEODRIVER");
    const WindowDisplay display;
    ASSERT_TRUE(display.Ok()) << "the test needs Xvfb";
    // Lost soon after the first frame, and with more refused resets than the frame accepts before it resizes.
    setenv("CORTHWYNE_LOSE_DEVICE", "20:7", 1);
    Install();
    Start();
    unsetenv("CORTHWYNE_LOSE_DEVICE");
    ASSERT_TRUE(WaitForLog("The device has been reset at")) << Log();

    const std::string window = display.WindowOf(*process, folder.Path("windows.txt"));
    ASSERT_FALSE(window.empty()) << "the test needs xdotool";
    const std::uint32_t backdrop = sample::install::kLoginBackdrop & 0xFFFFFF;
    // The login scene round the panel may come some frames after the panel on a loaded machine: until then its
    // corners are the clear colour.
    const auto before = display.DumpUntil(folder, window, [&](const ScreenDump& shown) {
        return Near(shown.At(shown.width / 2 - 150, shown.height / 2), backdrop, 8) &&
               !Near(shown.At(8, 8), 0xFFFFFF, 8) && !Near(shown.At(8, 8), 0x000000, 8);
    });
    display.ResizeWindow(window, 800, 600);
    ASSERT_TRUE(WaitForLog("The device is now 800 x 600.")) << Log();
    const auto after = display.DumpUntil(folder, window, [&](const ScreenDump& shown) {
        return shown.width == 800 && Near(shown.At(250, 300), backdrop, 8);
    });
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), 0) << Log();

    ASSERT_TRUE(before && after) << "the test needs xwd";
    // After the loss the login panel is drawn again, and after the resize the picture fills the smaller window: the
    // panel in its middle and what surrounds it in its corners, as before.
    EXPECT_TRUE(Near(before->At(before->width / 2 - 150, before->height / 2), backdrop, 8));
    ASSERT_EQ(after->width, 800u);
    ASSERT_EQ(after->height, 600u);
    for (const auto& [x, y] : {std::pair{250u, 300u}, {550u, 340u}})
        EXPECT_TRUE(Near(after->At(x, y), backdrop, 8)) << x << ", " << y << ": " << std::hex << after->At(x, y);
    // The login scene lies round the panel: sky above, ground below, and nothing left undrawn in the corners.
    const std::uint32_t surround = before->At(8, 8);
    for (const auto& [x, y] : {std::pair{8u, 8u}, {791u, 8u}, {8u, 591u}, {791u, 591u}}) {
        EXPECT_FALSE(Near(after->At(x, y), 0x000000, 8)) << x << ", " << y << ": " << std::hex << after->At(x, y);
        EXPECT_FALSE(Near(after->At(x, y), backdrop, 8)) << x << ", " << y << ": " << std::hex << after->At(x, y);
    }
    EXPECT_TRUE(Near(after->At(8, 8), surround, 24)) << std::hex << after->At(8, 8) << " against " << surround;
    EXPECT_FALSE(Near(surround, backdrop, 8));
}

} // namespace
