#include "platform/services/Programs.h"

#include "platform/os/Process.h"
#include "platform/text/Ascii.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

namespace platform {

bool IsWebAddress(std::string_view address)
{
    const auto startsWith = [&](std::string_view scheme) {
        return address.size() > scheme.size() && StartsWithIgnoreCase(address, scheme);
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return false;
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool OpenWebAddress(std::string_view address)
{
    return IsWebAddress(address) && OpenWithDesktop(address);
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments)
{
    const auto process = StartProcess(path, arguments);
    if (!process)
        return false;
    // Nobody waits for the program but this thread, which leaves nothing of it behind.
    std::thread([process = *process] {
        int status = 0;
        waitpid(process, &status, 0);
    }).detach();
    return true;
}

int StopProcessesByPath(std::string_view path)
{
    int stopped = 0;
    std::error_code error;
    const pid_t self = getpid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t process = static_cast<pid_t>(std::stol(name));
        if (process == self)
            continue;
        std::error_code readError;
        const std::filesystem::path program = std::filesystem::read_symlink(entry.path() / "exe", readError);
        if (readError || !EqualsIgnoreCase(program.string(), path))
            continue;
        if (kill(process, SIGTERM) == 0)
            ++stopped;
    }
    return stopped;
}

} // namespace platform
