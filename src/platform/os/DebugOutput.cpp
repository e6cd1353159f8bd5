#include "platform/os/DebugOutput.h"

#include "platform/os/Clock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

enum class Kind { Debug, Error };

/// How many different lines the log remembers for counting their repeats. A frame that complains of more than this
/// many things at once still writes each of them only every so often, though not with a count.
constexpr std::size_t kRememberedLines = 256;

/// A line written lately, and the times it came again without being written.
struct Remembered {
    std::uint32_t writtenTick = 0;
    std::uint64_t unwritten = 0;
    std::uint64_t lastSeen = 0;
};

struct Output {
    std::recursive_mutex lock;
    DebugSink sink;
    std::FILE* log = nullptr;
    std::string logPath;
    bool echo = false;
    std::size_t limit = kDebugLogLimitBytes;
    std::size_t logBytes = 0;
    std::unordered_map<std::string, Remembered> remembered;
    std::uint64_t serial = 0;
};

/// Never destroyed, because static destructors report too.
Output& TheOutput()
{
    static Output& output = *new Output;
    return output;
}

void WriteLine(std::FILE* file, std::string_view line)
{
    std::fprintf(file, "%.*s\n", static_cast<int>(line.size()), line.empty() ? "" : line.data());
}

std::string OldLogPath(const std::string& path)
{
    return path + ".old";
}

/// Moves what the log holds to the old log's place and goes on in an empty file, so that the newest lines are kept.
void StartAfresh(Output& output)
{
    std::fclose(output.log);
    output.log = nullptr;
    output.logBytes = 0;
    const std::string old = OldLogPath(output.logPath);
    std::remove(old.c_str());
    const bool moved = std::rename(output.logPath.c_str(), old.c_str()) == 0;
    output.log = std::fopen(output.logPath.c_str(), "w");
    if (!output.log) {
        output.logPath.clear();
        output.echo = false;
        output.remembered.clear();
        return;
    }
    if (moved) {
        const std::string note = "The earlier lines are in " + old;
        WriteLine(output.log, note);
        output.logBytes = note.size() + 1;
    }
}

void Emit(Output& output, Kind kind, std::string_view line)
{
    if (output.log) {
        if (output.logBytes + line.size() + 1 > output.limit && output.logBytes > 0)
            StartAfresh(output);
        if (output.log) {
            WriteLine(output.log, line);
            output.logBytes += line.size() + 1;
            // A crash or a kill keeps what came before it.
            std::fflush(output.log);
        }
    }
    if (!output.log || output.echo || kind == Kind::Error)
        WriteLine(stderr, line);
}

std::string WithCount(std::string_view line, std::uint64_t times)
{
    std::string counted(line);
    counted += " (repeated " + std::to_string(times) + (times == 1 ? " more time)" : " more times)");
    return counted;
}

/// Forgets the line seen longest ago, writing its count first when it has repeats not written.
void ForgetOldest(Output& output)
{
    auto oldest = output.remembered.begin();
    for (auto it = output.remembered.begin(); it != output.remembered.end(); ++it)
        if (it->second.lastSeen < oldest->second.lastSeen)
            oldest = it;
    if (oldest->second.unwritten > 0)
        Emit(output, Kind::Debug, WithCount(oldest->first, oldest->second.unwritten));
    output.remembered.erase(oldest);
}

/// The counts not written yet, in the order their lines last came.
void WriteCounts(Output& output)
{
    std::vector<std::pair<std::uint64_t, const std::string*>> pending;
    for (const auto& [line, seen] : output.remembered)
        if (seen.unwritten > 0)
            pending.emplace_back(seen.lastSeen, &line);
    std::sort(pending.begin(), pending.end());
    for (const auto& [lastSeen, line] : pending)
        Emit(output, Kind::Debug, WithCount(*line, output.remembered[*line].unwritten));
    output.remembered.clear();
}

void Write(Kind kind, std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);

    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.sink) {
        output.sink(line);
        return;
    }
    if (!output.log) {
        Emit(output, kind, line);
        return;
    }
    const std::uint32_t now = TickMs();
    const std::string key(line);
    if (const auto found = output.remembered.find(key); found != output.remembered.end()) {
        Remembered& seen = found->second;
        seen.lastSeen = ++output.serial;
        ++seen.unwritten;
        if (now - seen.writtenTick < kDebugRepeatMs)
            return;
        Emit(output, kind, WithCount(line, seen.unwritten));
        seen.unwritten = 0;
        seen.writtenTick = now;
        return;
    }
    if (output.remembered.size() >= kRememberedLines)
        ForgetOldest(output);
    output.remembered.emplace(key, Remembered{now, 0, ++output.serial});
    Emit(output, kind, line);
}

void WriteFormatted(Kind kind, const char* format, std::va_list arguments)
{
    char line[4096];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    if (length >= 0)
        Write(kind, {line, std::min<std::size_t>(length, sizeof line - 1)});
}

} // namespace

void DebugOutput(std::string_view line)
{
    Write(Kind::Debug, line);
}

void DebugPrint(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    WriteFormatted(Kind::Debug, format, arguments);
    va_end(arguments);
}

void ErrorOutput(std::string_view line)
{
    Write(Kind::Error, line);
}

void ErrorPrint(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    WriteFormatted(Kind::Error, format, arguments);
    va_end(arguments);
}

bool OpenDebugLog(const std::string& path, bool echo, std::size_t limitBytes)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.log) {
        WriteCounts(output);
        std::fclose(output.log);
    }
    output.remembered.clear();
    output.log = file;
    output.logPath = path;
    output.echo = echo;
    output.limit = limitBytes;
    output.logBytes = 0;
    return true;
}

void CloseDebugLog()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    if (output.log) {
        WriteCounts(output);
        std::fclose(output.log);
    }
    output.remembered.clear();
    output.log = nullptr;
    output.logPath.clear();
    output.echo = false;
}

std::string DebugLogPath()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return output.logPath;
}

bool DebugLogEchoes()
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return output.log && output.echo;
}

DebugSink RedirectDebugOutput(DebugSink sink)
{
    Output& output = TheOutput();
    const std::scoped_lock lock(output.lock);
    return std::exchange(output.sink, std::move(sink));
}

} // namespace platform
