#include "platform/services/CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;

struct AttachedFile {
    std::string path;
    std::string name; ///< within the report
    std::string description;
};

/// Everything that the handler needs is made before a crash, so that it only opens, reads and writes.
struct Installation {
    std::string folder;
    std::string appName;
    std::vector<AttachedFile> files;
    std::array<struct sigaction, kCrashSignals.size()> previous{};
};

Installation* installed = nullptr;
std::atomic<int> reportNumber = 0;

void WriteText(int file, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(file, text, left);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

/// Decimal digits without the C library's formatting, which a signal handler may not call.
void FormatNumber(long value, char* buffer, std::size_t size)
{
    char digits[24];
    std::size_t count = 0;
    const bool negative = value < 0;
    unsigned long rest = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && count < sizeof digits);
    std::size_t out = 0;
    if (negative && out + 1 < size)
        buffer[out++] = '-';
    while (count > 0 && out + 1 < size)
        buffer[out++] = digits[--count];
    buffer[out] = '\0';
}

void CopyFile(const char* from, const char* to)
{
    const int source = open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    const int target = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (target >= 0) {
        char block[4096];
        ssize_t got = 0;
        while ((got = read(source, block, sizeof block)) > 0)
            if (write(target, block, static_cast<std::size_t>(got)) != got)
                break;
        close(target);
    }
    close(source);
}

/// Answers the report's folder in `path`, or false. Async-signal-safe.
bool WriteReport(const char* reason, char* path, std::size_t size)
{
    const Installation* report = installed;
    if (!report)
        return false;
    char stamp[24];
    FormatNumber(static_cast<long>(time(nullptr)), stamp, sizeof stamp);
    char process[24];
    FormatNumber(static_cast<long>(getpid()), process, sizeof process);
    char number[24];
    FormatNumber(reportNumber.fetch_add(1), number, sizeof number);

    path[0] = '\0';
    const auto append = [&](const char* text) { std::strncat(path, text, size - std::strlen(path) - 1); };
    append(report->folder.c_str());
    append("/report-");
    append(stamp);
    append("-");
    append(process);
    append("-");
    append(number);
    if (mkdir(path, 0700) != 0 && errno != EEXIST)
        return false;

    const std::size_t folderLength = std::strlen(path);
    append("/report.txt");
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    path[folderLength] = '\0';
    if (file < 0)
        return false;
    WriteText(file, report->appName.c_str());
    WriteText(file, "\n");
    WriteText(file, reason);
    WriteText(file, "\n\nBacktrace:\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, file);
    if (!report->files.empty())
        WriteText(file, "\nAttached files:\n");
    for (const AttachedFile& attached : report->files) {
        WriteText(file, attached.name.c_str());
        WriteText(file, " (");
        WriteText(file, attached.description.c_str());
        WriteText(file, ")\n");
    }
    close(file);

    for (const AttachedFile& attached : report->files) {
        char target[4096] = {};
        std::strncat(target, path, sizeof target - 1);
        std::strncat(target, "/", sizeof target - std::strlen(target) - 1);
        std::strncat(target, attached.name.c_str(), sizeof target - std::strlen(target) - 1);
        CopyFile(attached.path.c_str(), target);
    }
    return true;
}

void OnCrash(int signal)
{
    char path[4096];
    const char* reason = "A fatal signal was caught.";
    switch (signal) {
    case SIGSEGV: reason = "Signal SIGSEGV: an access to memory that the program may not touch."; break;
    case SIGBUS: reason = "Signal SIGBUS: a bad access to memory."; break;
    case SIGFPE: reason = "Signal SIGFPE: an arithmetic error."; break;
    case SIGILL: reason = "Signal SIGILL: an illegal instruction."; break;
    case SIGABRT: reason = "Signal SIGABRT: the program aborted."; break;
    default: break;
    }
    if (WriteReport(reason, path, sizeof path)) {
        WriteText(STDERR_FILENO, "A crash report was written to ");
        WriteText(STDERR_FILENO, path);
        WriteText(STDERR_FILENO, "\n");
    }
    // Back to the default action, which ends the program as the signal means to.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

} // namespace

bool InstallCrashReport(const CrashReportSettings& settings)
{
    std::error_code error;
    std::filesystem::create_directories(settings.folder, error);
    if (!std::filesystem::is_directory(settings.folder, error))
        return false;
    UninstallCrashReport();
    auto* next = new Installation;
    next->folder = settings.folder;
    next->appName = settings.appName;
    installed = next;
    if (settings.collectFiles)
        settings.collectFiles();

    // The first backtrace loads the unwinder, which a signal handler must not have to do.
    void* frame = nullptr;
    backtrace(&frame, 1);

    // A stack of its own, so that a thread that overflowed its stack can still report it.
    static std::array<char, 64 * 1024> alternateStack;
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);

    struct sigaction handler {};
    handler.sa_handler = OnCrash;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (std::size_t index = 0; index < kCrashSignals.size(); ++index)
        sigaction(kCrashSignals[index], &handler, &next->previous[index]);
    return true;
}

void UninstallCrashReport()
{
    Installation* current = installed;
    if (!current)
        return;
    for (std::size_t index = 0; index < kCrashSignals.size(); ++index)
        sigaction(kCrashSignals[index], &current->previous[index], nullptr);
    installed = nullptr;
    delete current;
}

bool IsCrashReportInstalled()
{
    return installed != nullptr;
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("TracerPid:"))
            return line.find_first_of("123456789") != std::string::npos;
    return false;
}

void AddCrashReportFile(std::string_view path, std::string_view description)
{
    if (!installed)
        return;
    const std::string name = std::filesystem::path(path).filename().string();
    installed->files.push_back({std::string(path), name.empty() ? "file" : name, std::string(description)});
}

std::string GenerateErrorReport(std::string_view reason)
{
    char path[4096];
    const std::string text(reason);
    return WriteReport(text.c_str(), path, sizeof path) ? std::string(path) : std::string();
}

} // namespace platform
