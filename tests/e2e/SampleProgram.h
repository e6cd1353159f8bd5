#pragma once

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/os/Process.h"
#include "sample/install/Installation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

inline constexpr unsigned kLimitMs = 60000;
inline constexpr std::string_view kFirstFrame = "The first frame has been shown.";

/// The real program in a sample installation of its own.
class SampleProgram : public testing::Test {
protected:
    ~SampleProgram() override
    {
        if (process && platform::IsProcessRunning(*process))
            platform::EndProcess(*process);
        unsetenv("XDG_DATA_HOME");
    }

    void Install(sample::install::Omit omit = sample::install::Omit::Nothing)
    {
        ASSERT_NO_THROW(sample::install::WriteInstallation(folder.Path(), 0, omit));
        if (!clientIniTail.empty())
            folder.Write("SkalDev.ini", folder.ReadText("SkalDev.ini") + clientIniTail);
        setenv("XDG_DATA_HOME", folder.Path(std::string(sample::install::kUserFolder)).c_str(), 1);
        // The world's time of day, and with it its light, follows the local time of the server's clock: the plays
        // read colours off the screen, so they see the same hour on every machine.
        setenv("TZ", "UTC", 1);
    }

    void Start(const std::vector<std::string>& arguments = {"NoCheckVersion"})
    {
        const std::string previous = platform::CurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(folder.Path()));
        started = platform::TickMs();
        process = platform::StartProcess(CORTHWYNE_EXECUTABLE, arguments);
        platform::SetCurrentFolder(previous);
        ASSERT_TRUE(process);
    }

    std::string Log() const { return folder.ReadText("LogList.txt"); }

    /// Until the log holds the text or the program has ended.
    [[nodiscard]] bool WaitForLog(std::string_view text)
    {
        while (Log().find(text) == std::string::npos) {
            if (!platform::IsProcessRunning(*process) || platform::TickMs() - started > kLimitMs)
                return false;
            platform::SleepMs(10);
        }
        return true;
    }

    /// Lines added to the client's own ini before it starts, such as a setting of its "[Server]" section.
    std::string clientIniTail;
    TempFolder folder;
    std::optional<platform::ProcessId> process;
    std::uint32_t started = 0;
};
