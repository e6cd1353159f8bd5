#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct CrashReportSettings {
    std::string folder;  ///< where reports are written; made when missing
    std::string appName; ///< the first line of every report
    /// Called once at installation: it names the files that a report attaches, through AddCrashReportFile.
    std::function<void()> collectFiles;
};

/// Catches the signals of a crash. A report is a folder below the report folder that holds "report.txt", with the
/// signal and a backtrace, and a copy of every attached file; then the program ends as the signal would have ended it.
/// False when the folder cannot be made. Installing again replaces the settings.
bool InstallCrashReport(const CrashReportSettings& settings);
void UninstallCrashReport();
bool IsCrashReportInstalled();

/// Whether a debugger follows this process, which then sees a crash itself.
bool IsDebuggerAttached();

/// Attaches a file to every report from now on. Its path must be one of this system.
void AddCrashReportFile(std::string_view path, std::string_view description);

/// Writes a report for an error that the program caught itself, and goes on. Answers the report's folder, or an empty
/// text when no report is installed or it could not be written.
std::string GenerateErrorReport(std::string_view reason);

} // namespace platform
