#include "util/TextLog.h"

#include "platform/files/Paths.h"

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

std::FILE*& File()
{
    static std::FILE* file = nullptr;
    return file;
}

} // namespace

bool OpenLogFile(std::string_view path)
{
    const std::lock_guard guard(Lock());
    if (File())
        std::fclose(File());
    File() = std::fopen(platform::ResolvePath(path).c_str(), "w+b");
    if (File())
        std::setvbuf(File(), nullptr, _IONBF, 0);
    return File() != nullptr;
}

void CloseLogFile()
{
    const std::lock_guard guard(Lock());
    if (File())
        std::fclose(File());
    File() = nullptr;
}

bool IsLogFileOpen()
{
    const std::lock_guard guard(Lock());
    return File() != nullptr;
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
    const std::string line = LogTimeStamp(std::time(nullptr)) + message + "\r\n";
    const std::lock_guard guard(Lock());
    if (File())
        std::fwrite(line.data(), 1, line.size(), File());
}
