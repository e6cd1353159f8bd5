#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "sample/install/Installation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using sample::install::Omit;

constexpr unsigned kLimitMs = 60000;
constexpr std::string_view kFirstFrame = "The first frame has been shown.";

/// The real program in a sample installation of its own.
class ProgramRun : public testing::Test {
protected:
    ~ProgramRun() override
    {
        if (process && platform::IsProcessRunning(*process))
            platform::EndProcess(*process);
        unsetenv("XDG_DATA_HOME");
    }

    void Install(Omit omit = Omit::Nothing)
    {
        ASSERT_NO_THROW(sample::install::WriteInstallation(folder.Path(), 0, omit));
        setenv("XDG_DATA_HOME", folder.Path(std::string(sample::install::kUserFolder)).c_str(), 1);
    }

    void Start()
    {
        const std::string previous = platform::CurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder.Path()));
        started = platform::TickMs();
        process = platform::StartProcess(CORTHWYNE_EXECUTABLE, {"NoCheckVersion"});
        platform::SetCurrentFolder(previous);
        ASSERT_TRUE(process);
    }

    std::string Log() const { return folder.ReadText("LogList.txt"); }

    /// Until the log holds the text or the program has ended.
    bool WaitForLog(std::string_view text)
    {
        while (Log().find(text) == std::string::npos) {
            if (!platform::IsProcessRunning(*process) || platform::TickMs() - started > kLimitMs)
                return false;
            platform::SleepMs(10);
        }
        return true;
    }

    TempFolder folder;
    std::optional<platform::ProcessId> process;
    std::uint32_t started = 0;
};

TEST_F(ProgramRun, ReachesTheLoginFrameAndClosesWithExitCodeZeroAfterWritingItsSettings)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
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
    EXPECT_NE(settings.find("[visual detail]"), std::string::npos) << settings;
    const std::string user =
        std::string(sample::install::kUserFolder) + "/" + std::string(sample::install::kSaveFolderName);
    EXPECT_TRUE(folder.Exists(user + "/GameSettings.ini"));
}

TEST_F(ProgramRun, EndsWithAMessageThatNamesWhatIsMissing)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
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

// ---- a real window under a virtual display --------------------------------------------------------------------

/// The pixels of an X window dump of depth 24, in pixels of 3 or 4 bytes, as the X server gives them.
struct ScreenDump {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0;
    std::uint32_t bytesPerPixel = 4;
    bool bigEndian = false;
    std::vector<std::uint8_t> pixels;

    /// 0xRRGGBB.
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const
    {
        const std::uint8_t* p = pixels.data() + std::size_t(y) * bytesPerLine + std::size_t(x) * bytesPerPixel;
        if (bigEndian)
            p += bytesPerPixel - 3;
        return bigEndian ? std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]
                         : std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

std::optional<ScreenDump> ReadScreenDump(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 100)
        return std::nullopt;
    const std::uint32_t headerSize = BigEndian32(bytes, 0);
    ScreenDump dump;
    dump.width = BigEndian32(bytes, 16);
    dump.height = BigEndian32(bytes, 20);
    dump.bigEndian = BigEndian32(bytes, 28) != 0;
    const std::uint32_t bitsPerPixel = BigEndian32(bytes, 44);
    dump.bytesPerLine = BigEndian32(bytes, 48);
    const std::uint32_t colours = BigEndian32(bytes, 76);
    const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
    dump.bytesPerPixel = bitsPerPixel / 8;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || dump.bytesPerLine < dump.width * dump.bytesPerPixel ||
        bytes.size() < start + std::size_t(dump.bytesPerLine) * dump.height)
        return std::nullopt;
    dump.pixels.assign(bytes.begin() + std::ptrdiff_t(start), bytes.end());
    return dump;
}

bool Near(std::uint32_t rgb, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(rgb >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

TEST_F(ProgramRun, DrawsTheLoginInterfaceInARealWindow)
{
    unsetenv("SDL_VIDEODRIVER");
    // A display of our own, with a number that no other run of this test takes.
    const std::string display = ":" + std::to_string(300 + platform::CurrentProcessId() % 600);
    const auto server =
        platform::StartProcess("/usr/bin/Xvfb", {display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server) << "the test needs Xvfb";
    setenv("DISPLAY", display.c_str(), 1);
    // A checked build reports the leaks of the program's own code, not those of the display's system libraries.
    setenv("LSAN_OPTIONS", "suppressions=" SYSTEM_LEAKS_FILE, 1);
    Install();
    platform::SleepMs(500);
    Start();
    ASSERT_TRUE(WaitForLog(kFirstFrame)) << Log();
    platform::SleepMs(500);
    const std::string dumpPath = folder.Path("screen.xwd");
    const auto dumper =
        platform::StartProcess("/usr/bin/xwd", {"-root", "-silent", "-display", display, "-out", dumpPath});
    ASSERT_TRUE(dumper) << "the test needs xwd";
    EXPECT_EQ(platform::WaitForProcess(*dumper, kLimitMs), 0);
    ASSERT_TRUE(platform::AskProcessToEnd(*process));
    EXPECT_EQ(platform::WaitForProcess(*process, kLimitMs), 0) << Log();
    platform::EndProcess(*server);
    unsetenv("DISPLAY");
    unsetenv("LSAN_OPTIONS");

    const auto dump = ReadScreenDump(folder.Read("screen.xwd"));
    ASSERT_TRUE(dump) << folder.Read("screen.xwd").size() << " bytes of screen dump";
    // The window is centred on the screen, and the login panel on the window: its backdrop fills the middle, with
    // the title's gold letters above its centre.
    const std::uint32_t centerX = dump->width / 2;
    const std::uint32_t centerY = dump->height / 2;
    EXPECT_TRUE(Near(dump->At(centerX - 200, centerY), sample::install::kLoginBackdrop & 0xFFFFFF, 8))
        << std::hex << dump->At(centerX - 200, centerY);
    int gold = 0;
    for (std::uint32_t y = centerY - 60; y < centerY; ++y)
        for (std::uint32_t x = centerX - 120; x < centerX + 120; ++x)
            gold += Near(dump->At(x, y), 0xFFD84C, 40);
    EXPECT_GT(gold, 100);
}

} // namespace
