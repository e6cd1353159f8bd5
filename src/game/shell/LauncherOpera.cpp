#include "game/shell/LauncherOpera.h"

#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/Clock.h"
#include "platform/services/Programs.h"
#include "util/Format.h"

#include <utility>

LauncherOpera::LauncherOpera(std::string folder)
    : m_folder(folder.empty() ? std::string(platform::FolderOf(platform::ProgramPath())) : std::move(folder))
{
    if (!m_folder.ends_with('/'))
        m_folder += '/';
}

void LauncherOpera::ReplaceLauncher()
{
    platform::SleepMs(m_pauseBeforeMs);
    StopProcessByPath(FormatText("%slauncher.exe", m_folder));
    StopProcessByPath(FormatText("%s_launcher.exe", m_folder));
    platform::SleepMs(m_pauseAfterMs);

    const std::string launcher = InFolder(kLauncher);
    const std::string newLauncher = InFolder(kNewLauncher);
    const std::string oldLauncher = InFolder(kOldLauncher);
    if (!platform::FileExists(launcher) || !platform::FileExists(newLauncher))
        return;
    platform::MakeWritable(oldLauncher);
    platform::RemoveFile(oldLauncher);
    if (!platform::RenameFile(launcher, oldLauncher))
        return;
    if (platform::RenameFile(newLauncher, launcher))
        platform::RemoveFile(oldLauncher);
    else
        platform::RenameFile(oldLauncher, launcher);
}

bool LauncherOpera::StartLauncher()
{
    return platform::StartProgram(platform::ResolvePath(InFolder(kLauncher)));
}

void LauncherOpera::StopProcessByPath(std::string_view path)
{
    platform::StopProcessesByPath(path);
}
