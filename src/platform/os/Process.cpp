#include "platform/os/Process.h"

#include "platform/os/Clock.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

ProcessId CurrentProcessId()
{
    return static_cast<ProcessId>(getpid());
}

void HideArguments(int count, char** words)
{
    for (int index = 1; index < count; ++index)
        std::memset(words[index], 0, std::strlen(words[index]));
}

namespace {

std::optional<ProcessId> Spawn(const std::string& program, const std::vector<std::string>& arguments, bool search)
{
    std::vector<std::string> copies;
    copies.reserve(arguments.size() + 1);
    copies.push_back(program);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t process = 0;
    const int failed = search ? posix_spawnp(&process, program.c_str(), nullptr, nullptr, argv.data(), environ)
                              : posix_spawn(&process, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0)
        return std::nullopt;
    return static_cast<ProcessId>(process);
}

} // namespace

std::optional<ProcessId> StartProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    return Spawn(program, arguments, false);
}

bool IsProcessRunning(ProcessId process)
{
    int status = 0;
    return process > 0 && waitpid(process, &status, WNOHANG) == 0;
}

void EndProcess(ProcessId process, unsigned graceMs)
{
    if (process <= 0)
        return;
    kill(process, SIGTERM);
    int status = 0;
    for (unsigned waited = 0; waited < graceMs; waited += 10) {
        if (waitpid(process, &status, WNOHANG) != 0)
            return;
        SleepMs(10);
    }
    kill(process, SIGKILL);
    waitpid(process, &status, 0);
}

bool AskProcessToEnd(ProcessId process)
{
    return process > 0 && kill(process, SIGTERM) == 0;
}

std::optional<int> WaitForProcess(ProcessId process, unsigned timeoutMs)
{
    if (process <= 0)
        return std::nullopt;
    for (unsigned waited = 0;; waited += 10) {
        int status = 0;
        const pid_t ended = waitpid(process, &status, WNOHANG);
        if (ended == process)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 || waited >= timeoutMs)
            return std::nullopt;
        SleepMs(10);
    }
}

bool ClaimSingleInstance(std::string_view name)
{
    // A name in the abstract socket space of this machine: taken while the socket is open, gone with the process.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = "corthwyne-" + std::to_string(getuid()) + "-" + std::string(name);
    const std::size_t length = std::min(text.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, text.data(), length);
    const int handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(handle);
        return false;
    }
    return true;
}

bool OpenWithDesktop(std::string_view address)
{
    const auto process = Spawn("xdg-open", {std::string(address)}, true);
    if (!process)
        return false;
    // Nobody waits for the handler but this thread, which leaves nothing of it behind.
    std::thread([pid = *process] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace platform
