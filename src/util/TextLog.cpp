#include "util/TextLog.h"

#include "platform/files/Paths.h"
#include "platform/os/FoldingLog.h"

#include <cstdio>
#include <mutex>

namespace {

/// The longest message that a line keeps.
constexpr std::size_t kLongestMessage = 4095;

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

platform::FoldingLog& File()
{
    static platform::FoldingLog& file = *new platform::FoldingLog;
    return file;
}

} // namespace

bool OpenLogFile(std::string_view path, std::size_t limitBytes)
{
    const std::lock_guard guard(Lock());
    return File().Open(platform::ResolvePath(path), limitBytes, "\r\n",
                       [] { return LogTimeStamp(std::time(nullptr)); });
}

void CloseLogFile()
{
    const std::lock_guard guard(Lock());
    File().Close();
}

bool IsLogFileOpen()
{
    const std::lock_guard guard(Lock());
    return File().IsOpen();
}

std::string LogTimeStamp(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%2d:%2d:%2d] ", local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

void LogFilePrintList(std::string_view format, FormatArguments arguments)
{
    if (format.data() == nullptr)
        return;
    std::string message = FormatTextList(format, arguments);
    if (message.size() > kLongestMessage)
        message.resize(kLongestMessage);
    const std::lock_guard guard(Lock());
    File().Write(message);
}
