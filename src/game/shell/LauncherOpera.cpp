#include "game/shell/LauncherOpera.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/services/Programs.h"
#include "util/Format.h"

void LauncherOpera::ReplaceLauncher()
{
    const std::string folder = std::string(platform::FolderOf(platform::ProgramPath())) + "/";
    platform::SleepMs(m_pauseBeforeMs);
    StopProcessByPath(FormatText("%slauncher.exe", folder));
    StopProcessByPath(FormatText("%s_launcher.exe", folder));
    platform::SleepMs(m_pauseAfterMs);

    if (!platform::FileExists(kLauncher) || !platform::FileExists(kNewLauncher))
        return;
    platform::MakeWritable(kOldLauncher);
    platform::RemoveFile(kOldLauncher);
    if (!platform::RenameFile(kLauncher, kOldLauncher))
        return;
    if (platform::RenameFile(kNewLauncher, kLauncher))
        platform::RemoveFile(kOldLauncher);
    else
        platform::RenameFile(kOldLauncher, kLauncher);
}

bool LauncherOpera::StartLauncher()
{
    return platform::StartProgram(platform::ResolvePath(kLauncher));
}

void LauncherOpera::StopProcessByPath(std::string_view path)
{
    platform::StopProcessesByPath(path);
}
