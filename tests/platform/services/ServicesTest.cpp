#include "platform/files/FileSystem.h"
#include "platform/os/Process.h"
#include "platform/services/CrashReport.h"
#include "platform/services/MouseLighting.h"
#include "platform/services/Programs.h"
#include "platform/services/TicketPlatform.h"
#include "platform/services/VoiceService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

TEST(ServicesTest, WithoutAnInstalledServiceNothingIsAvailable)
{
    EXPECT_FALSE(platform::GetVoiceService().IsAvailable());
    EXPECT_FALSE(platform::GetVoiceService().Send("micmute 1"));
    EXPECT_TRUE(platform::GetVoiceService().CaptureDevices().empty());
    EXPECT_FALSE(platform::GetTicketPlatform(platform::TicketPlatformKind::Store).Init());
    EXPECT_FALSE(platform::GetTicketPlatform(platform::TicketPlatformKind::Publisher).Init());
    EXPECT_EQ(platform::GetMouseLighting().RegisterMessage("WM_ROCCAT_TALK_LIGHT_CONTROL_API"), 0u);
    EXPECT_FALSE(platform::GetMouseLighting().IsAnsweringWindow(1));
    EXPECT_FALSE(platform::GetMouseLighting().Post(1, 0xC000, 0, 0));
}

TEST(ServicesTest, OnlyHttpAndHttpsAddressesWithoutControlCharactersAreWebAddresses)
{
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"http://example.invalid/notice", true},
        {"HTTPS://example.invalid/", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://a\nb", false},
        {"ftp://example.invalid", false},
        {"", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(platform::IsWebAddress(test.address), test.web) << test.address;
    EXPECT_FALSE(platform::OpenWebAddress("file:///etc/passwd"));
}

TEST(ServicesTest, StopsOnlyTheProcessesOfThatVeryProgramFile)
{
    TempFolder folder;
    const std::string first = folder.Path("launcher.exe");
    const std::string second = folder.Path("other/launcher.exe");
    for (const std::string& path : {first, second}) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file("/bin/sleep", path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    const auto stopped = platform::StartProcess(first, {"30"});
    const auto kept = platform::StartProcess(second, {"30"});
    ASSERT_TRUE(stopped && kept);
    // Until both have replaced themselves with the program.
    for (int attempt = 0; attempt < 500 && platform::StopProcessesByPath(folder.Path("none")) == 0; ++attempt) {
        if (std::filesystem::read_symlink("/proc/" + std::to_string(*stopped) + "/exe") == first &&
            std::filesystem::read_symlink("/proc/" + std::to_string(*kept) + "/exe") == second)
            break;
    }

    EXPECT_EQ(platform::StopProcessesByPath(first), 1);
    EXPECT_EQ(platform::WaitForProcess(*stopped, 5000), -1);
    EXPECT_TRUE(platform::IsProcessRunning(*kept));
    platform::EndProcess(*kept, 0);
}

TEST(ServicesTest, ACrashLeavesAReportWithTheSignalAndTheAttachedFiles)
{
    TempFolder folder;
    folder.Write("client.config.ini", "[display]\r\n");
    const std::string reports = folder.Path("CrashRpt");
    EXPECT_EXIT(
        {
            platform::CrashReportSettings settings;
            settings.folder = reports;
            settings.appName = "Corth";
            settings.collectFiles = [&] { platform::AddCrashReportFile(folder.Path("client.config.ini"), "NULL"); };
            platform::InstallCrashReport(settings);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "A crash report was written");

    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(reports))
        written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    const auto report = platform::ReadWholeFile((written[0] / "report.txt").string());
    ASSERT_TRUE(report);
    const std::string text(report->begin(), report->end());
    EXPECT_NE(text.find("Corth\n"), std::string::npos);
    EXPECT_NE(text.find("SIGSEGV"), std::string::npos);
    EXPECT_NE(text.find("Backtrace:"), std::string::npos);
    EXPECT_NE(text.find("client.config.ini (NULL)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(written[0] / "client.config.ini"));
}

TEST(ServicesTest, ASecondClaimOfOneNameIsRefused)
{
    const std::string name = "test-" + std::to_string(platform::CurrentProcessId());
    EXPECT_TRUE(platform::ClaimSingleInstance(name));
    EXPECT_FALSE(platform::ClaimSingleInstance(name));
    EXPECT_TRUE(platform::ClaimSingleInstance(name + "-other"));
}

TEST(ServicesTest, NoDebuggerFollowsATestRun)
{
    EXPECT_FALSE(platform::IsDebuggerAttached());
}

TEST(ServicesTest, AnErrorCaughtByTheProgramLeavesAReportAndTheProgramGoesOn)
{
    EXPECT_EQ(platform::GenerateErrorReport("nothing installed"), "");
    TempFolder folder;
    platform::CrashReportSettings settings;
    settings.folder = folder.Path("CrashRpt");
    settings.appName = "Corth";
    ASSERT_TRUE(platform::InstallCrashReport(settings));
    const std::string written = platform::GenerateErrorReport("An invalid parameter.");
    platform::UninstallCrashReport();
    ASSERT_FALSE(written.empty());
    const auto report = platform::ReadWholeFile(written + "/report.txt");
    ASSERT_TRUE(report);
    EXPECT_NE(std::string(report->begin(), report->end()).find("An invalid parameter."), std::string::npos);
}

} // namespace
