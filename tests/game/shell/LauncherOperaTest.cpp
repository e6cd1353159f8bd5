#include "game/shell/LauncherOpera.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

/// The hand-off works in the client's folder, which the test chooses; the working folder is another.
class LauncherOperaTest : public testing::Test {
protected:
    LauncherOperaTest() : m_previous(platform::CurrentFolder())
    {
        platform::SetCurrentFolder(elsewhere.Path());
        launcher.SetPauses(0, 0);
    }
    ~LauncherOperaTest() override { platform::SetCurrentFolder(m_previous); }

    std::string Text(const char* name) const
    {
        const auto bytes = platform::ReadWholeFile(folder.Path(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    }

    TempFolder folder;
    TempFolder elsewhere;
    LauncherOpera launcher{folder.Path()};

private:
    std::string m_previous;
};

TEST_F(LauncherOperaTest, PutsTheNewLauncherInPlaceOfTheOld)
{
    folder.Write("launcher.exe", "old");
    folder.Write("_launcher.exe", "new");
    folder.Write("launcher_old.exe", "older");
    launcher.ReplaceLauncher();
    EXPECT_EQ(Text("launcher.exe"), "new");
    EXPECT_EQ(Text("_launcher.exe"), "<none>");
    EXPECT_EQ(Text("launcher_old.exe"), "<none>");
}

TEST_F(LauncherOperaTest, WithoutANewLauncherNothingMoves)
{
    folder.Write("launcher.exe", "old");
    folder.Write("launcher_old.exe", "older");
    launcher.ReplaceLauncher();
    EXPECT_EQ(Text("launcher.exe"), "old");
    EXPECT_EQ(Text("launcher_old.exe"), "older");
    EXPECT_FALSE(launcher.StartLauncher()) << "a file that is no program does not start";
}

TEST_F(LauncherOperaTest, ALauncherInTheWorkingFolderIsNeitherMovedNorStarted)
{
    elsewhere.Write("launcher.exe", "#!/bin/sh\ntouch started\n");
    elsewhere.Write("_launcher.exe", "planted");
    ::chmod(elsewhere.Path("launcher.exe").c_str(), 0755);
    launcher.ReplaceLauncher();
    EXPECT_EQ(elsewhere.ReadText("_launcher.exe"), "planted");
    EXPECT_FALSE(launcher.StartLauncher());
    EXPECT_FALSE(elsewhere.Exists("started"));
}

} // namespace
